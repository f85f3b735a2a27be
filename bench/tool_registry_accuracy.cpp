// registry_accuracy [REGISTRY_DIR] [ANSWERS_DIR]: how many recorded WHOIS answers
// the registry classifies right, and the misses.
#include "check/RegistryAccuracy.h"
#include "servers/ServerRegistry.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString registryDir = args.size() > 1 ? args[1] : QStringLiteral(QUORVANE_SOURCE_DIR "/data");
    const QString answersDir =
        args.size() > 2 ? args[2] : QStringLiteral(QUORVANE_SOURCE_DIR "/../shared/data/whois-answers");
    QTextStream out(stdout);

    ServerRegistry registry;
    registry.setFolders(registryDir, registryDir);
    const QString err = registry.load();
    if (!err.isEmpty()) {
        out << "Registry: " << err << Qt::endl;
        return 2;
    }
    const auto rep = accuracy::measure(registry, answersDir);
    if (!rep.error.isEmpty()) {
        out << "Answers: " << rep.error << Qt::endl;
        return 2;
    }
    auto expected = [](const accuracy::Miss &m) {
        return m.answer.available ? QStringLiteral("AVAILABLE") : QStringLiteral("Not Available");
    };
    out << "Misses (file, expected, got, server):\n";
    for (const auto &m : rep.port43.misses)
        out << "  " << m.answer.path << '\t' << expected(m) << '\t' << statusText(m.got) << '\t'
            << (m.tld.isEmpty() ? QStringLiteral("(no entry)") : m.server) << '\n';
    out << "Registry entries: " << registry.size() << '\n';
    out << QStringLiteral("Answers for TLDs with a WHOIS server: %1 of %2 right (%3%)\n")
               .arg(rep.port43.right)
               .arg(rep.port43.total)
               .arg(rep.port43.percent(), 0, 'f', 2);
    out << QStringLiteral("Registered answers with a recorded expiry whose date the check finds: %1 of %2\n")
               .arg(rep.expiryFound)
               .arg(rep.expiryTotal);
    out << QStringLiteral("Answers for TLDs without a WHOIS server (\"Unknown TLD\"): %1\n").arg(rep.withoutServer.total);
    return 0;
}
