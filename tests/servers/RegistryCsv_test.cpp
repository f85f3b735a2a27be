/*
 * Checks the registrycsv helpers that turn registry entries into delimited or HTML text and read
 * delimited text back. The parameterised ParseLine table fixes how one line splits into TLD,
 * server and availability. The RegistryCsv tests write real files with writeFile, read them back
 * with readFile, and require every refused file to give an error naming its path. Each file-based
 * test works inside its own QTemporaryDir, so no file survives from one test to the next.
 */
#include "servers/RegistryCsv.h"
#include "support/TestSupport.h"

#include <QDir>

// googletest picks up this overload to print a RegistryEntry as {tld | server | availability} when
// a comparison of entries fails, instead of dumping raw bytes.
inline void PrintTo(const RegistryEntry &e, std::ostream *os)
{
    *os << '{' << e.tld.toStdString() << " | " << e.server.toStdString() << " | " << e.availability.toStdString() << '}';
}

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// One row of the ParseLine table. When entry is false, the three expected strings are never
// compared.
struct LineCase {
    const char *name;
    const char *line;
    char sep;
    bool entry;
    const char *tld, *server, *availability;
};

class ParseLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, FollowsTheLoadRules)
{
    const LineCase &c = GetParam();
    // sep is a plain char widened through Latin-1, so only single-byte separators can be expressed
    // in this table.
    const auto e = registrycsv::parseLine(QString::fromUtf8(c.line), QChar(QLatin1Char(c.sep)));
    // This is an ASSERT rather than an EXPECT, so the test stops before e is dereferenced when
    // parseLine returned nothing.
    ASSERT_EQ(e.has_value(), c.entry);
    if (!c.entry)
        return;
    EXPECT_EQ(e->tld, QString::fromUtf8(c.tld));
    EXPECT_EQ(e->server, QString::fromUtf8(c.server));
    EXPECT_EQ(e->availability, QString::fromUtf8(c.availability));
}

// The cases show the rules. The first two separators split the line, so "A,b,c,d,e" keeps "c,d,e"
// as availability. A line with one separator keeps only the TLD. Nothing is trimmed, and an empty
// TLD is allowed. A line with no matching separator, an empty line, or a line made only of
// separators is refused. The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLine,
    ::testing::Values(
        LineCase{"three_fields", "COM,whois.verisign-grs.com,No match for", ',', true, "COM", "whois.verisign-grs.com", "No match for"},
        LineCase{"semicolon", "DE;whois.denic.de;Status: free", ';', true, "DE", "whois.denic.de", "Status: free"},
        LineCase{"two_fields_drop_the_second", "COM,whois.x", ',', true, "COM", "", ""},
        LineCase{"four_separators_stay_in_availability", "A,b,c,d,e", ',', true, "A", "b", "c,d,e"},
        LineCase{"nothing_trimmed", " com , srv ,  x ", ',', true, " com ", " srv ", "  x "},
        LineCase{"empty_tld_kept", ",srv,x", ',', true, "", "srv", "x"},
        LineCase{"other_separator_only", "COM;srv;x", ',', false, "", "", ""},
        LineCase{"no_separator", "COM", ',', false, "", "", ""},
        LineCase{"empty_line", "", ',', false, "", "", ""},
        LineCase{"only_separators", ",,,,", ',', false, "", "", ""},
        LineCase{"one_separator", ";", ';', false, "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The third entry's availability already holds both ',' and ';', so either separator ends up
// inside the last field.
std::vector<RegistryEntry> sample()
{
    return {{QStringLiteral("COM"), QStringLiteral("whois.verisign-grs.com"), QStringLiteral("No match for")},
            {QStringLiteral("CO.UK"), QStringLiteral("whois.nic.uk"), QStringLiteral("!This domain name has not been registered.")},
            {QStringLiteral("ÇÖM"), QStringLiteral("whois.example"), QStringLiteral("not found; status: free, ok")}};
}

TEST(RegistryCsv, SaveAndLoadRoundTripInBothSeparators)
{
    QTemporaryDir dir;
    // The same round trip runs once per separator, reusing one file path, so the checks on the
    // second pass also show that the file is replaced rather than appended.
    for (const QChar sep : {QChar(u','), QChar(u';')}) {
        auto entries = sample();
        // The availability string may hold the separator: it is the last field.
        entries[2].availability += sep;
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        QString error;
        ASSERT_TRUE(registrycsv::writeFile(path, entries, sep, &error)) << error.toStdString();
        const QByteArray bytes = readFile(path);
        // Fields are joined by the separator and each entry ends in CRLF. Three entries therefore
        // give exactly three CRLF pairs, the last one closing the file.
        EXPECT_TRUE(bytes.startsWith(QStringLiteral("COM%1whois.verisign-grs.com%1No match for\r\n").arg(sep).toUtf8()));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count("\r\n"), 3);
        const auto r = registrycsv::readFile(path, sep);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // Comparing whole vectors relies on RegistryEntry equality, and on PrintTo above for a
        // readable failure.
        EXPECT_EQ(r.entries, entries);
    }
}

TEST(RegistryCsv, FileOfTheOtherSeparatorIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("semi.csv"));
    auto entries = sample();
    // This removes the comma from the third availability, so no line of the ';' file holds a ','
    // at all.
    entries[2].availability = QStringLiteral("not found");
    ASSERT_TRUE(registrycsv::writeFile(path, entries, u';'));
    const auto r = registrycsv::readFile(path, u',');
    EXPECT_FALSE(r.ok);
    // The error must name the file in native path form and quote the expected separator as "," in
    // double quotes.
    EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(r.error.contains(QStringLiteral("\",\"")));
}

