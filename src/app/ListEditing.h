#pragma once
// Commands that prune or search the domain list in place: delete the selected
// entries, delete all, delete redundant entries, find a name. The main window
// passes its selection as row ranges and shows the texts returned here.
#include "app/DomainList.h"

#include <QString>
#include <span>
#include <vector>

namespace listediting {

// Inclusive row range of a selection (first <= last). Ranges may overlap and come
// in any order; rows outside the list are ignored.
struct RowRange {
    qsizetype first = 0;
    qsizetype last = 0;
};
std::vector<RowRange> rangesOfRows(std::span<const qsizetype> rows);

// RemoveEntryAt: removes one entry; an index outside the list does nothing.
void RemoveEntryAt(DomainList &list, qsizetype index);

// Delete Selected: removes every selected entry (the others keep their order),
// then recounts. Returns the number removed.
qsizetype DeleteSelected(DomainList &list, std::span<const RowRange> selection);

// Delete All: empties the list and recounts.
void DeleteAll(DomainList &list);

struct RedundantResult {
    qint64 removed = 0;
    QString report;   // the text of the message box that follows
};
// Delete Redundant Entries: drops every entry whose stored name does not validate,
// then every later repeat of a name (exact, case-sensitive; the first stays).
// Recounts.
RedundantResult DeleteRedundantEntries(DomainList &list);
// "No redundant ...", "Just 1 redundant ..." or "<n> redundant ...".
QString redundantReport(qint64 removed);

// Find: the first row whose lower-cased name contains the lower-cased text; -1
// when none does or the text is empty. Always searches from the first row.
qsizetype Find(const DomainList &list, const QString &text);

} // namespace listediting
