/*
 * Drives DomainChecker through real TCP exchanges with a ScriptedWhoisServer on loopback. The
 * CheckerTest fixture points every test suffix in a ServerRegistry at that server, gives the
 * checker a DomainList, troubled suffixes, scripted prompts and two callbacks, and records the
 * signals it emits. Each test adds names with DomainEkle, scripts a reply per query name, runs a
 * check, then reads FStatus or FExpiry, the counters, the prompts and the queries the server saw.
 * A check is asynchronous and normally ends with finished, so helpers wait for it with a time
 * bound; abort ends one without that signal.
 */
#include "check/DomainChecker.h"

#include "app/DomainList.h"
#include "platform/AppIdentity.h"
#include "servers/ServerRegistry.h"
#include "support/ScriptedWhoisServer.h"
#include "support/TestSupport.h"

#include <QTcpServer>
#include <algorithm>

using testsupport::ScriptedWhoisServer;

namespace {

// Returns a loopback port with no listener: port 0 lets the system pick a free one, and s stops
// listening when it leaves scope, so a connection there is refused.
quint16 closedPort()
{
    QTcpServer s;
    EXPECT_TRUE(s.listen(QHostAddress::LocalHost, 0));
    return s.serverPort();
}

// A checker wired to a scripted WHOIS server on loopback: every test TLD points at it.
struct CheckerTest : ::testing::Test {
    ScriptedWhoisServer server;
    DomainList list;
    ServerRegistry registry;
    // Suffixes handed to the checker as troubled; the tests show a limit message, an empty answer
    // or a refused connection for such a name all ending as CIOManually.
    QStringList troubled{QStringLiteral(".trouble")};
    ScriptedPrompts prompts;
    bool displayErrors = false;
    // Counts calls to the proxy callback; one query is expected to make exactly one call.
    int proxyReads = 0;
    // Members are built in declaration order, so list, registry, troubled and prompts exist before
    // the checker takes them; the lambdas read proxyReads and displayErrors at each call, so a
    // test may change displayErrors between checks.
    DomainChecker checker{{list, registry, troubled, prompts,
                           [this] { ++proxyReads; return ProxySettings{}; },
                           [this] { return displayErrors; }}};
    QStringList activities;
    QList<qsizetype> changedRows;
    int counterSignals = 0;
    int finishedCount = 0;

    void SetUp() override
    {
        const QString local = server.host();
        // Each entry gives a suffix, the server host and the availability text; capital suffixes
        // still match lower-case names, and noserver has no host, so its names end as UnknownTLD
        // without a query.
        registry.setEntries({
            {QStringLiteral("TEST"), local, QStringLiteral("No match for")},
            {QStringLiteral("caps"), local, QStringLiteral("NOT FOUND")},
            {QStringLiteral("bang"), local, QStringLiteral("!free")},
            {QStringLiteral("TROUBLE"), local, QStringLiteral("No match for")},
            {QStringLiteral("noserver"), QString(), QStringLiteral("x")},
        });
        checker.setPort(server.port());
        QObject::connect(&checker, &DomainChecker::activityText, [this](const QString &t) { activities << t; });
        QObject::connect(&checker, &DomainChecker::rowChanged, [this](qsizetype r) { changedRows << r; });
        QObject::connect(&checker, &DomainChecker::countersChanged, [this] { ++counterSignals; });
        QObject::connect(&checker, &DomainChecker::finished, [this] { ++finishedCount; });
    }

    // Checks row and waits (bounded) for the end.
    void checkRow(qsizetype row)
    {
        const int before = finishedCount;
        ASSERT_TRUE(checker.check(row));
        ASSERT_TRUE(testsupport::waitUntil([&] { return finishedCount > before; }, 10000)) << "no finished()";
        EXPECT_FALSE(checker.isBusy());
    }
};

} // namespace

