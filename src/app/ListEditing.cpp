#include "app/ListEditing.h"

#include "app/NameRules.h"

#include <QSet>
#include <QStringView>
#include <algorithm>

namespace listediting {

namespace {
// Moves the kept entries down over the dropped ones, in order, and shrinks the
// array once: linear, where removing one entry at a time would be quadratic.
template <class Keep>
qsizetype compact(RecordArray &items, const Keep &keep)
{
    size_t out = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!keep(i, items[i]))
            continue;
        if (out != i)
            items[out] = std::move(items[i]);
        ++out;
    }
    const auto removed = static_cast<qsizetype>(items.size() - out);
    items.resize(out);
    return removed;
}
} // namespace

std::vector<RowRange> rangesOfRows(std::span<const qsizetype> rows)
{
    std::vector<RowRange> out;
    out.reserve(rows.size());
    for (qsizetype r : rows)
        out.push_back({r, r});
    return out;
}

void RemoveEntryAt(DomainList &list, qsizetype index)
{
    auto &items = list.items();
    if (index < 0 || index >= static_cast<qsizetype>(items.size()))
        return;
    items.erase(items.begin() + index);
}

qsizetype DeleteSelected(DomainList &list, std::span<const RowRange> selection)
{
    auto &items = list.items();
    const auto n = static_cast<qsizetype>(items.size());
    std::vector<char> selected(static_cast<size_t>(n), 0);
    bool any = false;
    for (const RowRange &r : selection) {
        const qsizetype first = std::max<qsizetype>(r.first, 0);
        const qsizetype last = std::min<qsizetype>(r.last, n - 1);
        if (first > last)
            continue;
        std::fill(selected.begin() + first, selected.begin() + last + 1, char(1));
        any = true;
    }
    qsizetype removed = 0;
    if (any)
        removed = compact(items, [&selected](size_t i, const TMyRecord &) { return !selected[i]; });
    list.ListViewYenidenSay();
    return removed;
}

void DeleteAll(DomainList &list)
{
    list.items().clear();
    list.items().shrink_to_fit();
    list.ListViewYenidenSay();
}

QString redundantReport(qint64 removed)
{
    if (removed == 0)
        return QStringLiteral("No redundant domain name is found.");
    if (removed == 1)
        return QStringLiteral("Just 1 redundant domain name is found and removed.");
    return QString::number(removed) + QStringLiteral(" redundant domain names are found and removed.");
}

RedundantResult DeleteRedundantEntries(DomainList &list)
{
    auto &items = list.items();
    // Names of the entries kept so far. An invalid name is never kept, so one pass
    // keeps exactly what dropping the invalid names and then the repeats keeps.
    // The views stay valid: moving an entry keeps its text's storage.
    QSet<QStringView> seen;
    seen.reserve(static_cast<qsizetype>(items.size()));
    const qsizetype removed = compact(items, [&seen](size_t, const TMyRecord &e) {
        if (seen.contains(e.FDomain))
            return false;
        if (!ValidateDomainName(e.FDomain).isEmpty())
            return false;
        seen.insert(e.FDomain);
        return true;
    });
    list.ListViewYenidenSay();
    return {removed, redundantReport(removed)};
}

qsizetype Find(const DomainList &list, const QString &text)
{
    const QString needle = text.toLower();
    if (needle.isEmpty())
        return -1;
    const auto &items = list.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].FDomain.toLower().contains(needle))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

} // namespace listediting
