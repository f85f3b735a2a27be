// The server registry's three files: reading, writing back, the folder rule, the
// match order and the shipped initial registry.
#include "servers/ServerRegistry.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Encodes the text with a byte order mark in front, so a test can feed the loader files whose
// encoding is given only by that mark; bigEndian picks the byte order and the matching mark.
QByteArray utf16(const QString &s, bool bigEndian)
{
    QStringEncoder enc(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE,
                       QStringEncoder::Flag::WriteBom);
    return enc.encode(s);
}

// Each test gets fresh temporary folders and a registry that reads and writes the program folder,
// so load and Kaydet work on the same three files.
class RegistryFiles : public ::testing::Test {
protected:
    testsupport::TempFolders tf;
    ServerRegistry reg;
    void SetUp() override { reg.setFolders(tf.programDir, tf.programDir); }
    QString file(const QString &name) const { return tf.programFile(name); }
    // The three files are paired by line: line k of tlds.txt, servers.txt and notfound.txt
    // together make entry k.
    void writeAll(const QByteArray &tlds, const QByteArray &servers, const QByteArray &strings)
    {
        writeFile(file(QStringLiteral("tlds.txt")), tlds);
        writeFile(file(QStringLiteral("servers.txt")), servers);
        writeFile(file(QStringLiteral("notfound.txt")), strings);
    }
    // which 0 gives the TLDs, 1 the servers and any other value the availability texts, in entry
    // order, so one comparison checks a whole file.
    QStringList column(int which) const
    {
        QStringList out;
        for (const auto &e : reg.entries())
            out << (which == 0 ? e.tld : which == 1 ? e.server : e.availability);
        return out;
    }
};

TEST_F(RegistryFiles, BlankTldLineKeepsItsServerAndString)
{
    // The second TLD line is empty, yet it still counts as an entry: s2 and a2 stay at index 1,
    // and NET keeps s3 and a3 instead of moving up.
    writeAll("COM\r\n\r\nNET\r\n", "s1\r\ns2\r\ns3\r\n", "a1\r\na2\r\na3\r\n");
    // load returns an empty string on success and an error text otherwise.
    ASSERT_TRUE(reg.load().isEmpty());
    ASSERT_EQ(reg.size(), 3);
    EXPECT_EQ(reg.at(1), (RegistryEntry{QString(), QStringLiteral("s2"), QStringLiteral("a2")}));
    EXPECT_EQ(reg.at(2), (RegistryEntry{QStringLiteral("NET"), QStringLiteral("s3"), QStringLiteral("a3")}));
}

TEST_F(RegistryFiles, UnequalLengthsLeaveTextsEmptyAndIgnoreExtraLines)
{
    // Three TLDs, one server and five texts: the entry count follows tlds.txt, missing servers
    // become empty, and the fourth and fifth texts are dropped.
    writeAll("A\r\nB\r\nC\r\n", "s1\r\n", "a1\r\na2\r\na3\r\na4\r\na5\r\n");
    ASSERT_TRUE(reg.load().isEmpty());
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("s1"), QString(), QString()}));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3")}));
    // Written back, the three files have the same length again.
    ASSERT_TRUE(reg.Kaydet());
    // Kaydet writes one line per entry to every file, so servers.txt gets s1 and two empty lines,
    // and a4 and a5 are gone from notfound.txt.
    EXPECT_EQ(readFile(file(QStringLiteral("servers.txt"))), QByteArray("s1\r\n\r\n\r\n"));
    EXPECT_EQ(readFile(file(QStringLiteral("notfound.txt"))), QByteArray("a1\r\na2\r\na3\r\n"));
}

