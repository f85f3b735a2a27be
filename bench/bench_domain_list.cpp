// Appending a million names, the memory they take, and the main window over them.
#include "app/DomainList.h"
#include "app/DomainListModel.h"
#include "app/MainWindow.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {
constexpr int kNames = 1000000;

std::vector<QString> makeNames()
{
    std::vector<QString> names;
    names.reserve(kNames);
    for (int i = 0; i < kNames; ++i)
        names.push_back(QStringLiteral("n%1.com").arg(i, 10, 10, QLatin1Char('0')));   // 15 characters
    return names;
}

const std::vector<QString> &names()
{
    // Built once on first use and shared by every benchmark, so making the names is never timed.
    static const std::vector<QString> n = makeNames();
    return n;
}

long residentKiB()
{
    // If /proc/self/status can't be opened, or has no VmRSS line, the result is -1.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void BM_VectorPushFloor(benchmark::State &state)
{
    for (auto _ : state) {
        std::vector<QString> v;
        // Floor: the same million copies go into a plain vector, with no list logic.
        for (const QString &n : names())
            v.push_back(n);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_VectorPushFloor)->Unit(benchmark::kMillisecond);

void BM_DomainEkleMillion(benchmark::State &state)
{
    for (auto _ : state) {
        DomainList list;
        DomainListModel model(list);
        for (const QString &n : names())
            list.DomainEkle(n);
        model.setItemCount(list.size());   // one row-count update for the batch
        benchmark::DoNotOptimize(list.items().data());
    }
}
BENCHMARK(BM_DomainEkleMillion)->Unit(benchmark::kMillisecond);

// Every prompt is answered with No, an empty string or false, and nothing is shown.
class NullPrompts : public Prompts {
public:
    void message(Icon, const QString &, const QString &) override {}
    Button ask(Icon, const QString &, const QString &, const QList<Button> &, Button) override { return Button::No; }
    QString openFileName(const QString &, const QString &, const QString &, QString *) override { return {}; }
    QStringList openFileNames(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &, QString *) override { return {}; }
    QString existingDirectory(const QString &, const QString &) override { return {}; }
    bool chooseFont(QFont &, QColor &) override { return false; }
};

void reportMemoryAndWindow()
{
    // Memory: a fresh list of a million 15-character names, names built in place.
    const long before = residentKiB();
    {
        // The list lives in its own scope so it is freed before the window part. The two readings
        // are in KiB and are divided by 1024 to give MB.
        DomainList list;
        for (int i = 0; i < kNames; ++i)
            list.DomainEkle(QStringLiteral("n%1.com").arg(i, 10, 10, QLatin1Char('0')));
        const long after = residentKiB();
        std::printf("resident memory of a 1,000,000-entry list: %.1f MB (process total %.1f MB)\n",
                    (after - before) / 1024.0, after / 1024.0);
    }

    // The main window with a million entries: open, then scroll to the last row.
    QTemporaryDir dir;
    // The program and data folders both point at a temporary directory.
    AppEnvironment env;
    env.programDir = dir.path();
    env.appDataBase = dir.path();
    NullPrompts prompts;
    TAppForm w(env, prompts);
    for (const QString &n : names())
        w.DomainEkle(n);
    QElapsedTimer t;
    t.start();
    // Timed from the row-count update through showing the window and processing its events.
    w.setItemCount(w.domains().size());
    w.show();
    QApplication::processEvents();
    const qint64 opened = t.elapsed();
    t.restart();
    w.listView()->scrollToBottom();
    QApplication::processEvents();
    const qint64 scrolled = t.elapsed();
    t.restart();
    // Fifty jumps to maximum*i/50 for i from 0 to 49. repaint() paints at once, so the drawing for
    // each jump falls inside the time.
    for (int i = 0; i < 50; ++i) {
        w.listView()->verticalScrollBar()->setValue(w.listView()->verticalScrollBar()->maximum() * i / 50);
        w.listView()->viewport()->repaint();
    }
    std::printf("main window with 1,000,000 rows: shown in %lld ms, scrolled to the last row in %lld ms, "
                "50 jumps with repaint in %lld ms\n",
                static_cast<long long>(opened), static_cast<long long>(scrolled),
                static_cast<long long>(t.elapsed()));
}
} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already set, so the window can be made without a
    // display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The memory figure is taken before names() is first called, so the shared million names are
    // not counted in it.
    reportMemoryAndWindow();
    // Makes sure the shared names exist before the benchmarks time anything.
    names();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
