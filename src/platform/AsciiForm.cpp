/*
 * Converts a domain name to ASCII one label at a time. The whole name is lower-cased with the
 * default locale and split on dots. Each label is mapped (ß to "ss", final sigma to sigma, joiners
 * removed) and then Punycode-encoded when it still holds a character outside ASCII.
 */
#include "platform/AsciiForm.h"

#include <QLocale>
#include <QStringList>
#include <vector>

#include <punycode.h>

namespace {
// Labels that are already ASCII come back unchanged, with no "xn--" prefix.
QString encodeLabel(const QString &label)
{
    bool ascii = true;
    for (QChar c : label)
        if (c.unicode() > 0x7F) { ascii = false; break; }
    if (ascii)
        return label;
    const QList<uint> cps = label.toUcs4();
    // Punycode works on code points, so the UTF-16 text is converted to UCS-4 first.
    std::vector<punycode_uint> in(cps.begin(), cps.end());
    // Punycode output is at most a few times the input; grow until it fits.
    size_t cap = in.size() * 8 + 64;
    // The buffer grows fourfold on each attempt. For three code points the sizes tried are 88,
    // 352, 1408 and 5632.
    for (int attempt = 0; attempt < 4; ++attempt, cap *= 4) {
        std::vector<char> out(cap);
        size_t outLen = cap;
        const int rc = punycode_encode(in.size(), in.data(), nullptr, &outLen, out.data());
        if (rc == PUNYCODE_SUCCESS)
            return QStringLiteral("xn--") + QString::fromLatin1(out.data(), static_cast<qsizetype>(outLen));
        // Any error other than output that is too big stops the retries.
        if (rc != PUNYCODE_BIG_OUTPUT)
            break;
    }
    return label;   // cannot be encoded (overflow): leave it, validation reports it
}
} // namespace

QString toAsciiForm(const QString &name)
{
    // The lower-casing depends on QLocale's default locale.
    const QString lower = QLocale().toLower(name);
    QStringList labels = lower.split(u'.');
    for (QString &l : labels) {
        // These mappings run before encoding, so a label such as "straße" becomes plain ASCII
        // "strasse" and needs no Punycode.
        l.replace(QChar(0x00DF), QStringLiteral("ss"));
        l.replace(QChar(0x03C2), QChar(0x03C3));
        l.remove(QChar(0x200C));
        l.remove(QChar(0x200D));
        l = encodeLabel(l);
    }
    return labels.join(u'.');
}
