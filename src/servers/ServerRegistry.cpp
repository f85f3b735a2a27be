/*
 * Keeps the ordered registry entries in memory, loads them from three line-parallel text files,
 * writes them back and finds which entry's TLD ends a given name. The folder pair given to
 * setFolders decides where the files are read and written. load, Kaydet and the edit methods all
 * work on m_entries. Each change calls touched(), which marks the cached lower-cased suffix list
 * stale so match rebuilds it on its next call, and then emits changed(). firstMatch walks the
 * entries forward and lastMatch walks them backward, so entry order decides the result.
 */
#include "servers/ServerRegistry.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

ServerRegistry::ServerRegistry(QObject *parent) : QObject(parent) {}

void ServerRegistry::setFolders(const QString &programDir, const QString &dataDir)
{
    // Only stored here; readFolder and writeFolder compare the two paths again on each call.
    m_programDir = programDir;
    m_dataDir = dataDir;
}

namespace {
// Matching lower-cases the letters A to Z only: a TLD in other letters matches only
// a name written with the same letters.
QString lowerAsciiLetters(const QString &s)
{
    // Each code unit from A to Z gets 32 added, which gives its lowercase letter; every other unit
    // is copied as is. Example: "Shop.COM" becomes "shop.com", but "ÇARSI" keeps its Ç.
    QString out = s;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c >= u'A' && c <= u'Z')
            out[i] = QChar(char16_t(c + 32));
    }
    return out;
}

bool sameFolder(const QString &a, const QString &b)
{
    // Both paths are made absolute and cleaned first, so "data/../data" and "data" under the same
    // working folder compare equal; links are not resolved.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
} // namespace

QString ServerRegistry::readFolder() const
{
    // The data folder is read only when it is set, differs from the program folder and already
    // holds tlds.txt. The other two files are then read from there as well, because load takes all
    // three from the one folder returned.
    if (!m_dataDir.isEmpty() && !sameFolder(m_programDir, m_dataDir)
        && QFileInfo::exists(QDir(m_dataDir).filePath(tldFile())))
        return m_dataDir;
    return m_programDir;
}

QString ServerRegistry::writeFolder() const
{
    // Unlike readFolder, no file needs to exist here. Once a separate data folder is set, every
    // write goes there, so the first Kaydet creates the copy that readFolder prefers afterwards.
    if (!m_dataDir.isEmpty() && !sameFolder(m_programDir, m_dataDir))
        return m_dataDir;
    return m_programDir;
}

QString ServerRegistry::load()
{
    const QDir dir(readFolder());
    // Clearing before any read means a failed load keeps only what was read up to the failure.
    // touched() is needed because the entries are replaced.
    m_entries.clear();
    touched();
    const QString files[3] = {tldFile(), serverFile(), availabilityFile()};
    for (int f = 0; f < 3; ++f) {
        const auto r = textfile::readLines(dir.filePath(files[f]), textfile::Decoding::Utf8ThenBomThenAnsi);
        // A failure on tlds.txt leaves the registry empty. A failure on a later file keeps the
        // TLDs and any columns already filled. changed() is still emitted, so views show that
        // partial state.
        if (!r.ok) {
            Q_EMIT changed();
            return r.error;
        }
        // tlds.txt alone decides the number of entries, one per line. Server and availability stay
        // empty until the later files fill them.
        if (f == 0) {
            m_entries.reserve(static_cast<size_t>(r.lines.size()));
            for (const QString &l : r.lines)
                m_entries.push_back(RegistryEntry{l, {}, {}});
            continue;
        }
        // Shorter files leave the later entries empty; extra lines have no entry.
        const qsizetype n = std::min<qsizetype>(r.lines.size(), size());
        for (qsizetype i = 0; i < n; ++i)
            (f == 1 ? m_entries[static_cast<size_t>(i)].server
                    : m_entries[static_cast<size_t>(i)].availability) = r.lines[i];
    }
    Q_EMIT changed();
    return {};
}

