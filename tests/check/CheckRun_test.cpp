/*
 * Exercises CheckRun, which walks the domain list through a DomainChecker, against a local
 * scripted whois server that answers "No match for" unless told otherwise. The fixture feeds the
 * run lambdas over its own fields for the delay, the error switch and the selection. Its scheduler
 * only records wake-ups, so each test decides through passDelay when a delay ends. Signals from
 * the run are counted into plain fields, so a test can assert the running changes, beeps and
 * prompts after waitIdle.
 */
#include "check/CheckRun.h"

#include "app/DomainList.h"
#include "check/DomainChecker.h"
#include "platform/AppIdentity.h"
#include "platform/IniFile.h"
#include "servers/ServerRegistry.h"
#include "support/ScriptedWhoisServer.h"
#include "support/TestSupport.h"

#include <QSet>

using testsupport::ScriptedWhoisServer;

namespace {

// A checker whose check of a name starting with "boom" fails before it runs, as an
// error that escapes the check would.
class FailingChecker : public DomainChecker {
public:
    using DomainChecker::DomainChecker;
    // Assigned in SetUp; check dereferences it directly, so it must be set before any run starts.
    DomainList *list = nullptr;
    // A name starting with boom ends through finishLater with the error Boom and returns true as
    // though a query had begun; every other row takes the normal path.
    bool check(qsizetype row) override
    {
        if ((*list)[row].FDomain.startsWith(QStringLiteral("boom"))) {
            finishLater(QStringLiteral("Boom"));
            return true;
        }
        return DomainChecker::check(row);
    }
};

// checker and run are built from references to fields declared above them, so this declaration
// order is required.
struct RunTest : ::testing::Test {
    ScriptedWhoisServer server;
    DomainList list;
    ServerRegistry registry;
    QStringList troubled;
    ScriptedPrompts prompts;
    bool displayErrors = false;
    qint64 delay = 0;
    QSet<qsizetype> selected;
    // The checker gets an empty ProxySettings and reads displayErrors through the lambda whenever
    // it calls it.
    FailingChecker checker{{list, registry, troubled, prompts, [] { return ProxySettings{}; },
                            [this] { return displayErrors; }}};
    // The lambdas capture this, so changes a test makes to delay, displayErrors or selected are
    // seen the next time the run calls them.
    CheckRun run{{list, checker, prompts, [this] { return delay; }, [this] { return displayErrors; },
                  [this] { return !selected.isEmpty(); }, [this](qsizetype r) { return selected.contains(r); }}};

    // The injected clock: wake-ups wait here until the test lets time pass.
    std::vector<std::pair<qint64, std::function<void()>>> wakes;
    QStringList activities;
    QList<bool> runningChanges;
    int beeps = 0;
    int runsFinished = 0;

    void SetUp() override
    {
        checker.list = &list;
        // Names under the TEST extension go to the scripted server, and a reply containing "No
        // match for" makes the row Available.
        registry.setEntries({{QStringLiteral("TEST"), server.host(), QStringLiteral("No match for")}});
        server.setDefault(ScriptedWhoisServer::answer("No match for this name\r\n"));
        // The checker must use the port the scripted server listens on.
        checker.setPort(server.port());
        // The scheduler only stores each request, so no delay ends on its own until the test runs
        // the stored callback.
        run.setScheduler([this](qint64 ms, std::function<void()> wake) { wakes.emplace_back(ms, std::move(wake)); });
        QObject::connect(&run, &CheckRun::activityText, [this](const QString &t) { activities << t; });
        QObject::connect(&run, &CheckRun::runningChanged, [this](bool r) { runningChanges << r; });
        QObject::connect(&run, &CheckRun::beep, [this] { ++beeps; });
        QObject::connect(&run, &CheckRun::runFinished, [this] { ++runsFinished; });
    }

