#pragma once
// Every message box and dialog goes through Prompts: the program shows Qt dialogs
// (DialogPrompts), tests install a scripted one that records and answers.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class Prompts {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Button { None, Ok, Cancel, Yes, No, Abort, Retry, Ignore, YesToAll, NoToAll };

    virtual ~Prompts() = default;

    virtual void message(Icon icon, const QString &caption, const QString &text) = 0;
    // Returns the button pressed; closing the box returns Cancel or, without one, None.
    virtual Button ask(Icon icon, const QString &caption, const QString &text,
                       const QList<Button> &buttons, Button defaultButton) = 0;
    // File dialogs return an empty text (or list) when cancelled. filter: "Text (*.txt);;All (*)".
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter = nullptr) = 0;
    virtual QStringList openFileNames(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter = nullptr) = 0;
    virtual QString existingDirectory(const QString &caption, const QString &dir) = 0;
    // A font chooser that also offers the colour; false when cancelled.
    virtual bool chooseFont(QFont &font, QColor &color) = 0;

    void information(const QString &caption, const QString &text) { message(Icon::Information, caption, text); }
    void warning(const QString &caption, const QString &text) { message(Icon::Warning, caption, text); }
    void error(const QString &caption, const QString &text) { message(Icon::Error, caption, text); }
    // "Yes"/"No" question with "Yes" as the default button.
    bool confirm(const QString &caption, const QString &text)
    {
        return ask(Icon::Question, caption, text, {Button::Yes, Button::No}, Button::Yes) == Button::Yes;
    }
};