TEST_F(CheckerTest, EachStatusOfTheTableFromRealExchanges)
{
    struct Case {
        const char *name;
        QByteArray answer;
        Status status;
        StatusCounters after;   // from one "Not checked" entry: {NC, AV, NA}
    };
    // Each answer is matched against the text of its suffix: free.test contains No match for,
    // comes out Available and moves the one entry to the second counter, {0, 1, 0}. TryAgainLater
    // and UnknownTLD leave it counted as not checked; BadResponse and CIOManually are counted in
    // none of the three.
    const Case cases[] = {
        {"free.test", "No match for \"FREE.TEST\".\r\n", Status::Available, {0, 1, 0}},
        // Both sides are lower-cased: capitals in the registry meet small letters in the answer.
        {"free.caps", "Domain not found.\n", Status::Available, {0, 1, 0}},
        {"taken.test", "Domain Name: TAKEN.TEST\r\nRegistrar: X\r\n", Status::NotAvailable, {0, 0, 1}},
        {"exact.bang", "free\r\n\r\n", Status::Available, {0, 1, 0}},
        {"among.bang", "this name is free\r\n", Status::NotAvailable, {0, 0, 1}},
        {"limit.test", "WHOIS LIMIT EXCEEDED - try later\r\n", Status::TryAgainLater, {1, 0, 0}},
        {"limit2.test", "Number of allowed queries exceeded.\r\n", Status::TryAgainLater, {1, 0, 0}},
        {"limit.trouble", "Whois limit exceeded\r\n", Status::CIOManually, {0, 0, 0}},
        {"empty.trouble", "", Status::CIOManually, {0, 0, 0}},
        {"empty.test", "\r\n \r\n", Status::BadResponse, {0, 0, 0}},
        {"nowhere.invalidtld", "", Status::UnknownTLD, {1, 0, 0}},
        {"noentry.noserver", "", Status::UnknownTLD, {1, 0, 0}},
        {"", "", Status::UnknownTLD, {1, 0, 0}},   // an empty name is not validated
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty list per case keeps the name at row 0 and lets the counters start from that
        // single entry.
        list.clear();
        list.ListViewYenidenSay();
        list.DomainEkle(QString::fromLatin1(c.name));
        // Replies are keyed by the exact query name; the unknown suffixes get one too, so the
        // checks after the loop show they were never sent.
        server.setReply(QByteArray(c.name), ScriptedWhoisServer::answer(c.answer));
        const int countersBefore = counterSignals;
        checkRow(0);
        EXPECT_EQ(list[0].FStatus, c.status);
        EXPECT_EQ(list.counters(), c.after);
        EXPECT_GT(counterSignals, countersBefore);   // the panels refresh in every case
        EXPECT_TRUE(prompts.shown().isEmpty());
    }
    // Unknown TLDs never reach the server.
    EXPECT_FALSE(server.queries().contains("nowhere.invalidtld"));
    EXPECT_FALSE(server.queries().contains("noentry.noserver"));
}

TEST_F(CheckerTest, QueryNameIsTheAsciiFormAndProxyIsReadAtEveryQuery)
{
    list.DomainEkle(QStringLiteral("B\u00FCcher.TEST"));
    list.DomainEkle(QStringLiteral("Plain.Test"));
    checkRow(0);
    checkRow(1);
    // Each query goes out as the lower-case ASCII form of the name, so the non-ASCII label becomes
    // its xn-- form.
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"xn--bcher-kva.test", "plain.test"}));
    // Two queries, two proxy reads: the settings are fetched per query, not once when the checker
    // is built.
    EXPECT_EQ(proxyReads, 2);
    // The list keeps the name as added.
    EXPECT_EQ(list[0].FDomain, QStringLiteral("B\u00FCcher.TEST"));
}

