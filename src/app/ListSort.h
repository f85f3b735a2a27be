#pragma once
// Sorting the domain list by a column: the four comparisons, the sort state the
// Sort command and the column headers share, and the quicksort that decides
// where entries with equal keys end up.
#include "app/DomainList.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace listsort {

// Columns of the main list.
enum Column : int { NoColumn = -1, DomainColumn = 0, LengthColumn = 1, StatusColumn = 2, ExpiryColumn = 3 };

// Kept for the whole run, never stored.
struct SortState {
    int column = NoColumn;
    bool descending = false;
    bool operator==(const SortState &) const = default;
};

// Code unit by code unit; at the first difference the first unit minus the second,
// else the sign of the first length minus the second. Case-sensitive: "Z" < "a".
int ordinalCompare(QStringView a, QStringView b);

// The comparisons of the four columns, ascending.
int Sutun1Sirala(const TMyRecord &a, const TMyRecord &b);   // name, ordinal
int Sutun2Sirala(const TMyRecord &a, const TMyRecord &b);   // length: -1, 0 or 1
int Sutun3Sirala(const TMyRecord &a, const TMyRecord &b);   // status text, ordinal
int Sutun4Sirala(const TMyRecord &a, const TMyRecord &b);   // expiry text, ordinal

// The comparison of a column, negated when descending.
int compareByColumn(const TMyRecord &a, const TMyRecord &b, int column, bool descending);

// The quicksort on [l, r], pivot copied from the middle, the smaller part sorted
// by recursion and the larger by the loop (so the stack stays O(log n)).
// keyOf(element) gives the pivot copy; cmp(element, key) and cmp(element, element)
// give <0, 0, >0. Not stable: the positions of equal keys follow from the steps.
template <class T, class KeyOf, class Cmp>
void quickSort(T *a, qsizetype l, qsizetype r, const KeyOf &keyOf, const Cmp &cmp)
{
    using std::swap;
    while (l < r) {
        if (r - l == 1) {
            if (cmp(a[l], a[r]) > 0)
                swap(a[l], a[r]);
            return;
        }
        const auto pivot = keyOf(a[l + (r - l) / 2]);
        qsizetype i = l;
        qsizetype j = r;
        do {
            while (cmp(a[i], pivot) < 0)
                ++i;
            while (cmp(a[j], pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    swap(a[i], a[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - l > r - i) {
            if (i < r)
                quickSort(a, i, r, keyOf, cmp);
            r = j;
        } else {
            if (l < j)
                quickSort(a, l, j, keyOf, cmp);
            l = i;
        }
    }
}

// Sorts the entries in place by a column (nothing happens for fewer than two).
void sortByColumn(RecordArray &items, int column, bool descending);

// The Sort command: by name, ascending the first time, then each time the other
// way, unless a column sort by another column came in between.
void SortCommand(DomainList &list, SortState &state);
// A click on a column header: the same column again reverses, another starts ascending.
void ColumnSort(DomainList &list, SortState &state, int clickedColumn);

} // namespace listsort
