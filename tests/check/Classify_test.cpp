// The pure rules of one check: trimming, lower-casing, the expiry date, the joined
// answer and the classification table.
#include "check/Classify.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace classify;

namespace {

// Builds n copies of U+FFFD, the replacement character, so expected answers can spell out how many
// undecodable bytes they held.
QString fffd(int n) { return QString(n, QChar(char16_t(0xFFFD))); }

// trimControls drops every character up to U+0020 from both ends but keeps inner ones, and
// lowerAscii changes only the letters A to Z.
TEST(ClassifyText, TrimControlsAndLowerAscii)
{
    // Leading "\t\r\n \x01" and trailing "\x1f \n" go, while the blank between "a" and "b" stays
    // because it is not at an end.
    EXPECT_EQ(trimControls(QStringLiteral("\t\r\n \x01" "a b\x1f \n")), QStringLiteral("a b"));
    // Input made only of controls and blanks trims to an empty string.
    EXPECT_EQ(trimControls(QStringLiteral(" \r\n")), QString());
    // U+00A0 is above U+0020 and stays.
    EXPECT_EQ(trimControls(QStringLiteral("\u00a0x\u00a0")), QStringLiteral("\u00a0x\u00a0"));
    EXPECT_EQ(lowerAscii(QStringLiteral("AbC-XYZ \u00c4\u0130\u00c9")), QStringLiteral("abc-xyz \u00c4\u0130\u00c9"));
}

// Each byte from 0x80 up becomes one U+FFFD on its own, so a valid UTF-8 pair is not joined into
// one letter.
TEST(ClassifyText, DecodeAnswerBytesMapsHighBytesToReplacement)
{
    // The explicit length of 14 is the 8 bytes of "No match", then 4 high bytes, then CR LF. The
    // pair C3 A4 therefore yields two replacements, not "ä", giving fffd(4) in all.
    const QByteArray bytes("No match\xc3\xa4\x80\xff\r\n", 14);
    EXPECT_EQ(decodeAnswerBytes(bytes), QStringLiteral("No match") + fffd(4) + QStringLiteral("\r\n"));
    // The length 2 is given so the leading NUL byte is part of the array, and the test shows that
    // it survives decoding as U+0000.
    EXPECT_EQ(decodeAnswerBytes(QByteArray("\0x", 2)), QString(QChar(u'\0')) + u'x');
}

// One row per case: name becomes the gtest case name, satir is an answer line already lower-cased,
// aranan is the label searched for, and expected is the value to be found.
struct ExpiryCase {
    const char *name;
    QString satir;
    QString aranan;
    QString expected;
};

class ExpiryDateBulTest : public ::testing::TestWithParam<ExpiryCase> {};

// ExpiryDateBul takes the text after the first occurrence of the label and trims it. When the
// first "t" of that text sits at index 10, as in "2031-05-17t04:00:00z", only the 10 characters
// before it are kept.
TEST_P(ExpiryDateBulTest, Finds)
{
    const auto &c = GetParam();
    // An empty QString is the expected value both when the label is missing and when only blanks
    // follow it.
    EXPECT_EQ(ExpiryDateBul(c.satir, c.aranan), c.expected);
}

// The name lambda turns each row's name into the case name, so every name must be unique and made
// of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, ExpiryDateBulTest, ::testing::Values(
    ExpiryCase{"IsoStampCut", QStringLiteral("registry expiry date: 2031-05-17t04:00:00z"),
               QStringLiteral("expiry date:"), QStringLiteral("2031-05-17")},
    ExpiryCase{"PlainDateKept", QStringLiteral("expiry date:   17-may-2031  "),
               QStringLiteral("expiry date:"), QStringLiteral("17-may-2031")},
    ExpiryCase{"FirstOccurrence", QStringLiteral("expires: a expires: b"),
               QStringLiteral("expires:"), QStringLiteral("a expires: b")},
    ExpiryCase{"NotThere", QStringLiteral("creation date: 2001-01-01"),
               QStringLiteral("expiry date:"), QString()},
    ExpiryCase{"NothingAfter", QStringLiteral("expiry date:   "), QStringLiteral("expiry date:"), QString()},
    // The first "t" elsewhere than position 11 keeps the whole text.
    ExpiryCase{"TAtOtherPlace", QStringLiteral("expires: 2031-05-17 t04"),
               QStringLiteral("expires:"), QStringLiteral("2031-05-17 t04")},
    ExpiryCase{"TAfterEarlierT", QStringLiteral("expires: t031-05-17t04:00"),
               QStringLiteral("expires:"), QStringLiteral("t031-05-17t04:00")},
    // Case-sensitive: the answer is lower-cased before the search, the word is not.
    ExpiryCase{"CaseSensitive", QStringLiteral("Expiry Date: 2031-01-01"), QStringLiteral("expiry date:"), QString()},
    // The cut keeps 10 characters and trims them again.
    ExpiryCase{"CutTrimmed", QStringLiteral("expires: 2031 05 1 t"), QStringLiteral("expires:"),
               QStringLiteral("2031 05 1")}),
    [](const auto &info) { return std::string(info.param.name); });

