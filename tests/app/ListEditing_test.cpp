/*
 * Tests the list editing commands (removal, Delete Redundant Entries, Find) and the column
 * sorting. Lists are filled through DomainEkle, so serials run 1, 2, 3 in insertion order and show
 * where each entry went. Removal tests check the surviving names and serials and that the counters
 * are recomputed. The redundant-entry test compares the one-pass result with a slow reference
 * built from two removal passes. Sort tests check the order per column, the sort state shared by
 * the Sort command and column clicks, and that quickSort stays near n log n on inputs that defeat
 * a naive pivot.
 */
#include "app/ListEditing.h"
#include "app/ListSort.h"
#include "app/NameRules.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <cmath>

using namespace listediting;
using namespace listsort;

namespace {
// Builds a QString from a UTF-16 literal, so cases can hold non-ASCII letters.
QString s(const char16_t *t) { return QString::fromUtf16(t); }

// A list holding these names (statuses and expiry dates given by the caller).
void fill(DomainList &list, const QStringList &names)
{
    for (const QString &n : names)
        list.DomainEkle(n);
}

QStringList namesOf(const DomainList &list)
{
    QStringList out;
    for (const TMyRecord &e : list.items())
        out.append(e.FDomain);
    return out;
}

std::vector<quint32> serialsOf(const DomainList &list)
{
    std::vector<quint32> out;
    for (const TMyRecord &e : list.items())
        out.push_back(e.FSerial);
    return out;
}

// An empty input gives one empty string, so the tests that expect an empty list split with
// SkipEmptyParts instead.
QStringList split(const char *csv) { return QString::fromUtf8(csv).split(u'|'); }
} // namespace

// --- removal -----------------------------------------------------------------

TEST(ListEditing, RemoveEntryAtShiftsLaterEntriesAndIgnoresBadIndexes)
{
    DomainList list;
    fill(list, split("a.com|b.com|c.com"));
    // Index 3 is one past the end and -1 is before the start; both leave the list unchanged.
    RemoveEntryAt(list, 3);
    RemoveEntryAt(list, -1);
    EXPECT_EQ(namesOf(list), split("a.com|b.com|c.com"));
    RemoveEntryAt(list, 1);
    EXPECT_EQ(namesOf(list), split("a.com|c.com"));
    // Serials stay with their entries: removing row 1 drops serial 2 and renumbers nothing.
    EXPECT_EQ(serialsOf(list), (std::vector<quint32>{1, 3}));
}

// Ranges are inclusive row pairs: {1, 1} removes one row and {0, 4} removes all five. kept lists
// the surviving names separated by "|".
struct SelectionCase {
    const char *name;
    std::vector<RowRange> selection;
    const char *kept;
};

class DeleteSelectedCases : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(DeleteSelectedCases, KeepsTheUnselectedInOrderAndRecounts)
{
    DomainList list;
    fill(list, split("a.com|b.com|c.com|d.com|e.com"));
    list[0].FStatus = Status::Available;
    list[3].FStatus = Status::NotAvailable;
    // The statuses give the recount something to count, and the counters start wrong so only a
    // real recount passes.
    list.counters() = {99, 99, 99};   // stale, the recount must replace them
    const qsizetype removed = DeleteSelected(list, GetParam().selection);
    const QStringList kept = QString::fromUtf8(GetParam().kept).split(u'|', Qt::SkipEmptyParts);
    EXPECT_EQ(namesOf(list), kept);
    EXPECT_EQ(removed, 5 - kept.size());
    // The expected counts come from the survivors: Available and Not Available in their own
    // counters, every other status as not checked.
    StatusCounters expected;
    for (const TMyRecord &e : list.items()) {
        if (e.FStatus == Status::Available) ++expected.available;
        else if (e.FStatus == Status::NotAvailable) ++expected.notAvailable;
        else ++expected.notChecked;
    }
    EXPECT_EQ(list.counters(), expected);
}

