/*
 * Implements Prompts for a run with nobody at the keyboard. message() and ask() format the caption
 * and text as one line ending in a line feed and pass it to the sink. ask() then answers None, the
 * file and directory dialogs return empty results, and chooseFont() returns false.
 */
#include "check/StderrPrompts.h"

#include <cstdio>

StderrPrompts::StderrPrompts(Sink sink) : m_sink(std::move(sink))
{
    // An empty sink is replaced by one that writes the line as UTF-8 to standard error.
    if (!m_sink)
        m_sink = [](const QString &line) {
            const QByteArray bytes = line.toUtf8();
            std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
            // Flushes after every line, so each message appears at once.
            std::fflush(stderr);
        };
}

// Example: caption "Error" with text "a\r\nb\r\n" becomes "a\nb\n", is trimmed to "a\nb", and is
// returned as "Error: a\nb\n". With an empty caption the result is only the body and a line feed.
QString StderrPrompts::format(const QString &caption, const QString &text)
{
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\r', u'\n');
    while (body.endsWith(u'\n'))
        body.chop(1);
    return caption.isEmpty() ? body + u'\n' : caption + QStringLiteral(": ") + body + u'\n';
}

void StderrPrompts::message(Icon, const QString &caption, const QString &text)
{
    m_sink(format(caption, text));
}

// Nobody is there to answer: a question is shown and refused.
Prompts::Button StderrPrompts::ask(Icon, const QString &caption, const QString &text,
                                   const QList<Button> &, Button)
{
    m_sink(format(caption, text));
    // Returns None whatever buttons are offered, so confirm() reads the answer as no.
    return Button::None;
}

// An empty result is the cancelled answer in the Prompts contract; *selectedFilter is left
// unchanged.
QString StderrPrompts::openFileName(const QString &, const QString &, const QString &, QString *) { return {}; }
QStringList StderrPrompts::openFileNames(const QString &, const QString &, const QString &) { return {}; }
QString StderrPrompts::saveFileName(const QString &, const QString &, const QString &, QString *) { return {}; }
QString StderrPrompts::existingDirectory(const QString &, const QString &) { return {}; }
bool StderrPrompts::chooseFont(QFont &, QColor &) { return false; }