// Each line becomes a blank followed by its ASCII-lower-cased text. CR LF counts as one break,
// while a lone CR or a lone LF each count as one break. A final break adds no further line. For
// example, "a\n\nb\n\n" gives the lines a, "", b, "" and so " a  b ", and "\n\r" gives two empty
// lines, "  ".
TEST(ScanAnswer, JoinedAnswerIsBlankPlusEveryLine)
{
    struct Case {
        QString answer;
        QString joined;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("A"), QStringLiteral(" a")},
        {QStringLiteral("No Match\r\n"), QStringLiteral(" no match")},
        {QStringLiteral("a\r\nb\rc\nd"), QStringLiteral(" a b c d")},
        {QStringLiteral("a\n\nb\n\n"), QStringLiteral(" a  b ")},
        {QStringLiteral("\r\n"), QStringLiteral(" ")},
        {QStringLiteral("\n\r"), QStringLiteral("  ")},
        {QStringLiteral("X\u00c4") + fffd(1), QStringLiteral(" x\u00c4") + fffd(1)},
    };
    // The raw answer is put into the failure message so a failing row can be told apart from the
    // others.
    for (const auto &c : cases)
        EXPECT_EQ(scanAnswer(c.answer, {}).joined, c.joined) << c.answer.toStdString();
}

