#pragma once
// Facts taken from the user's locale.
#include <QChar>
#include <QLocale>
#include <QString>

namespace localefacts {
// The field separator of every CSV file: ";" where the decimal point is ",", else ",".
QChar listSeparator(const QLocale &locale = QLocale());
// A whole number with group separators and no decimals (12,345 under English).
QString formatCount(qint64 n, const QLocale &locale = QLocale());
}