    void add(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            list.DomainEkle(QString::fromLatin1(n));
    }
    qsizetype queries() const { return server.queries().size(); }
    // Waits (bounded) until the run asks for a wake-up, checks its length and lets the time pass.
    void passDelay(qint64 expectMs)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return !wakes.empty(); })) << "no delay was asked for";
        ASSERT_EQ(wakes.size(), 1u);
        EXPECT_EQ(wakes.front().first, expectMs);
        // The entry is moved out and the vector cleared before the call, so a wake-up that asks
        // for the next delay adds a fresh entry instead of being wiped.
        auto wake = std::move(wakes.front().second);
        wakes.clear();
        wake();
    }
    // Waits up to 10000 ms for isBusy to drop and fails the test otherwise.
    void waitIdle()
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return !run.isBusy(); }, 10000)) << "the run did not end";
    }
};

} // namespace

// Row 0 is queried at once, and each later row first waits the delay of 2 seconds, requested as
// 2000 ms. Three rows therefore need two delays, and the run ends with one beep and running going
// true then false.
TEST_F(RunTest, CheckAllWithDelayChecksRowZeroAtOnceAndWaitsBeforeTheOthers)
{
    add({"a.test", "b.test", "c.test"});
    delay = 2;
    run.ToolButton1Click();
    EXPECT_TRUE(run.isRunning());
    ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == 1; }));
    // After the wake-up fires, the run is in the Querying state for the next row.
    passDelay(2000);
    EXPECT_EQ(run.state(), CheckRun::State::Querying);
    ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == 2; }));
    passDelay(2000);
    waitIdle();
    EXPECT_EQ(queries(), 3);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(runningChanges, (QList<bool>{true, false}));
    EXPECT_EQ(activities.count(QStringLiteral("Delay (2 seconds)...")), 2);
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(list[i].FStatus, Status::Available);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(RunTest, DelayCountsFromTheListPositionAndSkipsAnsweredEntries)
{
    add({"done.test", "n1.test", "n2.test", "n3.test", "n4.test", "n5.test", "n6.test"});
    // Rows 0 to 2 hold answers (Available, NotAvailable, CIOManually) and are skipped. Rows 3 to 6
    // (UnknownTLD, BadResponse, TryAgainLater, NotChecked) are queried, four in all.
    const Status start[] = {Status::Available, Status::NotAvailable, Status::CIOManually, Status::UnknownTLD,
                            Status::BadResponse, Status::TryAgainLater, Status::NotChecked};
    for (qsizetype i = 0; i < 7; ++i)
        list[i].FStatus = start[i];
    delay = 1;
    run.ToolButton1Click();
    // Row 0 is answered, so even the first query waits.
    for (int i = 0; i < 4; ++i) {
        // Each of the four queries is released by its own one-second wake-up, and the test waits
        // for that query before releasing the next.
        passDelay(1000);
        ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == i + 1; }));
    }
    waitIdle();
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"n3.test", "n4.test", "n5.test", "n6.test"}));
    EXPECT_EQ(beeps, 1);
}

TEST_F(RunTest, StopDuringTheDelayStillChecksThatEntryThenEndsWithoutBeep)
{
    // Stopping while the delay before row 1 is pending still queries row 1 when the wake-up comes.
    // The run then ends before row 2, without a beep, and runFinished fires once.
    add({"a.test", "b.test", "c.test"});
    delay = 5;
    run.ToolButton1Click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !wakes.empty(); }));
    // Stop from the button or the menu: the same call.
    run.ToolButton1Click();
    // Stopping clears isRunning at once, while isBusy stays true until the pending entry has been
    // checked.
    EXPECT_FALSE(run.isRunning());
    EXPECT_TRUE(run.isBusy());
    // Starting again while the last entry is still due is ignored.
    run.ToolButton1Click();
    EXPECT_FALSE(run.isRunning());
    passDelay(5000);
    waitIdle();
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"a.test", "b.test"}));
    EXPECT_EQ(list[2].FStatus, Status::NotChecked);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(wakes.empty());
    EXPECT_EQ(runningChanges, (QList<bool>{true, false}));
    EXPECT_EQ(runsFinished, 1);
}

