/*
 * Exercises the list-file layer on a DomainList. appendListText turns text into entries.
 * listFileBytes and SaveListToFile write TXT or CSV under a SaveFilter and a separator.
 * LoadfromFile and loadDroppedFiles read files back, and Paste, Copy and Cut move names through
 * clipboard text. Helpers snapshot entries as Row values or as plain names, so a whole list
 * compares in one assertion. fillSample sets statuses and expiry dates directly on the entries and
 * then calls ListViewYenidenSay, and the counter checks further down depend on that recount.
 */
#include "app/ListFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace listfiles;
using listediting::RowRange;

namespace {
// Builds a QString from a UTF-16 literal, so non-ASCII names can be written inline in
// expectations.
QString u16(const char16_t *t) { return QString::fromUtf16(t); }

// Comparable snapshot of one entry. Expiry is left out because rowsOf checks it separately, and
// the defaulted == lets EXPECT_EQ compare whole vectors of rows.
struct Row {
    QString name;
    Status status;
    qint32 length;
    bool operator==(const Row &) const = default;
};

// Lets GoogleTest print a Row as {name, status text, length} when an expectation on rows fails.
void PrintTo(const Row &r, std::ostream *os)
{
    *os << '{' << r.name.toStdString() << ", " << statusText(r.status).toStdString() << ", " << r.length << '}';
}

// Snapshots every entry in list order.
std::vector<Row> rowsOf(const DomainList &list)
{
    std::vector<Row> out;
    for (const TMyRecord &e : list.items()) {
        out.push_back({e.FDomain, e.FStatus, e.FLength});
        // Checked for each entry, so every parse case also shows that reading lines never fills
        // the expiry, even when the text has an EXPIRY column.
        EXPECT_TRUE(e.FExpiry.isEmpty());
    }
    return out;
}

QStringList namesOf(const DomainList &list)
{
    QStringList out;
    for (const TMyRecord &e : list.items())
        out.append(e.FDomain);
    return out;
}

// Short aliases keep the case tables narrow.
constexpr Status NC = Status::NotChecked;
constexpr Status AV = Status::Available;
constexpr Status NA = Status::NotAvailable;

// A small list with every status, expiry dates and a non-ASCII name.
void fillSample(DomainList &list)
{
    // Expiry dates come in mixed shapes; CsvBytesAreExact shows they are written out exactly as
    // stored.
    const struct { const char16_t *name; Status st; const char16_t *expiry; } rows[] = {
        {u"alpha.com", AV, u""},
        {u"beta.net", NA, u"2027-03-01"},
        {u"gamma.org", NC, u""},
        {u"d\u00e9lta.de", Status::UnknownTLD, u""},
        {u"eps.io", Status::CIOManually, u"01.01.2030"},
        {u"zeta.co.uk", Status::TryAgainLater, u""},
        {u"eta.info", Status::BadResponse, u""},
        {u"theta.biz", AV, u"2031-12-31"},
    };
    for (const auto &r : rows) {
        list.DomainEkle(u16(r.name));
        // Status and expiry are set directly on the entry DomainEkle just appended.
        list.items().back().FStatus = r.st;
        list.items().back().FExpiry = u16(r.expiry);
    }
    // Brings the list's counters in line with the statuses set directly above.
    list.ListViewYenidenSay();
}
} // namespace

// --- reading lines ------------------------------------------------------------

struct ParseCase {
    const char *name;
    const char16_t *text;
    char16_t separator;
    // Expected entries in order; the size of this vector is also the expected return value of
    // appendListText.
    std::vector<Row> rows;
};

class ParseCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCases, LinesBecomeEntries)
{
    DomainList list;
    // The list starts empty, so the returned count must equal the number of entries compared.
    const qsizetype added = appendListText(list, u16(GetParam().text), QChar(GetParam().separator));
    EXPECT_EQ(rowsOf(list), GetParam().rows);
    EXPECT_EQ(added, static_cast<qsizetype>(GetParam().rows.size()));
}

