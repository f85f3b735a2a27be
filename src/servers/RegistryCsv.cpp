/*
 * Turns registry entries to and from lines of text. readFile decodes a file, refuses binary
 * content, splits it into lines and hands them to parseLines, which keeps each line parseLine
 * accepts; the entries come back in a LoadResult. writeFile goes the other way: it picks csvLines
 * or htmlLines by isHtmlName and hands the lines to textfile::writeLines. htmlLines passes each
 * TLD and server through htmlEscaped.
 */
#include "servers/RegistryCsv.h"
#include "platform/TextFile.h"

#include <QDir>

namespace registrycsv {

std::optional<RegistryEntry> parseLine(const QString &line, QChar sep)
{
    // The TLD ends at the first separator. With ';', "net;whois.x;No match" gives tld "net",
    // server "whois.x" and availability "No match".
    const qsizetype first = line.indexOf(sep);
    if (first < 0)
        return std::nullopt;
    bool onlySeparators = true;
    // A line such as ";;" holds a separator yet names nothing, so it is refused like a line
    // without one.
    for (const QChar c : line) {
        if (c != sep) {
            onlySeparators = false;
            break;
        }
    }
    if (onlySeparators)
        return std::nullopt;
    RegistryEntry e;
    e.tld = line.left(first);
    const qsizetype second = line.indexOf(sep, first + 1);
    // Two fields: the second one has no place and is dropped.
    if (second >= 0) {
        e.server = line.mid(first + 1, second - first - 1);
        // The availability takes the rest of the line, further separators included: "a;b;c;d"
        // gives availability "c;d".
        e.availability = line.mid(second + 1);
    }
    return e;
}

std::vector<RegistryEntry> parseLines(const QStringList &lines, QChar sep)
{
    std::vector<RegistryEntry> out;
    out.reserve(static_cast<size_t>(lines.size()));
    for (const QString &l : lines) {
        // Refused lines are skipped without a message, and the other lines keep their order.
        if (auto e = parseLine(l, sep))
            out.push_back(std::move(*e));
    }
    return out;
}

namespace {
// A NUL, or control characters beyond the odd one, mean the file holds no text.
bool looksBinary(const QString &text)
{
    qsizetype controls = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0)
            return true;
        if (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n')
            ++controls;
    }
    // The text counts as binary when control characters make up at least 1% of it. With 2 in 200
    // characters, 200 >= 200 holds; with 1 in 200 it does not. Tab, CR and LF never count, and
    // empty text is text.
    return controls > 0 && controls * 100 >= text.size();
}
} // namespace

LoadResult readFile(const QString &path, QChar sep)
{
    LoadResult r;
    // The files we write are UTF-8 without a byte-order mark: try that first, or
    // every non-ASCII letter would come back changed.
    auto text = textfile::readText(path, textfile::Decoding::Utf8ThenBomThenAnsi);
    if (!text.ok) {
        r.error = text.error;
        return r;
    }
    const QString name = QDir::toNativeSeparators(path);
    // The first element is taken as the whole decoded text, which splitLines breaks into lines
    // below.
    const QString &all = text.lines.first();
    if (looksBinary(all)) {
        r.error = QStringLiteral("\"%1\" is not a text file.").arg(name);
        return r;
    }
    r.entries = parseLines(textfile::splitLines(all), sep);
    // A readable text file in which no line is accepted is refused as well, so a successful load
    // always brings at least one entry.
    if (r.entries.empty()) {
        r.error = QStringLiteral("\"%1\" holds no server entries.\rEach line must hold the TLD, the WHOIS "
                                 "server and the availability string, separated by \"%2\".")
                      .arg(name, QString(sep));
        return r;
    }
    r.ok = true;
    return r;
}

QStringList csvLines(const std::vector<RegistryEntry> &entries, QChar sep)
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(entries.size()));
    for (const auto &e : entries)
        out.append(e.tld + sep + e.server + sep + e.availability);
    return out;
}

QString htmlEscaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Each &, < and > becomes its entity, so "a<b" gives "a&lt;b"; every other character is
    // copied.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QStringList htmlLines(const std::vector<RegistryEntry> &entries)
{
    QStringList out;
    // The reserve allows four lines per entry plus the eight fixed lines: six for the header row
    // and two closing tags.
    out.reserve(static_cast<qsizetype>(entries.size()) * 4 + 8);
    out << QStringLiteral("<html><body>") << QStringLiteral("<table>") << QStringLiteral("<tr>")
        << QStringLiteral("<td><strong>TLD</strong></td>") << QStringLiteral("<td><strong>Whois Server</strong></td>")
        << QStringLiteral("</tr>");
    for (const auto &e : entries) {
        out << QStringLiteral("<tr>")
            << QStringLiteral("<td>.") + htmlEscaped(e.tld) + QStringLiteral("</td>")
            << QStringLiteral("<td>") + htmlEscaped(e.server) + QStringLiteral("</td>")
            << QStringLiteral("</tr>");
    }
    out << QStringLiteral("</table>") << QStringLiteral("</body></html>");
    return out;
}

bool isHtmlName(const QString &path)
{
    return path.endsWith(QStringLiteral(".html"), Qt::CaseSensitive);
}

bool writeFile(const QString &path, const std::vector<RegistryEntry> &entries, QChar sep, QString *error)
{
    // A path such as "list.HTML" has no exact ".html" ending, so it gets CSV lines.
    return textfile::writeLines(path, isHtmlName(path) ? htmlLines(entries) : csvLines(entries, sep), error);
}

} // namespace registrycsv
