/*
 * Shows the Prompts calls as Qt dialogs parented to m_parent. The Prompts icon and button values
 * are mapped to their QMessageBox equivalents, and the message text has its line breaks made
 * uniform. The file and directory calls go straight to QFileDialog's static functions.
 * chooseFont() extends QFontDialog with a colour button and writes back to the caller only when
 * the dialog is accepted.
 */
#include "platform/DialogPrompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Icon::None maps to NoIcon.
QMessageBox::Icon toIcon(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Information: return QMessageBox::Information;
    case Prompts::Icon::Warning: return QMessageBox::Warning;
    case Prompts::Icon::Error: return QMessageBox::Critical;
    case Prompts::Icon::Question: return QMessageBox::Question;
    case Prompts::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Button::None maps to NoButton.
QMessageBox::StandardButton toStd(Prompts::Button b)
{
    switch (b) {
    case Prompts::Button::Ok: return QMessageBox::Ok;
    case Prompts::Button::Cancel: return QMessageBox::Cancel;
    case Prompts::Button::Yes: return QMessageBox::Yes;
    case Prompts::Button::No: return QMessageBox::No;
    case Prompts::Button::Abort: return QMessageBox::Abort;
    case Prompts::Button::Retry: return QMessageBox::Retry;
    case Prompts::Button::Ignore: return QMessageBox::Ignore;
    case Prompts::Button::YesToAll: return QMessageBox::YesToAll;
    case Prompts::Button::NoToAll: return QMessageBox::NoToAll;
    case Prompts::Button::None: break;
    }
    return QMessageBox::NoButton;
}

// Message texts separate lines with a single CR.
QString displayText(const QString &text)
{
    // CR LF is replaced first, so "a\r\nb" gives one line feed rather than two.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}
} // namespace

void DialogPrompts::message(Icon icon, const QString &caption, const QString &text)
{
    // exec() blocks until the box is closed; the pressed button does not matter.
    QMessageBox box(toIcon(icon), caption, displayText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

Prompts::Button DialogPrompts::ask(Icon icon, const QString &caption, const QString &text,
                                   const QList<Button> &buttons, Button defaultButton)
{
    // The box starts with no buttons, so only the listed ones appear, in the order given.
    QMessageBox box(toIcon(icon), caption, displayText(text), QMessageBox::NoButton, m_parent);
    for (Button b : buttons) {
        QAbstractButton *added = box.addButton(toStd(b));
        if (b == defaultButton)
            box.setDefaultButton(qobject_cast<QPushButton *>(added));
    }
    box.exec();
    // When the box is closed without a listed button, the standard button found here matches none
    // of the list.
    const auto pressed = box.standardButton(box.clickedButton());
    // The first listed button that maps to the pressed one is returned, so a duplicate in the list
    // never wins.
    for (Button b : buttons)
        if (toStd(b) == pressed)
            return b;
    // Same fallback as the Prompts contract: Cancel if it was offered, otherwise None.
    return buttons.contains(Button::Cancel) ? Button::Cancel : Button::None;
}

QString DialogPrompts::openFileName(const QString &caption, const QString &dir, const QString &filter,
                                    QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(m_parent, caption, dir, filter, selectedFilter);
}

QStringList DialogPrompts::openFileNames(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileNames(m_parent, caption, dir, filter);
}

QString DialogPrompts::saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                    QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(m_parent, caption, dir, filter, selectedFilter);
}

QString DialogPrompts::existingDirectory(const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, dir);
}

bool DialogPrompts::chooseFont(QFont &font, QColor &color)
{
    // A font dialog with a colour button beside its own buttons.
    QFontDialog dlg(font, m_parent);
    // The colour is kept locally and copied to the caller's color only on acceptance, so
    // cancelling leaves both font and color as they were.
    QColor chosen = color;
    auto *colourButton = new QPushButton(QStringLiteral("Colour..."), &dlg);
    auto paint = [&] {
        // The button's text is drawn in the chosen colour, which shows the current choice.
        colourButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(chosen.name()));
    };
    paint();
    // The lambdas capture chosen and colourButton by reference; both live as long as dlg, which
    // owns the button.
    QObject::connect(colourButton, &QPushButton::clicked, &dlg, [&] {
        const QColor c = QColorDialog::getColor(chosen, &dlg, QStringLiteral("Colour"));
        // An invalid colour means the colour dialog was cancelled, so the previous choice stays.
        if (c.isValid()) {
            chosen = c;
            paint();
        }
    });
    // When the font dialog has a button box, the colour button joins it with ActionRole.
    if (auto *box = dlg.findChild<QDialogButtonBox *>())
        box->addButton(colourButton, QDialogButtonBox::ActionRole);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    font = dlg.selectedFont();
    color = chosen;
    return true;
}