TEST_F(CheckerTest, ExpiryDateRules)
{
    // This answer carries two expiry lines; the Registry Expiry Date one is used, and only its
    // date part before the T is kept.
    server.setReply("iso.test", ScriptedWhoisServer::answer(
        "Domain: ISO.TEST\r\nRegistry Expiry Date: 2031-05-17T04:00:00Z\r\nExpires: 2040-01-01\r\n"));
    // Here the key is lower case and the value padded with spaces; the value is kept in its own
    // form, trimmed.
    server.setReply("plain.test", ScriptedWhoisServer::answer("expires:   17-may-2031  \n"));
    list.DomainEkle(QStringLiteral("iso.test"));
    list.DomainEkle(QStringLiteral("plain.test"));
    checkRow(0);
    checkRow(1);
    EXPECT_EQ(list[0].FExpiry, QStringLiteral("2031-05-17"));
    EXPECT_EQ(list[1].FExpiry, QStringLiteral("17-may-2031"));

    // A second check keeps the date the entry already has.
    server.setReply("iso.test", ScriptedWhoisServer::answer("Expiry Date: 2099-12-31\r\n"));
    list[0].FStatus = Status::NotChecked;
    checkRow(0);
    EXPECT_EQ(list[0].FExpiry, QStringLiteral("2031-05-17"));
}

TEST_F(CheckerTest, RefusedConnectionIsBadResponseAndErrorBoxOnlyWithDisplayErrors)
{
    // No listener on this port, so every connection in this test fails.
    const quint16 dead = closedPort();
    checker.setPort(dead);
    list.DomainEkle(QStringLiteral("gone.test"));
    list.DomainEkle(QStringLiteral("gone.bang"));
    list.DomainEkle(QStringLiteral("gone.trouble"));

    checkRow(0);
    EXPECT_EQ(list[0].FStatus, Status::BadResponse);
    EXPECT_TRUE(prompts.shown().isEmpty());

    displayErrors = true;
    checkRow(1);
    // An availability string with "!" turns the empty answer into "Not Available".
    EXPECT_EQ(list[1].FStatus, Status::NotAvailable);
    ASSERT_EQ(prompts.shown().size(), 1);
    const auto &box = prompts.shown().first();
    EXPECT_EQ(box.icon, Prompts::Icon::Error);
    EXPECT_EQ(box.caption, QStringLiteral("ERROR"));
    // The box text uses \r line breaks, names the domain and the server host, and goes on after
    // the blank line, as the length check below demands.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Domain Name: gone.bang\rServer: 127.0.0.1\r\r"))) << box.text.toStdString();
    EXPECT_GT(box.text.size(), QStringLiteral("Domain Name: gone.bang\rServer: 127.0.0.1\r\r").size());

    checkRow(2);
    EXPECT_EQ(list[2].FStatus, Status::CIOManually);
    EXPECT_EQ(list.counters(), (StatusCounters{0, 0, 1}));
}

TEST_F(CheckerTest, InvalidNameChangesNothingAndSpeaksOnlyWithDisplayErrors)
{
    list.DomainEkle(QStringLiteral("bad_name.test"));
    list.DomainEkle(QStringLiteral("-dash.test"));
    checkRow(0);
    // An invalid name is rejected before any query: status, activity text and rows stay untouched.
    EXPECT_EQ(list[0].FStatus, Status::NotChecked);
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(activities.isEmpty());
    EXPECT_TRUE(changedRows.isEmpty());

    displayErrors = true;
    checkRow(0);
    checkRow(1);
    // Each rejected name shows one information box whose text names the fault found.
    ASSERT_EQ(prompts.shown().size(), 2);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.shown()[0].text,
              QStringLiteral("'bad_name.test' is an invalid domain name.\r\rDomain name includes invalid ansicharacter '_'"));
    EXPECT_EQ(prompts.shown()[1].text,
              QStringLiteral("'-dash.test' is an invalid domain name.\r\rDomain name starts with hyphen."));
    EXPECT_TRUE(server.queries().isEmpty());
    EXPECT_EQ(list.counters(), (StatusCounters{2, 0, 0}));
}

