// Registry CSV figures: loading and saving a file of 100,000 lines.
#include "servers/RegistryCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Entry i gets code T<i>, host whois.nic.t<i> and a no-match text containing i, so every line
// differs.
std::vector<RegistryEntry> entries(int n)
{
    std::vector<RegistryEntry> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back({QStringLiteral("T%1").arg(i), QStringLiteral("whois.nic.t%1").arg(i),
                       QStringLiteral("No match for \"%1\"; status: free").arg(i)});
    return out;
}

void BM_LoadCsv(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    // The file is written once before the loop, so only reading is timed. The directory is removed
    // when the function returns.
    registrycsv::writeFile(path, entries(static_cast<int>(state.range(0))), u',');
    for (auto _ : state) {
        auto r = registrycsv::readFile(path, u',');
        benchmark::DoNotOptimize(r.entries.data());
        if (!r.ok)
            state.SkipWithError("load failed");
    }
    // Items are entries, so the rate is entries per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SaveCsv(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    // The entries are built before the loop; each iteration rewrites the same path.
    const auto list = entries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!registrycsv::writeFile(path, list, u','))
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportHtml(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.html"));
    const auto list = entries(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!registrycsv::writeFile(path, list, u','))
            state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportHtml)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN supplies main, and no Qt application object is created.
BENCHMARK_MAIN();
