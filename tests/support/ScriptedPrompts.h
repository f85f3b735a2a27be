#pragma once
// Prompts for tests: records every message and answers dialogs from queues.
// An unexpected dialog (nothing queued for it) fails the running test.
#include "platform/Prompts.h"
#include <QList>
#include <deque>

class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        Icon icon;
        QString caption;
        QString text;
        QList<Button> buttons;   // empty for a plain message
    };

    ~ScriptedPrompts() override;

    // Queue answers, in the order the dialogs will be asked.
    void answer(Button b) { m_answers.push_back(b); }
    void answerFile(const QString &path) { m_files.push_back(path); }          // open/save; "" = cancel
    void answerFiles(const QStringList &paths) { m_fileLists.push_back(paths); }
    void answerDirectory(const QString &dir) { m_dirs.push_back(dir); }
    void answerFont(const QFont &f, const QColor &c) { m_fonts.push_back({f, c, true}); }
    void cancelFont() { m_fonts.push_back({{}, {}, false}); }

    const QList<Shown> &shown() const { return m_shown; }
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }
    // The selected filter a save/open dialog reports back (set before it is asked).
    void setSelectedFilter(const QString &f) { m_selectedFilter = f; }
    QString lastFilter() const { return m_lastFilter; }

    void message(Icon icon, const QString &caption, const QString &text) override;
    Button ask(Icon icon, const QString &caption, const QString &text,
               const QList<Button> &buttons, Button defaultButton) override;
    QString openFileName(const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter) override;
    QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter) override;
    QString existingDirectory(const QString &caption, const QString &dir) override;
    bool chooseFont(QFont &font, QColor &color) override;

private:
    struct FontAnswer { QFont font; QColor color; bool ok; };
    std::deque<Button> m_answers;
    std::deque<QString> m_files;
    std::deque<QStringList> m_fileLists;
    std::deque<QString> m_dirs;
    std::deque<FontAnswer> m_fonts;
    QList<Shown> m_shown;
    QString m_selectedFilter;
    QString m_lastFilter;
};
