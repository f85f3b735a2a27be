// Domain list at scale: loading, saving, sorting and pruning a million entries,
// each beside a floor measured in the same run (the same work with nothing else).
// Peak memory of a load is measured in a child process of this program:
//   bench_list --peak-load <file>    or    bench_list --peak-split <file>
#include "app/ListEditing.h"
#include "app/ListFiles.h"
#include "app/ListSort.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {
constexpr qsizetype kEntries = 1000000;
constexpr QChar kSep = u',';

QString randomName(QRandomGenerator &rng)
{
    static const char *tlds[] = {".com", ".net", ".org", ".co.uk", ".de", ".io", ".info", ".com.tr"};
    // A name is 4 to 14 random lowercase letters, since bounded(11) gives 0 to 10, followed by one
    // of the eight endings.
    const int len = 4 + rng.bounded(11);
    QString s(len, Qt::Uninitialized);
    for (int i = 0; i < len; ++i)
        s[i] = QChar(u'a' + rng.bounded(26));
    return s + QLatin1StringView(tlds[rng.bounded(8)]);
}

// A million random names, the same in every benchmark of a run.
const QStringList &names()
{
    static const QStringList list = [] {
        // The fixed seed 42 gives the same names across runs as well.
        QRandomGenerator rng(42);
        QStringList l;
        l.reserve(kEntries);
        for (qsizetype i = 0; i < kEntries; ++i)
            l.append(randomName(rng));
        return l;
    }();
    return list;
}

void fillList(DomainList &list, const QStringList &from)
{
    list.reserve(from.size());
    for (qsizetype i = 0; i < from.size(); ++i) {
        list.DomainEkle(from[i]);
        // The status cycles through the first seven values by index, so files and sorts see a mix
        // of statuses.
        list.items().back().FStatus = static_cast<Status>(i % 7);
    }
    // Called once after the whole batch, not once per entry.
    list.ListViewYenidenSay();
}

const DomainList &bigList()
{
    // Allocated on first call and never freed, so every benchmark reads this one list for the rest
    // of the process.
    static DomainList *list = [] {
        auto *l = new DomainList;
        fillList(*l, names());
        return l;
    }();
    return *list;
}

QTemporaryDir &tempDir()
{
    // Being static, the directory and its files are removed when the program exits.
    static QTemporaryDir dir;
    return dir;
}

// The two list files of the run: one name a line, and the CSV of the big list.
QString txtFile()
{
    // The file is written on the first call only; later calls return the stored path.
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("names.txt"));
        listfiles::SaveListToFile(bigList(), p, listfiles::SaveFilter::All, kSep);
        return p;
    }();
    return path;
}

QString csvFile()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("names.csv"));
        listfiles::SaveListToFile(bigList(), p, listfiles::SaveFilter::All, kSep);
        return p;
    }();
    return path;
}

// --- load ------------------------------------------------------------------------

void BM_Load(benchmark::State &state, QString (*file)())
{
    // Getting the path before the loop keeps any file creation on the first call out of the timed
    // iterations.
    const QString path = file();
    for (auto _ : state) {
        DomainList list;
        const auto r = listfiles::LoadfromFile(list, path, kSep);
        // A load that fails, or that adds fewer than a million entries, marks the benchmark as
        // failed instead of reporting a time.
        if (!r.ok || r.added < kEntries)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(list.items().data());
    }
}

// Floor: read and split the same file into QStrings, nothing else.
void BM_ReadSplitFloor(benchmark::State &state, QString (*file)())
{
    const QString path = file();
    for (auto _ : state) {
        const auto r = textfile::readLines(path, textfile::Decoding::Utf8ThenBomThenAnsi);
        benchmark::DoNotOptimize(r.lines.constData());
    }
}

