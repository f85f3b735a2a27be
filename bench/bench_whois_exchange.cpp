// WHOIS exchanges against a scripted server in the same process, one after another:
// through WhoisExchange, and the floor: a bare event-driven QTcpSocket doing the same
// connect / send / read-until-close.
#include "platform/WhoisExchange.h"
#include "support/ScriptedWhoisServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <benchmark/benchmark.h>

namespace {

constexpr int kQueries = 10000;

QByteArray typicalAnswer()
{
    // Shaped like a registered reply: a header, then notice lines until it is at least 2000 bytes.
    QByteArray a;
    a += "   Domain Name: EXAMPLE.COM\r\n   Registry Domain ID: 2336799_DOMAIN_COM-VRSN\r\n";
    a += "   Registry Expiry Date: 2031-08-13T04:00:00Z\r\n";
    while (a.size() < 2000)
        a += "NOTICE: The expiration date displayed in this record is the date the registrar's sponsorship ends.\r\n";
    return a;
}

void BM_WhoisExchange(benchmark::State &state)
{
    testsupport::ScriptedWhoisServer server;
    server.setRecording(false);
    server.setDefault(testsupport::ScriptedWhoisServer::answer(typicalAnswer()));
    WhoisExchange ex;
    QEventLoop loop;
    qint64 bytes = 0;
    int errors = 0;
    // Each finished signal adds the answer's length in QChars, counts a non-empty error and quits
    // the loop, so the next iteration can start.
    QObject::connect(&ex, &WhoisExchange::finished, &loop, [&](const QString &answer, const QString &error) {
        bytes += answer.size();
        errors += error.isEmpty() ? 0 : 1;
        loop.quit();
    });
    for (auto _ : state) {
        // The one exchange object is reused, and each query waits in loop.exec() for finished
        // before the next one starts.
        ex.start(server.host(), server.port(), QStringLiteral("example.com"), ProxySettings{});
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
    state.counters["errors"] = errors;
}
BENCHMARK(BM_WhoisExchange)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);

void BM_BareSocketFloor(benchmark::State &state)
{
    testsupport::ScriptedWhoisServer server;
    server.setRecording(false);
    server.setDefault(testsupport::ScriptedWhoisServer::answer(typicalAnswer()));
    QEventLoop loop;
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new socket in each iteration, destroyed when the iteration ends.
        QTcpSocket socket;
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write("example.com\r\n"); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        // The server closing the connection ends the iteration.
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
            // RemoteHostClosedError is the normal end of an answer and is left to disconnected;
            // any other error ends the iteration at once.
            if (e != QAbstractSocket::RemoteHostClosedError)
                loop.quit();
        });
        socket.connectToHost(server.host(), server.port());
        loop.exec();
        bytes += answer.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BareSocketFloor)->Iterations(kQueries)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist for the event loops and sockets the benchmarks use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
