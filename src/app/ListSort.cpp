#include "app/ListSort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>

namespace listsort {

namespace {
// The place of each status text in ordinal order, so a status comparison is
// the sign of the text comparison without touching the texts.
const std::array<int, 7> &statusRank()
{
    static const std::array<int, 7> rank = [] {
        std::array<int, 7> r{};
        for (int s = 0; s < 7; ++s) {
            int below = 0;
            for (int t = 0; t < 7; ++t)
                if (ordinalCompare(statusText(static_cast<Status>(t)), statusText(static_cast<Status>(s))) < 0)
                    ++below;
            r[static_cast<size_t>(s)] = below;
        }
        return r;
    }();
    return rank;
}

inline int rankOf(Status s) { return statusRank()[static_cast<size_t>(s)]; }

inline int sign(qint64 d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Key comparisons, ascending.
inline int keyCompare(QStringView a, QStringView b) { return ordinalCompare(a, b); }
inline int keyCompare(qint32 a, qint32 b) { return sign(qint64(a) - b); }

// The sort runs on compact (key, original index) pairs: the same comparisons and
// swaps as on the entries themselves, so the same result, with less to move;
// then each entry moves once.
template <class K>
struct Keyed {
    K key;
    quint32 index;
};

template <class K>
struct Pivot {
    K key;
};

struct BudgetSpent {};

// Negated when descending; with a budget, gives up (throws BudgetSpent) once the
// comparisons exceed it.
template <class K>
struct KeyedCmp {
    int dir;
    qint64 *budget;   // nullptr: no limit
    void spend() const
    {
        if (budget && --*budget < 0)
            throw BudgetSpent{};
    }
    int operator()(const Keyed<K> &a, const Keyed<K> &b) const
    {
        spend();
        return dir * keyCompare(a.key, b.key);
    }
    int operator()(const Keyed<K> &a, const Pivot<K> &p) const
    {
        spend();
        return dir * keyCompare(a.key, p.key);
    }
};

// Puts items[idx[k]] at k, following the cycles of the permutation.
void applyOrder(RecordArray &items, std::vector<quint32> &idx)
{
    for (size_t i = 0; i < idx.size(); ++i) {
        if (idx[i] == i)
            continue;
        TMyRecord held = std::move(items[i]);
        size_t j = i;
        while (idx[j] != i) {
            const size_t next = idx[j];
            items[j] = std::move(items[next]);
            idx[j] = static_cast<quint32>(j);
            j = next;
        }
        items[j] = std::move(held);
        idx[j] = static_cast<quint32>(j);
    }
}

// Some inputs drive the quicksort quadratic (ascending then descending, for one).
// When its comparisons pass a generous n log n budget and all keys turn out
// distinct, the sorted order is the only possible result and any sort gives it;
// with equal keys a stable sort from the start finishes the job.
template <class K, class KeyOf>
void sortBy(RecordArray &items, const KeyOf &keyOf, bool descending)
{
    const size_t n = items.size();
    if (n < 2)
        return;
    std::vector<Keyed<K>> keyed(n);
    const auto fill = [&] {
        for (size_t i = 0; i < n; ++i)
            keyed[i] = {keyOf(items[i]), static_cast<quint32>(i)};
    };
    fill();
    const auto pivotOf = [](const Keyed<K> &e) { return Pivot<K>{e.key}; };
    const int dir = descending ? -1 : 1;
    const auto last = static_cast<qsizetype>(n) - 1;
    qint64 budget = 4 * qint64(n) * (std::bit_width(n) + 1) + 1024;
    try {
        quickSort(keyed.data(), 0, last, pivotOf, KeyedCmp<K>{dir, &budget});
    } catch (const BudgetSpent &) {
        const KeyedCmp<K> plain{dir, nullptr};
        std::sort(keyed.begin(), keyed.end(), [&plain](const Keyed<K> &a, const Keyed<K> &b) { return plain(a, b) < 0; });
        bool distinct = true;
        for (size_t k = 1; k < n && distinct; ++k)
            distinct = plain(keyed[k - 1], keyed[k]) != 0;
        if (!distinct) {
            // Run to its end the quicksort could take hours on a million names;
            // equal keys keep their list order instead.
            fill();
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&plain](const Keyed<K> &a, const Keyed<K> &b) { return plain(a, b) < 0; });
        }
    }
    std::vector<quint32> idx(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = keyed[i].index;
    keyed = {};
    applyOrder(items, idx);
}
} // namespace

int ordinalCompare(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *pa = a.utf16();
    const char16_t *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return int(pa[i]) - int(pb[i]);
    }
    return sign(qint64(a.size()) - qint64(b.size()));
}

int Sutun1Sirala(const TMyRecord &a, const TMyRecord &b) { return ordinalCompare(a.FDomain, b.FDomain); }
int Sutun2Sirala(const TMyRecord &a, const TMyRecord &b) { return keyCompare(a.FLength, b.FLength); }
int Sutun3Sirala(const TMyRecord &a, const TMyRecord &b)
{
    return ordinalCompare(statusText(a.FStatus), statusText(b.FStatus));
}
int Sutun4Sirala(const TMyRecord &a, const TMyRecord &b) { return ordinalCompare(a.FExpiry, b.FExpiry); }

int compareByColumn(const TMyRecord &a, const TMyRecord &b, int column, bool descending)
{
    int c = 0;
    switch (column) {
    case DomainColumn: c = Sutun1Sirala(a, b); break;
    case LengthColumn: c = Sutun2Sirala(a, b); break;
    case StatusColumn: c = Sutun3Sirala(a, b); break;
    case ExpiryColumn: c = Sutun4Sirala(a, b); break;
    default: return 0;
    }
    return descending ? -c : c;
}

void sortByColumn(RecordArray &items, int column, bool descending)
{
    // Text keys are views: the entries do not change until the sort is done.
    switch (column) {
    case DomainColumn:
        sortBy<QStringView>(items, [](const TMyRecord &e) { return QStringView(e.FDomain); }, descending);
        break;
    case LengthColumn:
        sortBy<qint32>(items, [](const TMyRecord &e) { return e.FLength; }, descending);
        break;
    case StatusColumn:
        // The rank stands for the status text: same order, no text compared.
        sortBy<qint32>(items, [](const TMyRecord &e) { return qint32(rankOf(e.FStatus)); }, descending);
        break;
    case ExpiryColumn:
        sortBy<QStringView>(items, [](const TMyRecord &e) { return QStringView(e.FExpiry); }, descending);
        break;
    default:
        break;
    }
}

void SortCommand(DomainList &list, SortState &state)
{
    if (state.column != DomainColumn) {
        state.column = DomainColumn;
        state.descending = false;
    } else {
        state.descending = !state.descending;
    }
    sortByColumn(list.items(), state.column, state.descending);
}

void ColumnSort(DomainList &list, SortState &state, int clickedColumn)
{
    if (clickedColumn < DomainColumn || clickedColumn > ExpiryColumn)
        return;
    if (clickedColumn == state.column) {
        state.descending = !state.descending;
    } else {
        state.column = clickedColumn;
        state.descending = false;
    }
    sortByColumn(list.items(), state.column, state.descending);
}

} // namespace listsort
