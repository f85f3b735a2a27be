/*
 * Covers the conversions between settings text and values: named and $-hex colours in $00BBGGRR
 * form, and the three-bit font style. It also covers the list look read from settings.ini, the key
 * order of writeFont, and the parsing of a delay and of host:port text. Each test uses pure
 * functions or a temporary folder, so none depends on the program folder.
 */
#include "app/Preferences.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

using namespace prefs;

TEST(Preferences, ColoursBothWays)
{
    // Every row is checked in both directions, so each name and its value must map to each other.
    struct { const char *text; ColorValue value; } named[] = {
        {"clBlack", 0x00000000}, {"clRed", 0x000000FF}, {"clSkyBlue", 0x00F0CAA6}, {"clWindow", 0xFF000005},
        {"clWindowText", 0xFF000008}, {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A},
        {"clMenuBar", 0xFF00001E}, {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
    };
    for (const auto &c : named) {
        EXPECT_EQ(colorToText(c.value), QLatin1String(c.text));
        EXPECT_EQ(colorFromText(QLatin1String(c.text)), c.value);
    }
    // Values without a name are written as $ followed by eight upper-case hex digits.
    EXPECT_EQ(colorToText(0x00123456), QStringLiteral("$00123456"));
    EXPECT_EQ(colorToText(0xFF000019), QStringLiteral("$FF000019"));   // no identifier for 0x19
    // Names are read without regard to case, and $hex, decimal and 0x forms are accepted. An
    // unknown name or empty text yields no value.
    EXPECT_EQ(colorFromText(QStringLiteral("CLRED")), 0x000000FFu);
    EXPECT_EQ(colorFromText(QStringLiteral("$00ABCDEF")), 0x00ABCDEFu);
    EXPECT_EQ(colorFromText(QStringLiteral("255")), 255u);
    EXPECT_EQ(colorFromText(QStringLiteral("0x10")), 16u);
    EXPECT_EQ(colorFromText(QStringLiteral("clPink")), std::nullopt);
    EXPECT_EQ(colorFromText(QStringLiteral("")), std::nullopt);
    // 00BBGGRR order.
    EXPECT_EQ(toQColor(0x00332211), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(fromQColor(QColor(0x11, 0x22, 0x33)), 0x00332211u);
}

TEST(Preferences, FontStyleBits)
{
    // With FontStyle given as {bold, underline, italic}, bold is 1, underline 2 and italic 4, so
    // bold plus italic gives 5 and underline plus italic gives 6.
    EXPECT_EQ(fontStyleBits({true, false, true}), 5);
    EXPECT_EQ(fontStyleBits({true, true, false}), 3);
    EXPECT_EQ(fontStyleBits({false, true, true}), 6);
    // Every value from 0 to 7 survives a round trip, so the three bits are independent.
    for (int bits = 0; bits <= 7; ++bits)
        EXPECT_EQ(fontStyleBits(fontStyleFromBits(bits)), bits);
    // Reading by the stored rules: odd -> bold, 2/3/6/7 -> underline, above 3 -> italic.
    EXPECT_EQ(fontStyleFromBits(9), (FontStyle{true, false, true}));
    EXPECT_EQ(fontStyleFromBits(-1), (FontStyle{true, false, false}));
}

// An unreadable value leaves only its own field empty, or the style at its default, while the
// readable keys beside it are still taken.
TEST(Preferences, ListLookIgnoresUnreadableValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    testsupport::writeFile(path, "[Settings]\r\nBackgroundColor=clPink\r\nTextcolor=$000000FF\r\nFontname=Arial\r\n"
                                 "Fontsize=big\r\nFontstyle=x\r\n");
    const ListLook look = readListLook(IniFile(path));
    EXPECT_EQ(look.background, std::nullopt);
    EXPECT_EQ(look.textColor, 0x000000FFu);
    EXPECT_EQ(look.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(look.fontSize, std::nullopt);
    EXPECT_EQ(look.style, FontStyle{});
}

// The exact bytes are fixed: a [Settings] section, CRLF line ends, and Textcolor, Fontname,
// Fontsize and Fontstyle in that order.
TEST(Preferences, WriteFontStoresFourKeysInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    IniFile ini(path);
    writeFont(ini, 0x000000FF, QStringLiteral("Tahoma"), 11, FontStyle{true, false, true});
    EXPECT_EQ(testsupport::readFile(path),
              QByteArray("[Settings]\r\nTextcolor=clRed\r\nFontname=Tahoma\r\nFontsize=11\r\nFontstyle=5\r\n"));
}

TEST(Preferences, DelayAndHostPort)
{
    // Text that is not a number and negative values give 0, and large values are capped at 999999.
    EXPECT_EQ(delayFromText(QStringLiteral("12")), 12);
    EXPECT_EQ(delayFromText(QStringLiteral("abc")), 0);
    EXPECT_EQ(delayFromText(QStringLiteral("-4")), 0);
    EXPECT_EQ(delayFromText(QStringLiteral("99999999")), 999999);

    // Text without a colon gives no result, and the port is clamped into 1 to 65535. When the text
    // after the first colon is not a number, the host is still split off but the port is left
    // empty.
    EXPECT_EQ(splitHostPort(QStringLiteral("proxy.local")), std::nullopt);
    auto hp = splitHostPort(QStringLiteral("127.0.0.1:9050"));
    ASSERT_TRUE(hp);
    EXPECT_EQ(hp->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(hp->port, 9050);
    hp = splitHostPort(QStringLiteral("h:70000"));
    EXPECT_EQ(hp->port, 65535);
    hp = splitHostPort(QStringLiteral("h:0"));
    EXPECT_EQ(hp->port, 1);
    hp = splitHostPort(QStringLiteral("h:abc:1"));
    EXPECT_EQ(hp->host, QStringLiteral("h"));
    EXPECT_EQ(hp->port, std::nullopt);
}
