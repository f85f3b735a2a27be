#pragma once
// How a WHOIS answer becomes a status: the pure rules of one check.
#include "app/DomainList.h"
#include <QByteArray>
#include <QString>

namespace classify {

// Removes every character up to U+0020 at both ends.
QString trimControls(const QString &s);
// Lower-cases the letters A to Z only.
QString lowerAscii(const QString &s);
// Answer bytes as the WHOIS exchange decodes them: below 0x80 as ASCII, any other as U+FFFD.
QString decodeAnswerBytes(const QByteArray &bytes);

// ExpiryDateBul: the text after the first occurrence of aranan in satir, trimmed;
// cut to its first 10 characters when its first "t" stands at position 11.
QString ExpiryDateBul(const QString &satir, const QString &aranan);

struct ScannedAnswer {
    QString joined;   // " " + line for every line of the lower-cased answer
    QString expiry;   // existingExpiry when not empty, else the first date found
};
// Lower-cases the answer, splits it into lines and builds the joined answer; the
// expiry comes from "expiry date:" then "expires:" on each line, unless one is known.
ScannedAnswer scanAnswer(const QString &answer, const QString &existingExpiry);

struct Verdict {
    Status status;
    bool countChange;   // whether CountStatusChange applies
};
// The classification table. availability: the registry's string as stored;
// joined: the joined answer; troubled: IsTroubledTLD of the query name's TLD.
Verdict classifyAnswer(const QString &availability, const QString &joined, bool troubled);

} // namespace classify
