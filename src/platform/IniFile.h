#pragma once
// A small INI file: section and key names without regard to letter case, every
// write stored at once (the whole file, replaced atomically). Unknown lines and
// other sections are kept as they were.
#include <QString>
#include <QStringList>
#include <optional>

class IniFile {
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    // Re-reads the file; a missing or unreadable file reads as empty.
    void reload();

    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    // Decimal, "$" hex or "0x" hex; anything else gives def. Values wrap to 32 bits.
    int readInteger(const QString &section, const QString &key, int def) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, qint64 value);
    bool deleteKey(const QString &section, const QString &key);
    const QString &lastError() const { return m_lastError; }

    // Decimal (optionally signed), "$" hex or "0x" hex, as a 64-bit number.
    static std::optional<qint64> parseInteger(const QString &text);

private:
    struct Entry { QString key; QString value; QString raw; bool isKey; };
    struct Section { QString name; QList<Entry> entries; };
    const Section *findSection(const QString &name) const;
    const Entry *find(const QString &section, const QString &key) const;
    bool save();

    QString m_path;
    QList<Section> m_sections;   // m_sections[0] holds lines before the first header (name empty)
    QString m_lastError;
};
