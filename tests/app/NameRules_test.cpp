/*
 * Pins the text rules applied to names. DomainTemizle cleans typed text into a bare name, and
 * DomainfromURL pulls the name out of an address. ValidateDomainName builds a CR-separated list of
 * faults. GetDomainTLD and GetDomainWithoutTLD split a name at its first dot, and cleanTypedName
 * combines cleaning, a default .com and validation for the add button. The parameterised suites
 * take one TextCase per row and name each test after the row.
 */
#include "app/NameRules.h"
#include "platform/AsciiForm.h"
#include "support/TestSupport.h"

// One table row: name becomes the test-name suffix, so it may hold only letters, digits and
// underscores; in is the input and out is the expected result.
struct TextCase {
    const char *name;
    QString in;
    QString out;
};

class Temizle : public ::testing::TestWithParam<TextCase> {};
TEST_P(Temizle, CleansTypedText) { EXPECT_EQ(DomainTemizle(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Temizle,
    ::testing::Values(
        TextCase{"plain", QStringLiteral("example.com"), QStringLiteral("example.com")},
        TextCase{"full_address", QStringLiteral("https://www.Example.co.uk:8080/a/b?q=1#f"), QStringLiteral("Example.co.uk")},
        TextCase{"capitals_kept", QStringLiteral("HTTP://WWW.EXAMPLE.COM/"), QStringLiteral("EXAMPLE.COM")},
        TextCase{"www_dropped", QStringLiteral("www.shop.com"), QStringLiteral("shop.com")},
        TextCase{"user_info_and_port", QStringLiteral("http://user:pw@host.example.org:81/"), QStringLiteral("example.org")},
        TextCase{"one_letter_label_stripped_path", QStringLiteral("x.com/page"), QStringLiteral("x.com")},
        TextCase{"one_letter_label_joins_tail", QStringLiteral("www.x.com"), QStringLiteral("www.x.com")},
        TextCase{"short_label_taken_into_tail", QStringLiteral("abc.d.io"), QStringLiteral("abc.d.io")},
        TextCase{"long_tld_fails_regex", QStringLiteral("shop.example.technology"), QStringLiteral("shop.example.technology")},
        TextCase{"non_ascii_cut", QString::fromUtf16(u"b\u00FCcher.de"), QStringLiteral("cher.de")},
        TextCase{"empty_dot_com", QStringLiteral(".com"), QStringLiteral(".com")},
        TextCase{"https_twice", QStringLiteral("http://https://a.b"), QStringLiteral("a.b")}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty result comes back for a one-letter label, for text that is not an address and for an
// IPv6 literal host; a 10000-letter label is cut to 64 letters.
TEST(NameRules, DomainFromUrl)
{
    EXPECT_EQ(DomainfromURL(QStringLiteral("http://www.google.com.au/x")), QStringLiteral("google.com.au"));
    EXPECT_EQ(DomainfromURL(QStringLiteral("http://a.com")), QString());   // one-character label
    EXPECT_EQ(DomainfromURL(QStringLiteral("not a url")), QString());
    EXPECT_EQ(DomainfromURL(QStringLiteral("http://[::1]:80/")), QString());
    EXPECT_EQ(DomainfromURL(QStringLiteral("http://") + QString(10000, u'a') + QStringLiteral(".com")),
              QString(64, u'a') + QStringLiteral(".com"));
}

class Validate : public ::testing::TestWithParam<TextCase> {};
TEST_P(Validate, Messages) { EXPECT_EQ(ValidateDomainName(GetParam().in), GetParam().out); }

// Every message line is preceded by CR, so a valid name yields an empty string and n faults yield
// n lines that each start with CR.
const QString CR = QStringLiteral("\r");
// 61 letters plus .com pass, while 62 letters plus .com are too long. A leading hyphen is reported
// instead of the bad characters after it, only the first label is scanned for characters, and a
// trailing hyphen is not flagged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Validate,
    ::testing::Values(
        TextCase{"valid", QStringLiteral("example.com"), QString()},
        TextCase{"no_dot", QStringLiteral("example"), CR + QStringLiteral("Domain name does not include dot.")},
        TextCase{"starts_with_dot", QStringLiteral(".com"), CR + QStringLiteral("Domain name starts with dot.")},
        TextCase{"hyphen_wins_over_chars", QStringLiteral("-a_b.com"), CR + QStringLiteral("Domain name starts with hyphen.")},
        TextCase{"no_extension", QStringLiteral("example."), CR + QStringLiteral("Domain name has no extension.")},
        TextCase{"61_ok", QString(61, u'a') + QStringLiteral(".com"), QString()},
        TextCase{"62_too_long", QString(62, u'a') + QStringLiteral(".com"), CR + QStringLiteral("Domain name is too long.")},
        TextCase{"underscore", QStringLiteral("a_b.com"), CR + QStringLiteral("Domain name includes invalid ansicharacter '_'")},
        TextCase{"two_underscores", QStringLiteral("a_b_c.com"),
                 CR + QStringLiteral("Domain name includes invalid ansicharacter '_'") + CR
                     + QStringLiteral("Domain name includes invalid ansicharacter '_'")},
        TextCase{"blank", QStringLiteral("a b.com"), CR + QStringLiteral("Domain name includes invalid ansicharacter ' '")},
        TextCase{"long_and_bad", QString(62, u'a') + QStringLiteral("!.com"),
                 CR + QStringLiteral("Domain name is too long.") + CR
                     + QStringLiteral("Domain name includes invalid ansicharacter '!'")},
        TextCase{"later_labels_unchecked", QStringLiteral("ab.c_d.com"), QString()},
        TextCase{"trailing_hyphen_passes", QStringLiteral("ab-.com"), QString()},
        TextCase{"control_char", QStringLiteral("a\tb.com"), CR + QStringLiteral("Domain name includes invalid ansicharacter '\t'")}),
    [](const auto &info) { return std::string(info.param.name); });

// The ASCII form of a Unicode name passes validation with no message.
TEST(NameRules, AsciiFormOfUnicodeNamePassesValidation)
{
    EXPECT_EQ(ValidateDomainName(toAsciiForm(QString::fromUtf16(u"\u00FC\u00F1\u00EE.com"))), QString());
}

// Both helpers split at the first dot. The extension keeps the dot and everything after it, the
// first part is everything before it, and a name without a dot gives two empty strings.
TEST(NameRules, TldAndFirstLabel)
{
    struct { const char *name; const char *tld; const char *first; } cases[] = {
        {"example.com", ".com", "example"}, {"example.co.uk", ".co.uk", "example"},
        {"nodot", "", ""}, {".com", ".com", ""}, {"a.", ".", "a"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetDomainTLD(QLatin1String(c.name)), QLatin1String(c.tld)) << c.name;
        EXPECT_EQ(GetDomainWithoutTLD(QLatin1String(c.name)), QLatin1String(c.first)) << c.name;
    }
}

// Cleaning runs before validation, as the hyphen row shows: the leading hyphen is gone before it
// could be reported, and .com is appended when no dot remains.
TEST(NameRules, TypedNameForTheAddButton)
{
    struct { const char *typed; const char *text; bool valid; } cases[] = {
        {"  hello \t", "hello.com", true},
        {"https://www.Shop.co.uk/p?q=1", "Shop.co.uk", true},
        {"", ".com", false},
        {"-bad", "bad.com", true},   // the address rule drops the hyphen
        {"a_b", "a_b.com", false},
        {"x.com", "x.com", true},
    };
    for (const auto &c : cases) {
        const TypedName t = cleanTypedName(QLatin1String(c.typed));
        EXPECT_EQ(t.text, QLatin1String(c.text)) << c.typed;
        EXPECT_EQ(t.errors.isEmpty(), c.valid) << c.typed;
    }
}
