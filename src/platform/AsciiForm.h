#pragma once
// The ASCII (IDNA) form of a domain name, label by label.
#include <QString>

// Lower-cases, maps "ß" to "ss" and final sigma to sigma, drops ZWNJ and ZWJ, and
// turns every label holding a character outside ASCII into "xn--" + Punycode.
QString toAsciiForm(const QString &name);
