/*
 * Checks a server registry against recorded WHOIS answers and counts how often it gets them right.
 * measure() drives the run. readIndex() turns the index rows into RecordedAnswer values. For each
 * answer, statusFor() finds the registry entry the check would pick, scans the stored answer bytes
 * and classifies them with that entry's availability string. It also returns the matched entry
 * index and the scanned expiry, so measure() can file each result under entries with or without a
 * server and tally expiry dates separately.
 */
#include "check/RegistryAccuracy.h"
#include "check/Classify.h"
#include "platform/TextFile.h"
#include "servers/ServerRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace accuracy {

namespace {

// The name asked for, when the file name shows it ("google.co.zm.txt",
// "au_google.com.au", "at_rerail.at.pre"); otherwise a made-up name under the TLD.
QString nameFor(const QString &file, const QString &tld)
{
    // The name is lower-cased so it matches the lower-cased TLD. For example,
    // "dir/Com_Example.com.TXT" with tld "com" gives "com_example.com.txt", then
    // "com_example.com", then "example.com", which ends in ".com" and is returned.
    QString base = QFileInfo(file).fileName().toLower();
    for (const QLatin1String suffix : {QLatin1String(".txt"), QLatin1String(".pre")})
        if (base.endsWith(suffix))
            base.chop(suffix.size());
    const QString prefix = tld + u'_';
    if (base.startsWith(prefix))
        base.remove(0, prefix.size());
    // The size test needs at least one character before ".tld", so a bare ".com" falls through to
    // the made-up name.
    if (base.endsWith(u'.' + tld) && base.size() > tld.size() + 1)
        return base;
    return QStringLiteral("quorvane-probe.") + tld;
}

} // namespace

// If the index cannot be read, *error gets the reason and an empty list is returned. Rows that are
// short or malformed are skipped without any report.
std::vector<RecordedAnswer> readIndex(const QString &answersDir, QString *error)
{
    std::vector<RecordedAnswer> out;
    const auto r = textfile::readLines(QDir(answersDir).filePath(QStringLiteral("index.tsv")),
                                       textfile::Decoding::Utf8ThenBomThenAnsi);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return out;
    }
    // Starts at 1 to skip the header line.
    for (qsizetype i = 1; i < r.lines.size(); ++i) {
        const QStringList f = r.lines[i].split(u'\t');
        // Rows with fewer than seven tab-separated fields are dropped silently.
        if (f.size() < 7)
            continue;
        RecordedAnswer a;
        a.tld = f[2].trimmed().toLower();
        // Only the exact text "available" marks a free name; any other value counts as registered.
        a.available = f[4].trimmed() == QLatin1String("available");
        a.expiresOn = f[5].trimmed();
        a.path = f[6].trimmed();
        // The TLD is lower-cased first because nameFor() compares it against a lower-cased file
        // name.
        a.name = nameFor(f[3].trimmed(), a.tld);
        out.push_back(a);
    }
    return out;
}

// *entry receives the matched index even when it is negative. An entry with an empty server gives
// UnknownTLD without the answer file being opened, so *expiry stays untouched in that case.
Status statusFor(const ServerRegistry &registry, const RecordedAnswer &answer, const QString &answersDir,
                 qsizetype *entry, QString *expiry)
{
    const qsizetype i = registry.firstMatch(answer.name);
    if (entry)
        *entry = i;
    if (i < 0 || registry.at(i).server.isEmpty())
        return Status::UnknownTLD;
    // A missing or unreadable file leaves bytes empty, and the empty answer is still scanned and
    // classified.
    QFile f(QDir(answersDir).filePath(answer.path));
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    const auto scanned = classify::scanAnswer(classify::decodeAnswerBytes(bytes), {});
    if (expiry)
        *expiry = scanned.expiry;
    return classify::classifyAnswer(registry.at(i).availability, scanned.joined, false).status;
}

Report measure(const ServerRegistry &registry, const QString &answersDir)
{
    Report rep;
    const auto answers = readIndex(answersDir, &rep.error);
    for (const auto &a : answers) {
        qsizetype i = -1;
        QString expiry;
        const Status got = statusFor(registry, a, answersDir, &i, &expiry);
        // Expiry is counted for registered answers that have a recorded date, unless the matched
        // entry has no server. If no entry matched at all, statusFor() returned early and expiry
        // is empty, so the answer counts toward expiryTotal but never toward expiryFound.
        if (!a.available && !a.expiresOn.isEmpty() && !(i >= 0 && registry.at(i).server.isEmpty())) {
            ++rep.expiryTotal;
            // The check keeps the date as the answer writes it, lower-cased.
            if (expiry.startsWith(classify::lowerAscii(a.expiresOn.left(10))))
                ++rep.expiryFound;
        }
        // Answers with no matching entry (i < 0) are counted under port43, not withoutServer.
        const bool noServer = i >= 0 && registry.at(i).server.isEmpty();
        Figures &fig = noServer ? rep.withoutServer : rep.port43;
        ++fig.total;
        // A result is right only when it is Available for a free name or NotAvailable for a
        // registered one. UnknownTLD and any other status count as a miss.
        if (got == (a.available ? Status::Available : Status::NotAvailable)) {
            ++fig.right;
        } else {
            Miss m;
            m.answer = a;
            m.got = got;
            // When no entry matched, server and tld stay empty in the miss.
            if (i >= 0) {
                m.server = registry.at(i).server;
                m.tld = registry.at(i).tld;
            }
            fig.misses.push_back(m);
        }
    }
    return rep;
}

} // namespace accuracy