// "outside" shows clipping: {-3, 0} still removes row 0, {4, 40} removes row 4 and {7, 9} removes
// nothing. "overlapping" removes the union of rows 1 to 4 once, and "firstAndLast" shows that
// range order does not matter.
INSTANTIATE_TEST_SUITE_P(
    Selections, DeleteSelectedCases,
    ::testing::Values(
        SelectionCase{"none", {}, "a.com|b.com|c.com|d.com|e.com"},
        SelectionCase{"one", {{1, 1}}, "a.com|c.com|d.com|e.com"},
        SelectionCase{"firstAndLast", {{4, 4}, {0, 0}}, "b.com|c.com|d.com"},
        SelectionCase{"overlapping", {{1, 3}, {2, 4}}, "a.com"},
        SelectionCase{"outside", {{-3, 0}, {4, 40}, {7, 9}}, "b.com|c.com|d.com"},
        SelectionCase{"all", {{0, 4}}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListEditing, DeleteSelectedOnAnEmptyListOnlyRecounts)
{
    DomainList list;
    list.counters() = {1, 2, 3};
    const std::vector<RowRange> sel{{0, 0}};
    // Row 0 of an empty list removes nothing, but the counters are still recomputed to zero.
    EXPECT_EQ(DeleteSelected(list, sel), 0);
    EXPECT_EQ(list.counters(), StatusCounters{});
}

TEST(ListEditing, DeleteAllEmptiesAndZeroesTheCounters)
{
    DomainList list;
    fill(list, split("a.com|b.com"));
    list[0].FStatus = Status::Available;
    DeleteAll(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.counters(), StatusCounters{});
}

// --- Delete Redundant Entries --------------------------------------------------

struct RedundantCase {
    const char *name;
    // Both strings are "|"-separated names; removed is the count that DeleteRedundantEntries must
    // report.
    const char16_t *input;   // names separated by "|"
    const char16_t *kept;
    qint64 removed;
};

class RedundantCases : public ::testing::TestWithParam<RedundantCase> {};

TEST_P(RedundantCases, KeepsFirstValidOccurrences)
{
    DomainList list;
    fill(list, s(GetParam().input).split(u'|'));
    const RedundantResult r = DeleteRedundantEntries(list);
    EXPECT_EQ(namesOf(list), s(GetParam().kept).split(u'|', Qt::SkipEmptyParts));
    EXPECT_EQ(r.removed, GetParam().removed);
    EXPECT_EQ(r.report, redundantReport(GetParam().removed));
    // fill leaves every entry not checked, so after the command the not-checked counter must equal
    // the list size.
    EXPECT_EQ(list.counters().notChecked, list.size());
}

// Duplicates are compared case-sensitively, so all three shop names stay. In threeTimesAndNoDot,
// two repeats of x.com and the invalid "nodot" go. In emptyNames, "||a.com|" splits into three
// empty names and a.com, and the three empty names are removed. By these cases, a_b.com fails
// validation while a.b_c passes.
INSTANTIATE_TEST_SUITE_P(
    Lists, RedundantCases,
    ::testing::Values(
        RedundantCase{"nothing", u"a.com|b.com", u"a.com|b.com", 0},
        RedundantCase{"caseDiffers", u"Shop.com|shop.com|SHOP.COM", u"Shop.com|shop.com|SHOP.COM", 0},
        RedundantCase{"threeTimesAndNoDot", u"x.com|nodot|x.com|y.net|x.com", u"x.com|y.net", 3},
        RedundantCase{"oneRepeat", u"b.com|a.com|b.com", u"b.com|a.com", 1},
        // Validated as stored: a letter outside ASCII and surrounding blanks fail.
        RedundantCase{"nonAscii", u"b\u00fccher.de|ok.de", u"ok.de", 1},
        RedundantCase{"blanks", u" a.com|a.com", u"a.com", 1},
        RedundantCase{"invalidKinds", u".com|-a.com|a.|a_b.com|a.b_c", u"a.b_c", 4},
        RedundantCase{"emptyNames", u"||a.com|", u"a.com", 3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ListEditing, RedundantReportTexts)
{
    EXPECT_EQ(redundantReport(0), QStringLiteral("No redundant domain name is found."));
    EXPECT_EQ(redundantReport(1), QStringLiteral("Just 1 redundant domain name is found and removed."));
    EXPECT_EQ(redundantReport(2), QStringLiteral("2 redundant domain names are found and removed."));
    // The count is 64-bit, so a count beyond the 32-bit range must still print in full.
    EXPECT_EQ(redundantReport(5000000000LL), QStringLiteral("5000000000 redundant domain names are found and removed."));
}

// The one-pass compaction keeps exactly the entries (and serials) that the two
// removal passes, one entry at a time, keep.
TEST(ListEditing, RedundantMatchesTheTwoRemovalPasses)
{
    // A fixed seed keeps the 400 names the same on every run. The pool mixes valid names, a case
    // variant and invalid forms. A digit from 0 to 4 appended one time in three adds more distinct
    // names.
    QRandomGenerator rng(7);
    const QStringList pool = split("a.com|b.com|B.com|c.net|x_y.com|nodot|-z.org|d.co.uk|e.|.f");
    DomainList fast;
    DomainList slow;
    for (int i = 0; i < 400; ++i) {
        const QString n = pool[rng.bounded(pool.size())] + (rng.bounded(3) == 0 ? QString::number(rng.bounded(5)) : QString());
        fast.DomainEkle(n);
        slow.DomainEkle(n);
    }
    qint64 count = 0;
    for (qsizetype i = 0; i < slow.size();) {
        // i advances only when nothing was removed, because removal shifts the next entry into i.
        // This first pass removes invalid names; the next keeps each first occurrence and removes
        // later exact repeats.
        if (!ValidateDomainName(slow[i].FDomain).isEmpty()) { RemoveEntryAt(slow, i); ++count; }
        else ++i;
    }
    for (qsizetype k = 0; k < slow.size(); ++k) {
        for (qsizetype m = k + 1; m < slow.size();) {
            if (slow[m].FDomain == slow[k].FDomain) { RemoveEntryAt(slow, m); ++count; }
            else ++m;
        }
    }
    const RedundantResult r = DeleteRedundantEntries(fast);
    EXPECT_EQ(r.removed, count);
    EXPECT_EQ(namesOf(fast), namesOf(slow));
    // Equal serials prove that the fast version keeps the same occurrences, not just equal names.
    EXPECT_EQ(serialsOf(fast), serialsOf(slow));
}

// --- comparisons and sorting --------------------------------------------------

TEST(ListSort, OrdinalCompareIsByUtf16CodeUnit)
{
    // The first case holds because 'Z' (90) is below 'a' (97).
    struct { QString a, b; int sign; } cases[] = {
        {QStringLiteral("Zebra"), QStringLiteral("apple"), -1},   // capitals first
        {QString(), QStringLiteral("a"), -1},
        {QStringLiteral("ab"), QStringLiteral("abc"), -1},
        {QStringLiteral("abc"), QStringLiteral("abc"), 0},
        {QStringLiteral("b"), QStringLiteral("abc"), 1},
        // A surrogate (U+D800..) sorts before U+FFFF by code unit, not by code point.
        {QString::fromUcs4(U"\U0001F600"), s(u"\uFFFF"), -1},
    };
    for (const auto &c : cases) {
        const int r = ordinalCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.toStdString() << " vs " << c.b.toStdString();
    }
    // The result is the code-unit difference, not only its sign: 'a' minus 'c' gives -2.
    EXPECT_EQ(ordinalCompare(QStringLiteral("a"), QStringLiteral("c")), -2);
}

TEST(ListSort, StatusTextsSortOrdinally)
{
    DomainList list;
    const Status all[] = {Status::UnknownTLD, Status::NotChecked, Status::TryAgainLater, Status::NotAvailable,
                          Status::CIOManually, Status::BadResponse, Status::Available};
    for (Status st : all) {
        list.DomainEkle(QStringLiteral("a.com"));
        list.items().back().FStatus = st;
    }
    SortState state;
    ColumnSort(list, state, StatusColumn);
    QStringList texts;
    for (const TMyRecord &e : list.items())
        texts.append(statusText(e.FStatus));
    // The order follows the texts, not the enum values. For example, "Not Available" comes before
    // "Not checked" because 'A' is below 'c'.
    EXPECT_EQ(texts, split("AVAILABLE|Bad Response|CIO Manually|Not Available|Not checked|Try Again Later|Unknown TLD"));
}

// Traced by hand through the steps: entries with equal keys end up here, and a
// stable sort would put them elsewhere (2, 4, 1, 3).
TEST(ListSort, EqualKeysLandWhereTheStepsPutThem)
{
    // Serials are b = 1 and 3, a = 2 and 4. The result a(4), a(2), b(3), b(1) fixes where equal
    // keys land.
    DomainList list;
    fill(list, split("b|a|b|a"));
    sortByColumn(list.items(), DomainColumn, false);
    EXPECT_EQ(serialsOf(list), (std::vector<quint32>{4, 2, 3, 1}));
}

// Every column both ways: sorted by the column's comparison, nothing lost.
TEST(ListSort, EveryColumnBothWays)
{
    // The fixed seed makes the 300 entries repeatable. Names mix case variants and a non-ASCII
    // letter, and the dates mix formats with empty values.
    QRandomGenerator rng(11);
    DomainList base;
    const QStringList names = split("b.com|Alpha.net|alpha.net|zz|c.co.uk|B.com|abc.org|x|\u00e9t\u00e9.fr");
    const QStringList dates = split("|2025-01-02|2024-12-31|01.02.2026||2024-12-31");
    for (int i = 0; i < 300; ++i) {
        base.DomainEkle(names[rng.bounded(names.size())]);
        base.items().back().FStatus = static_cast<Status>(rng.bounded(7));
        base.items().back().FExpiry = dates[rng.bounded(dates.size())];
    }
    for (int column = DomainColumn; column <= ExpiryColumn; ++column) {
        for (bool descending : {false, true}) {
            RecordArray items = base.items();
            sortByColumn(items, column, descending);
            // Each adjacent pair must be in order under the column's own comparison, checked in
            // the same direction as the sort.
            for (size_t i = 1; i < items.size(); ++i)
                ASSERT_LE(compareByColumn(items[i - 1], items[i], column, descending), 0)
                    << "column " << column << " descending " << descending << " at " << i;
            std::vector<quint32> serials;
            for (const TMyRecord &e : items)
                serials.push_back(e.FSerial);
            // Sorted serials must be exactly 1 to 300, so no entry was lost or copied.
            std::sort(serials.begin(), serials.end());
            for (size_t i = 0; i < serials.size(); ++i)
                ASSERT_EQ(serials[i], i + 1);
        }
    }
}

TEST(ListSort, ExpiryIsSortedAsTextWithEmptyFirst)
{
    DomainList list;
    fill(list, split("a.com|b.com|c.com|d.com"));
    // Compared as text, the empty date comes first, then "01.06.2030", "2025-01-01" and
    // "31.12.2024" by their first characters, whatever dates they stand for.
    const QStringList dates = split("2025-01-01|31.12.2024||01.06.2030");
    for (int i = 0; i < 4; ++i)
        list[i].FExpiry = dates[i];
    SortState state;
    ColumnSort(list, state, ExpiryColumn);
    EXPECT_EQ(namesOf(list), split("c.com|d.com|a.com|b.com"));
}

TEST(ListSort, SortCommandAndColumnSortShareTheState)
{
    DomainList list;
    fill(list, split("bb.com|a.com|cccc.com|Ddd.com"));
    SortState state;
    EXPECT_EQ(state, (SortState{NoColumn, false}));

    const char *byName = "Ddd.com|a.com|bb.com|cccc.com";
    const char *byNameDown = "cccc.com|bb.com|a.com|Ddd.com";
    // Clicking the same column again flips the direction. The Sort command sorts by name, and
    // flips only when the state is already name ascending. After a click on another column it
    // starts ascending. byName starts with "Ddd.com" because 'D' is below 'a'.
    struct Step { int click; SortState after; const char *order; } steps[] = {
        {LengthColumn, {LengthColumn, false}, "a.com|bb.com|Ddd.com|cccc.com"},
        {LengthColumn, {LengthColumn, true}, "cccc.com|Ddd.com|bb.com|a.com"},
        {-100, {DomainColumn, false}, byName},     // -100: the Sort command
        {-100, {DomainColumn, true}, byNameDown},
        {DomainColumn, {DomainColumn, false}, byName},
        {StatusColumn, {StatusColumn, false}, nullptr},
        {-100, {DomainColumn, false}, byName},
        {9, {DomainColumn, false}, byName},        // not a column: ignored
    };
    for (const Step &st : steps) {
        if (st.click == -100)
            SortCommand(list, state);
        else
            ColumnSort(list, state, st.click);
        EXPECT_EQ(state, st.after) << "after click " << st.click;
        if (st.order) {
            EXPECT_EQ(namesOf(list), split(st.order)) << "after click " << st.click;
        }
    }
}

TEST(ListSort, EmptyAndSingleListsAreLeftAlone)
{
    DomainList list;
    SortState state;
    // An empty list, and then a one-entry list, must come through the Sort command unchanged.
    SortCommand(list, state);
    EXPECT_TRUE(list.empty());
    list.DomainEkle(QStringLiteral("a.com"));
    SortCommand(list, state);
    EXPECT_EQ(list.size(), 1);
}

// Ascending then descending input drives the quicksort quadratic. With distinct
// keys the sorted order is the only result; with repeated keys the sort must not
// take hours, so it finishes in order with equal keys in their list order.
TEST(ListSort, OrganPipeInputIsSortedWithoutGoingQuadratic)
{
    for (bool repeats : {false, true}) {
        RecordArray items;
        const int n = 6000;
        for (int i = 0; i < n; ++i) {
            TMyRecord e;
            // With n = 6000 and repeats, i = 10 and i = 5990 both give key 10, so keys 1 to 2999
            // appear twice. Without repeats, rising even keys are followed by falling odd keys,
            // and all are distinct. Padding to six digits makes text order equal numeric order.
            const int k = repeats ? (i < n / 2 ? i : n - i) : (i < n / 2 ? 2 * i : 2 * (n - i) + 1);
            e.FDomain = QStringLiteral("n%1.com").arg(k, 6, 10, QChar(u'0'));
            e.FSerial = quint32(i + 1);
            items.push_back(e);
        }
        for (bool descending : {false, true}) {
            RecordArray direct = items;
            const int dir = descending ? -1 : 1;
            quickSort(direct.data(), 0, n - 1, [](const TMyRecord &e) { return e.FDomain; },
                      [dir](const TMyRecord &a, const auto &b) {
                          // The comparator accepts either a record or a bare QString key as b,
                          // because the key extractor yields the QString name. if constexpr picks
                          // the matching field.
                          if constexpr (std::is_same_v<std::decay_t<decltype(b)>, QString>)
                              return dir * ordinalCompare(a.FDomain, b);
                          else
                              return dir * ordinalCompare(a.FDomain, b.FDomain);
                      });
            RecordArray sorted = items;
            sortByColumn(sorted, DomainColumn, descending);
            for (int i = 0; i < n; ++i) {
                if (!repeats) {
                    ASSERT_EQ(sorted[size_t(i)].FSerial, direct[size_t(i)].FSerial)
                        << "descending " << descending << " at " << i;
                } else if (i > 0) {
                    // With repeated keys, neighbours must be in order under dir, and equal
                    // neighbours must keep rising serials, that is, their list order.
                    const int c = dir * ordinalCompare(sorted[size_t(i - 1)].FDomain, sorted[size_t(i)].FDomain);
                    ASSERT_LE(c, 0) << "descending " << descending << " at " << i;
                    if (c == 0) {
                        ASSERT_LT(sorted[size_t(i - 1)].FSerial, sorted[size_t(i)].FSerial) << "at " << i;
                    }
                }
            }
        }
    }
}

// The sort must stay near n log n on the inputs users have: sorted, reversed,
// one repeated key, few keys. Counted in comparisons, not time.
TEST(ListSort, CommonInputsDoNotGoQuadratic)
{
    // For n = 200000 the bound 4 n log2 n is about 14 million comparisons. sortedThenAppended ends
    // with 100 falling keys after a sorted run.
    const qsizetype n = 200000;
    struct Shape { const char *name; std::function<int(qsizetype)> key; } shapes[] = {
        {"sorted", [](qsizetype i) { return int(i); }},
        {"reversed", [n](qsizetype i) { return int(n - i); }},
        {"allEqual", [](qsizetype) { return 7; }},
        {"fewKeys", [](qsizetype i) { return int(i % 3); }},
        {"sortedThenAppended", [n](qsizetype i) { return i < n - 100 ? int(i) : int(n - i); }},
    };
    for (const Shape &shape : shapes) {
        std::vector<int> v(static_cast<size_t>(n));
        for (qsizetype i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = shape.key(i);
        qint64 comparisons = 0;
        // Counts every comparator call, so the bound measures work and not time.
        const auto cmp = [&comparisons](int a, int b) { ++comparisons; return (a > b) - (a < b); };
        quickSort(v.data(), 0, n - 1, [](int x) { return x; }, cmp);
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << shape.name;
        EXPECT_LT(comparisons, qint64(4 * n * std::log2(double(n)))) << shape.name;
    }
}

// --- Find ----------------------------------------------------------------------

TEST(ListEditing, FindTakesTheFirstNameContainingTheTextInAnyCase)
{
    DomainList list;
    // Matching ignores case, non-ASCII letters included: "çars" finds "ÇARSI.com.tr". The first
    // matching row wins: "SHOP" gives 1 before 2, and ".com" gives 0. Empty text and an empty list
    // both give -1.
    fill(list, QStringList{QStringLiteral("alpha.com"), QStringLiteral("Shop-Online.NET"), QStringLiteral("shop.org"),
                           s(u"\u00c7ARSI.com.tr")});
    struct { QString text; qsizetype row; } cases[] = {
        {QStringLiteral("SHOP"), 1},
        {QStringLiteral("shop.o"), 2},
        {QStringLiteral(".com"), 0},
        {s(u"\u00e7ars"), 3},
        {QStringLiteral("missing"), -1},
        {QString(), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Find(list, c.text), c.row) << c.text.toStdString();
    EXPECT_EQ(Find(DomainList(), QStringLiteral("a")), -1);
}