// The answer is searched line by line in order, and within one line "expiry date:" is tried before
// "expires:". The first non-empty value wins, and an expiry passed in that is not empty is
// returned unchanged.
TEST(ScanAnswer, ExpiryRules)
{
    struct Case {
        const char *what;
        QString answer;
        QString existing;
        QString expiry;
    } cases[] = {
        {"any letter case in the answer", QStringLiteral("Domain: x.com\r\nRegistry EXPIRY Date: 2031-05-17T04:00:00Z\r\n"),
         {}, QStringLiteral("2031-05-17")},
        {"first line with a date wins",
         QStringLiteral("expires: 2020-01-01\nexpiry date: 2030-01-01\n"), {}, QStringLiteral("2020-01-01")},
        {"expiry date before expires within a line",
         QStringLiteral("expires: 2020-01-01 expiry date: 2030-01-01\n"), {}, QStringLiteral("2030-01-01")},
        {"empty value looks on", QStringLiteral("expiry date:\nexpires: 01-Jan-2031\n"), {}, QStringLiteral("01-jan-2031")},
        {"known date never replaced", QStringLiteral("expiry date: 2030-01-01\n"), QStringLiteral("2019-02-02"),
         QStringLiteral("2019-02-02")},
        {"no date", QStringLiteral("No match for domain\n"), {}, QString()},
        {"a date across a line break is not found", QStringLiteral("expiry date:\r\n2030-01-01\r\n"), {}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scanAnswer(c.answer, c.existing).expiry, c.expiry) << c.what;
}

// The verdict is made from availability, which is the registry's not-found string, the joined
// answer and troubled, and the test checks both the status and whether the change is counted.
struct TableCase {
    const char *name;
    QString availability;
    QString answer;   // raw; scanned first, as the check does
    bool troubled;
    Status status;
    bool countChange;
};

class ClassifyTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(ClassifyTable, Status)
{
    const auto &c = GetParam();
    // classifyAnswer is given the joined form, so its searches see a lower-cased answer with a
    // blank before each line.
    const Verdict v = classifyAnswer(c.availability, scanAnswer(c.answer, {}).joined, c.troubled);
    // The statuses are compared through statusText so that a failure prints readable text.
    EXPECT_EQ(statusText(v.status), statusText(c.status));
    EXPECT_EQ(v.countChange, c.countChange);
}

// These shared answers serve the limit rows, where noMatch stands for a not-found string that the
// answer does not contain.
const QString noMatch = QStringLiteral("No match for");
const QString limit = QStringLiteral("WHOIS LIMIT EXCEEDED - see www.x.y\r\n");
const QString queries = QStringLiteral("Number of allowed queries exceeded.\r\n");

// The rows follow the rule order: "!" rows are decided before the limit and blank rules, which is
// why BangBeatsLimit and BangEmptyAnswer end as NotAvailable. A plain string found in the answer
// beats the limit texts. countChange is false only in the two TryAgainLater rows. A lone "!" with
// an empty answer matches, because the trimmed answer is then empty as well.
INSTANTIATE_TEST_SUITE_P(Rules, ClassifyTable, ::testing::Values(
    // Rule 1: "!" + the whole trimmed answer.
    TableCase{"BangWholeAnswer", QStringLiteral("!FREE"), QStringLiteral("free\r\n\r\n"), false, Status::Available, true},
    TableCase{"BangTrimmedBothSides", QStringLiteral("! Free \t"), QStringLiteral("\r\nFREE\n"), false, Status::Available, true},
    TableCase{"BangMultiLine", QStringLiteral("!not found available"), QStringLiteral("Not Found\r\nAvailable\r\n"),
              false, Status::Available, true},
    // Rule 2: "!" and the answer holds more, or nothing at all.
    TableCase{"BangAmongOtherText", QStringLiteral("!free"), QStringLiteral("Domain x: free\r\n"), false,
              Status::NotAvailable, true},
    TableCase{"BangEmptyAnswer", QStringLiteral("!free"), QString(), true, Status::NotAvailable, true},
    TableCase{"BangBeatsLimit", QStringLiteral("!free"), limit, false, Status::NotAvailable, true},
    TableCase{"BangAloneEmptyAnswer", QStringLiteral("!"), QString(), false, Status::Available, true},
    // Rule 3: the string anywhere in the joined answer, capitals on either side.
    TableCase{"CapitalsInRegistry", QStringLiteral("NO MATCH FOR"), QStringLiteral("no match for \"x.com\"\r\n"),
              false, Status::Available, true},
    TableCase{"CapitalsInAnswer", QStringLiteral("no match for"), QStringLiteral("NO MATCH FOR \"X.COM\"\r\n"),
              false, Status::Available, true},
    TableCase{"AcrossLines", QStringLiteral("not found available"), QStringLiteral("Not found\r\nAvailable"), false,
              Status::Available, true},
    TableCase{"BeatsLimit", noMatch, QStringLiteral("no match for x\nwhois limit exceeded\n"), false,
              Status::Available, true},
    TableCase{"EmptyStringNeverOccurs", QString(), QStringLiteral("anything"), false, Status::NotAvailable, true},
    TableCase{"NonAsciiNeverMatchesReplacement", QStringLiteral("\u00e4"),
              QStringLiteral("Domain ") + fffd(2) + QStringLiteral(" frei"), false, Status::NotAvailable, true},
    TableCase{"NonAsciiStringVsReplacement", QStringLiteral("nicht gefunden: \u00fc"),
              QStringLiteral("Nicht gefunden: ") + fffd(1), false, Status::NotAvailable, true},
    // Rules 4 and 5: the query-limit texts.
    TableCase{"LimitTroubled", noMatch, limit, true, Status::CIOManually, true},
    TableCase{"LimitNotTroubled", noMatch, limit, false, Status::TryAgainLater, false},
    TableCase{"QueriesTroubled", noMatch, queries, true, Status::CIOManually, true},
    TableCase{"QueriesNotTroubled", noMatch, QStringLiteral("Error: ") + queries, false, Status::TryAgainLater, false},
    TableCase{"QueriesNeedsFullStop", noMatch, QStringLiteral("number of allowed queries exceeded"), false,
              Status::NotAvailable, true},
    // Rule 6: any other answer.
    TableCase{"OtherAnswer", noMatch, QStringLiteral("Domain Name: X.COM\r\n"), true, Status::NotAvailable, true},
    // Rules 7 and 8: nothing but blanks.
    TableCase{"BlankTroubled", noMatch, QStringLiteral(" \r\n\t\r\n"), true, Status::CIOManually, true},
    TableCase{"EmptyTroubled", noMatch, QString(), true, Status::CIOManually, true},
    TableCase{"BlankNotTroubled", noMatch, QStringLiteral("\r\n\r\n"), false, Status::BadResponse, true},
    TableCase{"EmptyNoString", QString(), QString(), false, Status::BadResponse, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
