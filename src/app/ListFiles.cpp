#include "app/ListFiles.h"
#include "platform/TextTrim.h"

#include "app/NameRules.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <QLatin1StringView>
#include <vector>

namespace listfiles {

namespace {

// Room for n more entries; grows at least by half so that many small loads
// into a big list do not copy it again each time.
void reserveMore(DomainList &list, qsizetype n)
{
    // For example, with size 1000, capacity 1000 and n 10, this reserves max(1010, 1500) = 1500.
    auto &items = list.items();
    const size_t needed = items.size() + static_cast<size_t>(n);
    if (needed > items.capacity())
        items.reserve(std::max(needed, items.capacity() + items.capacity() / 2));
}

bool isAscii(QStringView s)
{
    // Any UTF-16 unit at or above 0x80 sends the field to the slower path that lower-cases it
    // first.
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Field 2 of a CSV line, lower-cased, decides the status; nothing else survives.
Status statusOfField(QStringView f)
{
    static const QLatin1StringView available("available");
    static const QLatin1StringView notAvailable("not available");
    if (isAscii(f)) {
        // For ASCII text, case-insensitive equality is equality after lower-casing.
        if (f.compare(available, Qt::CaseInsensitive) == 0)
            return Status::Available;
        if (f.compare(notAvailable, Qt::CaseInsensitive) == 0)
            return Status::NotAvailable;
        return Status::NotChecked;
    }
    // For other text, the whole field is lower-cased and compared exactly. Surrounding spaces or
    // any other wording give "Not checked".
    const QString lower = f.toString().toLower();
    if (lower == available)
        return Status::Available;
    if (lower == notAvailable)
        return Status::NotAvailable;
    return Status::NotChecked;
}

// This counts what the loop in appendListText will split: each LF, each CR not followed by LF, and
// a last line with no break. For example, "a\r\nb\rc" gives 3, and a CRLF counts once.
qsizetype countLines(QStringView text)
{
    qsizetype n = 0;
    const qsizetype size = text.size();
    const char16_t *d = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        if (d[i] == u'\n' || (d[i] == u'\r' && (i + 1 == size || d[i + 1] != u'\n')))
            ++n;
    }
    if (size > 0 && d[size - 1] != u'\n' && d[size - 1] != u'\r')
        ++n;
    return n;
}

// A line without the separator becomes one entry, with control characters trimmed and status "Not
// checked". An empty line therefore adds an entry with an empty name.
void appendLine(DomainList &list, QStringView line, QChar sep)
{
    const qsizetype p = line.indexOf(sep);
    if (p < 0) {
        list.DomainEkle(trimControls(line).toString());
        return;
    }
    const QStringView field1 = trimControls(line.first(p));
    // Field 2 runs up to the next separator and is not trimmed, so " available" does not match.
    QStringView field2 = line.sliced(p + 1);
    const qsizetype q = field2.indexOf(sep);
    if (q >= 0)
        field2 = field2.first(q);
    // The header line is skipped only when both fields match exactly, in upper case.
    if (field1 == QLatin1StringView("DOMAIN") && field2 == QLatin1StringView("STATUS"))
        return;
    list.DomainEkle(field1.toString());
    // The status is set after DomainEkle has counted the entry as not checked, so counters stay
    // off until a recount. LoadfromFile does that recount.
    list.items().back().FStatus = statusOfField(field2);
}

// This clamps the ranges exactly as DeleteSelected does, so Copy and the deletion in Cut cover the
// same rows.
std::vector<char> selectionMask(qsizetype n, std::span<const listediting::RowRange> selection)
{
    std::vector<char> mask(static_cast<size_t>(n), 0);
    for (const auto &r : selection) {
        const qsizetype first = std::max<qsizetype>(r.first, 0);
        const qsizetype last = std::min<qsizetype>(r.last, n - 1);
        if (first <= last)
            std::fill(mask.begin() + first, mask.begin() + last + 1, char(1));
    }
    return mask;
}
} // namespace

qsizetype appendListText(DomainList &list, QStringView text, QChar separator)
{
    const qsizetype before = list.size();
    // Reserving before the loop means a big file grows the array at most once here.
    reserveMore(list, countLines(text));
    const qsizetype size = text.size();
    const char16_t *d = text.utf16();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (d[i] != u'\r' && d[i] != u'\n')
            continue;
        appendLine(list, text.sliced(start, i - start), separator);
        // CRLF is one line break; the LF is consumed with the CR.
        if (d[i] == u'\r' && i + 1 < size && d[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        appendLine(list, text.sliced(start), separator);
    // The result is the number of entries added, so a skipped header line is not counted.
    return list.size() - before;
}

LoadResult LoadfromFile(DomainList &list, const QString &input, QChar separator, QString *lastListFile)
{
    // The path is recorded even when the read below fails.
    if (lastListFile)
        *lastListFile = input;
    LoadResult result;
    // The whole file is read and decoded before the list is touched, so a failure
    // leaves the list as it was.
    textfile::ReadResult read = textfile::readText(input, textfile::Decoding::Utf8ThenBomThenAnsi);
    if (!read.ok) {
        result.error = read.error;
        return result;
    }
    // Only the first element of read.lines is taken as the whole text. An empty result adds
    // nothing, and the load still succeeds.
    const QString text = read.lines.isEmpty() ? QString() : std::move(read.lines.first());
    read.lines.clear();
    result.added = appendListText(list, text, separator);
    // A recount is needed because appendLine sets statuses directly, without CountStatusChange.
    list.ListViewYenidenSay();
    result.ok = true;
    return result;
}

qsizetype loadDroppedFiles(DomainList &list, const QStringList &paths, QChar separator, QString *lastListFile)
{
    qsizetype added = 0;
    // A file that fails adds 0 and does not stop the others. lastListFile ends up as the last path
    // tried.
    for (const QString &path : paths)
        added += LoadfromFile(list, path, separator, lastListFile).added;
    return added;
}

// Only these exact, case-sensitive texts are accepted; anything else gives nullopt.
std::optional<SaveFilter> saveFilterFromText(const QString &hepsiniMi)
{
    if (hepsiniMi == QLatin1StringView("All"))
        return SaveFilter::All;
    if (hepsiniMi == QLatin1StringView("AvailableOnly"))
        return SaveFilter::AvailableOnly;
    if (hepsiniMi == QLatin1StringView("NotAvailableOnly"))
        return SaveFilter::NotAvailableOnly;
    return std::nullopt;
}

bool isCsvPath(const QString &path)
{
    // The extension test ignores case, so "list.CSV" is saved as CSV.
    return QFileInfo(path).suffix().compare(QLatin1StringView("csv"), Qt::CaseInsensitive) == 0;
}

namespace {
bool passes(const TMyRecord &e, SaveFilter filter)
{
    switch (filter) {
    case SaveFilter::All: return true;
    case SaveFilter::AvailableOnly: return e.FStatus == Status::Available;
    case SaveFilter::NotAvailableOnly: return e.FStatus == Status::NotAvailable;
    }
    return false;
}

// Appends text as UTF-8 at o; room for three bytes per UTF-16 unit must be there.
char *putUtf8(char *o, QStringView s)
{
    const char16_t *d = s.utf16();
    const qsizetype n = s.size();
    qsizetype i = 0;
    for (; i < n && d[i] < 0x80; ++i)
        *o++ = static_cast<char>(d[i]);
    if (i < n) {
        const QByteArray rest = s.sliced(i).toUtf8();
        o = std::copy(rest.cbegin(), rest.cend(), o);
    }
    return o;
}

// Builds the whole file in one buffer, written through a moving pointer: a million
// entries must not cost a million small allocations.
QByteArray listBytes(const DomainList &list, SaveFilter filter, bool csv, QChar separator, qsizetype *written)
{
    QByteArray out;
    // The separator is encoded as UTF-8 and may take more than one byte.
    const QByteArray sep = QStringView(&separator, 1).toUtf8();
    // This is a first guess at the size: the name plus the expiry and 32 for CSV, or plus 2 for
    // CRLF otherwise, with an eighth added on top. Rows that outgrow it are handled by the reserve
    // in the loop.
    qsizetype estimate = 64;
    for (const TMyRecord &e : list.items())
        estimate += e.FDomain.size() + (csv ? e.FExpiry.size() + 32 : 2);
    out.reserve(estimate + estimate / 8);
    const auto putSep = [&sep](char *o) { return std::copy(sep.cbegin(), sep.cend(), o); };
    if (csv) {
        // The CSV header is "DOMAIN", "STATUS", "LENGTH" and "EXPIRY", joined by the separator and
        // ended with CRLF.
        for (const char *h : {"DOMAIN", "STATUS", "LENGTH"}) {
            out += h;
            out += sep;
        }
        out += "EXPIRY\r\n";
    }
    qsizetype n = 0;
    for (const TMyRecord &e : list.items()) {
        if (!passes(e, filter))
            continue;
        ++n;
        const QString &status = statusText(e.FStatus);
        // This is the worst case for one row: 3 bytes per unit of text, 3 separators, and 16 bytes
        // for the length digits (a qint32 has at most 11 characters) and CRLF.
        const qsizetype room = 3 * (e.FDomain.size() + (csv ? status.size() + e.FExpiry.size() : 0))
            + 3 * sep.size() + 16;
        const qsizetype at = out.size();
        // Growing by at least half keeps the number of reallocations over a million rows small.
        if (out.capacity() - at < room)
            out.reserve(std::max(out.capacity() + out.capacity() / 2, at + room));
        out.resize(at + room);
        // The data pointer is read again after the resize, because the buffer may have moved.
        char *const begin = out.data();
        char *o = putUtf8(begin + at, e.FDomain);
        if (csv) {
            o = putSep(o);
            o = putUtf8(o, status);
            o = putSep(o);
            o = std::to_chars(o, o + 12, e.FLength).ptr;
            o = putSep(o);
            o = putUtf8(o, e.FExpiry);
        }
        *o++ = '\r';
        *o++ = '\n';
        // The buffer is cut back to the bytes actually written, so the next row starts right after
        // this one.
        out.resize(o - begin);
    }
    // This counts only the entries that passed the filter; the header is not included.
    if (written)
        *written = n;
    return out;
}
} // namespace

QByteArray listFileBytes(const DomainList &list, SaveFilter filter, bool csv, QChar separator)
{
    return listBytes(list, filter, csv, separator, nullptr);
}

SaveResult SaveListToFile(const DomainList &list, const QString &path, SaveFilter filter, QChar separator)
{
    SaveResult result;
    qsizetype written = 0;
    const QByteArray bytes = listBytes(list, filter, isCsvPath(path), separator, &written);
    // On a failed write, ok stays false, written stays 0 and the error text comes from writeBytes.
    if (!textfile::writeBytes(path, bytes, &result.error))
        return result;
    result.ok = true;
    result.written = written;
    return result;
}

QStringList pastedNames(const QString &clipboardText)
{
    QStringList names = textfile::splitLines(clipboardText);
    // Each line is cleaned by DomainTemizle but not validated.
    for (QString &line : names)
        line = DomainTemizle(line);
    return names;
}

qsizetype Paste(DomainList &list, const QString &clipboardText)
{
    const QStringList names = pastedNames(clipboardText);
    // Each name is appended with "Not checked" through DomainEkle, so no recount is needed. The
    // return value is the number of names pasted.
    reserveMore(list, names.size());
    for (const QString &name : names)
        list.DomainEkle(name);
    return names.size();
}

std::optional<QString> Copy(const DomainList &list, std::span<const listediting::RowRange> selection)
{
    // An empty list gives nullopt. A non-empty list with nothing selected gives an empty string.
    if (list.empty())
        return std::nullopt;
    const std::vector<char> mask = selectionMask(list.size(), selection);
    QString text;
    const auto &items = list.items();
    qsizetype total = 0;
    // The first pass sizes the text exactly, each name plus CRLF, so the second pass appends
    // without reallocating.
    for (size_t i = 0; i < items.size(); ++i)
        if (mask[i])
            total += items[i].FDomain.size() + 2;
    text.reserve(total);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!mask[i])
            continue;
        text += items[i].FDomain;
        text += QLatin1StringView("\r\n");
    }
    return text;
}

std::optional<QString> Cut(DomainList &list, std::span<const listediting::RowRange> selection)
{
    // The text is taken before the deletion, over the same ranges. The deletion and its recount
    // run even when Copy returned nullopt.
    std::optional<QString> text = Copy(list, selection);
    listediting::DeleteSelected(list, selection);
    return text;
}

} // namespace listfiles