TEST_F(CheckerTest, ProgressTextAndDots)
{
    checker.setDotsInterval(20);
    // Ten bytes, one every 30 ms: the dots timer ticks while the answer drips in.
    server.setReply("\tslow.test", ScriptedWhoisServer::drip("no match for", 30));
    list.DomainEkle(QStringLiteral("\tslow.test"));
    // The registry lookup and the query use the name untrimmed; a leading tab keeps the suffix.
    checkRow(0);
    ASSERT_FALSE(activities.isEmpty());
    EXPECT_EQ(activities.first(), QStringLiteral("Checking slow.test..."));
    // With 20 ms ticks over about 300 ms of dripping, the dots grow past the first three to four
    // and five.
    EXPECT_TRUE(activities.contains(QStringLiteral("Checking slow.test....")));
    EXPECT_TRUE(activities.contains(QStringLiteral("Checking slow.test.....")));
    EXPECT_EQ(activities.last(), QString());
    EXPECT_EQ(checker.activity(), QString());
    EXPECT_EQ(list[0].FStatus, Status::Available);
}

// The entry keeps its identity while the query waits: sorting or deleting rows
// meanwhile must not put the result on another entry.
TEST_F(CheckerTest, ResultFollowsTheEntryThroughSortAndDelete)
{
    server.setReply("a.test", ScriptedWhoisServer::answer("No match for A.TEST\r\n"));
    server.setReply("c.test", ScriptedWhoisServer::answer("Domain Name: C.TEST\r\n"));
    for (const char *n : {"a.test", "b.test", "c.test"})
        list.DomainEkle(QString::fromLatin1(n));

    // Sort while a.test (row 0) is being asked: it moves to row 2.
    ASSERT_TRUE(checker.check(0));
    std::reverse(list.items().begin(), list.items().end());
    ASSERT_TRUE(testsupport::waitUntil([&] { return finishedCount == 1; }));
    EXPECT_EQ(list[2].FDomain, QStringLiteral("a.test"));
    EXPECT_EQ(list[2].FStatus, Status::Available);
    EXPECT_EQ(list[0].FStatus, Status::NotChecked);   // c.test, now at the old row
    // Only the entry's new row is reported, not the row it was asked from.
    EXPECT_EQ(changedRows, QList<qsizetype>{2});

    // Delete c.test (row 0) while it is being asked: the result is dropped.
    ASSERT_TRUE(checker.check(0));
    list.items().erase(list.items().begin());
    list.ListViewYenidenSay();
    const StatusCounters before = list.counters();
    ASSERT_TRUE(testsupport::waitUntil([&] { return finishedCount == 2; }));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].FStatus, Status::NotChecked);   // b.test untouched
    EXPECT_EQ(list[1].FStatus, Status::Available);
    EXPECT_EQ(list.counters(), before);
    EXPECT_EQ(checker.activity(), QString());
}

TEST_F(CheckerTest, AbortDropsTheQueryWithoutWriting)
{
    server.setReply("hang.test", ScriptedWhoisServer::neverClose("No match for"));
    list.DomainEkle(QStringLiteral("hang.test"));
    ASSERT_TRUE(checker.check(0));
    // Waiting until the server has the query makes abort hit a check that is really in flight.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.queries().size() == 1; }));
    EXPECT_FALSE(checker.check(0));   // one check at a time
    checker.abort();
    EXPECT_FALSE(checker.isBusy());
    // Letting the event loop run for 50 ms shows that no late finished signal or write follows the
    // abort.
    QTest::qWait(50);
    EXPECT_EQ(finishedCount, 0);
    EXPECT_EQ(list[0].FStatus, Status::NotChecked);
    EXPECT_EQ(list.counters(), (StatusCounters{1, 0, 0}));

    // The checker is usable again afterwards.
    server.setReply("hang.test", ScriptedWhoisServer::answer("No match for"));
    checkRow(0);
    EXPECT_EQ(list[0].FStatus, Status::Available);
}

TEST_F(CheckerTest, RowOutOfRangeEndsWithAnError)
{
    // On an empty list row 5 is out of range, yet check returns true and the run ends through
    // finished with lastError set and no query sent.
    checkRow(5);
    EXPECT_FALSE(checker.lastError().isEmpty());
    EXPECT_TRUE(server.queries().isEmpty());
}
