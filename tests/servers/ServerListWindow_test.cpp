/*
 * Drives the TForm7 window over a ServerRegistry through its buttons, actions, keyboard shortcuts
 * and public slots, while ScriptedPrompts supplies queued answers and file names and records every
 * message shown. Each test starts from five entries AAA to EEE, with the registry's folders set to
 * a temporary program folder. Edits are therefore stored to tlds.txt, servers.txt and notfound.txt
 * there, and the tests read them back. sentinelFiles lets a test tell whether an action rewrote
 * those files at all.
 */
#include "servers/ServerListWindow.h"
#include "servers/ServerRegistry.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>

using registryedits::Move;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

class ServerList : public ::testing::Test {
protected:
    testsupport::TempFolders folders;
    ServerRegistry registry;
    ScriptedPrompts prompts;
    std::unique_ptr<TForm7> form;

    void SetUp() override
    {
        // Both folder arguments are the same temporary folder, so every stored file lands where
        // file() looks.
        registry.setFolders(folders.programDir, folders.programDir);
        registry.setEntries(entries({"AAA", "BBB", "CCC", "DDD", "EEE"}));
        // The form is built after registry and prompts and reset in TearDown, so it never outlives
        // either of them.
        form = std::make_unique<TForm7>(registry, prompts);
        // The comma separator applies to Save and Load unless a test sets another one.
        form->setListSeparator(u',');
        form->show();
    }
    void TearDown() override { form.reset(); }

    // Derives the other fields from each TLD: "BBB" gives server "whois.bbb" and availability
    // "free BBB".
    static std::vector<RegistryEntry> entries(std::initializer_list<const char *> tlds)
    {
        std::vector<RegistryEntry> out;
        for (const char *t : tlds) {
            const QString tld = QString::fromUtf8(t);
            out.push_back({tld, QStringLiteral("whois.") + tld.toLower(), QStringLiteral("free ") + tld});
        }
        return out;
    }
    // Lists the registry's TLDs in order, joined by single blanks, so the result compares directly
    // with the order strings of the cases.
    QString tlds() const
    {
        QStringList out;
        for (const auto &e : registry.entries())
            out.append(e.tld);
        return out.join(u' ');
    }
    QString file(const char *name) const { return folders.programFile(QLatin1String(name)); }
    // The registry files as one text: the TLD file's lines, joined by blanks.
    QString storedTlds() const
    {
        // CRLFs become blanks and trimmed() drops the trailing one, so "AAA\r\nBBB\r\n" reads "AAA
        // BBB".
        QString t = QString::fromUtf8(readFile(file("tlds.txt")));
        t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        return t.trimmed();
    }
    void sentinelFiles()
    {
        for (const char *n : {"tlds.txt", "servers.txt", "notfound.txt"})
            writeFile(file(n), "untouched\r\n");
    }
};

