/*
 * Implements the shared test helpers: temporary program and per-user folders, whole-file writes
 * and reads, copying the shipped registry data, an event-loop wait, and finding the recorded WHOIS
 * answers.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace testsupport {

TempFolders::TempFolders()
{
    QDir d(root.path());
    d.mkpath(QStringLiteral("program"));
    d.mkpath(QStringLiteral("appdata"));
    programDir = d.filePath(QStringLiteral("program"));
    appDataBase = d.filePath(QStringLiteral("appdata"));
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A failed open is a non-fatal test failure; the path is still returned.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void copyShippedRegistry(const QString &dir)
{
    for (const char *name : {"tlds.txt", "servers.txt", "notfound.txt"}) {
        const QString src = QStringLiteral(QUORVANE_SOURCE_DIR "/data/") + QLatin1String(name);
        const QString dst = QDir(dir).filePath(QLatin1String(name));
        // QFile::copy does not overwrite, so any old copy is removed first.
        QFile::remove(dst);
        EXPECT_TRUE(QFile::copy(src, dst)) << src.toStdString();
    }
}

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    return QTest::qWaitFor(pred, timeoutMs);
}

QString whoisAnswersDir()
{
    const QString d = QStringLiteral(QUORVANE_SOURCE_DIR "/../shared/data/whois-answers");
    // The folder counts only if it holds index.tsv; the path is returned with its ".." segment
    // resolved.
    if (QFileInfo::exists(d + QStringLiteral("/index.tsv")))
        return QDir::cleanPath(d);
    return {};
}

} // namespace testsupport