// The captured function picks which file is loaded; each benchmark gets three iterations.
BENCHMARK_CAPTURE(BM_Load, txt, txtFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadSplitFloor, txt, txtFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_Load, csv, csvFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReadSplitFloor, csv, csvFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- save ------------------------------------------------------------------------

void BM_SaveCsv(benchmark::State &state)
{
    const DomainList &list = bigList();
    const QString path = tempDir().filePath(QStringLiteral("saved.csv"));
    for (auto _ : state) {
        if (!listfiles::SaveListToFile(list, path, listfiles::SaveFilter::All, kSep).ok)
            state.SkipWithError("save failed");
    }
}

// Floor: write the same lines, already made, with nothing else.
void BM_WriteLinesFloor(benchmark::State &state)
{
    const DomainList &list = bigList();
    // The header and one line per entry are built once before the loop, so only writeLines is
    // timed.
    QStringList lines;
    lines.reserve(list.size() + 1);
    lines.append(QStringLiteral("DOMAIN,STATUS,LENGTH,EXPIRY"));
    for (const TMyRecord &e : list.items())
        lines.append(e.FDomain + kSep + statusText(e.FStatus) + kSep + QString::number(e.FLength) + kSep + e.FExpiry);
    const QString path = tempDir().filePath(QStringLiteral("floor.csv"));
    for (auto _ : state) {
        if (!textfile::writeLines(path, lines))
            state.SkipWithError("write failed");
    }
}

BENCHMARK(BM_SaveCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteLinesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- sort ------------------------------------------------------------------------

enum class Shape { Random, Sorted, Reversed, AllEqual, OrganPipeDistinct };

RecordArray shaped(Shape shape)
{
    // A copy of the big list's entries; each shape changes only the copy.
    RecordArray items = bigList().items();
    switch (shape) {
    case Shape::Random: break;
    // Sorted and Reversed come from the sort under test itself, with its last argument false and
    // true.
    case Shape::Sorted: listsort::sortByColumn(items, listsort::DomainColumn, false); break;
    case Shape::Reversed: listsort::sortByColumn(items, listsort::DomainColumn, true); break;
    case Shape::OrganPipeDistinct:
        // Ascending then descending, no two names equal: the budget escape.
        for (size_t i = 0; i < items.size(); ++i) {
            const size_t n = items.size();
            // For n = 10, i from 0 to 4 gives 0, 2, 4, 6, 8 and i from 5 to 9 gives 11, 9, 7, 5,
            // 3. The evens rise, the odds fall and no value repeats.
            const size_t k = i < n / 2 ? 2 * i : 2 * (n - i) + 1;
            items[i].FDomain = QStringLiteral("n%1.com").arg(k, 8, 10, QChar(u'0'));
        }
        break;
    case Shape::AllEqual:
        for (TMyRecord &e : items) {
            e.FDomain = QStringLiteral("same.com");
            // The length is made the same as well, so both the name key and the length key tie
            // everywhere.
            e.FLength = 4;
        }
        break;
    }
    return items;
}

void BM_SortColumn(benchmark::State &state, int column, Shape shape)
{
    const RecordArray input = shaped(shape);
    for (auto _ : state) {
        // Copying and freeing the input both happen with timing paused, so only sortByColumn is
        // measured.
        state.PauseTiming();
        RecordArray items = input;
        state.ResumeTiming();
        listsort::sortByColumn(items, column, false);
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        items.clear();
        state.ResumeTiming();
    }
}

// Floors: std::sort on the same keys alone.
void BM_StdSortNames(benchmark::State &state)
{
    std::vector<QString> input;
    for (const TMyRecord &e : bigList().items())
        input.push_back(e.FDomain);
    for (auto _ : state) {
        state.PauseTiming();
        // The untimed copy gives every iteration the same unsorted keys.
        std::vector<QString> keys = input;
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_StdSortLengths(benchmark::State &state)
{
    std::vector<qint32> input;
    for (const TMyRecord &e : bigList().items())
        input.push_back(e.FLength);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<qint32> keys = input;
        state.ResumeTiming();
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

// Floors: std::sort of the entries themselves by the same keys.
void BM_StdSortEntries(benchmark::State &state, int column)
{
    const RecordArray input = bigList().items();
    for (auto _ : state) {
        state.PauseTiming();
        RecordArray items = input;
        state.ResumeTiming();
        // LengthColumn compares lengths; any other column compares names.
        if (column == listsort::LengthColumn)
            std::sort(items.begin(), items.end(), [](const TMyRecord &a, const TMyRecord &b) { return a.FLength < b.FLength; });
        else
            std::sort(items.begin(), items.end(), [](const TMyRecord &a, const TMyRecord &b) { return a.FDomain < b.FDomain; });
        benchmark::DoNotOptimize(items.data());
        state.PauseTiming();
        items.clear();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_StdSortEntries, by_name, listsort::DomainColumn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_StdSortEntries, by_length, listsort::LengthColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_CAPTURE(BM_SortColumn, name_random, listsort::DomainColumn, Shape::Random)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortColumn, name_sorted, listsort::DomainColumn, Shape::Sorted)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortColumn, name_reversed, listsort::DomainColumn, Shape::Reversed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortColumn, name_all_equal, listsort::DomainColumn, Shape::AllEqual)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortColumn, name_organ_pipe_distinct, listsort::DomainColumn, Shape::OrganPipeDistinct)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdSortNames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortColumn, length_random, listsort::LengthColumn, Shape::Random)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SortColumn, status_random, listsort::StatusColumn, Shape::Random)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StdSortLengths)->Unit(benchmark::kMillisecond)->Iterations(3);

// Comparisons the sort makes per key, by input shape (a count, not a time).
// Organ-pipe input (ascending then descending) is quadratic in this quicksort,
// so it is counted on smaller sizes: the count per key doubles with n.
void BM_SortComparisons(benchmark::State &state)
{
    // Each shape has a size and a key function. The lambdas capture nothing, so they convert to
    // plain function pointers.
    struct Named { const char *name; qsizetype n; int (*key)(qsizetype i, qsizetype n); } shapes[] = {
        {"random_1M", kEntries, [](qsizetype i, qsizetype) { return int((i * 2654435761u) % 1000003u); }},
        {"sorted_1M", kEntries, [](qsizetype i, qsizetype) { return int(i); }},
        {"reversed_1M", kEntries, [](qsizetype i, qsizetype n) { return int(n - i); }},
        {"all_equal_1M", kEntries, [](qsizetype, qsizetype) { return 1; }},
        {"sawtooth_1000_1M", kEntries, [](qsizetype i, qsizetype) { return int(i % 1000); }},
        {"organ_pipe_20k", 20000, [](qsizetype i, qsizetype n) { return int(i < n / 2 ? i : n - i); }},
        {"organ_pipe_40k", 40000, [](qsizetype i, qsizetype n) { return int(i < n / 2 ? i : n - i); }},
    };
    for (auto _ : state) {
        for (const Named &s : shapes) {
            std::vector<int> v(static_cast<size_t>(s.n));
            for (qsizetype i = 0; i < s.n; ++i)
                v[static_cast<size_t>(i)] = s.key(i, s.n);
            qint64 count = 0;
            // Sorts indices 0 to n-1 inclusive with the identity key. The comparator returns -1, 0
            // or 1 and counts every call.
            listsort::quickSort(v.data(), 0, s.n - 1, [](int x) { return x; },
                                [&count](int a, int b) { ++count; return (a > b) - (a < b); });
            // Comparisons divided by n, stored under names such as cmp_per_key_sorted_1M.
            state.counters[std::string("cmp_per_key_") + s.name] = double(count) / double(s.n);
        }
    }
}
BENCHMARK(BM_SortComparisons)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- pruning ---------------------------------------------------------------------

// Half the entries repeat an earlier name.
void BM_DeleteRedundant(benchmark::State &state)
{
    const QStringList &all = names();
    QStringList input;
    input.reserve(kEntries);
    QRandomGenerator rng(5);
    for (qsizetype i = 0; i < kEntries; ++i)
        input.append(i < kEntries / 2 ? all[i] : all[rng.bounded(int(kEntries / 2))]);
    for (auto _ : state) {
        state.PauseTiming();
        DomainList list;
        fillList(list, input);
        state.ResumeTiming();
        const auto r = listediting::DeleteRedundantEntries(list);
        benchmark::DoNotOptimize(r.removed);
        state.counters["removed"] = double(r.removed);
    }
}
BENCHMARK(BM_DeleteRedundant)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every other row selected: 500,000 single-row ranges.
void BM_DeleteSelectedHalf(benchmark::State &state)
{
    std::vector<listediting::RowRange> sel;
    // Each range is the inclusive pair {i, i} for even i, from 0 to 999998.
    for (qsizetype i = 0; i < kEntries; i += 2)
        sel.push_back({i, i});
    for (auto _ : state) {
        state.PauseTiming();
        DomainList list;
        // The list is rebuilt untimed in each iteration because the deletion changes it.
        fillList(list, names());
        state.ResumeTiming();
        benchmark::DoNotOptimize(listediting::DeleteSelected(list, sel));
    }
}
BENCHMARK(BM_DeleteSelectedHalf)->Unit(benchmark::kMillisecond)->Iterations(3);

// Paste of a million lines: every line goes through the name cleaning.
void BM_PasteMillion(benchmark::State &state)
{
    // The names are joined with line feeds into one text of a million lines.
    const QString text = names().join(u'\n');
    for (auto _ : state) {
        DomainList list;
        benchmark::DoNotOptimize(listfiles::Paste(list, text));
    }
}
void BM_PasteSplitFloor(benchmark::State &state)
{
    const QString text = names().join(u'\n');
    for (auto _ : state)
        benchmark::DoNotOptimize(textfile::splitLines(text).size());
}
BENCHMARK(BM_PasteMillion)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PasteSplitFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- peak memory -------------------------------------------------------------------

qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Child: load (or only read and split) the file and print the memory figures.
int peakChild(const char *mode, const char *file)
{
    const QString path = QString::fromLocal8Bit(file);
    const qint64 rssBefore = statusKb("VmRSS:");
    // Both modes print four numbers in the order reportPeak parses them: RSS before, peak RSS
    // (VmHWM), RSS after, then the entries added or lines read.
    if (std::strcmp(mode, "--peak-load") == 0) {
        DomainList list;
        const auto r = listfiles::LoadfromFile(list, path, kSep);
        const qint64 rssAfter = statusKb("VmRSS:");
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(rssBefore), static_cast<long long>(statusKb("VmHWM:")),
                    static_cast<long long>(rssAfter), static_cast<long long>(r.added));
    } else {
        const auto r = textfile::readLines(path, textfile::Decoding::Utf8ThenBomThenAnsi);
        const qint64 rssAfter = statusKb("VmRSS:");
        std::printf("%lld %lld %lld %lld\n", static_cast<long long>(rssBefore), static_cast<long long>(statusKb("VmHWM:")),
                    static_cast<long long>(rssAfter), static_cast<long long>(r.lines.size()));
    }
    return 0;
}