TEST(RegistryCsv, BadFilesGiveAMessageNamingTheFile)
{
    QTemporaryDir dir;
    QByteArray binary, binaryWithoutNul;
    // Both buffers are 4096 bytes. The second maps each value into 1..255, so it holds no zero
    // byte, and binary content must be recognised without a NUL.
    for (int i = 0; i < 4096; ++i) {
        binary += char(i * 7 % 256);
        binaryWithoutNul += char(i * 7 % 255 + 1);
    }
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.csv", {}},
        {"binary.csv", binary},
        {"binary-no-nul.csv", binaryWithoutNul},
        {"separators.csv", ",,\r\n,\r\n,,,,\r\n"},
        {"blank-lines.csv", "\r\n\r\n\n\r"},
    };
    for (const auto &c : cases) {
        // testsupport::writeFile returns the path it wrote, which is then passed straight to
        // readFile.
        const QString path = writeFile(dir.filePath(QLatin1String(c.name)), c.bytes);
        const auto r = registrycsv::readFile(path, u',');
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_TRUE(r.entries.empty()) << c.name;
        EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(path))) << c.name << ": " << r.error.toStdString();
    }
    // A file that does not exist is refused too. Only the bare file name is checked in its
    // message.
    const auto missing = registrycsv::readFile(dir.filePath(QStringLiteral("none.csv")), u',');
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains(QStringLiteral("none.csv")));
}

// The same three lines are fed as UTF-8 with a byte order mark, as UTF-16 little-endian with a
// mark, and as Latin-1 without one. They end in '\n', in '\r', and in nothing, and each form must
// decode Ç correctly.
TEST(RegistryCsv, ReadsWindows1252ByteOrderMarksAndMixedLineEnds)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("ÇOM,whois.a,x\nNET,whois.b,y\rORG,whois.c,z");
    // This builds the UTF-16 bytes by hand: the FF FE mark, then each code unit low byte first.
    // For example, Ç (U+00C7) becomes C7 00.
    QByteArray utf16 = "\xFF\xFE";
    for (const QChar c : text) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    // For these characters, Latin-1 bytes coincide with the Windows-1252 reading that the test
    // name refers to.
    QByteArray ansi = text.toLatin1();
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), utf16, ansi}) {
        const auto r = registrycsv::readFile(writeFile(dir.filePath(QStringLiteral("bom.csv")), bytes), u',');
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        ASSERT_EQ(r.entries.size(), 3u);
        EXPECT_EQ(r.entries[0].tld, QStringLiteral("ÇOM"));
        EXPECT_EQ(r.entries[2].availability, QStringLiteral("z"));
    }
}

