/*
 * Turns typed or pasted text and web addresses into bare domain names and checks whether a name is
 * acceptable. urlHost cuts the host out of an address in its written letter case, and
 * DomainfromURL keeps the trailing name of that host. DomainTemizle adds a scheme when none is
 * given, tries DomainfromURL, and otherwise strips the text by hand. cleanTypedName chains
 * trimming, a ".com" default, DomainTemizle, and ValidateDomainName on the ASCII form.
 */
#include "app/NameRules.h"

#include "platform/AsciiForm.h"
#include "platform/TextTrim.h"

#include <QRegularExpression>

QString urlHost(const QString &address)
{
    // Qt's URL parser lower-cases the host; the name must keep the letters as written.
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    // A scheme marker at position 0, or none at all, gives no host.
    if (scheme <= 0)
        return {};
    QString rest = address.mid(scheme + 3);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'/' || c == u'?' || c == u'#' || c == u'\\') {
            rest.truncate(i);
            break;
        }
    }
    // The last "@" is used, so an "@" inside the user part does not cut the host early; the
    // example becomes "Example.COM:8080", then "Example.COM" after the port is cut.
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0)
        rest = rest.mid(at + 1);
    // A bracketed host such as "[::1]:80" yields "::1"; an unclosed bracket yields "".
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        return close < 0 ? QString() : rest.mid(1, close - 1);
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0)
        rest.truncate(colon);
    return rest;
}

QString DomainfromURL(const QString &address)
{
    static const QRegularExpression re(QStringLiteral("([a-z0-9][a-z0-9\\-]{1,63}\\.[a-z\\.]{2,6})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString host = urlHost(address);
    if (host.isEmpty())
        return {};
    const auto m = re.match(host);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString DomainTemizle(const QString &str)
{
    QString s = str;
    const QString lower = s.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
        s.prepend(QLatin1String("http://"));
    const QString r = DomainfromURL(s);
    if (!r.isEmpty())
        return r;
    // Fallback for hosts the pattern rejects, e.g. "a.b": the first label is too short and the
    // ending too short, so the scheme is stripped and "a.b" is returned as is.
    if (s.toLower().startsWith(QLatin1String("http://")))
        s.remove(0, 7);
    if (s.toLower().startsWith(QLatin1String("https://")))
        s.remove(0, 8);
    const qsizetype slash = s.indexOf(u'/');
    if (slash >= 0)
        s.truncate(slash);
    if (s.toLower().startsWith(QLatin1String("www.")) && s.count(u'.') > 1)
        s.remove(0, 4);
    return s;
}

QString ValidateDomainName(const QString &name)
{
    const QChar cr(u'\r');
    // Structural faults return at once with a single message, while faults in the first label
    // below are gathered into one string.
    if (!name.contains(u'.'))
        return cr + QStringLiteral("Domain name does not include dot.");
    if (name.startsWith(u'.'))
        return cr + QStringLiteral("Domain name starts with dot.");
    if (name.startsWith(u'-'))
        return cr + QStringLiteral("Domain name starts with hyphen.");
    const QString first = name.left(name.indexOf(u'.'));
    const QString ext = name.mid(name.lastIndexOf(u'.') + 1);
    if (ext.isEmpty())
        return cr + QStringLiteral("Domain name has no extension.");
    QString err;
    if (first.size() > namerules::kMaxNameLength)
        err += cr + QStringLiteral("Domain name is too long.");
    for (QChar c : first) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || u == u'-' || u == u'.';
        if (!ok)
            err += cr + QStringLiteral("Domain name includes invalid ansicharacter '") + c + u'\'';
    }
    return err;
}

QString GetDomainTLD(const QString &domainname)
{
    const qsizetype dot = domainname.indexOf(u'.');
    // "example.co.uk" gives ".co.uk" here and "example" from GetDomainWithoutTLD.
    return dot < 0 ? QString() : domainname.mid(dot);
}

QString GetDomainWithoutTLD(const QString &domainname)
{
    const qsizetype dot = domainname.indexOf(u'.');
    return dot < 0 ? QString() : domainname.left(dot);
}

TypedName cleanTypedName(const QString &typed)
{
    QString text = trimControls(typed).toString();
    // "  example " becomes "example.com" before it is cleaned.
    if (!text.contains(u'.'))
        text += QStringLiteral(".com");
    TypedName t;
    t.text = DomainTemizle(text);
    // The errors are checked on the ASCII form, while the text keeps the cleaned form as typed.
    t.errors = ValidateDomainName(toAsciiForm(t.text));
    return t;
}