void reportPeak(const char *program)
{
    // Four children in all: each file with each mode.
    for (const QString &file : {txtFile(), csvFile()}) {
        for (const char *mode : {"--peak-load", "--peak-split"}) {
            QProcess p;
            p.start(QString::fromLocal8Bit(program), {QString::fromLatin1(mode), file});
            // Each child gets up to 300,000 ms, which is five minutes. One that runs longer is
            // reported and skipped.
            if (!p.waitForFinished(300000)) {
                std::printf("peak %s: child did not finish\n", mode);
                continue;
            }
            const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
            // Output with fewer than four numbers is skipped without a message.
            if (f.size() < 4)
                continue;
            const qint64 before = f[0].toLongLong();
            const qint64 hwm = f[1].toLongLong();
            const qint64 after = f[2].toLongLong();
            // mode + 2 drops the two leading dashes. Memory figures are KiB from /proc shown as
            // MB, and the file size in bytes is divided by 1048576.
            std::printf("%-13s %-10s size %7.1f MB: RSS before %6.1f MB, peak %6.1f MB, after %6.1f MB; "
                        "peak growth %6.1f MB, kept %6.1f MB (%lld entries)\n",
                        mode + 2, QFileInfo(file).fileName().toLocal8Bit().constData(),
                        double(QFileInfo(file).size()) / 1048576.0, before / 1024.0, hwm / 1024.0, after / 1024.0,
                        (hwm - before) / 1024.0, (after - before) / 1024.0, f[3].toLongLong());
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    // The child returns before the QCoreApplication or the benchmark library is set up, so its RSS
    // before the load does not include them.
    if (argc == 3 && (std::strcmp(argv[1], "--peak-load") == 0 || std::strcmp(argv[1], "--peak-split") == 0))
        return peakChild(argv[1], argv[2]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nPeak memory of one load (child processes):\n");
    // argv[0] starts this same program again as the child.
    reportPeak(argv[0]);
    return 0;
}