TEST_F(RegistryFiles, LfAndMissingFinalBreakAreWrittenBackWithCrLf)
{
    // Mixed line ends: LF, a lone CR, CRLF and a last line with no break. Each of them ends a
    // line, so the lone CR splits whois.a from whois.b.
    writeAll("COM\nCO.UK", "whois.a\rwhois.b\r\n", " No match \t\n!free");
    ASSERT_TRUE(reg.load().isEmpty());
    // Values are kept verbatim: no trimming, no change of case.
    EXPECT_EQ(column(2), (QStringList{QStringLiteral(" No match \t"), QStringLiteral("!free")}));
    // Loading alone writes nothing.
    EXPECT_EQ(readFile(file(QStringLiteral("tlds.txt"))), QByteArray("COM\nCO.UK"));
    // Writing ends every line with CRLF, including the last line, which had no break when it was
    // read.
    ASSERT_TRUE(reg.Kaydet());
    EXPECT_EQ(readFile(file(QStringLiteral("tlds.txt"))), QByteArray("COM\r\nCO.UK\r\n"));
    EXPECT_EQ(readFile(file(QStringLiteral("servers.txt"))), QByteArray("whois.a\r\nwhois.b\r\n"));
    EXPECT_EQ(readFile(file(QStringLiteral("notfound.txt"))), QByteArray(" No match \t\r\n!free\r\n"));
}

TEST_F(RegistryFiles, ByteOrderMarksDecideTheEncodingAndAreNotWrittenBack)
{
    const QString tlds = QStringLiteral("XN--P1AI\r\nРФ\r\n");
    // tlds.txt starts with a UTF-8 mark, servers.txt with a UTF-16 little-endian mark and
    // notfound.txt with a UTF-16 big-endian mark; all three must decode to the texts checked
    // below.
    writeAll(QByteArray("\xEF\xBB\xBF") + tlds.toUtf8(), utf16(QStringLiteral("whois.tcinet.ru\r\nwhois.ru\r\n"), false),
             utf16(QStringLiteral("No entries found\r\nнет\r\n"), true));
    ASSERT_TRUE(reg.load().isEmpty());
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("XN--P1AI"), QStringLiteral("РФ")}));
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("whois.tcinet.ru"), QStringLiteral("whois.ru")}));
    EXPECT_EQ(column(2), (QStringList{QStringLiteral("No entries found"), QStringLiteral("нет")}));
    ASSERT_TRUE(reg.Kaydet());
    // The expected bytes are the plain UTF-8 of the text with nothing in front, so the mark that
    // was read is not written again.
    EXPECT_EQ(readFile(file(QStringLiteral("tlds.txt"))), tlds.toUtf8());
    EXPECT_EQ(readFile(file(QStringLiteral("servers.txt"))), QByteArray("whois.tcinet.ru\r\nwhois.ru\r\n"));
}

TEST_F(RegistryFiles, WithoutBomTheFileIsReadAsWindows1252)
{
    // The next lines give the expected characters. Byte 0x80 in particular becomes the euro sign
    // in Windows-1252 but not in Latin-1, so the check tells the two apart.
    writeAll("CAF\xC9\r\n", "s\r\n", "\x80 free\r\n");
    ASSERT_TRUE(reg.load().isEmpty());
    EXPECT_EQ(reg.at(0).tld, QStringLiteral("CAFÉ"));
    EXPECT_EQ(reg.at(0).availability, QStringLiteral("€ free"));
}

TEST_F(RegistryFiles, MissingFileStopsLoadingAndKeepsTheEntriesSoFar)
{
    // Each case removes one file. With tlds.txt gone there are no entries. With servers.txt gone
    // the entries keep their TLDs but get no servers or texts. With notfound.txt gone they keep
    // TLDs and servers. So load reads tlds, servers and notfound in that order and stops at the
    // first missing file.
    struct Case {
        const char *missing;
        qsizetype entries;
        bool servers, strings;
    } cases[] = {
        {"tlds.txt", 0, false, false},
        {"servers.txt", 2, false, false},
        {"notfound.txt", 2, true, false},
    };
    for (const auto &c : cases) {
        writeAll("A\r\nB\r\n", "s1\r\ns2\r\n", "a1\r\na2\r\n");
        QFile::remove(file(QLatin1String(c.missing)));
        // The stale OLD entry is set first, and the sizes 0 and 2 show that load replaces memory
        // rather than adding to it.
        reg.setEntries({{QStringLiteral("OLD"), {}, {}}});
        // Even a load that fails must emit changed at least once, because memory was replaced.
        QSignalSpy changed(&reg, &ServerRegistry::changed);
        const QString err = reg.load();
        EXPECT_TRUE(err.contains(QLatin1String(c.missing))) << err.toStdString();
        EXPECT_EQ(reg.size(), c.entries) << c.missing;
        if (c.entries) {
            EXPECT_EQ(reg.at(1).tld, QStringLiteral("B"));
            EXPECT_EQ(reg.at(1).server, c.servers ? QStringLiteral("s2") : QString()) << c.missing;
            EXPECT_EQ(reg.at(1).availability, c.strings ? QStringLiteral("a2") : QString()) << c.missing;
        }
        EXPECT_GE(changed.count(), 1) << c.missing;
    }
}

