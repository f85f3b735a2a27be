/*
 * Drives the TForm9 dialog, which inserts or edits one TLD entry of a ServerRegistry, through real
 * widget events. Each test gets a registry holding COM and NET with its folders in a temporary
 * program folder, and a ScriptedPrompts that records every message box instead of showing it. The
 * checks cover letter case and trimming of the three fields, refusal of empty and duplicate input,
 * storing to tlds.txt on OK, Cancel and Escape, opening the TLD's page, and the Update button,
 * which fetches a page from a local HTTP server and fills in the whois server. On success only
 * Update shows a prompt, so prompts.shown() records what the dialog reported.
 */
#include "platform/ShellOpen.h"
#include "servers/EntryEditorDialog.h"
#include "servers/ServerRegistry.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

using testsupport::readFile;

namespace {

class EntryEditor : public ::testing::Test {
protected:
    testsupport::TempFolders folders;
    ServerRegistry registry;
    ScriptedPrompts prompts;

    // Both registry folders point at the same temporary folder. The two entries are set only in
    // memory, so tlds.txt stays empty until the dialog stores something.
    void SetUp() override
    {
        registry.setFolders(folders.programDir, folders.programDir);
        registry.setEntries({{QStringLiteral("COM"), QStringLiteral("whois.verisign-grs.com"), QStringLiteral("no match for")},
                             {QStringLiteral("NET"), QStringLiteral("whois.verisign-grs.com"), QStringLiteral("no match for")}});
    }
    // For Edit, row must be a valid registry index, and that entry's fields are copied into the
    // dialog. The dialog is shown because later checks rely on focus and visibility.
    std::unique_ptr<TForm9> editor(TForm9::Mode mode, qsizetype row = -1)
    {
        auto e = std::make_unique<TForm9>(registry, prompts, mode, row);
        if (mode == TForm9::Mode::Edit) {
            const RegistryEntry &r = registry.at(row);
            e->setFields(r.tld, r.server, r.availability);
        }
        e->show();
        return e;
    }
    // Clears the field first so the new text replaces the old, then types it key by key so the
    // same input handling as real typing runs.
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Reads tlds.txt as UTF-8. The tests treat an empty result as nothing having been stored.
    QString tldsFile() const { return QString::fromUtf8(readFile(folders.programFile(QStringLiteral("tlds.txt")))); }
};

TEST_F(EntryEditor, CaptionFollowsTheMode)
{
    EXPECT_EQ(editor(TForm9::Mode::Insert)->windowTitle(), QStringLiteral("Insert New"));
    EXPECT_EQ(editor(TForm9::Mode::Edit, 0)->windowTitle(), QStringLiteral("Edit Selected"));
}

TEST_F(EntryEditor, FieldsKeepTheirLetterCaseForTypingPastingAndSetting)
{
    // The entry is stored in mixed case so the test can see that the dialog sets the case: upper
    // for the TLD, lower for the server and availability.
    registry.replace(1, {QStringLiteral("net"), QStringLiteral("WHOIS.Net"), QStringLiteral("No Match For")});
    auto e = editor(TForm9::Mode::Edit, 1);
    EXPECT_EQ(e->LabeledEdit1->text(), QStringLiteral("NET"));
    EXPECT_EQ(e->LabeledEdit2->text(), QStringLiteral("whois.net"));
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("no match for"));

    type(e->LabeledEdit1, QStringLiteral("co.uk"));
    EXPECT_EQ(e->LabeledEdit1->text(), QStringLiteral("CO.UK"));
    type(e->LabeledEdit2, QStringLiteral("Whois.NIC.uk"));
    EXPECT_EQ(e->LabeledEdit2->text(), QStringLiteral("whois.nic.uk"));
    // Put in at the cursor, as a paste does; the cursor stays after the insertion.
    e->LabeledEdit3->clear();
    // Text inserted at the cursor is lowered too. With the cursor at 3 and two characters
    // inserted, it ends at 3 + 2 = 5.
    e->LabeledEdit3->insert(QStringLiteral("NOT FOUND"));
    e->LabeledEdit3->setCursorPosition(3);
    e->LabeledEdit3->insert(QStringLiteral("XY"));
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("notxy found"));
    EXPECT_EQ(e->LabeledEdit3->cursorPosition(), 5);
}

