/*
 * Keeps an INI file in memory as sections of entries, each holding its raw line so saving writes
 * unknown lines back unchanged. reload() parses the file. Lookups walk the sections and keys in
 * order, ignore letter case and take the first match. Every write or delete edits the in-memory
 * lines and then save() rewrites the whole file through textfile::writeLines, leaving any error in
 * m_lastError.
 */
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QFileInfo>

IniFile::IniFile(QString path) : m_path(std::move(path)) { reload(); }

void IniFile::reload()
{
    m_sections.clear();
    // Section 0 always exists, so lines before the first header have a home and last() is always
    // valid.
    m_sections.append(Section{});
    if (!QFileInfo::exists(m_path))
        return;
    const auto r = textfile::readLines(m_path, textfile::Decoding::Utf8ThenBomThenAnsi);
    if (!r.ok)
        return;
    for (const QString &line : r.lines) {
        const QString t = line.trimmed();
        // Headers are read from the trimmed line, so "[ Main ]" names the section "Main".
        if (t.startsWith(u'[') && t.endsWith(u']') && t.size() >= 2) {
            m_sections.append(Section{t.mid(1, t.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line starting with ';' stays a non-key line even if it holds '=', for example "; a=b".
        if (eq > 0 && !t.startsWith(u';')) {
            m_sections.last().entries.append(
                Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), line, true});
        } else {
            // Blank lines, comments and other lines are stored as non-keys so save() reproduces
            // them.
            m_sections.last().entries.append(Entry{{}, {}, line, false});
        }
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    // Starts at 1, so the unnamed leading section is never found by name. With duplicate headers,
    // the first one wins.
    for (qsizetype i = 1; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return &m_sections[i];
    return nullptr;
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Entry &e : s->entries)
        if (e.isKey && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Entry *e = find(section, key);
    return e ? e->value : def;
}

// Examples: "$1F" gives 31, "0x10" gives 16 and "-5" gives -5. Hex values above the qint64 range
// wrap through the cast, so "$FFFFFFFFFFFFFFFF" gives -1.
std::optional<qint64> IniFile::parseInteger(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(u'$'))
        v = static_cast<qint64>(t.mid(1).toULongLong(&ok, 16));
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = static_cast<qint64>(t.mid(2).toULongLong(&ok, 16));
    else
        v = t.toLongLong(&ok, 10);
    // Hex digits only: toULongLong would accept a sign or blanks after the prefix.
    if (ok && (t.startsWith(u'$') || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))) {
        const QString digits = t.mid(t.startsWith(u'$') ? 1 : 2);
        for (QChar c : digits)
            if (!isxdigit(c.unicode() < 128 ? c.unicode() : 'g'))
                return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return v;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Entry *e = find(section, key);
    if (!e)
        return def;
    const auto v = parseInteger(e->value);
    // Keeps the low 32 bits. "$FFFFFFFF" reads as -1 and "4294967297" reads as 1.
    return v ? static_cast<int>(static_cast<quint32>(*v)) : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section *s = const_cast<Section *>(findSection(section));
    if (!s) {
        m_sections.append(Section{section, {}});
        // A missing section is appended at the end of the file.
        s = &m_sections.last();
    }
    bool found = false;
    for (Entry &e : s->entries) {
        if (e.isKey && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            // The line is rebuilt as key=value, keeping the key as stored, so the original spacing
            // around '=' is lost.
            e.raw = e.key + u'=' + value;
            found = true;
            break;
        }
    }
    if (!found) {
        // New keys go after the last key of the section, before trailing blank lines.
        qsizetype at = s->entries.size();
        // With entries [a=1, "", ""], at ends at 1 and the new key goes right after a=1. A
        // non-blank comment line stops the walk.
        while (at > 0 && !s->entries[at - 1].isKey && s->entries[at - 1].raw.trimmed().isEmpty())
            --at;
        s->entries.insert(at, Entry{key, value, key + u'=' + value, true});
    }
    // Every write saves the whole file at once; the return value is the success of that save.
    return save();
}

bool IniFile::writeInteger(const QString &section, const QString &key, qint64 value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = const_cast<Section *>(findSection(section));
    // A missing section counts as success, and nothing is written.
    if (!s)
        return true;
    // Removes every entry with a matching key, duplicates included.
    s->entries.removeIf([&](const Entry &e) { return e.isKey && e.key.compare(key, Qt::CaseInsensitive) == 0; });
    return save();
}

bool IniFile::save()
{
    QStringList lines;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        // Section 0 gets no header line.
        if (i > 0)
            lines.append(u'[' + m_sections[i].name + u']');
        for (const Entry &e : m_sections[i].entries)
            lines.append(e.raw);
    }
    // Cleared first, so lastError() describes only the most recent save.
    m_lastError.clear();
    return textfile::writeLines(m_path, lines, &m_lastError);
}
