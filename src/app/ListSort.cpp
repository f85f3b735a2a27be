#include "app/ListSort.h"

#include <array>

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

template <class KeyOf, class Cmp>
void sortWith(std::vector<TMyRecord> &items, const KeyOf &keyOf, const Cmp &cmp, bool descending)
{
    if (items.size() < 2)
        return;
    const auto r = static_cast<qsizetype>(items.size()) - 1;
    if (descending) {
        const auto neg = [&cmp](const auto &x, const auto &y) { return -cmp(x, y); };
        quickSort(items.data(), 0, r, keyOf, neg);
    } else {
        quickSort(items.data(), 0, r, keyOf, cmp);
    }
}

// Comparisons of an entry with an entry or with a copied pivot key.
struct NameCmp {
    int operator()(const TMyRecord &a, const TMyRecord &b) const { return ordinalCompare(a.FDomain, b.FDomain); }
    int operator()(const TMyRecord &a, const QString &k) const { return ordinalCompare(a.FDomain, k); }
};
struct ExpiryCmp {
    int operator()(const TMyRecord &a, const TMyRecord &b) const { return ordinalCompare(a.FExpiry, b.FExpiry); }
    int operator()(const TMyRecord &a, const QString &k) const { return ordinalCompare(a.FExpiry, k); }
};
struct LengthCmp {
    int operator()(const TMyRecord &a, const TMyRecord &b) const { return sign(qint64(a.FLength) - b.FLength); }
    int operator()(const TMyRecord &a, qint32 k) const { return sign(qint64(a.FLength) - k); }
};
struct StatusCmp {
    // The key is the rank, so the pivot is an int.
    int operator()(const TMyRecord &a, const TMyRecord &b) const { return rankOf(a.FStatus) - rankOf(b.FStatus); }
    int operator()(const TMyRecord &a, int k) const { return rankOf(a.FStatus) - k; }
};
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

int Sutun1Sirala(const TMyRecord &a, const TMyRecord &b) { return NameCmp()(a, b); }
int Sutun2Sirala(const TMyRecord &a, const TMyRecord &b) { return LengthCmp()(a, b); }
int Sutun3Sirala(const TMyRecord &a, const TMyRecord &b)
{
    return ordinalCompare(statusText(a.FStatus), statusText(b.FStatus));
}
int Sutun4Sirala(const TMyRecord &a, const TMyRecord &b) { return ExpiryCmp()(a, b); }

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

void sortByColumn(std::vector<TMyRecord> &items, int column, bool descending)
{
    switch (column) {
    case DomainColumn:
        sortWith(items, [](const TMyRecord &e) { return e.FDomain; }, NameCmp(), descending);
        break;
    case LengthColumn:
        sortWith(items, [](const TMyRecord &e) { return e.FLength; }, LengthCmp(), descending);
        break;
    case StatusColumn:
        sortWith(items, [](const TMyRecord &e) { return rankOf(e.FStatus); }, StatusCmp(), descending);
        break;
    case ExpiryColumn:
        sortWith(items, [](const TMyRecord &e) { return e.FExpiry; }, ExpiryCmp(), descending);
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