// The cases fix the reader's rules. Lines end at \r\n, \r or \n, a final break adds nothing, and
// blank lines stay as empty entries. The name is trimmed, and its length is the count of
// characters before the first dot, or 0 without one: "xyz.co.uk" gives 3. A line whose first field
// trims to exactly "DOMAIN" is dropped wherever it stands. Field two, lower-cased but not trimmed,
// gives AVAILABLE or Not Available, and anything else leaves Not checked. There is no quoting.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCases,
    ::testing::Values(
        ParseCase{"plainNamesTrimmed", u" ab.com\t\r\n\x01xyz.co.uk \r\nnodot", u',',
                  {{u16(u"ab.com"), NC, 2}, {u16(u"xyz.co.uk"), NC, 3}, {u16(u"nodot"), NC, 0}}},
        ParseCase{"blankLinesKeptFinalBreakAddsNone", u"a.com\n\n\r\nb.com\n", u',',
                  {{u16(u"a.com"), NC, 1}, {QString(), NC, 0}, {QString(), NC, 0}, {u16(u"b.com"), NC, 1}}},
        ParseCase{"crOnlyLineEnds", u"a.com\rbb.com\r\rc.com", u',',
                  {{u16(u"a.com"), NC, 1}, {u16(u"bb.com"), NC, 2}, {QString(), NC, 0}, {u16(u"c.com"), NC, 1}}},
        ParseCase{"emptyText", u"", u',', {}},
        ParseCase{"lineBreakOnly", u"\r\n", u',', {{QString(), NC, 0}}},
        ParseCase{"csvWithHeader", u"DOMAIN,STATUS,LENGTH,EXPIRY\r\na.com,AVAILABLE,1,\r\nbb.net,Not Available,2,2026\r\n", u',',
                  {{u16(u"a.com"), AV, 1}, {u16(u"bb.net"), NA, 2}}},
        ParseCase{"headerInTheMiddleDropped", u"a.com,x\r\n DOMAIN ,STATUS,whatever\r\nb.com,x", u',',
                  {{u16(u"a.com"), NC, 1}, {u16(u"b.com"), NC, 1}}},
        ParseCase{"headerIsCaseSensitive", u"Domain,STATUS\r\nDOMAIN,Status", u',',
                  {{u16(u"Domain"), NC, 0}, {u16(u"DOMAIN"), NC, 0}}},
        ParseCase{"fieldTwoAnyCase", u"a.com,aVaIlAbLe\r\nb.com,NOT AVAILABLE,9,2020-01-01\r\nc.com,available", u',',
                  {{u16(u"a.com"), AV, 1}, {u16(u"b.com"), NA, 1}, {u16(u"c.com"), AV, 1}}},
        ParseCase{"fieldTwoNotTrimmed", u"a.com, available\r\nb.com,available \r\nc.com,", u',',
                  {{u16(u"a.com"), NC, 1}, {u16(u"b.com"), NC, 1}, {u16(u"c.com"), NC, 1}}},
        ParseCase{"otherStatusesComeBackNotChecked",
                  u"a.com,Unknown TLD\r\nb.com,CIO Manually\r\nc.com,Try Again Later\r\nd.com,Bad Response\r\ne.com,Not checked",
                  u',', {{u16(u"a.com"), NC, 1}, {u16(u"b.com"), NC, 1}, {u16(u"c.com"), NC, 1}, {u16(u"d.com"), NC, 1},
                          {u16(u"e.com"), NC, 1}}},
        // Lower-casing, not case folding: a dotted capital I does not lower to "i".
        ParseCase{"nonAsciiFieldTwo", u"a.com,AVA\u0130LABLE\r\nb.com,\u00e0vailable", u',',
                  {{u16(u"a.com"), NC, 1}, {u16(u"b.com"), NC, 1}}},
        ParseCase{"fieldOneTrimmedLengthFromIt", u"  abc.com\t,available", u',', {{u16(u"abc.com"), AV, 3}}},
        ParseCase{"emptyFieldOne", u",available", u',', {{QString(), AV, 0}}},
        // A file written under ";" read under ",": each whole line is one name.
        ParseCase{"semicolonFileUnderComma", u"DOMAIN;STATUS;LENGTH;EXPIRY\r\nab.com;AVAILABLE;2;\r\n", u',',
                  {{u16(u"DOMAIN;STATUS;LENGTH;EXPIRY"), NC, 0}, {u16(u"ab.com;AVAILABLE;2;"), NC, 2}}},
        ParseCase{"semicolonFileUnderSemicolon", u"DOMAIN;STATUS;LENGTH;EXPIRY\r\nab.com;AVAILABLE;2;\r\n", u';',
                  {{u16(u"ab.com"), AV, 2}}},
        // No quoting: a name holding the separator splits there.
        ParseCase{"separatorInsideAName", u"a,b.com;x,available", u',', {{u16(u"a"), NC, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- files ---------------------------------------------------------------------

class ListFilesTest : public ::testing::Test {
protected:
    // Temporary folders for the test; path() places a file name inside the program folder.
    testsupport::TempFolders dirs;
    QString path(const QString &name) const { return dirs.programFile(name); }
};

TEST_F(ListFilesTest, CsvBytesAreExact)
{
    DomainList list;
    fillSample(list);
    // The full CSV under ";": a header, then one line per entry with CRLF after each. Each line
    // holds the status text for its status, the length, the expiry as stored and the non-ASCII
    // name in UTF-8.
    const QByteArray csv = listFileBytes(list, SaveFilter::All, true, u';');
    EXPECT_EQ(csv,
              QByteArray("DOMAIN;STATUS;LENGTH;EXPIRY\r\n"
                         "alpha.com;AVAILABLE;5;\r\n"
                         "beta.net;Not Available;4;2027-03-01\r\n"
                         "gamma.org;Not checked;5;\r\n"
                         "d\xc3\xa9lta.de;Unknown TLD;5;\r\n"
                         "eps.io;CIO Manually;3;01.01.2030\r\n"
                         "zeta.co.uk;Try Again Later;4;\r\n"
                         "eta.info;Bad Response;3;\r\n"
                         "theta.biz;AVAILABLE;5;2031-12-31\r\n"));
}

struct FilterCase {
    const char *name;
    // Filter spelled as text, turned into a SaveFilter by saveFilterFromText.
    const char *hepsiniMi;
    bool csv;
    const char *bytes;
};

class SaveFilterCases : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SaveFilterCases, WritesThePassingEntries)
{
    DomainList list;
    fillSample(list);
    const auto filter = saveFilterFromText(QString::fromLatin1(GetParam().hepsiniMi));
    // Stops the case before *filter is read if the text is not a known filter name.
    ASSERT_TRUE(filter.has_value());
    EXPECT_EQ(listFileBytes(list, *filter, GetParam().csv, u','), QByteArray(GetParam().bytes));
}

// TXT output is bare names with CRLF and no header. The two status filters keep only entries of
// exactly that status: two of the sample for available and one for not available.
INSTANTIATE_TEST_SUITE_P(
    Filters, SaveFilterCases,
    ::testing::Values(
        FilterCase{"allTxt", "All", false,
                   "alpha.com\r\nbeta.net\r\ngamma.org\r\nd\xc3\xa9lta.de\r\neps.io\r\nzeta.co.uk\r\neta.info\r\ntheta.biz\r\n"},
        FilterCase{"availableTxt", "AvailableOnly", false, "alpha.com\r\ntheta.biz\r\n"},
        FilterCase{"availableCsv", "AvailableOnly", true,
                   "DOMAIN,STATUS,LENGTH,EXPIRY\r\nalpha.com,AVAILABLE,5,\r\ntheta.biz,AVAILABLE,5,2031-12-31\r\n"},
        FilterCase{"notAvailableCsv", "NotAvailableOnly", true,
                   "DOMAIN,STATUS,LENGTH,EXPIRY\r\nbeta.net,Not Available,4,2027-03-01\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Nothing passes either filter here, since a.com is Not checked. CSV still gets its header, while
// TXT gets no bytes. Filter text must match exactly, so the spaced form is rejected.
TEST_F(ListFilesTest, FilterWithNothingPassingWritesOnlyTheHeaderOrNothing)
{
    DomainList list;
    list.DomainEkle(QStringLiteral("a.com"));
    EXPECT_EQ(listFileBytes(list, SaveFilter::AvailableOnly, true, u','), QByteArray("DOMAIN,STATUS,LENGTH,EXPIRY\r\n"));
    EXPECT_EQ(listFileBytes(list, SaveFilter::NotAvailableOnly, false, u','), QByteArray());
    EXPECT_FALSE(saveFilterFromText(QStringLiteral("Available Only")).has_value());
}

// Only the final extension of the file name counts, in any letter case. "list.csv.txt" is TXT, and
// a ".csv" folder above the file does not matter.
TEST_F(ListFilesTest, KindFollowsTheExtension)
{
    const struct { const char *path; bool csv; } cases[] = {
        {"list.csv", true}, {"LIST.CSV", true}, {"a.b.Csv", true}, {"list.txt", false},
        {"list", false}, {"list.csv.txt", false}, {"dir.csv/list", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isCsvPath(QString::fromLatin1(c.path)), c.csv) << c.path;
}

// A CSV saved and loaded again: names and order kept, only "AVAILABLE" and
// "Not Available" survive, expiry dates come back empty.
TEST_F(ListFilesTest, CsvRoundTrip)
{
    // The same file name is reused in each pass, so each save replaces the file written by the
    // pass before.
    for (QChar sep : {QChar(u','), QChar(u';'), QChar(u'\t')}) {
        DomainList saved;
        fillSample(saved);
        const QString file = path(QStringLiteral("round.csv"));
        // The .csv name gives a CSV file, and written counts every entry because the filter is
        // All.
        const SaveResult s = SaveListToFile(saved, file, SaveFilter::All, sep);
        ASSERT_TRUE(s.ok) << s.error.toStdString();
        EXPECT_EQ(s.written, saved.size());

        DomainList loaded;
        // An entry already present shows that loading appends after it instead of replacing the
        // list.
        loaded.DomainEkle(QStringLiteral("existing.com"));
        QString last;
        // The load uses the same separator the save used, and last receives the loaded path.
        const LoadResult r = LoadfromFile(loaded, file, sep, &last);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.added, saved.size());
        EXPECT_EQ(last, file);
        ASSERT_EQ(loaded.size(), saved.size() + 1);
        EXPECT_EQ(loaded[0].FDomain, QStringLiteral("existing.com"));
        for (qsizetype i = 0; i < saved.size(); ++i) {
            const TMyRecord &a = saved[i];
            const TMyRecord &b = loaded[i + 1];
            EXPECT_EQ(b.FDomain, a.FDomain);
            EXPECT_EQ(b.FLength, a.FLength);
            // Only the two statuses the reader knows survive; every other status comes back Not
            // checked.
            const Status kept = (a.FStatus == AV || a.FStatus == NA) ? a.FStatus : NC;
            EXPECT_EQ(b.FStatus, kept) << a.FDomain.toStdString();
            EXPECT_TRUE(b.FExpiry.isEmpty());
        }
        // Recounted after the load: 1 existing + 6 not available/available kept.
        EXPECT_EQ(loaded.counters(), (StatusCounters{6, 2, 1}));
    }
}

// A TXT save and load keep every name in order, including an empty one and a non-ASCII one.
TEST_F(ListFilesTest, TxtRoundTripKeepsNamesAndBlankLines)
{
    DomainList saved;
    for (const QString &n : {QStringLiteral("a.com"), QString(), u16(u"\u00fc.de"), QStringLiteral("x")})
        saved.DomainEkle(n);
    const QString file = path(QStringLiteral("names.txt"));
    ASSERT_TRUE(SaveListToFile(saved, file, SaveFilter::All, u',').ok);
    DomainList loaded;
    ASSERT_TRUE(LoadfromFile(loaded, file, u',').ok);
    EXPECT_EQ(namesOf(loaded), namesOf(saved));
}

// The encodings and shapes a list file can come in.
TEST_F(ListFilesTest, DecodingFallbacks)
{
    // A UTF-8 BOM is skipped so the DOMAIN header is still dropped. Bytes that are not valid UTF-8
    // are read as Windows-1252, UTF-16LE with its BOM is read, and an empty file loads with no
    // entries. The UTF-16 literal holds NUL bytes, so its length is given explicitly: 2 BOM bytes,
    // plus 10 for each name and 4 for the break, make 26.
    const struct { const char *name; QByteArray bytes; QStringList names; } cases[] = {
        {"utf8Bom", QByteArray("\xEF\xBB\xBF" "DOMAIN,STATUS\r\na.com,available\r\n"), {QStringLiteral("a.com")}},
        {"utf8", QByteArray("caf\xc3\xa9.com\n"), {u16(u"caf\u00e9.com")}},
        {"invalidUtf8IsWindows1252", QByteArray("caf\xe9.com\n\x80x.com\n"), {u16(u"caf\u00e9.com"), u16(u"\u20acx.com")}},
        {"utf16le", QByteArray("\xFF\xFE" "a\0.\0c\0o\0m\0\r\0\n\0b\0.\0n\0e\0t\0", 26), {QStringLiteral("a.com"), QStringLiteral("b.net")}},
        {"empty", QByteArray(), {}},
    };
    for (const auto &c : cases) {
        // writeFile returns the path it wrote, which the load then reads.
        const QString file = testsupport::writeFile(path(QString::fromLatin1(c.name)), c.bytes);
        DomainList list;
        const LoadResult r = LoadfromFile(list, file, u',');
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(namesOf(list), c.names) << c.name;
    }
}

// Whatever the bytes, a load ends: no crash, no hang.
TEST_F(ListFilesTest, HostileFilesLoadWithoutHarm)
{
    // A fixed seed makes the 256 KiB of random bytes the same on every run.
    QRandomGenerator rng(3);
    QByteArray binary(256 * 1024, Qt::Uninitialized);
    for (char &c : binary)
        c = static_cast<char>(rng.bounded(256));
    const QString binFile = testsupport::writeFile(path(QStringLiteral("binary.dat")), binary);
    DomainList list;
    EXPECT_TRUE(LoadfromFile(list, binFile, u',').ok);
    EXPECT_GT(list.size(), 0);

    // One 10 MiB line with no break yields a single entry whose length, the characters before the
    // dot, is 10 * 1024 * 1024 = 10485760.
    QByteArray longLine(10 * 1024 * 1024, 'a');
    longLine += ".com";
    const QString longFile = testsupport::writeFile(path(QStringLiteral("long.txt")), longLine);
    DomainList one;
    ASSERT_TRUE(LoadfromFile(one, longFile, u',').ok);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].FLength, 10 * 1024 * 1024);
}

// Both a missing file and a folder with a .csv name must fail. The counters are set to {5, 5, 5}
// beforehand so that any recount on failure would show, and the error must contain the path in
// native separators.
TEST_F(ListFilesTest, FailedLoadNamesTheFileAndLeavesTheListAlone)
{
    QDir(dirs.programDir).mkdir(QStringLiteral("folder.csv"));
    const QString cases[] = {path(QStringLiteral("missing.csv")), path(QStringLiteral("folder.csv"))};
    for (const QString &file : cases) {
        DomainList list;
        list.DomainEkle(QStringLiteral("keep.com"));
        list.counters() = {5, 5, 5};
        QString last;
        const LoadResult r = LoadfromFile(list, file, u',', &last);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.added, 0);
        EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(file))) << r.error.toStdString();
        EXPECT_EQ(namesOf(list), QStringList{QStringLiteral("keep.com")});
        EXPECT_EQ(list.counters(), (StatusCounters{5, 5, 5}));
        EXPECT_EQ(last, file);   // remembered even when the load fails
    }
}

TEST_F(ListFilesTest, DroppedFilesSkipTheOnesThatFail)
{
    const QString a = testsupport::writeFile(path(QStringLiteral("a.txt")), "a.com\r\nb.com\r\n");
    const QString b = testsupport::writeFile(path(QStringLiteral("b.csv")), "DOMAIN,STATUS\r\nc.com,AVAILABLE\r\n");
    QDir(dirs.programDir).mkdir(QStringLiteral("sub"));
    DomainList list;
    QString last;
    const QStringList dropped{a, path(QStringLiteral("gone.txt")), path(QStringLiteral("sub")), b};
    // Two of the four paths fail, a missing file and a folder, and are skipped. The return is the
    // total added: 2 from a.txt plus 1 from b.csv. last ends as b, the final path.
    EXPECT_EQ(loadDroppedFiles(list, dropped, u',', &last), 3);
    EXPECT_EQ(namesOf(list), (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com"), QStringLiteral("c.com")}));
    // Counters read as not checked, available, not available: two Not checked names from the TXT
    // and one available from the CSV.
    EXPECT_EQ(list.counters(), (StatusCounters{2, 1, 0}));
    EXPECT_EQ(last, b);
}

// A save that fails says so with the file's name; an existing file stays whole.
TEST_F(ListFilesTest, FailedSaveNamesTheFileAndKeepsTheOldOne)
{
    // Three failing saves: a missing parent folder, a target that is a folder, and a folder
    // without write permission.
    DomainList list;
    fillSample(list);
    const QString noFolder = path(QStringLiteral("nowhere/list.csv"));
    SaveResult r = SaveListToFile(list, noFolder, SaveFilter::All, u',');
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(noFolder))) << r.error.toStdString();

    QDir(dirs.programDir).mkdir(QStringLiteral("taken.csv"));
    r = SaveListToFile(list, path(QStringLiteral("taken.csv")), SaveFilter::All, u',');
    EXPECT_FALSE(r.ok);
    // The failed save left the folder in place instead of replacing it.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("taken.csv"))).isDir());

    // A folder that cannot be written (only meaningful when not running as root).
    const QString ro = path(QStringLiteral("ro"));
    QDir(dirs.programDir).mkdir(QStringLiteral("ro"));
    const QString old = testsupport::writeFile(ro + QStringLiteral("/list.txt"), "old\r\n");
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Read after the permission is removed, since a user who may write anyway makes the save
    // succeed. The expectations run only when the folder really is read-only.
    const bool writable = QFileInfo(ro).isWritable();
    r = SaveListToFile(list, old, SaveFilter::All, u',');
    if (!writable) {
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QDir::toNativeSeparators(old))) << r.error.toStdString();
        EXPECT_EQ(testsupport::readFile(old), QByteArray("old\r\n"));
    }
    // Write permission is given back so the folder can be removed after the test.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // None of the saves changed the list: the 8 sample entries remain.
    EXPECT_EQ(list.size(), 8);
}

