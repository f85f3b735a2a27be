#pragma once
// Reading and writing the program's text files, in one place.
#include <QString>
#include <QStringList>
#include <QByteArray>

namespace textfile {

enum class Decoding {
    // List files, reference lists: strict UTF-8 first (a UTF-8 BOM is skipped),
    // then a byte-order mark decides, else Windows-1252.
    Utf8ThenBomThenAnsi,
    // Registry files and word files: a byte-order mark decides, else Windows-1252.
    BomThenAnsi,
};

struct ReadResult {
    bool ok = false;
    QString error;      // in the program's words, names the file
    QStringList lines;
};

// Splits at CR LF, CR or LF; an empty line is an entry; a final line break adds none.
QStringList splitLines(const QString &text);

// Decodes bytes by the rule; never fails (the last resort decodes every byte).
QString decode(const QByteArray &bytes, Decoding rule);
// Strict UTF-8 (BOM skipped); false on any invalid sequence.
bool decodeUtf8Strict(const QByteArray &bytes, QString *out);
QString decodeWindows1252(const QByteArray &bytes);

ReadResult readLines(const QString &path, Decoding rule);
ReadResult readText(const QString &path, Decoding rule);   // whole text in lines[0]

// UTF-8 without BOM, CR LF after every line (the last one too), replaced atomically:
// a crash or a full disk mid-write leaves the old file whole.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);
bool writeBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace textfile
