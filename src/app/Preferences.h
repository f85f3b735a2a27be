#pragma once
// The settings file "settings.ini" (section "Settings") and the rules behind the
// Settings menu: colours, font style bits, the delay, the proxy host box.
#include <QColor>
#include <QPalette>
#include <QString>
#include <optional>

class IniFile;

namespace prefs {

inline const QString kSection = QStringLiteral("Settings");

// A colour as the settings file stores it: 0x00BBGGRR for RGB, 0xFF0000nn for system
// colour nn, clNone 0x1FFFFFFF, clDefault 0x20000000.
using ColorValue = quint32;
inline constexpr ColorValue kClWindow = 0xFF000005;
inline constexpr ColorValue kClWindowText = 0xFF000008;

// The identifier ("clRed") when the value has one, else "$" + eight upper-case hex digits.
QString colorToText(ColorValue v);
// An identifier (any letter case) or an integer (decimal, "$" or "0x" hex); nullopt otherwise.
std::optional<ColorValue> colorFromText(const QString &text);
// What the colour looks like here: system colours come from the palette.
QColor toQColor(ColorValue v, const QPalette &palette = QPalette());
// An RGB colour as a stored value (alpha dropped).
ColorValue fromQColor(const QColor &c);

// Fontstyle bits: 1 bold, 2 underline, 4 italic. Strike-out is not stored.
struct FontStyle {
    bool bold = false;
    bool underline = false;
    bool italic = false;
    bool operator==(const FontStyle &) const = default;
};
int fontStyleBits(const FontStyle &s);
// Odd -> bold; 2, 3, 6, 7 -> underline; above 3 -> italic.
FontStyle fontStyleFromBits(int bits);

// The list's look as stored; a key that is missing, empty or not readable stays unset
// and the design value holds.
struct ListLook {
    std::optional<ColorValue> background;
    std::optional<ColorValue> textColor;
    std::optional<QString> fontName;
    std::optional<int> fontSize;
    FontStyle style;   // plain when the key is missing or unreadable
};
ListLook readListLook(const IniFile &ini);       // FontHatirla's reading part
// FontKaydet: Textcolor, Fontname, Fontsize, Fontstyle, in this order.
void writeFont(IniFile &ini, ColorValue textColor, const QString &name, int size, const FontStyle &style);

inline constexpr int kMaxDelay = 999999;
// Delay in seconds; a value that is not a number counts as 0.
int readDelay(const IniFile &ini);
// The Delay dialog's OK: not a number -> 0, clamped to 0..999999.
int delayFromText(const QString &text);

// The proxy host box: at the first ":" the text splits; the port part read as an
// integer and clamped to 1..65535, or nullopt when it is not an integer.
struct HostPort {
    QString host;
    std::optional<int> port;
};
std::optional<HostPort> splitHostPort(const QString &text);

} // namespace prefs