// --- clipboard -------------------------------------------------------------------

TEST(ListClipboard, PasteCleansEveryLineAndKeepsBlankOnes)
{
    DomainList list;
    list.DomainEkle(QStringLiteral("first.com"));
    const qsizetype added =
        Paste(list, QStringLiteral("https://www.Example.com/path?q=1\r\n\r\nplain.net\rftp.x\nwww.shop.co.uk/a\n"));
    EXPECT_EQ(added, 5);
    EXPECT_EQ(namesOf(list), (QStringList{QStringLiteral("first.com"), QStringLiteral("Example.com"), QString(),
                                          QStringLiteral("plain.net"), QStringLiteral("ftp.x"),
                                          QStringLiteral("shop.co.uk")}));
    // All six entries, the one already present and the five pasted, count as not checked.
    EXPECT_EQ(list.counters().notChecked, 6);
    EXPECT_EQ(Paste(list, QString()), 0);
}

// Many lines, blank and hostile ones among them (the million-line paste is in the
// benchmarks: every line costs a pass through the name cleaning).
TEST(ListClipboard, PasteOfManyLines)
{
    QString text;
    // Every thousandth line is a malformed URL. Lines whose index is a multiple of three end in a
    // bare \r, including the last one, since 99999 is a multiple of three. Each line still yields
    // exactly one entry, so the count is n and the last name comes from the last line.
    const int n = 100000;
    // Room for about twelve characters a line, so appending does not keep reallocating.
    text.reserve(n * 12);
    for (int i = 0; i < n; ++i) {
        text += i % 1000 == 0 ? QStringLiteral("http://[::1]:x/\\@@") : QStringLiteral("n") + QString::number(i) + QStringLiteral(".com");
        text += i % 3 == 0 ? QStringLiteral("\r") : QStringLiteral("\r\n");
    }
    DomainList list;
    EXPECT_EQ(Paste(list, text), n);
    EXPECT_EQ(list[n - 1].FDomain, QStringLiteral("n99999.com"));
}

