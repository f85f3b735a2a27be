/*
 * Tests DomainList: adding names with their derived length and starting status, the three status
 * counters and how status changes and recounts move them, the counters-changed callback, serial
 * lookup and the round trip between statuses and their texts. Counter triples are ordered as not
 * checked, available, not available.
 */
#include "app/DomainList.h"
#include "support/TestSupport.h"

TEST(DomainList, DomainEkleKeepsTheNameAndCountsIt)
{
    DomainList list;
    int notified = 0;
    list.setCountersChanged([&] { ++notified; });
    // The lengths show that FLength counts the characters before the first dot, blanks included,
    // and is 0 when there is no dot or the name starts with one. Example: " Spaced .COM" gives 8.
    struct { const char *name; qint32 length; } cases[] = {
        {"example.com", 7}, {"example.co.uk", 7}, {"nodot", 0}, {".com", 0}, {"a.b", 1}, {" Spaced .COM", 8},
    };
    for (const auto &c : cases)
        list.DomainEkle(QLatin1String(c.name));
    list.DomainEkle(QStringLiteral("example.com"));   // no de-duplication
    ASSERT_EQ(list.size(), 7);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(list[qsizetype(i)].FDomain, QLatin1String(cases[i].name));
        EXPECT_EQ(list[qsizetype(i)].FLength, cases[i].length) << cases[i].name;
        EXPECT_EQ(list[qsizetype(i)].FStatus, Status::NotChecked);
        EXPECT_TRUE(list[qsizetype(i)].FExpiry.isEmpty());
    }
    // All seven new entries count as not checked.
    EXPECT_EQ(list.counters(), (StatusCounters{7, 0, 0}));
    // Seven additions call the callback only once. After countersShown, the recount calls it
    // again, which makes 2.
    EXPECT_EQ(notified, 1);   // one call until the counts are shown
    list.countersShown();
    list.ListViewYenidenSay();
    EXPECT_EQ(notified, 2);
    // Serials differ per entry. rowOfSerial maps one back to its row, and gives -1 for a serial
    // not in the list.
    EXPECT_NE(list[0].FSerial, list[6].FSerial);
    EXPECT_EQ(list.rowOfSerial(list[3].FSerial), 3);
    EXPECT_EQ(list.rowOfSerial(999999), -1);
}

TEST(DomainList, StatusTexts)
{
    const char *texts[] = {"Not checked", "AVAILABLE", "Not Available", "Unknown TLD", "CIO Manually",
                           "Try Again Later", "Bad Response"};
    // Fixes the enum order to these seven texts and checks both directions. The lookup is
    // case-sensitive, and a null string gives nullopt.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(statusText(Status(i)), QLatin1String(texts[i]));
        EXPECT_EQ(statusFromText(QLatin1String(texts[i])), Status(i));
    }
    EXPECT_EQ(statusFromText(QStringLiteral("available")), std::nullopt);
    EXPECT_EQ(statusFromText(QString()), std::nullopt);
}

// Every row of the counters table: old status x new status -> (NC, AV, NA) deltas.
TEST(DomainList, CountStatusChangeTable)
{
    using S = Status;
    // Each old status is crossed with the four new statuses that can move a counter, and every
    // list starts at 10 so a decrement shows. An old Not checked always loses one from the first
    // counter, while an old Unknown TLD or Try Again Later moves nothing even to Available.
    const S olds[] = {S::NotChecked, S::Available, S::NotAvailable, S::CIOManually, S::BadResponse, S::UnknownTLD,
                      S::TryAgainLater};
    const S news[] = {S::Available, S::NotAvailable, S::CIOManually, S::BadResponse};
    // expected[old][new] = {dNC, dAV, dNA}
    const int expected[7][4][3] = {
        {{-1, 1, 0}, {-1, 0, 1}, {-1, 0, 0}, {-1, 0, 0}},
        {{0, 0, 0}, {0, -1, 1}, {0, -1, 0}, {0, -1, 0}},
        {{0, 1, -1}, {0, 0, 0}, {0, 0, -1}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (int o = 0; o < 7; ++o) {
        for (int n = 0; n < 4; ++n) {
            DomainList list;
            // counters() returns a reference, so the test sets the starting values directly.
            list.counters() = StatusCounters{10, 10, 10};
            list.CountStatusChange(olds[o], news[n]);
            const StatusCounters want{10 + expected[o][n][0], 10 + expected[o][n][1], 10 + expected[o][n][2]};
            EXPECT_EQ(list.counters(), want) << "old " << statusText(olds[o]).toStdString() << " new "
                                             << statusText(news[n]).toStdString();
        }
    }
    // "Unknown TLD" and "Try Again Later" as new statuses change nothing.
    DomainList list;
    list.CountStatusChange(S::NotChecked, S::UnknownTLD);
    list.CountStatusChange(S::NotChecked, S::TryAgainLater);
    EXPECT_EQ(list.counters(), (StatusCounters{0, 0, 0}));
}

TEST(DomainList, RecountCountsUnknownAsNotCheckedAndSkipsTheRest)
{
    DomainList list;
    for (int i = 0; i < 7; ++i)
        list.DomainEkle(QStringLiteral("n%1.com").arg(i));
    for (int i = 0; i < 7; ++i)
        list[i].FStatus = Status(i);
    list.counters() = StatusCounters{-5, 99, 0};   // nothing clamps; the recount starts over
    list.ListViewYenidenSay();
    // With one entry per status, {2, 1, 1} shows that Not checked and Unknown TLD count as not
    // checked, and that CIO Manually, Try Again Later and Bad Response count nowhere.
    EXPECT_EQ(list.counters(), (StatusCounters{2, 1, 1}));
}