TEST_F(EntryEditor, TimerTrimsEveryFieldWithinHalfASecond)
{
    auto e = editor(TForm9::Mode::Insert);
    // The trim timer runs every 500 ms from the time the dialog is shown.
    EXPECT_EQ(e->TimerTrim->interval(), 500);
    EXPECT_TRUE(e->TimerTrim->isActive());
    e->setFields(QStringLiteral("  org \t"), QStringLiteral("\twhois.pir.org "), QStringLiteral(" not found\n"));
    // setFields changes the letter case at once but leaves the blanks for the timer to remove.
    EXPECT_EQ(e->LabeledEdit1->text(), QStringLiteral("  ORG \t"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return e->LabeledEdit1->text() == QStringLiteral("ORG"); }, 2000));
    EXPECT_EQ(e->LabeledEdit2->text(), QStringLiteral("whois.pir.org"));
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("not found"));
}

TEST_F(EntryEditor, TrimKeepsTheBlankBeingTypedBetweenWords)
{
    auto e = editor(TForm9::Mode::Insert);
    // The window must be active for the focus to land on the field, because the trim treats the
    // focused field differently.
    QApplication::setActiveWindow(e.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
    e->LabeledEdit3->setFocus();
    QTest::keyClicks(e->LabeledEdit3, QStringLiteral(" no "));
    // Calling the slot directly stands for one tick at a chosen moment. The leading blank goes,
    // but the trailing blank of the focused field stays.
    e->TimerTrimTimer();   // a tick between two key presses
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("no "));
    QTest::keyClicks(e->LabeledEdit3, QStringLiteral("match for "));
    e->TimerTrimTimer();
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("no match for "));
    // Once the field is left, the next tick trims it.
    e->LabeledEdit1->setFocus();
    e->TimerTrimTimer();
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("no match for"));
    // A TLD holds no words: its blank goes at the next tick, even while typing.
    QTest::keyClicks(e->LabeledEdit1, QStringLiteral("com "));
    e->TimerTrimTimer();
    EXPECT_EQ(e->LabeledEdit1->text(), QStringLiteral("COM"));
}

TEST_F(EntryEditor, EmptyFieldIsRefused)
{
    auto e = editor(TForm9::Mode::Insert);
    // A field made only of blanks counts as empty.
    e->setFields(QStringLiteral("ORG"), QStringLiteral("   "), QStringLiteral("not found"));
    QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Warning);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("Please fill in the blanks!"));
    EXPECT_EQ(registry.size(), 2);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(tldsFile().isEmpty());
}

TEST_F(EntryEditor, InsertRefusesADuplicateInAnotherLetterCase)
{
    // The stored TLD is made lower case, so the duplicate check has to ignore case. The message
    // shows the new TLD in upper case.
    registry.replace(0, {QStringLiteral("com"), QStringLiteral("whois.verisign-grs.com"), QStringLiteral("no match for")});
    auto e = editor(TForm9::Mode::Insert);
    e->setFields(QStringLiteral("Com"), QStringLiteral("whois.other"), QStringLiteral("free"));
    QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Warning);
    EXPECT_EQ(prompts.shown()[0].caption, QStringLiteral("WARNING"));
    EXPECT_EQ(prompts.shown()[0].text, QStringLiteral("COM already exists!"));
    EXPECT_EQ(registry.size(), 2);
    EXPECT_TRUE(e->isVisible());
}

TEST_F(EntryEditor, InsertAppendsStoresAndCloses)
{
    auto e = editor(TForm9::Mode::Insert);
    qsizetype storedRow = -1;
    QObject::connect(e.get(), &TForm9::stored, [&](qsizetype r) { storedRow = r; });
    type(e->LabeledEdit1, QStringLiteral(" org"));   // OK before the timer's tick
    type(e->LabeledEdit2, QStringLiteral("whois.pir.org"));
    type(e->LabeledEdit3, QStringLiteral("NOT FOUND"));
    QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(prompts.shown().isEmpty());
    ASSERT_EQ(registry.size(), 3);
    // The entry is appended as the last row, with its case set and blanks trimmed. stored reports
    // that row, and tlds.txt lists every TLD in order, each line ending in CRLF.
    EXPECT_EQ(registry.at(2), (RegistryEntry{QStringLiteral("ORG"), QStringLiteral("whois.pir.org"), QStringLiteral("not found")}));
    EXPECT_EQ(storedRow, 2);
    EXPECT_EQ(tldsFile(), QStringLiteral("COM\r\nNET\r\nORG\r\n"));
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_FALSE(e->isVisible());
}

