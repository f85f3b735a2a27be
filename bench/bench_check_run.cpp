// A Check All run over 10,000 names against a local WHOIS server (delay 0), against the
// floor of a bare blocking loop of connect, send, read-until-close on QTcpSocket in the
// same process. Both report the longest event-loop stall seen by a 1 ms timer.
#include "LocalWhoisServer.h"

#include "app/DomainList.h"
#include "check/CheckRun.h"
#include "check/DomainChecker.h"
#include "check/StderrPrompts.h"
#include "servers/ServerRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// QUORVANE_BENCH_NAMES overrides the count (for a quick look).
const int kNames = qEnvironmentVariableIsSet("QUORVANE_BENCH_NAMES") ? qEnvironmentVariableIntValue("QUORVANE_BENCH_NAMES") : 10000;

QString nameAt(int i)
{
    // Odd indices give free names and even ones taken names, with the number padded to five
    // digits: 7 gives free00007.test and 8 gives taken00008.test.
    return QStringLiteral("%1%2.test").arg(i % 2 ? QStringLiteral("free") : QStringLiteral("taken")).arg(i, 5, 10, QChar(u'0'));
}

// Records the largest gap between the ticks of a 1 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        // Each tick measures the time since the previous tick and keeps the largest.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_max = std::max(m_max, m_clock.restart());
        });
    }
    void start()
    {
        m_max = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop()
    {
        QCoreApplication::processEvents();   // a loop that blocked shows its gap now
        m_timer.stop();
        // A loop that blocked to the end may leave no tick after it, so the time since the last
        // tick also counts. For the blocking benchmark this makes the whole loop one stall.
        return std::max(m_max, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_max = 0;
};


void BM_CheckAllRun(benchmark::State &state)
{
    benchsupport::LocalWhoisServer server;
    ServerRegistry registry;
    registry.setEntries({{QStringLiteral("TEST"), QStringLiteral("127.0.0.1"), QStringLiteral("No match for")}});
    const QStringList troubled;
    StderrPrompts prompts([](const QString &) {});
    qint64 stall = 0;
    qint64 unanswered = 0;
    for (auto _ : state) {
        // Building the list, the checker and the run is kept out of the timing.
        state.PauseTiming();
        DomainList list;
        list.reserve(kNames);
        for (int i = 0; i < kNames; ++i)
            list.DomainEkle(nameAt(i));
        DomainChecker checker({list, registry, troubled, prompts, [] { return ProxySettings{}; }, [] { return false; }});
        checker.setPort(server.port());
        CheckRun run({list, checker, prompts, [] { return qint64(0); }, [] { return false; }, [] { return false; },
                      [](qsizetype) { return false; }});
        QEventLoop loop;
        // runFinished ends loop.exec(), so the timed span runs from ToolButton1Click to the end of
        // the run.
        QObject::connect(&run, &CheckRun::runFinished, &loop, &QEventLoop::quit);
        StallMeter meter;
        state.ResumeTiming();

        meter.start();
        run.ToolButton1Click();
        loop.exec();
        stall = std::max(stall, meter.stop());

        state.PauseTiming();
        // Counts entries left neither Available nor NotAvailable. The count is summed over
        // iterations, and zero means every name got one of the two.
        for (const TMyRecord &e : list.items())
            unanswered += (e.FStatus == Status::Available || e.FStatus == Status::NotAvailable) ? 0 : 1;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNames);
    // kIsRate divides the name count by the elapsed real time, which gives names per second.
    state.counters["names/s"] = benchmark::Counter(double(state.iterations() * kNames), benchmark::Counter::kIsRate);
    state.counters["max_stall_ms"] = double(stall);
    state.counters["unanswered"] = double(unanswered);
}
// Real time is used because the server works on its own thread and the run works through the event
// loop.
BENCHMARK(BM_CheckAllRun)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareBlockingLoop(benchmark::State &state)
{
    benchsupport::LocalWhoisServer server;
    qint64 stall = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        StallMeter meter;
        meter.start();
        for (int i = 0; i < kNames; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, server.port());
            // A name whose connection takes more than 5 s is skipped.
            if (!s.waitForConnected(5000))
                continue;
            s.write(nameAt(i).toLatin1() + "\r\n");
            s.waitForBytesWritten(5000);
            // Reads until the server closes or 5 s pass with no data; the readAll after the loop
            // picks up bytes that arrived with the close.
            while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
                bytes += s.readAll().size();
            bytes += s.readAll().size();
        }
        stall = std::max(stall, meter.stop());
    }
    state.SetItemsProcessed(state.iterations() * kNames);
    state.counters["names/s"] = benchmark::Counter(double(state.iterations() * kNames), benchmark::Counter::kIsRate);
    state.counters["max_stall_ms"] = double(stall);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BareBlockingLoop)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before any benchmark runs, since both use sockets, timers
    // and an event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