TEST_F(RegistryFiles, EmptyRegistryWritesThreeEmptyFiles)
{
    writeAll("A\r\n", "s\r\n", "a\r\n");
    // clear empties memory only; the files written just before still hold a line each until Kaydet
    // runs.
    reg.clear();
    ASSERT_TRUE(reg.Kaydet());
    for (const char *name : {"tlds.txt", "servers.txt", "notfound.txt"}) {
        EXPECT_TRUE(QFile::exists(file(QLatin1String(name))));
        // With zero entries each file still exists and holds zero bytes, not a lone CRLF.
        EXPECT_TRUE(readFile(file(QLatin1String(name))).isEmpty()) << name;
    }
}

TEST(RegistryFolders, UnwritableProgramFolderReadsTheDataCopyAndWritesThere)
{
    testsupport::TempFolders tf;
    // A separate per-user folder under the temporary app-data base, distinct from the program
    // folder.
    const QString dataDir = QDir(tf.appDataBase).filePath(QStringLiteral("ZENDRAX/Quorvane/"));
    QDir().mkpath(dataDir);
    writeFile(tf.programFile(QStringLiteral("tlds.txt")), "COM\r\n");
    writeFile(tf.programFile(QStringLiteral("servers.txt")), "whois.program\r\n");
    writeFile(tf.programFile(QStringLiteral("notfound.txt")), "No match\r\n");

    ServerRegistry reg;
    // The folders differ, so the registry must choose one to read and one to write.
    reg.setFolders(tf.programDir, dataDir);
    // No copy in the data folder yet: the shipped files are read.
    EXPECT_EQ(QDir::cleanPath(reg.readFolder()), QDir::cleanPath(tf.programDir));
    // The write folder is the data folder even before anything has been written there.
    EXPECT_EQ(QDir::cleanPath(reg.writeFolder()), QDir::cleanPath(dataDir));
    ASSERT_TRUE(reg.load().isEmpty());
    EXPECT_EQ(reg.at(0).server, QStringLiteral("whois.program"));

    reg.replace(0, {QStringLiteral("COM"), QStringLiteral("whois.changed"), QStringLiteral("No match")});
    // Kaydet writes only to the write folder, so the shipped servers.txt keeps its old server.
    ASSERT_TRUE(reg.Kaydet());
    EXPECT_EQ(readFile(tf.programFile(QStringLiteral("servers.txt"))), QByteArray("whois.program\r\n"));
    EXPECT_EQ(readFile(QDir(dataDir).filePath(QStringLiteral("servers.txt"))), QByteArray("whois.changed\r\n"));

    // The next start reads the copy.
    ServerRegistry next;
    next.setFolders(tf.programDir, dataDir);
    // Once the data folder holds the files, a new registry reads from it instead of the program
    // folder.
    EXPECT_EQ(QDir::cleanPath(next.readFolder()), QDir::cleanPath(dataDir));
    ASSERT_TRUE(next.load().isEmpty());
    EXPECT_EQ(next.at(0).server, QStringLiteral("whois.changed"));
}

