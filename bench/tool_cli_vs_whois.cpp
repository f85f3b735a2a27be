// cli_vs_whois [COUNT]: "quorvane-cli check" over COUNT names (10,000 by default)
// against a local WHOIS server, vs running the system's whois client once per name
// ("whois -h 127.0.0.1 -p PORT name"). Prints the figures; asserts nothing.
#include "LocalWhoisServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void report(const char *what, int names, qint64 ms)
{
    std::printf("%-34s %6d names  %8lld ms  %9.1f names/s  %7.3f ms/name\n", what, names,
                static_cast<long long>(ms), ms > 0 ? names * 1000.0 / double(ms) : 0.0,
                names > 0 ? double(ms) / names : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const QString cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvane-cli"));
    if (!QFile::exists(cli)) {
        std::fprintf(stderr, "build quorvane-cli first (%s)\n", qPrintable(cli));
        return 2;
    }

    benchsupport::LocalWhoisServer server;
    const QString port = QString::number(server.port());
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("tlds.txt")), "TEST\r\n");
    writeFile(dir.filePath(QStringLiteral("servers.txt")), "127.0.0.1\r\n");
    writeFile(dir.filePath(QStringLiteral("notfound.txt")), "No match for\r\n");
    QByteArray names;
    QStringList nameList;
    for (int i = 0; i < count; ++i) {
        const QString n = QStringLiteral("%1%2.test").arg(i % 2 ? QStringLiteral("free") : QStringLiteral("taken")).arg(i);
        nameList << n;
        names += n.toLatin1() + "\r\n";
    }
    writeFile(dir.filePath(QStringLiteral("names.txt")), names);

    // quorvane-cli: one process for the whole list.
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(cli, {QStringLiteral("check"), dir.filePath(QStringLiteral("names.txt")), QStringLiteral("--registry"),
                  dir.path(), QStringLiteral("--port"), port, QStringLiteral("--delay"), QStringLiteral("0"),
                  QStringLiteral("-q"), QStringLiteral("-o"), dir.filePath(QStringLiteral("out.csv"))});
    p.waitForFinished(-1);
    const qint64 cliMs = clock.elapsed();
    QFile out(dir.filePath(QStringLiteral("out.csv")));
    int rows = 0, available = 0;
    if (out.open(QIODevice::ReadOnly))
        while (!out.atEnd()) {
            const QByteArray line = out.readLine();
            ++rows;
            available += line.contains(",AVAILABLE,") ? 1 : 0;
        }
    std::printf("quorvane-cli exit %d, %d rows written (header included), %d AVAILABLE\n", p.exitCode(), rows, available);
    report("quorvane-cli check", count, cliMs);

    // The system's whois client, once per name.
    const QString whois = QStandardPaths::findExecutable(QStringLiteral("whois"));
    if (whois.isEmpty()) {
        std::printf("whois client not installed: skipped\n");
        return 0;
    }
    int failures = 0;
    clock.restart();
    for (const QString &n : std::as_const(nameList)) {
        QProcess w;
        w.start(whois, {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), port, n});
        if (!w.waitForFinished(10000) || w.exitCode() != 0 || w.readAllStandardOutput().isEmpty())
            ++failures;
    }
    const qint64 whoisMs = clock.elapsed();
    std::printf("whois: %d of %d runs failed or printed nothing\n", failures, count);
    report("whois -h 127.0.0.1 -p PORT, per name", count, whoisMs);
    std::printf("server answered %d queries in all\n", server.served());
    return 0;
}
