/*
 * Reads the three reference files from the data folder and answers lookups against their lines as
 * read. read calls readReferenceList once per file. IsTroubledTLD and GetPrice then search those
 * lists without trimming or case folding.
 */
#include "tools/ReferenceLists.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

QStringList readReferenceList(const QString &path)
{
    // Checking first turns a missing file into an empty list without calling the reader. A read
    // error also gives an empty list, so callers cannot tell the two cases apart.
    if (!QFileInfo::exists(path))
        return {};
    const auto r = textfile::readLines(path, textfile::Decoding::Utf8ThenBomThenAnsi);
    return r.ok ? r.lines : QStringList();
}

ReferenceLists ReferenceLists::read(const QString &dataFolder)
{
    const QDir d(dataFolder);
    ReferenceLists r;
    r.prices = readReferenceList(d.filePath(QStringLiteral("prices.csv")));
    r.myDomainNames = readReferenceList(d.filePath(QStringLiteral("mydomainnames.csv")));
    r.troubledTlds = readReferenceList(d.filePath(QStringLiteral("troubled-tlds.txt")));
    return r;
}

bool IsTroubledTLD(const QStringList &troubledTlds, const QString &tld)
{
    return troubledTlds.contains(tld, Qt::CaseSensitive);
}

QString GetPrice(const QStringList &prices, const QString &tld, int whichone)
{
    // The comma is part of the key, so "co" does not match a "com,..." line.
    const QString key = tld + u',';
    for (const QString &line : prices) {
        if (!line.startsWith(key, Qt::CaseSensitive))
            continue;
        // Only the first line with the key counts, and it is split on every comma. With
        // "com,9.99,12.50", whichone 1 gives "9.99" and 2 gives "12.50". Any other whichone, or a
        // line with too few pieces, gives an empty string.
        const QStringList pieces = line.split(u',');
        if (whichone == 1 && pieces.size() >= 2)
            return pieces[1];
        if (whichone == 2 && pieces.size() >= 3)
            return pieces[2];
        return {};
    }
    return {};
}
