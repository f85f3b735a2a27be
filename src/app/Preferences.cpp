/*
 * Translates between the settings file's stored values and what the UI uses. Colours go through a
 * fixed name table in both directions and fall back to "$" hex on output and to integer parsing on
 * input; toQColor and fromQColor convert stored values to QColor and back. Font style packs three
 * flags into bits, readListLook and writeFont read and write the list's look, and the delay and
 * proxy-box helpers clamp what the user types.
 */
#include "app/Preferences.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <array>

namespace prefs {

namespace {
struct NamedColor { const char *name; ColorValue value; };
constexpr std::array<NamedColor, 52> kColors = {{
    {"clBlack", 0x00000000}, {"clMaroon", 0x00000080}, {"clGreen", 0x00008000}, {"clOlive", 0x00008080},
    {"clNavy", 0x00800000}, {"clPurple", 0x00800080}, {"clTeal", 0x00808000}, {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0}, {"clRed", 0x000000FF}, {"clLime", 0x0000FF00}, {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000}, {"clFuchsia", 0x00FF00FF}, {"clAqua", 0x00FFFF00}, {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0}, {"clSkyBlue", 0x00F0CAA6}, {"clCream", 0x00F0FBFF}, {"clMedGray", 0x00A4A0A0},
    {"clScrollBar", 0xFF000000}, {"clBackground", 0xFF000001}, {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003}, {"clMenu", 0xFF000004}, {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006}, {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008}, {"clCaptionText", 0xFF000009}, {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B}, {"clAppWorkSpace", 0xFF00000C}, {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E}, {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010}, {"clGrayText", 0xFF000011}, {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013}, {"clBtnHighlight", 0xFF000014}, {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016}, {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018}, {"clHotLight", 0xFF00001A}, {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C}, {"clMenuHighlight", 0xFF00001D}, {"clMenuBar", 0xFF00001E},
    {"clNone", 0x1FFFFFFF}, {"clDefault", 0x20000000},
}};
} // namespace

QString colorToText(ColorValue v)
{
    // The table is searched before formatting, so any value with a name is written by its name,
    // and hex is used only for values not in the table.
    for (const auto &c : kColors)
        if (c.value == v)
            return QLatin1String(c.name);
    // 0xABCDEF is formatted as "00abcdef" with zero padding to eight digits and is then
    // upper-cased, giving "$00ABCDEF".
    return QStringLiteral("$%1").arg(v, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<ColorValue> colorFromText(const QString &text)
{
    const QString t = text.trimmed();
    // Names are matched without regard to letter case before numbers are tried, so "CLRED"
    // resolves through the table.
    for (const auto &c : kColors)
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    const auto n = IniFile::parseInteger(t);
    if (!n)
        return std::nullopt;
    // Conversion to an unsigned 32-bit value keeps the low 32 bits, so "-1" becomes 0xFFFFFFFF.
    return static_cast<ColorValue>(static_cast<quint64>(*n));
}

QColor toQColor(ColorValue v, const QPalette &pal)
{
    // Values in the system-colour form take their colour from the palette by their low byte, and
    // any unmapped index falls back to the window colour.
    if ((v & 0xFF000000u) == 0xFF000000u) {
        switch (v & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);            // clWindow
        case 0x08: return pal.color(QPalette::Text);            // clWindowText
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x10: return pal.color(QPalette::Dark);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x14: return pal.color(QPalette::Light);
        case 0x15: return pal.color(QPalette::Shadow);
        case 0x16: return pal.color(QPalette::Midlight);
        case 0x17: return pal.color(QPalette::ToolTipText);
        case 0x18: return pal.color(QPalette::ToolTipBase);
        case 0x07: case 0x09: case 0x13: return pal.color(QPalette::WindowText);
        default: return pal.color(QPalette::Window);
        }
    }
    if (v == 0x1FFFFFFFu || v == 0x20000000u)
        return {};   // clNone, clDefault: keep the design colour
    // The low byte is red, the next byte green and the third byte blue, matching what fromQColor
    // builds.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

ColorValue fromQColor(const QColor &c)
{
    const QColor rgb = c.toRgb();
    // The high byte stays zero, so the result is always in the RGB form and never in the system or
    // special forms.
    return ColorValue(rgb.red()) | (ColorValue(rgb.green()) << 8) | (ColorValue(rgb.blue()) << 16);
}

int fontStyleBits(const FontStyle &s)
{
    // Bold plus italic gives 5, and fontStyleFromBits(5) gives odd → bold, not in {2,3,6,7} → no
    // underline, above 3 → italic: the same style back.
    return (s.bold ? 1 : 0) + (s.underline ? 2 : 0) + (s.italic ? 4 : 0);
}

FontStyle fontStyleFromBits(int bits)
{
    FontStyle s;
    s.bold = (bits % 2) != 0;
    s.underline = bits == 2 || bits == 3 || bits == 6 || bits == 7;
    s.italic = bits > 3;
    return s;
}

ListLook readListLook(const IniFile &ini)
{
    ListLook look;
    // An empty value counts as missing, so a key written with nothing after "=" leaves the design
    // value in place.
    auto present = [&](const char *key) {
        return !ini.readString(kSection, QLatin1String(key)).isEmpty();
    };
    auto readInt = [&](const char *key) -> std::optional<qint64> {
        return IniFile::parseInteger(ini.readString(kSection, QLatin1String(key)));
    };
    if (present("BackgroundColor"))
        look.background = colorFromText(ini.readString(kSection, QStringLiteral("BackgroundColor")));
    if (present("Textcolor"))
        look.textColor = colorFromText(ini.readString(kSection, QStringLiteral("Textcolor")));
    if (present("Fontname"))
        look.fontName = ini.readString(kSection, QStringLiteral("Fontname"));
    // A Fontsize or Fontstyle that is present but not an integer also stays unset or plain.
    if (present("Fontsize"))
        if (const auto v = readInt("Fontsize"))
            look.fontSize = static_cast<int>(*v);
    if (present("Fontstyle"))
        if (const auto v = readInt("Fontstyle"))
            look.style = fontStyleFromBits(static_cast<int>(*v));
    return look;
}

void writeFont(IniFile &ini, ColorValue textColor, const QString &name, int size, const FontStyle &style)
{
    ini.writeString(kSection, QStringLiteral("Textcolor"), colorToText(textColor));
    ini.writeString(kSection, QStringLiteral("Fontname"), name);
    // The integers are written through writeInteger, so readListLook's parseInteger reads them
    // back.
    ini.writeInteger(kSection, QStringLiteral("Fontsize"), size);
    ini.writeInteger(kSection, QStringLiteral("Fontstyle"), fontStyleBits(style));
}

int readDelay(const IniFile &ini)
{
    // A missing or non-numeric Delay reads as 0.
    return ini.readInteger(kSection, QStringLiteral("Delay"), 0);
}

int delayFromText(const QString &text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    // "-5" gives 0, "1000000" gives 999999, and "abc" gives 0.
    return static_cast<int>(std::clamp<qlonglong>(v, 0, kMaxDelay));
}

std::optional<HostPort> splitHostPort(const QString &text)
{
    // Only the first ":" splits, so any later colon ends up in the port text, which then fails to
    // parse and leaves the port unset.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    HostPort hp;
    hp.host = text.left(colon);
    bool ok = false;
    const qlonglong port = text.mid(colon + 1).trimmed().toLongLong(&ok);
    // "proxy:99999" gives port 65535, "proxy:0" gives 1, and "proxy:" gives host "proxy" with no
    // port.
    if (ok)
        hp.port = static_cast<int>(std::clamp<qlonglong>(port, 1, 65535));
    return hp;
}

} // namespace prefs