TEST(RegistryFolders, WritableProgramFolderIsBothReadAndWritten)
{
    testsupport::TempFolders tf;
    ServerRegistry reg;
    // The data folder is the program folder (given with a final "/").
    reg.setFolders(tf.programDir, tf.programDir + u'/');
    // cleanPath drops the trailing slash, so both cleaned folders compare equal to the program
    // folder.
    EXPECT_EQ(QDir::cleanPath(reg.readFolder()), QDir::cleanPath(tf.programDir));
    EXPECT_EQ(QDir::cleanPath(reg.writeFolder()), QDir::cleanPath(tf.programDir));
}

TEST(RegistryFolders, KaydetInAnUnwritableFolderNamesTheFileAndKeepsMemory)
{
    testsupport::TempFolders tf;
    // A plain file where the folder should be: nothing can be created in it, not even by root.
    const QString notAFolder = tf.programFile(QStringLiteral("blocked"));
    writeFile(notAFolder, "x");
    ServerRegistry reg;
    // Both folders are a plain file, so creating any of the three files inside must fail.
    reg.setFolders(notAFolder, notAFolder);
    const std::vector<RegistryEntry> entries{{QStringLiteral("COM"), QStringLiteral("s"), QStringLiteral("a")}};
    reg.setEntries(entries);
    QString err;
    // Kaydet returns false and fills err with a text naming tlds.txt, the first file it tries to
    // write.
    EXPECT_FALSE(reg.Kaydet(&err));
    EXPECT_TRUE(err.contains(QLatin1String("tlds.txt"))) << err.toStdString();
    // A failed write leaves the entries in memory exactly as they were.
    EXPECT_EQ(reg.entries(), entries);
}

TEST(RegistryMatch, FirstAndLastMatchFollowTheOrder)
{
    ServerRegistry reg;
    // The order is COM, UK, CO.UK. Because UK comes before CO.UK, a .co.uk name gets UK (1) as its
    // first match and CO.UK (2) as its last.
    reg.setEntries({{QStringLiteral("COM"), QStringLiteral("c"), {}},
                    {QStringLiteral("UK"), QStringLiteral("uk"), {}},
                    {QStringLiteral("CO.UK"), QStringLiteral("co.uk"), {}}});
    // As the cases trace it, a name matches when it ends with "." plus the TLD, compared
    // case-insensitively. "co.uk" has no dot before co.uk, so only UK matches. "x.notco.uk" has
    // notco before .uk, so again only UK matches. A trailing dot, a bare TLD or an empty name
    // gives -1.
    struct Case {
        QString name;
        qsizetype first, last;
    } cases[] = {
        {QStringLiteral("bbc.co.uk"), 1, 2},
        {QStringLiteral("BBC.CO.UK"), 1, 2},
        {QStringLiteral("co.uk"), 1, 1},         // needs "." before "co.uk"
        {QStringLiteral("x.notco.uk"), 1, 1},
        {QStringLiteral("example.com"), 0, 0},
        {QStringLiteral("example.com."), -1, -1},
        {QStringLiteral("com"), -1, -1},
        {QString(), -1, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reg.firstMatch(c.name), c.first) << c.name.toStdString();
        EXPECT_EQ(reg.lastMatch(c.name), c.last) << c.name.toStdString();
    }
    // Moving CO.UK above UK makes the check use it.
    reg.move(2, 1);
    EXPECT_EQ(reg.at(reg.firstMatch(QStringLiteral("bbc.co.uk"))).server, QStringLiteral("co.uk"));
    EXPECT_EQ(reg.at(reg.lastMatch(QStringLiteral("bbc.co.uk"))).server, QStringLiteral("uk"));
}