// 100000 lines, more than a 16-bit count can hold, must all load. The last server,
// whois.nic.t99999, shows that nothing was cut off.
TEST(RegistryCsv, LargeFileLoadsWhole)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "T" + QByteArray::number(i) + ",whois.nic.t" + QByteArray::number(i) + ",No match\r\n";
    const auto r = registrycsv::readFile(writeFile(dir.filePath(QStringLiteral("big.csv")), bytes), u',');
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.entries.size(), 100000u);
    EXPECT_EQ(r.entries.back().server, QStringLiteral("whois.nic.t99999"));
}

// The HTML export has only two columns. The TLD gets a leading '.', the availability is never
// written, and every cell text is HTML-escaped.
TEST(RegistryCsv, HtmlExportLineByLineWithEscapedTexts)
{
    const std::vector<RegistryEntry> entries{
        {QStringLiteral("COM"), QStringLiteral("whois.verisign-grs.com"), QStringLiteral("No match for")},
        {QStringLiteral("<B>X&Y</B>"), QStringLiteral("<script>alert(1)</script>"), QStringLiteral("<never shown>")},
    };
    const QStringList expected{
        QStringLiteral("<html><body>"),
        QStringLiteral("<table>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td><strong>TLD</strong></td>"),
        QStringLiteral("<td><strong>Whois Server</strong></td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>.COM</td>"),
        QStringLiteral("<td>whois.verisign-grs.com</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("<tr>"),
        QStringLiteral("<td>.&lt;B&gt;X&amp;Y&lt;/B&gt;</td>"),
        QStringLiteral("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"),
        QStringLiteral("</tr>"),
        QStringLiteral("</table>"),
        QStringLiteral("</body></html>"),
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.html"));
    ASSERT_TRUE(registrycsv::writeFile(path, entries, u','));
    // The file must equal the expected lines joined by CRLF plus one final CRLF, in UTF-8.
    EXPECT_EQ(readFile(path), (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    // An empty registry still writes a whole (empty) table.
    QStringList empty = registrycsv::htmlLines({});
    // mid(0, 6) is the opening through the header's closing </tr>, and mid(14) is the last two
    // closing lines, so an empty registry gives 8 lines.
    EXPECT_EQ(empty, expected.mid(0, 6) + expected.mid(14));
}

// isHtmlName is an exact, case-sensitive check for a ".html" ending. A ".HTML" name is saved as
// CSV, which the first written line confirms.
TEST(RegistryCsv, OnlyTheExactLowerCaseHtmlEndingSelectsHtml)
{
    const struct {
        const char *name;
        bool html;
    } cases[] = {{"/tmp/a.html", true}, {"/tmp/a.HTML", false}, {"/tmp/a.Html", false},
                 {"/tmp/a.htm", false}, {"/tmp/a.html.csv", false}, {"/tmp/a.csv", false}};
    for (const auto &c : cases)
        EXPECT_EQ(registrycsv::isHtmlName(QLatin1String(c.name)), c.html) << c.name;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.HTML"));
    ASSERT_TRUE(registrycsv::writeFile(path, sample(), u','));
    EXPECT_TRUE(readFile(path).startsWith("COM,whois.verisign-grs.com,No match for\r\n"));
}

TEST(RegistryCsv, WriteFailureNamesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/list.csv"));
    QString error;
    // Writing into a folder that does not exist fails, and the error must name the full path in
    // native form.
    EXPECT_FALSE(registrycsv::writeFile(path, sample(), u',', &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
}

} // namespace
