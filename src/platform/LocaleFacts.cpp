/*
 * Reads list and number formatting conventions from a locale.
 */
#include "platform/LocaleFacts.h"

namespace localefacts {

QChar listSeparator(const QLocale &locale)
{
    return locale.decimalPoint() == QStringLiteral(",") ? QChar(u';') : QChar(u',');
}

QString formatCount(qint64 n, const QLocale &locale)
{
    QLocale l = locale;
    // Clears OmitGroupSeparator, so group separators appear even when the locale's options would
    // leave them out.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(n);
}

} // namespace localefacts
