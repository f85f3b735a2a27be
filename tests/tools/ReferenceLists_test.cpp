/*
 * Checks ReferenceLists::read, IsTroubledTLD and GetPrice against small lists on disk and in
 * memory, with expectations that pin exact, case-sensitive matching.
 */
#include "support/TestSupport.h"
#include "tools/ReferenceLists.h"

#include <QDir>

TEST(ReferenceLists, ReadOnceEachAsStoredAndEmptyWhenMissingOrUnreadable)
{
    QTemporaryDir dir;
    // The expected list drops the three leading bytes and the line endings and keeps the empty
    // middle line and the spaces around .net. Nothing is expected after the final line break.
    testsupport::writeFile(dir.filePath(QStringLiteral("prices.csv")), "\xEF\xBB\xBF.com,$9.99,$12.99\r\n\r\n .net ,x\n");
    // The test expects the byte E9 back as U+00E9.
    testsupport::writeFile(dir.filePath(QStringLiteral("mydomainnames.csv")), "caf\xE9.com,mine\r\n");   // not UTF-8
    // A folder where the file should be must read as an empty list.
    QDir(dir.path()).mkdir(QStringLiteral("troubled-tlds.txt"));                                     // a folder
    const ReferenceLists r = ReferenceLists::read(dir.path() + u'/');
    EXPECT_EQ(r.prices, (QStringList{QStringLiteral(".com,$9.99,$12.99"), QString(), QStringLiteral(" .net ,x")}));
    EXPECT_EQ(r.myDomainNames, QStringList{QString::fromUtf16(u"caf\u00E9.com,mine")});
    EXPECT_TRUE(r.troubledTlds.isEmpty());
    EXPECT_TRUE(ReferenceLists::read(dir.filePath(QStringLiteral("nowhere"))).prices.isEmpty());
}

TEST(ReferenceLists, TroubledTldIsAnExactLine)
{
    const QStringList list = {QStringLiteral(".tk"), QStringLiteral(".ml "), QString()};
    EXPECT_TRUE(IsTroubledTLD(list, QStringLiteral(".tk")));
    EXPECT_FALSE(IsTroubledTLD(list, QStringLiteral(".TK")));
    // The trailing space counts, so ".ml " does not match ".ml".
    EXPECT_FALSE(IsTroubledTLD(list, QStringLiteral(".ml")));
    EXPECT_FALSE(IsTroubledTLD({}, QStringLiteral(".tk")));
}

TEST(ReferenceLists, PriceOfTheFirstLineWithTheKey)
{
    const QStringList prices = {QStringLiteral(".com,$9.99,$12.99"), QStringLiteral(".com,$1,$2"),
                                QStringLiteral(".co,$5"), QStringLiteral(".COM,$7,$8"),
                                QStringLiteral(".org,a,b,c,d"), QStringLiteral(",$0,$0")};
    // which picks the field after the key: 1 is the first price, while 0 and fields past the end
    // give "". The key must equal the whole first field, so ".co" skips the ".com" lines, ".COM"
    // never matches ".com" first, and "" matches ",$0,$0".
    struct { const char *tld; int which; const char *price; } cases[] = {
        {".com", 1, "$9.99"}, {".com", 2, "$12.99"}, {".co", 1, "$5"}, {".co", 2, ""}, {".org", 2, "b"},
        {".com", 0, ""}, {".com", 3, ""}, {".comx", 1, ""}, {"", 1, "$0"}, {".net", 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetPrice(prices, QLatin1String(c.tld), c.which), QLatin1String(c.price)) << c.tld << " " << c.which;
}
