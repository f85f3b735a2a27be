/*
 * Stands in for the application's dialogs in tests. Every message and question is recorded in
 * order, and each kind of dialog takes its answer from its own first-in-first-out queue. A dialog
 * asked while its queue is empty adds a test failure and returns a declining result. The open and
 * save file dialogs share one queue and the last-filter record.
 */
#include "support/ScriptedPrompts.h"
#include <gtest/gtest.h>

ScriptedPrompts::~ScriptedPrompts()
{
    // The destructor runs at the end of the test, so leftover answers are reported against the
    // test that queued them.
    EXPECT_TRUE(m_answers.empty()) << m_answers.size() << " queued answer(s) were never asked for";
    EXPECT_TRUE(m_files.empty()) << m_files.size() << " queued file name(s) were never asked for";
}

void ScriptedPrompts::message(Icon icon, const QString &caption, const QString &text)
{
    m_shown.append(Shown{icon, caption, text, {}});
}

Prompts::Button ScriptedPrompts::ask(Icon icon, const QString &caption, const QString &text,
                                     const QList<Button> &buttons, Button)
{
    m_shown.append(Shown{icon, caption, text, buttons});
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << caption.toStdString() << ": " << text.toStdString();
        // The fallback is Cancel when that button is offered and No otherwise, so the code under
        // test takes a declining path.
        return buttons.contains(Button::Cancel) ? Button::Cancel : Button::No;
    }
    const Button b = m_answers.front();
    m_answers.pop_front();
    return b;
}

QString ScriptedPrompts::openFileName(const QString &caption, const QString &, const QString &filter,
                                      QString *selectedFilter)
{
    m_lastFilter = filter;
    // The chosen filter is written back only when the caller passes a pointer and the test has set
    // a filter.
    if (selectedFilter && !m_selectedFilter.isEmpty())
        *selectedFilter = m_selectedFilter;
    if (m_files.empty()) {
        ADD_FAILURE() << "unexpected open dialog: " << caption.toStdString();
        // An empty string is the same result a queued cancel ("") gives.
        return {};
    }
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QStringList ScriptedPrompts::openFileNames(const QString &caption, const QString &, const QString &filter)
{
    m_lastFilter = filter;
    if (m_fileLists.empty()) {
        ADD_FAILURE() << "unexpected open dialog: " << caption.toStdString();
        return {};
    }
    QStringList f = m_fileLists.front();
    m_fileLists.pop_front();
    return f;
}

QString ScriptedPrompts::saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                      QString *selectedFilter)
{
    // Save dialogs reuse the open handling, so one answerFile queue answers both kinds in call
    // order.
    return openFileName(caption, dir, filter, selectedFilter);
}

QString ScriptedPrompts::existingDirectory(const QString &caption, const QString &)
{
    if (m_dirs.empty()) {
        ADD_FAILURE() << "unexpected folder dialog: " << caption.toStdString();
        return {};
    }
    QString d = m_dirs.front();
    m_dirs.pop_front();
    return d;
}

bool ScriptedPrompts::chooseFont(QFont &font, QColor &color)
{
    if (m_fonts.empty()) {
        ADD_FAILURE() << "unexpected font dialog";
        return false;
    }
    const FontAnswer a = m_fonts.front();
    m_fonts.pop_front();
    // A cancelled font answer leaves the caller's font and color as they were.
    if (a.ok) {
        font = a.font;
        color = a.color;
    }
    return a.ok;
}
