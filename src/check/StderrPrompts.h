#pragma once
// Prompts for the command-line tool: messages become lines on standard error (or on
// whatever sink the tool gives), questions and dialogs get no answer.
#include "platform/Prompts.h"

#include <functional>

class StderrPrompts : public Prompts {
public:
    using Sink = std::function<void(const QString &line)>;
    // Without a sink the lines go to standard error.
    explicit StderrPrompts(Sink sink = {});

    // "caption: text", the box's CR and CR LF line breaks as line feeds.
    static QString format(const QString &caption, const QString &text);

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
    Sink m_sink;
};