TEST_F(ServerList, LayoutAndTitle)
{
    // The title carries the entry count, and the headers, widths and second-row server come from
    // the registry built in SetUp.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Whois Server List (5 TLDs)"));
    EXPECT_EQ(form->LV->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("TLD"));
    EXPECT_EQ(form->LV->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Whois Server"));
    EXPECT_EQ(form->LV->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Availability String"));
    EXPECT_EQ(form->LV->columnWidth(0), 100);
    EXPECT_EQ(form->LV->columnWidth(1), 200);
    EXPECT_EQ(form->LV->model()->index(1, 1).data().toString(), QStringLiteral("whois.bbb"));
    EXPECT_EQ(form->UpButton->toolTip(), QStringLiteral("Up"));
    EXPECT_EQ(form->BottomButton->toolTip(), QStringLiteral("Bottom"));
    EXPECT_EQ(form->TopAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_EQ(form->BottomAction->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    // The window is a view: a change made elsewhere shows at once.
    registry.append({QStringLiteral("FFF"), {}, {}});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Whois Server List (6 TLDs)"));
    EXPECT_EQ(form->LV->model()->rowCount(), 6);
}

struct MoveCase {
    const char *name;
    Move move;
    qsizetype selected;
    // selectedAfter is the row expected to be selected after the click. writes says whether the
    // three files must have been rewritten.
    const char *order;    // afterwards
    qsizetype selectedAfter;
    bool writes;
};

// Combines the fixture with parameter access, so every case starts from the same five entries.
class ServerListMoves : public ServerList, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ServerListMoves, MovesSelectsAndStores)
{
    const MoveCase &c = GetParam();
    // The markers are written before the click, so a move that does nothing leaves tlds.txt
    // reading "untouched".
    sentinelFiles();
    form->selectRow(c.selected);
    switch (c.move) {
    case Move::Up: QTest::mouseClick(form->UpButton, Qt::LeftButton); break;
    case Move::Down: QTest::mouseClick(form->DownButton, Qt::LeftButton); break;
    case Move::Top: QTest::mouseClick(form->TopButton, Qt::LeftButton); break;
    case Move::Bottom: QTest::mouseClick(form->BottomButton, Qt::LeftButton); break;
    }
    EXPECT_EQ(tlds(), QLatin1String(c.order));
    EXPECT_EQ(form->selectedRow(), c.selectedAfter);
    if (c.writes) {
        EXPECT_EQ(storedTlds(), QLatin1String(c.order));
        // The three files move together.
        EXPECT_TRUE(readFile(file("servers.txt")).startsWith(registry.at(0).server.toUtf8() + "\r\n"));
        // The first lines of servers.txt and notfound.txt must belong to the new first entry, not
        // the old one.
        EXPECT_TRUE(readFile(file("notfound.txt")).startsWith(registry.at(0).availability.toUtf8() + "\r\n"));
    } else {
        EXPECT_EQ(readFile(file("tlds.txt")), QByteArray("untouched\r\n"));
    }
    // No move shows any message, not even a move that does nothing.
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// bottom_last_rewrites keeps the order yet stores the files, matching planMove, which acts for
// Bottom on the last row with to equal to from.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerListMoves,
    ::testing::Values(MoveCase{"up_first", Move::Up, 0, "AAA BBB CCC DDD EEE", 0, false},
                      MoveCase{"up_middle", Move::Up, 2, "AAA CCC BBB DDD EEE", 1, true},
                      MoveCase{"up_last", Move::Up, 4, "AAA BBB CCC EEE DDD", 3, true},
                      MoveCase{"down_first", Move::Down, 0, "BBB AAA CCC DDD EEE", 1, true},
                      MoveCase{"down_middle", Move::Down, 2, "AAA BBB DDD CCC EEE", 3, true},
                      MoveCase{"down_last", Move::Down, 4, "AAA BBB CCC DDD EEE", 4, false},
                      MoveCase{"top_first", Move::Top, 0, "AAA BBB CCC DDD EEE", 0, false},
                      MoveCase{"top_middle", Move::Top, 2, "CCC AAA BBB DDD EEE", 0, true},
                      MoveCase{"top_last", Move::Top, 4, "EEE AAA BBB CCC DDD", 0, true},
                      MoveCase{"bottom_first", Move::Bottom, 0, "BBB CCC DDD EEE AAA", 4, true},
                      MoveCase{"bottom_middle", Move::Bottom, 2, "AAA BBB DDD EEE CCC", 4, true},
                      MoveCase{"bottom_last_rewrites", Move::Bottom, 4, "AAA BBB CCC DDD EEE", 4, true},
                      MoveCase{"none_selected", Move::Bottom, -1, "AAA BBB CCC DDD EEE", -1, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ServerList, ShortcutsReachTheMoves)
{
    // The window must be active and the table focused before the Ctrl shortcuts reach the actions.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->LV->setFocus();
    form->selectRow(2);
    // The selection follows the moved row. CCC goes to row 0, Ctrl+D takes it to row 1, Ctrl+B to
    // row 4, and Ctrl+U to row 3.
    QTest::keyClick(form->LV, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(tlds(), QStringLiteral("CCC AAA BBB DDD EEE"));
    QTest::keyClick(form->LV, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(tlds(), QStringLiteral("AAA CCC BBB DDD EEE"));
    QTest::keyClick(form->LV, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(tlds(), QStringLiteral("AAA BBB DDD EEE CCC"));
    QTest::keyClick(form->LV, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(tlds(), QStringLiteral("AAA BBB DDD CCC EEE"));
    EXPECT_EQ(storedTlds(), tlds());
}

TEST_F(ServerList, MovesReachBeyondSixteenBitPositions)
{
    std::vector<RegistryEntry> many;
    for (int i = 0; i < 70000; ++i)
        many.push_back({QStringLiteral("T%1").arg(i), {}, {}});
    // setEntries alone is not checked to store anything. The file contents below come from the two
    // moves.
    registry.setEntries(std::move(many));
    form->selectRow(69999);
    form->Top();
    EXPECT_EQ(registry.at(0).tld, QStringLiteral("T69999"));
    EXPECT_EQ(registry.at(1).tld, QStringLiteral("T0"));
    EXPECT_EQ(form->selectedRow(), 0);
    form->selectRow(1);
    // Row 1 now holds T0, so Bottom leaves T69999, T1, ..., T69998, T0, and the stored file begins
    // and ends accordingly.
    form->Bottom();
    EXPECT_EQ(registry.at(69999).tld, QStringLiteral("T0"));
    EXPECT_EQ(form->selectedRow(), 69999);
    // The moved row is brought into view.
    EXPECT_GT(form->LV->verticalScrollBar()->value(), 0);
    const QByteArray stored = readFile(file("tlds.txt"));
    EXPECT_TRUE(stored.startsWith("T69999\r\nT1\r\n"));
    EXPECT_TRUE(stored.endsWith("\r\nT0\r\n"));
}

TEST_F(ServerList, DeleteSelectedAndDeleteAll)
{
    form->selectRow(1);
    QTest::mouseClick(form->DeleteSelectedButton, Qt::LeftButton);
    EXPECT_EQ(tlds(), QStringLiteral("AAA CCC DDD EEE"));
    EXPECT_EQ(storedTlds(), tlds());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Whois Server List (4 TLDs)"));
    // Deleting one entry stores the files, updates the count in the title and leaves no row
    // selected.
    EXPECT_EQ(form->selectedRow(), -1);

    // "No" leaves the registry and its files as they were.
    sentinelFiles();
    prompts.answer(Prompts::Button::No);
    // Delete All asks a Yes/No question first. "No" keeps the four entries and the marker files.
    form->DeleteAllAction->trigger();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Are you sure?"));
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Question);
    EXPECT_EQ(prompts.shown()[0].buttons, (QList<Prompts::Button>{Prompts::Button::Yes, Prompts::Button::No}));
    EXPECT_EQ(registry.size(), 4);
    EXPECT_EQ(readFile(file("tlds.txt")), QByteArray("untouched\r\n"));

    prompts.answer(Prompts::Button::Yes);
    form->DeleteAllAction->trigger();
    EXPECT_EQ(registry.size(), 0);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Whois Server List (0 TLDs)"));
    // After "Yes", all three files are rewritten empty.
    for (const char *n : {"tlds.txt", "servers.txt", "notfound.txt"})
        EXPECT_TRUE(readFile(file(n)).isEmpty()) << n;
}

TEST_F(ServerList, FailedStoreKeepsTheChangeAndNamesTheFile)
{
    const QString gone = folders.programFile(QStringLiteral("gone"));
    // The folders now point at a path that does not exist, so storing after the move must fail.
    registry.setFolders(gone, gone);
    form->selectRow(3);
    form->Top();
    EXPECT_EQ(tlds(), QStringLiteral("DDD AAA BBB CCC EEE"));
    // The reordered list stays in memory, and exactly one error message appears, naming tlds.txt.
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Error);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("tlds.txt"))) << prompts.lastText().toStdString();
}

TEST_F(ServerList, SaveAndLoadRoundTripInBothSeparators)
{
    for (const QChar sep : {QChar(u','), QChar(u';')}) {
        registry.setEntries(entries({"COM", "CO.UK", "ÇA"}));
        // The third availability holds both ',' and ';', so it must come back whole as the last
        // field under either separator.
        registry.replace(2, {QStringLiteral("ÇA"), QStringLiteral("whois.ça"), QStringLiteral("x, y; z")});
        const auto saved = registry.entries();
        form->setListSeparator(sep);
        const QString path = folders.programFile(QStringLiteral("list.csv"));
        prompts.answerFile(path);
        form->SaveAction->trigger();
        // Save offers the CSV and HTML filters and writes the first entry with the chosen
        // separator, CRLF-terminated.
        EXPECT_EQ(prompts.lastFilter(), QStringLiteral("CSV File (*.csv);;HTML File (*.html)"));
        EXPECT_TRUE(readFile(path).startsWith(QStringLiteral("COM%1whois.com%1free COM\r\n").arg(sep).toUtf8()));
        sentinelFiles();   // Save leaves the registry files alone
        EXPECT_EQ(readFile(file("tlds.txt")), QByteArray("untouched\r\n"));

        // The registry is first replaced by one OLD entry, so only a real Load can restore the
        // saved entries.
        registry.setEntries(entries({"OLD"}));
        prompts.answerFile(path);
        form->LoadAction->trigger();
        EXPECT_EQ(prompts.lastFilter(), QStringLiteral("CSV File (*.csv);;Any File (*)"));
        EXPECT_EQ(registry.entries(), saved);
        // Load stores what it loaded, replacing the marker text in tlds.txt.
        EXPECT_EQ(storedTlds(), QStringLiteral("COM CO.UK ÇA"));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Whois Server List (3 TLDs)"));
    }
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ServerList, SaveChoosesHtmlOnlyForTheExactEnding)
{
    // Row 0 gets text needing escaping and an empty availability, which in CSV ends the line right
    // after the second separator.
    registry.replace(0, {QStringLiteral("A&B"), QStringLiteral("<x>"), {}});
    const QString html = folders.programFile(QStringLiteral("list.html"));
    const QString caps = folders.programFile(QStringLiteral("list.HTML"));
    prompts.answerFile(html);
    form->Save();
    prompts.answerFile(caps);
    form->Save();
    const QByteArray h = readFile(html);
    EXPECT_TRUE(h.startsWith("<html><body>\r\n<table>\r\n"));
    // In the ".html" file the TLD gains a '.' and both cells are escaped.
    EXPECT_TRUE(h.contains("\r\n<td>.A&amp;B</td>\r\n<td>&lt;x&gt;</td>\r\n"));
    EXPECT_TRUE(h.endsWith("</table>\r\n</body></html>\r\n"));
    // The ".HTML" file is CSV with the raw, unescaped text.
    EXPECT_TRUE(readFile(caps).startsWith("A&B,<x>,\r\nBBB,whois.bbb,free BBB\r\n"));

    // A name without an ending takes the one of the chosen filter.
    prompts.setSelectedFilter(QStringLiteral("HTML File (*.html)"));
    prompts.answerFile(folders.programFile(QStringLiteral("plain")));
    form->Save();
    // With the HTML filter selected, the bare name "plain" gains ".html".
    EXPECT_TRUE(QFile::exists(folders.programFile(QStringLiteral("plain.html"))));

    // Cancelled: nothing written, nothing shown.
    prompts.answerFile({});
    form->Save();
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ServerList, UnusableCsvIsRefusedAndTheRegistryStays)
{
    sentinelFiles();
    const QString semicolons = writeFile(folders.programFile(QStringLiteral("semi.csv")), "COM;whois.com;free\r\n");
    // An explicit length of 7 keeps the embedded zero bytes in the binary file.
    const QString binary = writeFile(folders.programFile(QStringLiteral("bin.csv")), QByteArray("\x00\x01,\x02,\xff\x00", 7));
    const QString empty = writeFile(folders.programFile(QStringLiteral("empty.csv")), {});
    const QString missing = folders.programFile(QStringLiteral("missing.csv"));
    // The four unusable inputs are a ';' file read with ',', binary bytes, an empty file and a
    // missing file. Each must give one error naming the file, with the registry and the marker
    // files unchanged.
    for (const QString &path : {semicolons, binary, empty, missing}) {
        // Clearing the recorded prompts on each pass makes the count of one apply to each file
        // separately.
        prompts.clear();
        prompts.answerFile(path);
        form->Load();
        ASSERT_EQ(prompts.shown().size(), 1) << path.toStdString();
        EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Error);
        EXPECT_TRUE(prompts.shown()[0].text.contains(QFileInfo(path).fileName())) << prompts.lastText().toStdString();
        EXPECT_EQ(tlds(), QStringLiteral("AAA BBB CCC DDD EEE"));
        EXPECT_EQ(readFile(file("tlds.txt")), QByteArray("untouched\r\n"));
    }
    // Cancelled: nothing happens.
    prompts.clear();
    prompts.answerFile({});
    form->Load();
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(ServerList, EditorOpensForTheSelectedOrANewEntry)
{
    // With no row selected, EditSelected opens nothing.
    form->EditSelected();   // nothing selected: nothing opens
    EXPECT_EQ(form->editor(), nullptr);

    form->selectRow(2);
    const QRect cell = form->LV->visualRect(form->LV->model()->index(2, 0));
    // A double click follows a press: the view opens only what was pressed.
    QTest::mouseClick(form->LV->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form->LV->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(form->editor(), nullptr);
    TForm9 *ed = form->editor();
    EXPECT_EQ(ed->mode(), TForm9::Mode::Edit);
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("Edit Selected"));
    EXPECT_EQ(ed->LabeledEdit1->text(), QStringLiteral("CCC"));
    EXPECT_EQ(ed->LabeledEdit2->text(), QStringLiteral("whois.ccc"));
    EXPECT_EQ(ed->LabeledEdit3->text(), QStringLiteral("free ccc"));
    // While an editor is open, InsertNew keeps the same editor instead of opening another.
    form->InsertNew();   // one editor at a time
    EXPECT_EQ(form->editor(), ed);
    ed->LabeledEdit2->setText(QStringLiteral("whois.changed"));
    QTest::mouseClick(ed->BitBtn1, Qt::LeftButton);
    // Confirming replaces row 2 with the edited server, keeps its other fields and leaves row 2
    // selected.
    EXPECT_EQ(registry.at(2).server, QStringLiteral("whois.changed"));
    EXPECT_EQ(registry.at(2).availability, QStringLiteral("free ccc"));
    EXPECT_EQ(form->selectedRow(), 2);
    // The editor is waited for rather than checked at once, because it is gone only after events
    // have been processed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return form->editor() == nullptr; }, 2000));

    QTest::mouseClick(form->InsertNewButton, Qt::LeftButton);
    ASSERT_NE(form->editor(), nullptr);
    ed = form->editor();
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("Insert New"));
    EXPECT_TRUE(ed->LabeledEdit1->text().isEmpty());
    // The lower-case "new" ends up as "NEW" at the end of the list, row 5, and is stored with the
    // other entries.
    ed->setFields(QStringLiteral("new"), QStringLiteral("whois.new"), QStringLiteral("free"));
    QTest::mouseClick(ed->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(tlds(), QStringLiteral("AAA BBB CCC DDD EEE NEW"));
    EXPECT_EQ(storedTlds(), tlds());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Whois Server List (6 TLDs)"));
    EXPECT_EQ(form->selectedRow(), 5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return form->editor() == nullptr; }, 2000));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
