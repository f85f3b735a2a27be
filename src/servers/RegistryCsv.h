#pragma once
// The registry as a CSV file (load and save) and as an HTML table (export only).
// A CSV line: TLD, separator, WHOIS server, separator, availability string; no
// header, no quoting. The separator is the user's list separator, passed in.
#include "servers/ServerRegistry.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace registrycsv {

// One line by the load rules; nothing when the line holds no separator or only
// separators (the empty rows spreadsheets write).
std::optional<RegistryEntry> parseLine(const QString &line, QChar sep);
std::vector<RegistryEntry> parseLines(const QStringList &lines, QChar sep);

struct LoadResult {
    bool ok = false;
    QString error;                       // in the program's words, names the file
    std::vector<RegistryEntry> entries;
};
// Reads a registry CSV file (UTF-8, else by its byte-order mark, else Windows-1252). A file that cannot
// be read, holds binary data or gives no entry is refused with a message.
LoadResult readFile(const QString &path, QChar sep);

QStringList csvLines(const std::vector<RegistryEntry> &entries, QChar sep);
// The HTML table of TLDs and servers; texts are escaped so they stay text.
QStringList htmlLines(const std::vector<RegistryEntry> &entries);
QString htmlEscaped(const QString &text);

// Only the exact lower-case ".html" ending selects the HTML export.
bool isHtmlName(const QString &path);
// Writes CSV or HTML by the file name; false and a message naming the file on failure.
bool writeFile(const QString &path, const std::vector<RegistryEntry> &entries, QChar sep,
               QString *error = nullptr);

} // namespace registrycsv