TEST_F(RunTest, StopWhileTheLastRowIsCheckedStillEndsWithBeepAndSummary)
{
    // The boom row fails at once and a.test answers. last.test gets 300 ms of silence and then a
    // close, which ends as BadResponse.
    add({"boom.test", "a.test", "last.test"});
    displayErrors = true;
    server.setReply("last.test", ScriptedWhoisServer::silenceThenClose(300));
    run.ToolButton1Click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == 2; }));
    run.ToolButton1Click();   // stop while the last row's query waits
    EXPECT_FALSE(run.isRunning());
    waitIdle();
    EXPECT_EQ(list[2].FStatus, Status::BadResponse);
    // The walk ran out of rows before it looked at the stop request.
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(prompts.shown().size(), 1);
    // The summary gives the count with a singular or plural "error", then two CRs, then one "name:
    // message" line per error, each ending in CRLF.
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Finished with 1 error.\r\rboom.test: Boom\r\n"));
    EXPECT_EQ(runningChanges, (QList<bool>{true, false}));
}

TEST_F(RunTest, CheckSelectedWithoutSelectionActsAsTheCheckAllButton)
{
    add({"a.test", "b.test"});
    // a.test never closes, so the run stays in its first query until abort.
    server.setReply("a.test", ScriptedWhoisServer::neverClose());
    run.CheckSelected1Click();   // idle: starts Check All
    EXPECT_TRUE(run.isRunning());
    ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == 1; }));
    run.CheckSelected1Click();   // running: stops it
    EXPECT_FALSE(run.isRunning());
    // abort ends the outstanding query so that isBusy drops at once, and a walk that did not
    // finish does not beep.
    run.abort();
    EXPECT_FALSE(run.isBusy());
    EXPECT_EQ(beeps, 0);
}

TEST_F(RunTest, CheckSelectedChecksSelectedRowsWhateverTheirStatus)
{
    add({"a.test", "b.test", "c.test", "d.test"});
    list[1].FStatus = Status::Available;
    list[3].FStatus = Status::NotAvailable;
    list.ListViewYenidenSay();
    selected = {1, 3};
    delay = 3;
    // The selected rows are queried even though both hold answers. The first goes at once and the
    // second waits the 3-second delay.
    run.CheckSelected1Click();
    EXPECT_FALSE(run.isRunning());   // the Check All button is not touched
    ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == 1; }));
    // A Check All press during the walk is ignored: one run at a time.
    run.ToolButton1Click();
    EXPECT_FALSE(run.isRunning());
    passDelay(3000);
    waitIdle();
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"b.test", "d.test"}));
    EXPECT_EQ(list[3].FStatus, Status::Available);
    // Afterwards a and c are still unchecked while b and d are Available, giving two unchecked,
    // two available and none not available.
    EXPECT_EQ(list.counters(), (StatusCounters{2, 2, 0}));
    EXPECT_EQ(beeps, 0);
    // A selection run leaves the Check All state alone, so no runningChanged is emitted and no
    // beep sounds at the end.
    EXPECT_TRUE(runningChanges.isEmpty());
}

TEST_F(RunTest, EntriesAppendedDuringARunAreChecked)
{
    add({"a.test"});
    run.ToolButton1Click();
    // The first query is under way; a generator appends two names.
    add({"b.test", "c.test"});
    // The run reads the list as it goes, so the added b.test is queried and c.test, already marked
    // Available, is passed over.
    list[2].FStatus = Status::Available;   // already answered: passed over
    waitIdle();
    EXPECT_EQ(server.queries(), (QList<QByteArray>{"a.test", "b.test"}));
    EXPECT_EQ(beeps, 1);
}

TEST_F(RunTest, AbortWhileAQueryWaitsKeepsTheOldStatus)
{
    add({"a.test", "b.test"});
    // The old TryAgainLater status must survive the abort even though the server has begun to send
    // "No match for".
    list[0].FStatus = Status::TryAgainLater;
    server.setReply("a.test", ScriptedWhoisServer::neverClose("No match for"));
    run.ToolButton1Click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return queries() == 1; }));
    run.abort();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(run.isBusy());
    EXPECT_FALSE(checker.isBusy());
    // The short wait gives any late reply time to arrive; the status and the query count must stay
    // as they were.
    QTest::qWait(50);
    EXPECT_EQ(list[0].FStatus, Status::TryAgainLater);
    EXPECT_EQ(queries(), 1);
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(runsFinished, 1);

    // Abort during a delay: the late wake-up does nothing.
    delay = 1;
    // Row 0 holds an answer, so the first query of this run waits for a delay, which the abort
    // then cuts short.
    list[0].FStatus = Status::Available;
    run.ToolButton1Click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !wakes.empty(); }));
    run.abort();
    auto wake = wakes.front().second;
    // Firing the stale wake-up after the abort must neither query nor make the run busy again.
    wake();
    QTest::qWait(20);
    EXPECT_EQ(queries(), 1);
    EXPECT_FALSE(run.isBusy());
}

