#pragma once
// Trimming as the program means it: blanks and control characters (everything
// up to U+0020) off both ends.
#include <QStringView>

inline QStringView trimControls(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.sliced(b, e - b);
}