// Edit performs no duplicate check, so two COM rows can exist, and both are written.
TEST_F(EntryEditor, EditIntoADuplicateIsAccepted)
{
    auto e = editor(TForm9::Mode::Edit, 1);
    type(e->LabeledEdit1, QStringLiteral("com"));
    QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(prompts.shown().isEmpty());
    ASSERT_EQ(registry.size(), 2);
    EXPECT_EQ(registry.at(1).tld, QStringLiteral("COM"));
    EXPECT_EQ(tldsFile(), QStringLiteral("COM\r\nCOM\r\n"));
    EXPECT_EQ(e->result(), QDialog::Accepted);
}

TEST_F(EntryEditor, UnwritableRegistryKeepsTheChangeAndNamesTheFile)
{
    // Pointing the folders at a folder that does not exist makes the write fail. The change stays
    // in the registry in memory, and the dialog stays open with an error naming tlds.txt.
    const QString missing = folders.programFile(QStringLiteral("gone"));
    registry.setFolders(missing, missing);
    auto e = editor(TForm9::Mode::Edit, 0);
    type(e->LabeledEdit2, QStringLiteral("whois.new"));
    QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Error);
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("tlds.txt"))) << prompts.lastText().toStdString();
    EXPECT_EQ(registry.at(0).server, QStringLiteral("whois.new"));
    EXPECT_TRUE(e->isVisible());
}

