/*
 * Reads and writes the program's text files. readText checks for a folder, reads all bytes and
 * passes them to decode, which tries strict UTF-8 (for one rule), then an encoding named by a
 * byte-order mark, then falls back to Windows-1252 byte by byte, so decoding itself cannot fail.
 * readLines splits that text with splitLines. writeLines encodes UTF-8 with CR LF and hands the
 * bytes to writeBytes, whose QSaveFile replaces the target only on commit. Every error text names
 * the file with native separators.
 */
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace textfile {

namespace {
// Windows-1252 bytes 0x80..0x9F; the undefined ones map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// A folder gets its own message: readText refuses it without opening f, so f has no error of its
// own to report.
QString readError(const QString &path, const QFile &f)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(QDir::toNativeSeparators(path));
    return QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString());
}
} // namespace

QStringList splitLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    const QChar *d = text.constData();
    qsizetype start = 0;
    // Each CR, LF or CR LF closes a line. For "a\r\nb\n": at i=1 "a" is taken and the LF is
    // skipped (start=3); at i=4 "b" is taken (start=5=n). The result is ["a","b"]. "a\n\nb" gives
    // "a", "" and "b".
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = d[i].unicode();
        if (c == u'\r' || c == u'\n') {
            lines.append(QString(d + start, i - start));
            if (c == u'\r' && i + 1 < n && d[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Text after the last break is the last line. An empty string yields an empty list.
    if (start < n)
        lines.append(QString(d + start, n - start));
    return lines;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    // Each Windows-1252 byte becomes exactly one UTF-16 unit, so the output length equals the byte
    // count. Bytes 0x80..0x9F go through the table; all other bytes keep their own value as the
    // code point.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        o[i] = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    }
    return out;
}

bool decodeUtf8Strict(const QByteArray &bytes, QString *out)
{
    // Stateless, so a sequence cut off at the end counts as an error instead of being held back
    // for a later call.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QString s = dec.decode(view);
    if (dec.hasError())
        return false;
    *out = std::move(s);
    return true;
}

QString decode(const QByteArray &bytes, Decoding rule)
{
    // Only this rule tries strict UTF-8. Under BomThenAnsi, UTF-8 without a BOM is decoded as
    // Windows-1252.
    if (rule == Decoding::Utf8ThenBomThenAnsi) {
        QString s;
        if (decodeUtf8Strict(bytes, &s))
            return s;
    }
    // A detected UTF-8, UTF-16LE or UTF-16BE is decoded leniently. Any other detected encoding, or
    // none, falls to Windows-1252.
    if (auto enc = QStringConverter::encodingForData(bytes)) {
        if (*enc == QStringConverter::Utf8 || *enc == QStringConverter::Utf16LE
            || *enc == QStringConverter::Utf16BE) {
            QStringDecoder dec(*enc);   // skips the BOM, replaces bad sequences
            return dec.decode(bytes);
        }
    }
    return decodeWindows1252(bytes);
}

ReadResult readText(const QString &path, Decoding rule)
{
    ReadResult r;
    QFile f(path);
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadOnly)) {
        r.error = readError(path, f);
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return r;
    }
    // The whole text is stored as the single entry; readLines relies on exactly one entry being
    // there when ok is set.
    r.lines.append(decode(bytes, rule));
    r.ok = true;
    return r;
}

ReadResult readLines(const QString &path, Decoding rule)
{
    ReadResult r = readText(path, rule);
    if (r.ok) {
        const QString text = r.lines.takeFirst();
        r.lines = splitLines(text);
    }
    return r;
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    // A short write or a failed commit both count as a write failure. Without a successful commit,
    // QSaveFile discards its temporary file, and the old file stays as it was.
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write file \"%1\". %2").arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

bool writeLines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    // The estimate is the UTF-16 length plus 2 for CR LF per line, with an eighth more for
    // multi-byte UTF-8. Two lines of 10 characters give total 24 and a reserve of 27.
    qsizetype total = 0;
    for (const QString &l : lines)
        total += l.size() + 2;
    bytes.reserve(total + total / 8);
    for (const QString &l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    return writeBytes(path, bytes, error);
}

} // namespace textfile