TEST(RegistryMatch, OnlyAsciiLettersAreLowerCased)
{
    // A TLD in other letters matches only a name written with the same letters.
    ServerRegistry reg;
    // The two entries differ only in the case of non-ASCII letters.
    reg.setEntries({{QStringLiteral("РФ"), QStringLiteral("upper"), {}}, {QStringLiteral("рф"), QStringLiteral("lower"), {}}});
    // The lower-case name matches only the lower-case entry, and the upper-case name only the
    // upper-case one, so lowering touches ASCII letters alone.
    EXPECT_EQ(reg.firstMatch(QStringLiteral("пример.рф")), 1);
    EXPECT_EQ(reg.firstMatch(QStringLiteral("пример.РФ")), 0);
    // A punycode name matches neither Cyrillic entry: no conversion is made between the two forms.
    EXPECT_EQ(reg.firstMatch(QStringLiteral("xn--e1afmkfd.xn--p1ai")), -1);
}

TEST(ShippedRegistryFiles, LoadWithEqualLengthsAndEverySuffixReachable)
{
    // The shipped registry files are read from the data folder of the source tree.
    const QString dataDir = QStringLiteral(QUORVANE_SOURCE_DIR "/data");
    qsizetype lines[3] = {};
    int i = 0;
    for (const char *name : {"tlds.txt", "servers.txt", "notfound.txt"}) {
        const QByteArray bytes = readFile(QDir(dataDir).filePath(QLatin1String(name)));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name;
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << name;
        // Together with the next check, this means every LF and every CR belongs to a CRLF pair,
        // so no lone breaks are shipped.
        EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << name;
        EXPECT_EQ(bytes.count("\r"), bytes.count("\r\n")) << name;
        // The three counts must be equal so that load pairs the lines one to one.
        lines[i++] = bytes.count("\r\n");
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0], lines[2]);

    ServerRegistry reg;
    reg.setFolders(dataDir, dataDir);
    ASSERT_TRUE(reg.load().isEmpty());
    ASSERT_EQ(reg.size(), lines[0]);
    EXPECT_GT(reg.size(), 1000);
    int withServer = 0;
    for (qsizetype k = 0; k < reg.size(); ++k) {
        const RegistryEntry &e = reg.at(k);
        ASSERT_FALSE(e.tld.isEmpty()) << k;
        // Shipped TLDs are upper case and are matched below through a lower-case name.
        EXPECT_EQ(e.tld, e.tld.toUpper()) << e.tld.toStdString();
        // Every suffix is reached by a name under it: no shorter suffix and no
        // duplicate stands before it (CO.UK before UK).
        EXPECT_EQ(reg.firstMatch(QStringLiteral("name.") + e.tld.toLower()), k) << e.tld.toStdString();
        // An entry without a server must also have no availability text.
        if (!e.server.isEmpty())
            ++withServer;
        else
            EXPECT_TRUE(e.availability.isEmpty()) << e.tld.toStdString();
    }
    EXPECT_GT(withServer, 1000);
    // The main generic TLDs are there with a server and a text.
    for (const char *tld : {"com", "net", "org"}) {
        // "example." plus each TLD must reach an entry that has both a server and a text.
        const qsizetype at = reg.firstMatch(QStringLiteral("example.") + QLatin1String(tld));
        ASSERT_GE(at, 0) << tld;
        EXPECT_FALSE(reg.at(at).server.isEmpty()) << tld;
        EXPECT_FALSE(reg.at(at).availability.isEmpty()) << tld;
    }
}

} // namespace

// The registry is written in UTF-8; reading must give back the same texts.
TEST(ServerRegistryFiles, NonAsciiTextsSurviveAWriteAndARead)
{
    QTemporaryDir dir;
    ServerRegistry a;
    a.setFolders(dir.path(), dir.path());
    a.setEntries({RegistryEntry{QString::fromUtf16(u"\u0440\u0444"), QStringLiteral("whois.tcinet.ru"),
                                QString::fromUtf16(u"Domaine non trouv\u00E9")}});
    ASSERT_TRUE(a.Kaydet());
    ServerRegistry b;
    b.setFolders(dir.path(), dir.path());
    // An empty error string means the load succeeded.
    ASSERT_EQ(b.load(), QString());
    // The whole entry list is compared with operator==, covering the TLD, server and text of each
    // entry.
    EXPECT_EQ(b.entries(), a.entries());
}
