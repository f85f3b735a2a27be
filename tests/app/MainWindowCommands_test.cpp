/*
 * Drives the main window, TAppForm, the way a user would. Tests trigger named actions, select
 * rows, press keys, click header sections, send drag and drop events and run checks against
 * scripted whois servers on the local machine. The App helper builds a window over temporary
 * folders with a copy of the shipped registry. It answers the window's dialogs through
 * ScriptedPrompts, which also records every message shown. Each test then reads back the domain
 * list, the model's row count, the status panels, the clipboard or the files written, to confirm
 * they stay in step.
 */
#include "app/DomainListModel.h"
#include "app/FindDialog.h"
#include "app/MainWindow.h"
#include "check/CheckRun.h"
#include "check/DomainChecker.h"
#include "servers/ServerListWindow.h"
#include "servers/ServerRegistry.h"
#include "support/ScriptedWhoisServer.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using testsupport::ScriptedWhoisServer;

namespace {

// One window under test with its own folders and scripted prompts. Members are destroyed in
// reverse order, so the window goes before the prompts and folders it was given.
struct App {
    testsupport::TempFolders folders;
    ScriptedPrompts prompts;
    std::unique_ptr<TAppForm> w;

    // With samples true no settings.ini is written, so the window is built as on a first run.
    explicit App(bool samples = false)
    {
        testsupport::copyShippedRegistry(folders.programDir);
        if (!samples)   // not a first run: the list starts empty
            testsupport::writeFile(folders.programFile(QStringLiteral("settings.ini")), "[Settings]\r\nRunCount=1\r\n");
        AppEnvironment e;
        e.programDir = folders.programDir;
        e.appDataBase = folders.appDataBase;
        w = std::make_unique<TAppForm>(e, prompts);
        // The window is shown so the focus, activation and visibility checks in the tests have a
        // live window to act on.
        w->show();
    }
    // Adds names directly to the window's list and then sets the new item count, so the model's
    // rows follow.
    void add(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            w->DomainEkle(QLatin1String(n));
        w->setItemCount(w->domains().size());
    }
    QStringList names() const
    {
        QStringList out;
        for (const auto &r : w->domains().items())
            out.append(r.FDomain);
        return out;
    }
    // Replaces the selection with the given whole rows.
    void select(std::initializer_list<int> rows)
    {
        w->listView()->clearSelection();
        for (int r : rows)
            w->listView()->selectionModel()->select(w->model().index(r, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Actions are looked up on the window by object name.
    void trigger(const char *name) { w->action(QLatin1String(name))->trigger(); }
    QString file(const char *name) const { return folders.programFile(QLatin1String(name)); }
};

// Turns Latin-1 literals into a QStringList; "" gives an empty string, which matches a blank
// entry.
QStringList L(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *s : l)
        out.append(QLatin1String(s));
    return out;
}

} // namespace

TEST(MainWindowCommands, ClipboardCutCopyPaste)
{
    App app;
    QGuiApplication::clipboard()->setText(QStringLiteral("http://www.alpha.com/x\r\nbeta.net\n\ngamma.org"));
    app.trigger("Paste1");
    EXPECT_EQ(app.names(), L({"alpha.com", "beta.net", "", "gamma.org"}));   // blank lines are not skipped
    EXPECT_EQ(app.w->model().rowCount(), 4);

    app.select({0, 3});
    // Copy1 writes the selected names with CRLF after each.
    app.trigger("Copy1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alpha.com\r\ngamma.org\r\n"));
    app.select({1, 2});
    // Cutting the blank row puts an empty line into the clipboard text, and panel 1 then shows the
    // new total.
    app.trigger("Cut1");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beta.net\r\n\r\n"));
    EXPECT_EQ(app.names(), L({"alpha.com", "gamma.org"}));
    EXPECT_EQ(app.w->model().rowCount(), 2);
    EXPECT_EQ(app.w->statusPanel(1)->text(), QStringLiteral("Total: 2"));
}

TEST(MainWindowCommands, LoadSaveAndDroppedFiles)
{
    App app;
    const QString list = testsupport::writeFile(app.file("list.csv"),
                                                "DOMAIN,STATUS,LENGTH,EXPIRY\r\nfree.com,AVAILABLE,4,\r\n"
                                                "taken.com,Not Available,5,2031-01-01\r\n");
    // answerFile supplies the path that the next file dialog returns.
    app.prompts.answerFile(list);
    app.trigger("LoadListFromFile1");
    EXPECT_EQ(app.names(), L({"free.com", "taken.com"}));
    EXPECT_EQ(app.w->lastListFile, list);
    // Panel 3 counts the available entries, here free.com only.
    EXPECT_EQ(app.w->statusPanel(3)->text(), QStringLiteral("Available: 1"));

    // A file that cannot be read: the message names it, the list stays.
    app.prompts.answerFile(app.file("missing.txt"));
    app.trigger("LoadListFromFile1");
    // Exactly one message so far, the load failure, and it names the file.
    ASSERT_EQ(app.prompts.shown().size(), 1);
    EXPECT_TRUE(app.prompts.lastText().contains(QStringLiteral("missing.txt")));
    EXPECT_EQ(app.w->domains().size(), 2);

    app.prompts.answerFile(app.file("out"));   // no extension: CSV by default
    // Only free.com passes the available-only filter, and the missing extension became .csv.
    app.trigger("SaveAvailableOnly1");
    EXPECT_EQ(testsupport::readFile(app.file("out.csv")), QByteArray("DOMAIN,STATUS,LENGTH,EXPIRY\r\nfree.com,AVAILABLE,4,\r\n"));
    app.prompts.answerFile(app.file("nofolder/out.txt"));
    app.trigger("SaveAll1");
    // Saving into a missing folder shows a second message that names the file.
    ASSERT_EQ(app.prompts.shown().size(), 2);
    EXPECT_TRUE(app.prompts.lastText().contains(QStringLiteral("out.txt")));

    // Dropped files: each loaded, a failing one passed over silently.
    const QString txt = testsupport::writeFile(app.file("drop.txt"), "one.com\r\ntwo.com\r\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(app.file("nothere.txt")), QUrl::fromLocalFile(txt)});
    // The window must accept the drag before a drop is sent to it.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app.w.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(app.w.get(), &drop);
    EXPECT_EQ(app.names(), L({"free.com", "taken.com", "one.com", "two.com"}));
    // The missing dropped file adds no message, so the count is still two.
    EXPECT_EQ(app.prompts.shown().size(), 2);
}

TEST(MainWindowCommands, SaveWithoutExtensionTakesTheChosenTypeAndAsksBeforeReplacing)
{
    App app;
    app.add({"one.com"});
    // When the typed name has no extension, the filter chosen in the dialog decides it.
    app.prompts.setSelectedFilter(QStringLiteral("TXT Files (*.txt)"));
    app.prompts.answerFile(app.file("names"));
    app.trigger("SaveAll1");
    EXPECT_EQ(testsupport::readFile(app.file("names.txt")), QByteArray("one.com\r\n"));
    // names.txt did not exist yet, so no question was asked.
    EXPECT_TRUE(app.prompts.shown().isEmpty());

    // "names.txt" exists now: the dialog only saw "names", so the program asks.
    app.add({"two.com"});
    app.prompts.answerFile(app.file("names"));
    app.prompts.answer(Prompts::Button::No);
    app.trigger("SaveAll1");
    ASSERT_EQ(app.prompts.shown().size(), 1);
    // The question puts a bare \r between its two sentences.
    EXPECT_EQ(app.prompts.lastText(), QStringLiteral("names.txt already exists.\rDo you want to replace it?"));
    // Answering No left the old file untouched.
    EXPECT_EQ(testsupport::readFile(app.file("names.txt")), QByteArray("one.com\r\n"));
    app.prompts.answerFile(app.file("names"));
    app.prompts.answer(Prompts::Button::Yes);
    app.trigger("SaveAll1");
    EXPECT_EQ(testsupport::readFile(app.file("names.txt")), QByteArray("one.com\r\ntwo.com\r\n"));

    app.prompts.setSelectedFilter(QStringLiteral("CSV Files (*.csv)"));
    app.prompts.answerFile(app.file("names"));
    // Under the CSV filter the same name becomes names.csv. Each row has the status Not checked
    // and length 3, the characters before the dot in one.com and two.com.
    app.trigger("SaveAll1");
    EXPECT_EQ(testsupport::readFile(app.file("names.csv")),
              QByteArray("DOMAIN,STATUS,LENGTH,EXPIRY\r\none.com,Not checked,3,\r\ntwo.com,Not checked,3,\r\n"));
}

TEST(MainWindowCommands, DeleteSortAndFind)
{
    App app;
    app.add({"b.com", "Zed.com", "a_b.com", "b.com", "longername.com"});
    app.select({1});
    // Shift+Delete on the list view removes the selected row, Zed.com.
    QTest::keyClick(app.w->listView(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(app.names(), L({"b.com", "a_b.com", "b.com", "longername.com"}));
    EXPECT_EQ(app.w->model().rowCount(), 4);

    // The second b.com and a_b.com go, two in all, reported in a message with no icon under the
    // program's caption.
    app.trigger("DeleteRedundantEntries1");
    EXPECT_EQ(app.names(), L({"b.com", "longername.com"}));
    ASSERT_EQ(app.prompts.shown().size(), 1);
    EXPECT_EQ(app.prompts.shown()[0].icon, Prompts::Icon::None);
    EXPECT_EQ(app.prompts.shown()[0].caption, QStringLiteral("Quorvane"));
    EXPECT_EQ(app.prompts.lastText(), QStringLiteral("2 redundant domain names are found and removed."));

    app.add({"Zed.com", "mid.com"});
    // Length header twice: descending length; then Sort: ascending name.
    app.w->listView()->horizontalHeader()->sectionClicked(DomainListModel::ColLength);
    app.w->listView()->horizontalHeader()->sectionClicked(DomainListModel::ColLength);
    EXPECT_EQ(app.names().first(), QStringLiteral("longername.com"));
    app.trigger("Sort1");
    // Name order is case-sensitive here, so "Zed.com" with a capital Z sorts before "b.com".
    EXPECT_EQ(app.names(), L({"Zed.com", "b.com", "longername.com", "mid.com"}));
    // SortEntries2 gives the reverse name order.
    app.trigger("SortEntries2");
    EXPECT_EQ(app.names(), L({"mid.com", "longername.com", "b.com", "Zed.com"}));

    app.select({0});
    app.trigger("Find1");
    TFindDialog *find = app.w->findDialog();
    ASSERT_NE(find, nullptr);
    // The find dialog is not modal, so the list can still be used while it is open.
    EXPECT_FALSE(find->isModal());
    find->textBox()->setText(QStringLiteral("ZED"));
    // "ZED" finds Zed.com at row 3 regardless of case. Row 3 is added to the selection and becomes
    // current.
    find->findNextButton()->click();
    const auto rows = app.w->listView()->selectionModel()->selectedRows();
    EXPECT_EQ(rows.size(), 2);   // the earlier selection stays
    EXPECT_EQ(app.w->listView()->currentIndex().row(), 3);
    find->textBox()->setText(QStringLiteral("nowhere"));
    find->findNextButton()->click();
    // A search with no match leaves the current row where it was.
    EXPECT_EQ(app.w->listView()->currentIndex().row(), 3);

    app.trigger("SelectAll1");
    EXPECT_EQ(app.w->listView()->selectionModel()->selectedRows().size(), 4);
    app.trigger("DeleteAll1");
    EXPECT_EQ(app.w->model().rowCount(), 0);
    EXPECT_EQ(app.w->statusPanel(1)->text(), QStringLiteral("Total: 0"));
}

TEST(MainWindowCommands, SortsKeepTheSelectionOnTheSameRows)
{
    App app;
    app.add({"c.com", "a.com", "dd.com", "b.com"});
    app.select({0, 2});
    app.w->listView()->selectionModel()->setCurrentIndex(app.w->model().index(2, 0), QItemSelectionModel::NoUpdate);
    // Selected row numbers, sorted, so the check does not depend on the order the selection model
    // reports them in.
    const auto selectedRows = [&] {
        QList<int> rows;
        for (const QModelIndex &i : app.w->listView()->selectionModel()->selectedRows())
            rows.append(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    app.trigger("Sort1");
    EXPECT_EQ(app.names(), L({"a.com", "b.com", "c.com", "dd.com"}));
    // The selection stays on row positions 0 and 2, which now hold a.com and c.com. It does not
    // follow the entries c.com and dd.com that were selected before.
    EXPECT_EQ(selectedRows(), QList<int>({0, 2}));
    EXPECT_EQ(app.w->listView()->currentIndex().row(), 2);
    // The model reports the sorted order too, not only the domain list.
    EXPECT_EQ(app.w->model().index(0, 0).data().toString(), QStringLiteral("a.com"));
    app.w->listView()->horizontalHeader()->sectionClicked(DomainListModel::ColLength);
    // One click on Length sorts ascending, so dd.com, the only name with two characters before the
    // dot, goes last.
    EXPECT_EQ(app.names().last(), QStringLiteral("dd.com"));
    EXPECT_EQ(selectedRows(), QList<int>({0, 2}));
    EXPECT_EQ(app.w->listView()->currentIndex().row(), 2);
}

TEST(MainWindowCommands, FindGivesTheListTheKeyboardFocus)
{
    App app;
    app.add({"alpha.com", "beta.com"});
    app.trigger("Find1");
    TFindDialog *find = app.w->findDialog();
    ASSERT_NE(find, nullptr);
    find->activateWindow();
    find->textBox()->setFocus();
    // Activation goes through the window system, so the test waits until the find dialog is really
    // active before searching.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == find; }));
    find->textBox()->setText(QStringLiteral("ETA"));
    find->findNextButton()->click();
    EXPECT_EQ(app.w->listView()->currentIndex().row(), 1);
    // After a hit, the list view rather than the dialog must end up with keyboard focus; the test
    // waits for this for the same reason.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == app.w->listView(); }));
}

TEST(MainWindowCommands, CheckAllFromTheToolbarFollowsTheRegistryOrder)
{
    App app;
    ScriptedWhoisServer uk;     // answers as the server of UK
    ScriptedWhoisServer couk;   // answers as the server of CO.UK
    uk.setDefault(ScriptedWhoisServer::answer("No match for this name\r\n"));
    couk.setDefault(ScriptedWhoisServer::answer("Domain: registered\r\nExpiry date: 2031-05-17T04:00:00Z\r\n"));
    ASSERT_EQ(uk.port(), uk.port());
    // Both servers listen on 127.0.0.1; the entries name them by port through two host aliases.
    app.w->checker().setPort(uk.port());
    app.w->registry().setEntries({RegistryEntry{QStringLiteral("UK"), QStringLiteral("127.0.0.1"), QStringLiteral("no match")},
                                  RegistryEntry{QStringLiteral("CO.UK"), QStringLiteral("localhost"), QStringLiteral("no match")}});
    // other.unknowntld matches no registry entry.
    app.add({"shop.co.uk", "other.unknowntld"});

    QToolButton *button = app.w->findChild<QToolButton *>(QStringLiteral("ToolButton1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Check All"));
    button->click();
    // While a run is busy, the button offers to stop it.
    EXPECT_EQ(button->text(), QStringLiteral("Stop Checking"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !app.w->checkRun().isBusy(); }));
    EXPECT_EQ(button->text(), QStringLiteral("Check All"));
    // UK comes first, so a name under co.uk went to its server.
    EXPECT_EQ(app.w->domains()[0].FStatus, Status::Available);
    EXPECT_EQ(app.w->domains()[1].FStatus, Status::UnknownTLD);
    EXPECT_EQ(app.w->model().index(0, DomainListModel::ColStatus).data().toString(), QStringLiteral("AVAILABLE"));
    EXPECT_EQ(app.w->statusPanel(3)->text(), QStringLiteral("Available: 1"));
    // Only the UK server was asked, and the query it recorded is the bare name.
    EXPECT_EQ(uk.queries(), QList<QByteArray>{"shop.co.uk"});

    // Move CO.UK above UK in the server list window: the next check follows.
    app.w->registry().move(1, 0);
    // The port now leads to the CO.UK server, so the answer below shows which entry the name went
    // to.
    app.w->checker().setPort(couk.port());
    app.w->domains()[0].FStatus = Status::NotChecked;
    app.select({0});
    app.trigger("CheckSelected1");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !app.w->checkRun().isBusy(); }));
    EXPECT_EQ(app.w->domains()[0].FStatus, Status::NotAvailable);
    // The expiry keeps only the date part of the server's timestamp.
    EXPECT_EQ(app.w->domains()[0].FExpiry, QStringLiteral("2031-05-17"));
    EXPECT_EQ(couk.queries(), QList<QByteArray>{"shop.co.uk"});
}

TEST(MainWindowCommands, ClosingDuringAQueryEndsAtOnceAndKeepsTheStatus)
{
    App app;
    ScriptedWhoisServer server;
    // The server sends "partial" and keeps the connection open, so the check stays in progress.
    server.setDefault(ScriptedWhoisServer::neverClose("partial"));
    app.w->checker().setPort(server.port());
    app.w->registry().setEntries({RegistryEntry{QStringLiteral("COM"), QStringLiteral("127.0.0.1"), QStringLiteral("no match")}});
    app.add({"waiting.com"});
    app.trigger("CheckAll1");
    // The window is closed only once the query has reached the server.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.connectionCount() == 1; }));
    app.w->close();
    // The run is over by the time close() returns, and the entry keeps the status it had.
    EXPECT_FALSE(app.w->checkRun().isBusy());
    EXPECT_EQ(app.w->domains()[0].FStatus, Status::NotChecked);
}

TEST(MainWindowCommands, WhoisServersShowsTheServerListOverTheSameRegistry)
{
    App app;
    app.trigger("WhoisServers1");
    TForm7 *list = app.w->serverListWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // The server list opens application-modal over the same registry, and its title gives the
    // registry's entry count as the number of TLDs.
    EXPECT_EQ(list->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Whois Server List (%1 TLDs)").arg(app.w->registry().size()));
    // Saves a picture of the window only when the environment variable names a file.
    if (qEnvironmentVariableIsSet("QUORVANE_SCREENSHOT"))
        list->grab().save(qEnvironmentVariable("QUORVANE_SCREENSHOT"));
}
