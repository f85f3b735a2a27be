#pragma once
// The server registry: the ordered list of TLD, WHOIS server and availability
// string, read from and written to three parallel files (tlds.txt, servers.txt,
// notfound.txt). Order matters: the check takes the first entry whose TLD ends the
// name, the query window the last.
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

struct RegistryEntry {
    QString tld;            // without a leading dot, as stored (COM, CO.UK)
    QString server;         // host name of the WHOIS server
    QString availability;   // text that marks a free name; "!" prefix: whole answer
    bool operator==(const RegistryEntry &) const = default;
};

class ServerRegistry : public QObject {
    Q_OBJECT
public:
    explicit ServerRegistry(QObject *parent = nullptr);

    // The program folder holds the shipped files. When it cannot be written (the
    // data folder is elsewhere), a copy in the data folder is read first and every
    // write goes there.
    void setFolders(const QString &programDir, const QString &dataDir);
    QString readFolder() const;
    QString writeFolder() const;

    // Reads the three files of readFolder(). A file that cannot be opened stops
    // the loading there (entries so far stay) and gives the error text; "" when all went well.
    QString load();
    // Kaydet: writes the three files. False (and the error, naming the file) when a
    // file cannot be written; the entries in memory stay as they are.
    bool Kaydet(QString *error = nullptr);

    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    const RegistryEntry &at(qsizetype i) const { return m_entries[static_cast<size_t>(i)]; }
    const std::vector<RegistryEntry> &entries() const { return m_entries; }

    // Matching: the lower-cased name ends with "." + the lower-cased TLD. -1 when none.
    qsizetype firstMatch(const QString &name) const;
    qsizetype lastMatch(const QString &name) const;
    // Every entry's TLD lower-cased with a leading ".", in registry order (extension boxes).
    QStringList extensions() const;

    // Changes; each emits changed(). None of them writes the files: the caller calls Kaydet.
    void setEntries(std::vector<RegistryEntry> entries);
    void append(const RegistryEntry &e);
    void insert(qsizetype pos, const RegistryEntry &e);
    void replace(qsizetype i, const RegistryEntry &e);
    void removeAt(qsizetype i);
    void clear();
    void move(qsizetype from, qsizetype to);

    static QString tldFile() { return QStringLiteral("tlds.txt"); }
    static QString serverFile() { return QStringLiteral("servers.txt"); }
    static QString availabilityFile() { return QStringLiteral("notfound.txt"); }

Q_SIGNALS:
    void changed();

private:
    void touched();
    qsizetype match(const QString &name, bool first) const;

    std::vector<RegistryEntry> m_entries;
    mutable std::vector<QString> m_suffixes;   // "." + tld lower-cased, built on demand
    mutable bool m_suffixesValid = false;
    QString m_programDir;
    QString m_dataDir;
};