TEST_F(EntryEditor, CancelAndEscapeChangeNothing)
{
    // Both ways out run on fresh dialogs against the same registry, which must still hold COM and
    // no written file afterwards.
    for (bool escape : {false, true}) {
        auto e = editor(TForm9::Mode::Edit, 0);
        type(e->LabeledEdit1, QStringLiteral("XYZ"));
        if (escape)
            QTest::keyClick(e.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(e->CancelButton, Qt::LeftButton);
        EXPECT_EQ(e->result(), QDialog::Rejected);
        EXPECT_FALSE(e->isVisible());
    }
    EXPECT_EQ(registry.at(0).tld, QStringLiteral("COM"));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(tldsFile().isEmpty());
}

TEST_F(EntryEditor, IanaOpensTheTldPage)
{
    QList<QUrl> opened;
    // The handler records the URL instead of opening it and always reports success. It is reset
    // after the click so other tests get the default again.
    shellopen::setHandler([&](const QUrl &u) {
        opened.append(u);
        return true;
    });
    auto e = editor(TForm9::Mode::Insert);
    type(e->LabeledEdit1, QStringLiteral("co.uk"));
    QTest::mouseClick(e->Button1, Qt::LeftButton);
    shellopen::setHandler({});
    ASSERT_EQ(opened.size(), 1);
    // The URL carries the TLD in lower case, although the field shows CO.UK.
    EXPECT_EQ(opened[0].toString(), QStringLiteral("https://www.iana.org/domains/root/db/co.uk.html"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Update against root-zone-like pages served on loopback.
class EntryEditorUpdate : public EntryEditor {
protected:
    LocalHttpServer server;

    // Serves body at the path built from a lowercase TLD, with a chosen status and content type.
    void page(const char *tld, const QByteArray &body, int status = 200,
              const QByteArray &type = "text/html; charset=UTF-8")
    {
        LocalHttpServer::Page p;
        p.status = status;
        p.body = body;
        p.contentType = type;
        server.setPage(QStringLiteral("/domains/root/db/%1.html").arg(QLatin1String(tld)), p);
    }
    // Points the dialog's lookup at the local server instead of its default address, then fills
    // the fields the way the user would.
    std::unique_ptr<TForm9> editorFor(const QString &tld, const QString &serverText)
    {
        auto e = editor(TForm9::Mode::Insert);
        e->lookup().setBaseAddress(server.url(QStringLiteral("/domains/root/db/")));
        e->setFields(tld, serverText, QStringLiteral("not found"));
        return e;
    }
    // Presses Update and waits for a new prompt, since every outcome ends in one. Returns false if
    // none comes within 10 seconds.
    bool update(TForm9 *e)
    {
        const qsizetype before = prompts.shown().size();
        QTest::mouseClick(e->Button2, Qt::LeftButton);
        return testsupport::waitUntil([&] { return prompts.shown().size() > before; }, 10000);
    }
};

TEST_F(EntryEditorUpdate, Outcomes)
{
    page("com", "<html>\n<b>WHOIS Server:</b> WHOIS.VERISIGN-GRS.COM\n</html>\n");
    page("org", "<b>WHOIS Server:</b> abc\n<b>WHOIS Server:</b> whois.pir.org\n");
    page("zz", "<html><body>No such TLD</body></html>\n", 404);
    page("err", "<b>WHOIS Server:</b> whois.err.example\n", 503);
    page("fr", "<b>WHOIS Server:</b> whois.caf\xE9.fr\n", 200, "text/html; charset=ISO-8859-1");

    // The cases trace the rules. The server name is lowered, and an unchanged value reports
    // Already up to date. For org the expected server is the later line, not abc. A 404 fails and
    // keeps the field, while a 503 page with a server line is still used. The fr page is decoded
    // from its declared ISO-8859-1 charset.
    const struct {
        const char *tld, *before, *after, *text;
        Prompts::Icon icon;
    } cases[] = {
        {"COM", "whois.old", "whois.verisign-grs.com", "Updated!", Prompts::Icon::Information},
        {"COM", "whois.verisign-grs.com", "whois.verisign-grs.com", "Already up to date!", Prompts::Icon::Information},
        {"ORG", "", "whois.pir.org", "Updated!", Prompts::Icon::Information},
        {"ZZ", "whois.keep", "whois.keep", "Failed!", Prompts::Icon::Error},
        {"ERR", "", "whois.err.example", "Updated!", Prompts::Icon::Information},
        {"FR", "", "whois.café.fr", "Updated!", Prompts::Icon::Information},
    };
    for (const auto &c : cases) {
        auto e = editorFor(QLatin1String(c.tld), QString::fromUtf8(c.before));
        ASSERT_TRUE(update(e.get())) << c.tld;
        EXPECT_EQ(prompts.shown().last().caption, QStringLiteral("Whois Server"));
        EXPECT_EQ(prompts.shown().last().text, QLatin1String(c.text)) << c.tld << "/" << c.before;
        EXPECT_EQ(prompts.shown().last().icon, c.icon) << c.tld;
        EXPECT_EQ(e->LabeledEdit2->text(), QString::fromUtf8(c.after)) << c.tld;
        // The busy cursor must be gone after every outcome.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // Update touches only the field; the registry changes with OK.
    EXPECT_EQ(registry.size(), 2);
    // Update only fills the dialog field; nothing reaches the registry or tlds.txt without OK.
    EXPECT_TRUE(tldsFile().isEmpty());
}

TEST_F(EntryEditorUpdate, SilentServerTimesOutStaysResponsiveAndIgnoresASecondPress)
{
    LocalHttpServer::Page silent;
    silent.silent = true;
    server.setPage(QStringLiteral("/domains/root/db/slow.html"), silent);
    auto e = editorFor(QStringLiteral("SLOW"), QStringLiteral("whois.keep"));
    // A short timeout lets the silent page fail quickly.
    e->lookup().setTimeoutMs(400);

    QTest::mouseClick(e->Button2, Qt::LeftButton);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The second click is ignored; the single request counted at the end confirms it.
    QTest::mouseClick(e->Button2, Qt::LeftButton);   // does nothing while one runs
    // The window still takes input while the request runs.
    QTest::keyClicks(e->LabeledEdit3, QStringLiteral(" X"));
    // Typed input is lowered even while the request runs.
    EXPECT_EQ(e->LabeledEdit3->text(), QStringLiteral("not found x"));
    EXPECT_TRUE(prompts.shown().isEmpty());

    ASSERT_TRUE(testsupport::waitUntil([&] { return !prompts.shown().isEmpty(); }, 10000));
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown()[0].icon, Prompts::Icon::Error);
    // The timeout error names the page that did not answer.
    EXPECT_TRUE(prompts.shown()[0].text.contains(QStringLiteral("slow.html"))) << prompts.lastText().toStdString();
    EXPECT_EQ(e->LabeledEdit2->text(), QStringLiteral("whois.keep"));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(EntryEditorUpdate, ClosingDuringARequestRestoresTheCursor)
{
    LocalHttpServer::Page silent;
    silent.silent = true;
    server.setPage(QStringLiteral("/domains/root/db/slow.html"), silent);
    auto e = editorFor(QStringLiteral("SLOW"), QStringLiteral("whois.keep"));
    QTest::mouseClick(e->Button2, Qt::LeftButton);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    // Destroying the dialog in the middle of a request must restore the cursor at once and never
    // show a prompt later.
    e.reset();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    QTest::qWait(50);
    EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
