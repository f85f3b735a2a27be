/*
 * Holds the pure rules that turn one WHOIS answer into a status. scanAnswer lower-cases the
 * answer, splits it into lines and joins them, each with a leading space, while taking the first
 * expiry date it finds. classifyAnswer compares that joined text with the registry's availability
 * string and the rate-limit texts, and returns a status together with whether the change is
 * counted.
 */
#include "check/Classify.h"
#include "platform/TextTrim.h"
#include "platform/WhoisExchange.h"

namespace classify {

namespace {
const QString &limitText1()
{
    static const QString s = QStringLiteral("whois limit exceeded");
    return s;
}
const QString &limitText2()
{
    static const QString s = QStringLiteral("number of allowed queries exceeded.");
    return s;
}

QStringView trimmedView(QStringView s) { return ::trimControls(s); }

QString expiryIn(QStringView satir, QStringView aranan)
{
    const qsizetype at = satir.indexOf(aranan);
    if (at < 0)
        return {};
    QStringView rest = trimmedView(satir.mid(at + aranan.size()));
    // An ISO 8601 stamp ("2031-05-17t04:00:00z") keeps only its date.
    if (!rest.isEmpty() && rest.indexOf(u't') == 10)
        rest = trimmedView(rest.left(10));
    return rest.toString();
}
} // namespace

QString trimControls(const QString &s)
{
    const QStringView v = trimmedView(s);
    // When nothing was trimmed, the original string is returned as is instead of a copy.
    if (v.size() == s.size())
        return s;
    return v.toString();
}

QString lowerAscii(const QString &s)
{
    QString out = s;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= u'A' && c <= u'Z')
            out[i] = QChar(char16_t(c + 32));
    }
    return out;
}

QString decodeAnswerBytes(const QByteArray &bytes)
{
    return WhoisExchange::decodeAnswer(bytes);
}

QString ExpiryDateBul(const QString &satir, const QString &aranan)
{
    return expiryIn(satir, aranan);
}

ScannedAnswer scanAnswer(const QString &answer, const QString &existingExpiry)
{
    ScannedAnswer r;
    r.expiry = existingExpiry;
    // The answer is lower-cased first, so the lower-case keys here and in classifyAnswer match any
    // letter case.
    const QString text = lowerAscii(answer);
    const qsizetype n = text.size();
    r.joined.reserve(n + 1);
    static const QString expiryDate = QStringLiteral("expiry date:");
    static const QString expires = QStringLiteral("expires:");

    auto takeLine = [&](QStringView line) {
        // The first date found wins, and a known expiry is never replaced.
        if (r.expiry.isEmpty())
            r.expiry = expiryIn(line, expiryDate);
        if (r.expiry.isEmpty())
            r.expiry = expiryIn(line, expires);
        r.joined.append(u' ');
        r.joined.append(line);
    };

    const QStringView all(text);
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = all[i].unicode();
        if (c == u'\r' || c == u'\n') {
            takeLine(all.mid(start, i - start));
            // CR LF counts as one break, while a lone CR or LF each ends a line.
            if (c == u'\r' && i + 1 < n && all[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // A final line break adds no empty line.
    if (start < n)
        takeLine(all.mid(start));
    return r;
}

Verdict classifyAnswer(const QString &availability, const QString &joined, bool troubled)
{
    const QString a = lowerAscii(availability);
    // A "!" prefix means the rest must equal the whole answer after trimming: "!no match" against
    // " no match" gives Available, and anything else gives NotAvailable.
    if (a.startsWith(u'!')) {
        if (trimmedView(QStringView(a).mid(1)) == trimmedView(joined))
            return {Status::Available, true};
        return {Status::NotAvailable, true};
    }
    // Without "!", the availability string only needs to appear somewhere in the answer.
    if (!a.isEmpty() && joined.contains(a))
        return {Status::Available, true};
    // A rate-limit answer is not counted as a status change unless the TLD is troubled, in which
    // case it needs a manual check.
    if (joined.contains(limitText1()) || joined.contains(limitText2()))
        return troubled ? Verdict{Status::CIOManually, true} : Verdict{Status::TryAgainLater, false};
    // Any other non-blank answer means the name is taken; a blank answer is a bad response, or a
    // manual check for troubled TLDs.
    if (!trimmedView(joined).isEmpty())
        return {Status::NotAvailable, true};
    if (troubled)
        return {Status::CIOManually, true};
    return {Status::BadResponse, true};
}

} // namespace classify