TEST_F(RunTest, RowsDeletedDuringTheDelayEndTheRunSafely)
{
    add({"a.test", "b.test", "c.test"});
    delay = 1;
    run.ToolButton1Click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !wakes.empty(); }));
    list.clear();   // "Delete All" while the run waits
    list.ListViewYenidenSay();
    // When the wake-up comes, the row it waited for no longer exists, and the run ends without a
    // second query.
    passDelay(1000);
    waitIdle();
    EXPECT_EQ(queries(), 1);
    EXPECT_FALSE(run.isRunning());
}

TEST_F(RunTest, EmptyListAsksForNames)
{
    // With no rows, the press shows an information prompt and switches running on and off, without
    // a beep or a busy period.
    run.ToolButton1Click();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Information);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Please insert some domain names first."));
    EXPECT_EQ(runningChanges, (QList<bool>{true, false}));
    EXPECT_FALSE(run.isBusy());
    EXPECT_EQ(beeps, 0);
}

TEST_F(RunTest, ErrorsAreSummarisedOnlyWithDisplayErrors)
{
    struct Case {
        bool displayErrors;
        std::initializer_list<const char *> names;
        QString summary;   // empty: no box
    };
    // One warning box appears only when displayErrors is on and at least one error occurred. Every
    // case beeps, because each run reaches the end of the list.
    const Case cases[] = {
        {false, {"boom.test", "a.test"}, {}},
        {true, {"boom.test", "a.test"}, QStringLiteral("Finished with 1 error.\r\rboom.test: Boom\r\n")},
        {true, {"boom.test", "a.test", "boom2.test"},
         QStringLiteral("Finished with 2 errors.\r\rboom.test: Boom\r\nboom2.test: Boom\r\n")},
        {true, {"a.test"}, {}},
    };
    // Each case resets the list, prompts and beeps; selected stays empty, so every press acts as
    // Check All.
    for (const Case &c : cases) {
        list.clear();
        prompts.clear();
        beeps = 0;
        displayErrors = c.displayErrors;
        add(c.names);
        run.ToolButton1Click();
        waitIdle();
        EXPECT_EQ(beeps, 1);
        if (c.summary.isEmpty()) {
            EXPECT_TRUE(prompts.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Warning);
        EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("WARNING"));
        EXPECT_EQ(prompts.shown()[0].text, c.summary);
    }

    // Check Selected shows each error as it comes.
    list.clear();
    prompts.clear();
    add({"boom.test", "a.test"});
    selected = {0, 1};
    // With a selection, an error is shown at once as an "Exception message = " prompt, and the
    // good row is still checked.
    run.CheckSelected1Click();
    waitIdle();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Exception message = Boom"));
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(list[1].FStatus, Status::Available);
}

TEST(CheckRunDelay, ReadFromTheSettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    // A missing file or key gives 0, and section and key are found regardless of case. $ hex is
    // accepted, so $10 gives 16, and text that is not a number gives 0.
    const struct { QByteArray file; qint64 delay; } cases[] = {
        {"", 0},
        {"[Settings]\r\nDelay=7\r\n", 7},
        {"[settings]\r\ndelay=$10\r\n", 16},
        {"[Settings]\r\nDelay=soon\r\n", 0},
    };
    for (const auto &c : cases) {
        testsupport::writeFile(path, c.file);
        EXPECT_EQ(CheckRun::readDelay(IniFile(path)), c.delay) << c.file.constData();
    }
}
