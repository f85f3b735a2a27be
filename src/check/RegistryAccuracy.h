#pragma once
// Measures a server registry against recorded WHOIS answers: each answer is
// decoded as the WHOIS exchange decodes it, the first matching registry entry is
// taken as the check takes it, and the answer is classified by that entry's
// availability string. A free name must come out "AVAILABLE", a registered one
// "Not Available".
#include "app/DomainList.h"

#include <QString>
#include <vector>

class ServerRegistry;

namespace accuracy {

struct RecordedAnswer {
    QString path;         // relative to the answers folder
    QString tld;          // the suffix the answer was recorded for (co.uk, com)
    QString name;         // the name asked for (derived from the file name when it shows it)
    QString expiresOn;    // the recorded expiry (ISO 8601), empty when none
    bool available = false;
};

struct Miss {
    RecordedAnswer answer;
    Status got = Status::NotChecked;
    QString server;   // the matched entry's server; empty when none
    QString tld;      // the matched entry's TLD; empty when no entry matched
};

struct Figures {
    int total = 0;
    int right = 0;
    std::vector<Miss> misses;
    double percent() const { return total ? 100.0 * right / total : 0.0; }
};

struct Report {
    // Answers whose TLD has an entry with a WHOIS server (or no entry at all).
    Figures port43;
    // Answers whose matched entry has no server: the check says "Unknown TLD" there.
    Figures withoutServer;
    // Registered answers with a recorded expiry, and how many of them yield that date.
    int expiryTotal = 0;
    int expiryFound = 0;
    QString error;   // the index could not be read
};

// Reads index.tsv of the answers folder (columns set, host_hint, tld, file,
// expected, expires_on, path; a header line).
std::vector<RecordedAnswer> readIndex(const QString &answersDir, QString *error);

// The status the check would give this recorded answer with this registry.
Status statusFor(const ServerRegistry &registry, const RecordedAnswer &answer, const QString &answersDir,
                 qsizetype *entry = nullptr, QString *expiry = nullptr);

Report measure(const ServerRegistry &registry, const QString &answersDir);

} // namespace accuracy
