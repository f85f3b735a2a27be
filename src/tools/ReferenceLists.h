#pragma once
// The user's reference lists from the data folder: prices, own domain names and
// troubled TLDs, read once at start, one entry per line exactly as stored.
#include <QString>
#include <QStringList>

struct ReferenceLists {
    QStringList prices;           // "prices.csv"
    QStringList myDomainNames;    // "mydomainnames.csv"
    QStringList troubledTlds;     // "troubled-tlds.txt"

    // Reads the three files in that order; a missing or unreadable file gives an empty list.
    static ReferenceLists read(const QString &dataFolder);
};

// One list file: UTF-8 first, then the byte-order mark, then Windows-1252.
QStringList readReferenceList(const QString &path);

// IsTroubledTLD: some line equals tld exactly (no trimming, case-sensitive).
bool IsTroubledTLD(const QStringList &troubledTlds, const QString &tld);
// GetPrice: piece 2 (whichone 1) or 3 (whichone 2) of the first line that begins with tld + ",".
QString GetPrice(const QStringList &prices, const QString &tld, int whichone);