bool ServerRegistry::Kaydet(QString *error)
{
    QStringList tlds, servers, strings;
    tlds.reserve(size());
    servers.reserve(size());
    strings.reserve(size());
    for (const auto &e : m_entries) {
        tlds.append(e.tld);
        servers.append(e.server);
        strings.append(e.availability);
    }
    const QDir dir(writeFolder());
    // The && chain writes the files in order and stops at the first failure. A failed servers.txt
    // therefore leaves tlds.txt already rewritten and notfound.txt untouched. error gets whatever
    // the failing writeLines call reports.
    return textfile::writeLines(dir.filePath(tldFile()), tlds, error)
        && textfile::writeLines(dir.filePath(serverFile()), servers, error)
        && textfile::writeLines(dir.filePath(availabilityFile()), strings, error);
}

qsizetype ServerRegistry::match(const QString &name, bool first) const
{
    // The cache is rebuilt lazily, since the members are mutable. After any change, the first
    // match lower-cases every TLD once, so matching many names afterwards costs one endsWith per
    // entry.
    if (!m_suffixesValid) {
        m_suffixes.clear();
        m_suffixes.reserve(m_entries.size());
        for (const auto &e : m_entries)
            m_suffixes.push_back(u'.' + lowerAsciiLetters(e.tld));
        m_suffixesValid = true;
    }
    const QString lower = lowerAsciiLetters(name);
    const qsizetype n = size();
    for (qsizetype k = 0; k < n; ++k) {
        // One loop serves both directions: with n = 3, first visits 0, 1, 2 and last visits 2, 1,
        // 0. With entries UK then CO.UK, "a.co.uk" gives firstMatch 0 and lastMatch 1.
        const qsizetype i = first ? k : n - 1 - k;
        if (lower.endsWith(m_suffixes[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

qsizetype ServerRegistry::firstMatch(const QString &name) const { return match(name, true); }
qsizetype ServerRegistry::lastMatch(const QString &name) const { return match(name, false); }

QStringList ServerRegistry::extensions() const
{
    QStringList out;
    out.reserve(size());
    for (const auto &e : m_entries)
        out.append(u'.' + e.tld.toLower());
    return out;
}

void ServerRegistry::touched()
{
    // Emits nothing itself. Each edit method calls it before emitting changed(), so listeners that
    // match names see a stale cache flag, never stale suffixes.
    m_suffixesValid = false;
}

void ServerRegistry::setEntries(std::vector<RegistryEntry> entries)
{
    m_entries = std::move(entries);
    touched();
    Q_EMIT changed();
}

void ServerRegistry::append(const RegistryEntry &e) { insert(size(), e); }

void ServerRegistry::insert(qsizetype pos, const RegistryEntry &e)
{
    // Clamping makes a negative position insert at the front and any position past the end append.
    // append relies on this by passing size().
    pos = std::clamp<qsizetype>(pos, 0, size());
    m_entries.insert(m_entries.begin() + pos, e);
    touched();
    Q_EMIT changed();
}

void ServerRegistry::replace(qsizetype i, const RegistryEntry &e)
{
    m_entries[static_cast<size_t>(i)] = e;
    touched();
    Q_EMIT changed();
}

void ServerRegistry::removeAt(qsizetype i)
{
    m_entries.erase(m_entries.begin() + i);
    touched();
    Q_EMIT changed();
}

void ServerRegistry::clear()
{
    m_entries.clear();
    touched();
    Q_EMIT changed();
}

void ServerRegistry::move(qsizetype from, qsizetype to)
{
    // An equal or out-of-range index returns without touching the entries or emitting changed().
    if (from == to || from < 0 || to < 0 || from >= size() || to >= size())
        return;
    // The target index counts positions after the entry is removed. With A B C D, move(0, 3) gives
    // B C D A and move(3, 0) gives D A B C.
    RegistryEntry e = std::move(m_entries[static_cast<size_t>(from)]);
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, std::move(e));
    touched();
    Q_EMIT changed();
}