TEST(ListClipboard, CopyAndCut)
{
    DomainList list;
    // Asking for row 0 of an empty list gives no value at all, unlike the empty selection further
    // down, which gives an empty string.
    EXPECT_FALSE(Copy(list, std::vector<RowRange>{{0, 0}}).has_value());
    for (const char *n : {"a.com", "b.com", "c.com", "d.com"})
        list.DomainEkle(QString::fromLatin1(n));
    list[3].FStatus = Status::Available;
    list.ListViewYenidenSay();

    EXPECT_EQ(Copy(list, {}), QString());
    // Ranges are inclusive and may come in any order: {0, 1} covers rows 0 and 1, and {3, 3}
    // covers row 3. The text follows list order, a, b, d, with CRLF after each.
    const std::vector<RowRange> three{{3, 3}, {0, 1}};
    EXPECT_EQ(Copy(list, three), QStringLiteral("a.com\r\nb.com\r\nd.com\r\n"));
    // Copy leaves the list as it was.
    EXPECT_EQ(list.size(), 4);

    // Cut returns the same text and removes the rows. With d.com, the only available entry, gone,
    // the counters fall to one not checked.
    EXPECT_EQ(Cut(list, three), QStringLiteral("a.com\r\nb.com\r\nd.com\r\n"));
    EXPECT_EQ(namesOf(list), QStringList{QStringLiteral("c.com")});
    EXPECT_EQ(list.counters(), (StatusCounters{1, 0, 0}));
}
