#pragma once
// Rules that turn typed, pasted or cut-out text into domain names, and decide
// whether a name is acceptable.
#include <QString>

namespace namerules {
// Longest first label (the part before the first ".").
inline constexpr int kMaxNameLength = 61;
}

// DomainTemizle: the bare domain name in a typed or pasted text.
QString DomainTemizle(const QString &str);
// DomainfromURL: the registrable name at the end of a web address's host, or "".
QString DomainfromURL(const QString &address);
// The host of a web address in its own letter case ("" when there is none).
QString urlHost(const QString &address);
// ValidateDomainName: "" when valid, else CR + message for each fault found.
QString ValidateDomainName(const QString &name);
// The "Add" button's rule for typed text: trimmed, ".com" added when it holds no
// ".", cleaned by DomainTemizle; errors are those of its ASCII form ("" when valid).
struct TypedName {
    QString text;
    QString errors;
};
TypedName cleanTypedName(const QString &typed);
// GetDomainTLD: from the first "." on, the "." included; "" without a ".".
QString GetDomainTLD(const QString &domainname);
// GetDomainWithoutTLD: before the first "."; "" without a ".".
QString GetDomainWithoutTLD(const QString &domainname);
