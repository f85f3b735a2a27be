/*
 * Drives the main window end to end through its accessors and named actions. The App fixture
 * builds a fresh program folder holding the shipped server registry, a scripted prompt sink and a
 * hook that records restarts. Each test starts a TAppForm and acts on it by typing, by triggering
 * actions or by setting widget text. It then checks the status panels, the model rows, the prompts
 * shown and the text of settings.ini on disk. A second program start is modelled by starting again
 * on the same folders, so settings written by one window are read by the next.
 */
#include "app/DelayDialog.h"
#include "app/DomainListModel.h"
#include "app/MainWindow.h"
#include "platform/IniFile.h"
#include "platform/ShellOpen.h"
#include "servers/ServerRegistry.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>

namespace {

// Members are destroyed in reverse order of declaration, so the window in w is torn down before
// the prompts and folders that were handed to it.
struct App {
    testsupport::TempFolders folders;
    ScriptedPrompts prompts;
    QStringList restarts;
    std::unique_ptr<TAppForm> w;

    // The registry has to be in place before start(), because the window loads it from beside the
    // program at start-up; the tests expect more than 100 entries from it.
    App() { testsupport::copyShippedRegistry(folders.programDir); }
    AppEnvironment env()
    {
        AppEnvironment e;
        e.programDir = folders.programDir;
        e.appDataBase = folders.appDataBase;
        e.executable = folders.programFile(QStringLiteral("quorvane"));
        // The restart is recorded instead of launching a process, so the reset test can check
        // which program would be started; returning true reports the launch as successful.
        e.startDetached = [this](const QString &program, const QStringList &) {
            restarts.append(program);
            return true;
        };
        return e;
    }
    // make_unique builds the new window before the assignment destroys any old one, so tests that
    // model a restart call w.reset() first and the old window is already gone when the new one
    // reads its settings.
    TAppForm &start()
    {
        w = std::make_unique<TAppForm>(env(), prompts);
        w->show();
        return *w;
    }
    // Panel indexes 1 to 4 are read by the tests as Total, Not Checked, Available and Not
    // Available.
    QString panel(int i) const { return w->statusPanel(i)->text(); }
    // Reads settings.ini beside the program, so it sees the stored settings only while the data
    // folder is the program folder; the leftover-check test looks in the per-user folder instead.
    QString settingsText() const
    {
        return QString::fromUtf8(testsupport::readFile(folders.programFile(QStringLiteral("settings.ini"))));
    }
    // Clearing first matters because the box keeps the last accepted name selected and keyClicks
    // would otherwise add to it; Return then submits the typed text.
    void typeAndEnter(const QString &text)
    {
        w->nameBox()->setFocus();
        w->nameBox()->clear();
        QTest::keyClicks(w->nameBox(), text);
        QTest::keyClick(w->nameBox(), Qt::Key_Return);
    }
};

// Collects FDomain of every entry in list order, so tests can compare added names as plain
// strings.
QStringList names(TAppForm &w)
{
    QStringList out;
    for (const auto &r : w.domains().items())
        out.append(r.FDomain);
    return out;
}

} // namespace

// The first start seeds four unchecked sample names and stores RunCount=1. The second start finds
// the counter, begins with an empty list, counts on to 2 and shows no prompt.
TEST(MainWindow, FirstStartShowsSamplesAndSecondStartAnEmptyList)
{
    App app;
    TAppForm &w = app.start();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZENDRAX - Quorvane"));
    ASSERT_EQ(w.model().rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(w.model().index(r, DomainListModel::ColStatus).data().toString(), QStringLiteral("Not checked"));
    EXPECT_EQ(app.panel(1), QStringLiteral("Total: 4"));
    EXPECT_EQ(app.panel(2), QStringLiteral("Not Checked: 4"));
    EXPECT_EQ(app.panel(3), QStringLiteral("Available: 0"));
    EXPECT_EQ(app.panel(4), QStringLiteral("Not Available: 0"));
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("RunCount=1")));
    EXPECT_GT(w.registry().size(), 100);   // the shipped registry beside the program

    // Resetting here makes sure the second window is the only one alive when it reads RunCount.
    app.w.reset();
    TAppForm &again = app.start();
    EXPECT_EQ(again.model().rowCount(), 0);
    EXPECT_EQ(app.panel(1), QStringLiteral("Total: 0"));
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("RunCount=2")));
    EXPECT_TRUE(app.prompts.shown().isEmpty());
}

// A chk.tmp left beside the program makes the window choose the per-user folder under appDataBase
// as its data folder, so settings.ini is created there and not beside the program.
TEST(MainWindow, LeftoverCheckFileSendsDataToThePerUserFolder)
{
    App app;
    testsupport::writeFile(app.folders.programFile(QStringLiteral("chk.tmp")), "");
    TAppForm &w = app.start();
    const QString expected = app.folders.appDataBase + QStringLiteral("/ZENDRAX/Quorvane/");
    EXPECT_EQ(w.dataFolder(), expected);
    EXPECT_TRUE(QFile::exists(expected + QStringLiteral("settings.ini")));
    EXPECT_FALSE(QFile::exists(app.folders.programFile(QStringLiteral("settings.ini"))));
    // The registry still comes from beside the program, and edits go to the data folder.
    EXPECT_GT(w.registry().size(), 100);
    // Both sides go through QDir::absolutePath, which cleans the path, so the trailing slash in
    // expected does not affect the comparison.
    EXPECT_EQ(QDir(w.registry().writeFolder()).absolutePath(), QDir(expected).absolutePath());
}

// Removing servers.txt makes the registry load fail part way through; start-up still finishes and
// seeds the four samples.
TEST(MainWindow, MissingRegistryFileIsReportedAndStartUpGoesOn)
{
    App app;
    QFile::remove(app.folders.programFile(QStringLiteral("servers.txt")));
    TAppForm &w = app.start();
    // The failure prompt can arrive after start() returns, hence the bounded wait before the
    // prompt text is read.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !app.prompts.shown().isEmpty(); }));
    EXPECT_TRUE(app.prompts.lastText().contains(QStringLiteral("servers.txt")));
    EXPECT_GT(w.registry().size(), 0);   // the TLDs read before the failure stay
    EXPECT_EQ(w.model().rowCount(), 4);
}

TEST(MainWindow, TypedNamesAreCleanedValidatedAndAdded)
{
    App app;
    TAppForm &w = app.start();
    // Surrounding blanks are trimmed, and because no dot remains, .com is appended to give
    // hello.com.
    app.typeAndEnter(QStringLiteral("  hello  "));
    // Scheme, www prefix, path and query are dropped but the capitals of the name are kept, giving
    // Shop.co.uk.
    app.typeAndEnter(QStringLiteral("https://www.Shop.co.uk/path?q=1"));
    app.typeAndEnter(QStringLiteral("hello"));   // no duplicate test
    // mid(4) skips the four samples of the first run, leaving only the three typed names in the
    // order they were added.
    EXPECT_EQ(names(w).mid(4), (QStringList{QStringLiteral("hello.com"), QStringLiteral("Shop.co.uk"),
                                            QStringLiteral("hello.com")}));
    EXPECT_EQ(w.model().rowCount(), 7);
    EXPECT_EQ(app.panel(1), QStringLiteral("Total: 7"));
    // After an accepted add the box keeps the cleaned name selected, so the last one, hello.com,
    // is what remains.
    EXPECT_EQ(w.nameBox()->selectedText(), QStringLiteral("hello.com"));
    EXPECT_TRUE(app.prompts.shown().isEmpty());

    // Empty input becomes .com after cleaning, which is why its message quotes '.com'. Lines are
    // separated by CR, with one line for each invalid character in the order the characters
    // appear.
    struct { const char *typed; const char *message; } bad[] = {
        {"", "'.com' is an invalid domain name.\r\rDomain name starts with dot."},
        {"-a_b.com", "'-a_b.com' is an invalid domain name.\r\rDomain name starts with hyphen."},
        {"a_b c.net", "'a_b c.net' is an invalid domain name.\r\rDomain name includes invalid ansicharacter '_'\r"
                      "Domain name includes invalid ansicharacter ' '"},
    };
    for (const auto &b : bad) {
        // Prompts are cleared for each case so the size check sees only this entry's message.
        app.prompts.clear();
        app.typeAndEnter(QLatin1String(b.typed));
        ASSERT_EQ(app.prompts.shown().size(), 1) << b.typed;
        EXPECT_EQ(app.prompts.shown()[0].caption, QStringLiteral("Quorvane"));
        EXPECT_EQ(app.prompts.shown()[0].icon, Prompts::Icon::Information);
        EXPECT_EQ(app.prompts.shown()[0].text, QLatin1String(b.message));
    }
    // None of the rejected names reached the list, so the count is still 7.
    EXPECT_EQ(w.model().rowCount(), 7);

    // Hostile text: very long, control characters, right-to-left letters.
    app.prompts.clear();
    // The 10000-character name goes through the keyboard path; the next two are set directly and
    // submitted by calling BitBtn1Click.
    app.typeAndEnter(QString(10000, u'x'));
    w.nameBox()->setText(QStringLiteral("a\x01\x02.com"));
    w.BitBtn1Click();
    w.nameBox()->setText(QString::fromUtf16(u"\u0645\u062B\u0627\u0644.com"));
    w.BitBtn1Click();
    EXPECT_EQ(app.prompts.shown().size(), 2);   // the long one and the control characters
    EXPECT_EQ(w.model().rowCount(), 8);         // the right-to-left name, in its ASCII form valid
}

TEST(MainWindow, FontCommandsStoreTheFont)
{
    App app;
    TAppForm &w = app.start();
    // Starting from the default size of 8, one increase stores Fontsize=9.
    w.action(QStringLiteral("IncreaseFontSize1"))->trigger();
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("Fontsize=9")));
    // Ten decreases take 9 down to -1, which shows that each step subtracts one and that the size
    // is written to the file every time.
    for (int i = 0; i < 10; ++i)
        w.action(QStringLiteral("DecreaseFontSize1"))->trigger();
    EXPECT_EQ(w.listFontSize(), -1);   // no lower bound
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("Fontsize=-1")));

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(12);
    f.setBold(true);
    f.setItalic(true);
    f.setStrikeOut(true);
    // answerFont scripts the font dialog's answer. Red is stored as the named identifier clRed,
    // and bold plus italic is stored as style bits 1 + 4 = 5.
    app.prompts.answerFont(f, QColor(255, 0, 0));
    w.action(QStringLiteral("ChangeFont1"))->trigger();
    const QString s = app.settingsText();
    EXPECT_TRUE(s.contains(QStringLiteral("Textcolor=clRed"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Fontname=DejaVu Sans")));
    EXPECT_TRUE(s.contains(QStringLiteral("Fontsize=12")));
    EXPECT_TRUE(s.contains(QStringLiteral("Fontstyle=5")));

    // A colour with no name is stored as $00BBGGRR: red 0x12, green 0x34 and blue 0x56 give
    // $00563412.
    app.prompts.answerFont(f, QColor(0x12, 0x34, 0x56));
    w.action(QStringLiteral("ChangeFont1"))->trigger();
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("Textcolor=$00563412")));
    // Cancelling the dialog leaves the stored colour as it was.
    app.prompts.cancelFont();
    w.action(QStringLiteral("ChangeFont1"))->trigger();
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("Textcolor=$00563412")));

    // Restored at the next start; strike-out is not stored; a hand-written background is honoured.
    app.w.reset();
    // The background is written by hand while no window exists, so the next start reads it
    // together with the font stored above.
    IniFile(app.folders.programFile(QStringLiteral("settings.ini")))
        .writeString(QStringLiteral("Settings"), QStringLiteral("BackgroundColor"), QStringLiteral("clYellow"));
    TAppForm &again = app.start();
    const QFont lf = again.listView()->font();
    EXPECT_EQ(lf.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(lf.pointSize(), 12);
    EXPECT_TRUE(lf.bold());
    EXPECT_TRUE(lf.italic());
    EXPECT_FALSE(lf.strikeOut());
    EXPECT_EQ(again.listView()->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(again.listView()->palette().color(QPalette::Text), QColor(0x12, 0x34, 0x56));
}

// Unreadable Fontsize, Fontstyle and Textcolor values are passed over without a prompt. The list
// keeps the default size 8, and the run counter still advances from 3 to 4.
TEST(MainWindow, BadFontValuesAreIgnoredAtStart)
{
    App app;
    testsupport::writeFile(app.folders.programFile(QStringLiteral("settings.ini")),
                           "[Settings]\r\nRunCount=3\r\nFontsize=huge\r\nFontstyle=?\r\nTextcolor=notacolour\r\n");
    TAppForm &w = app.start();
    EXPECT_EQ(w.listFontSize(), 8);
    EXPECT_TRUE(app.prompts.shown().isEmpty());
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("RunCount=4")));
}

TEST(MainWindow, DelayDialogIsModelessAndStoresTheDelay)
{
    App app;
    TAppForm &w = app.start();
    // The delay is written to the file behind the window, so settings().reload() is needed before
    // the dialog can show 7.
    IniFile(app.folders.programFile(QStringLiteral("settings.ini")))
        .writeString(QStringLiteral("Settings"), QStringLiteral("Delay"), QStringLiteral("7"));
    w.settings().reload();
    // Triggering the action twice yields two dialogs, so each trigger opens a new modeless one
    // instead of reusing the first.
    w.action(QStringLiteral("Delay1"))->trigger();
    w.action(QStringLiteral("Delay1"))->trigger();
    const auto dialogs = w.findChildren<TFormDelay *>();
    ASSERT_EQ(dialogs.size(), 2);
    // The later dialog stores 42 on OK. The earlier one's Cancel then leaves Delay=42 untouched
    // even though its spin box was changed to 5.
    TFormDelay *d = dialogs.last();
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Delay"));
    EXPECT_EQ(d->spinBox()->value(), 7);
    d->spinBox()->setValue(42);
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("OKButton")), Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("Delay=42")));
    dialogs.first()->spinBox()->setValue(5);
    QTest::mouseClick(dialogs.first()->findChild<QPushButton *>(QStringLiteral("CancelButton")), Qt::LeftButton);
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("Delay=42")));
}

TEST(MainWindow, ProxyPanel)
{
    App app;
    TAppForm &w = app.start();
    // The panel starts hidden, and the ProxyServer1 action toggles it on and off.
    EXPECT_FALSE(w.proxyPanel()->isVisible());
    w.action(QStringLiteral("ProxyServer1"))->trigger();
    EXPECT_TRUE(w.proxyPanel()->isVisible());
    auto *host = w.findChild<QLineEdit *>(QStringLiteral("Edit3"));
    auto *port = w.findChild<QSpinBox *>(QStringLiteral("SpinEdit1"));
    auto *auth = w.findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    auto *user = w.findChild<QLineEdit *>(QStringLiteral("Edit4"));
    // The defaults are port 1080 and Socks5.
    EXPECT_EQ(port->value(), 1080);
    EXPECT_EQ(w.findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText(), QStringLiteral("Socks5"));

    host->setFocus();
    // Text of the form host:port entered in the host box is split. The host stays, the cursor ends
    // after its 9 characters and 9050 moves to the port box.
    host->insert(QStringLiteral("127.0.0.1:9050"));   // pasted
    EXPECT_EQ(host->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(host->cursorPosition(), 9);
    EXPECT_EQ(port->value(), 9050);
    // A port out of range is clamped, so 99999 becomes 65535.
    host->setText(QStringLiteral("proxy.lan:99999"));
    EXPECT_EQ(host->text(), QStringLiteral("proxy.lan"));
    EXPECT_EQ(port->value(), 65535);
    // A non-numeric port is still cut from the host, but the port box keeps its last value.
    host->setText(QStringLiteral("other:abc"));
    EXPECT_EQ(host->text(), QStringLiteral("other"));
    EXPECT_EQ(port->value(), 65535);

    // The user box follows the Authentication box, and its text survives when the box is switched
    // off and on.
    EXPECT_FALSE(user->isEnabled());
    user->setText(QStringLiteral("kept"));
    auth->click();
    EXPECT_TRUE(user->isEnabled());
    // While the panel is shown, the proxy is reported as enabled with the chosen kind and user.
    ProxySettings p = w.proxySettings();
    EXPECT_TRUE(p.enabled);
    EXPECT_EQ(p.kind, ProxySettings::Kind::Socks5);
    EXPECT_EQ(p.username, QStringLiteral("kept"));
    auth->click();
    EXPECT_FALSE(user->isEnabled());
    EXPECT_EQ(user->text(), QStringLiteral("kept"));
    EXPECT_TRUE(w.proxySettings().username.isEmpty());   // copied only with "Authentication"

    // Hiding the panel turns the proxy off but keeps the host that was typed.
    w.action(QStringLiteral("ProxyServer1"))->trigger();
    EXPECT_FALSE(w.proxyPanel()->isVisible());
    EXPECT_EQ(host->text(), QStringLiteral("other"));
    EXPECT_FALSE(w.proxySettings().enabled);
    EXPECT_FALSE(app.settingsText().contains(QStringLiteral("other")));   // nothing of the panel is stored
}

TEST(MainWindow, ResetToDefaults)
{
    App app;
    TAppForm &w = app.start();
    // Answering No keeps settings.ini, records no restart and leaves the window open.
    app.prompts.answer(Prompts::Button::No);
    w.action(QStringLiteral("ResettoDefaults1"))->trigger();
    ASSERT_EQ(app.prompts.shown().size(), 1);
    EXPECT_EQ(app.prompts.shown()[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(app.prompts.shown()[0].text, QStringLiteral("Restart Application?"));
    EXPECT_EQ(app.prompts.shown()[0].icon, Prompts::Icon::Question);
    EXPECT_TRUE(QFile::exists(app.folders.programFile(QStringLiteral("settings.ini"))));
    EXPECT_TRUE(app.restarts.isEmpty());
    EXPECT_TRUE(w.isVisible());

    // With Yes, settings.ini is deleted, the executable is handed to startDetached and the window
    // hides; other files beside the program, such as tlds.txt, stay.
    app.prompts.answer(Prompts::Button::Yes);
    w.action(QStringLiteral("ResettoDefaults1"))->trigger();
    EXPECT_FALSE(QFile::exists(app.folders.programFile(QStringLiteral("settings.ini"))));
    EXPECT_EQ(app.restarts, QStringList{app.folders.programFile(QStringLiteral("quorvane"))});
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QFile::exists(app.folders.programFile(QStringLiteral("tlds.txt"))));

    // The next start is a first run again.
    TAppForm &again = app.start();
    // w was not reset first, so the hidden window outlives the new one's construction. Even so,
    // the new window finds no settings.ini and seeds the four samples again.
    EXPECT_EQ(again.model().rowCount(), 4);
    EXPECT_TRUE(app.settingsText().contains(QStringLiteral("RunCount=1")));
}

TEST(MainWindow, MenusHoldEveryCommandWithItsShortcut)
{
    App app;
    TAppForm &w = app.start();
    EXPECT_EQ(w.action(QStringLiteral("Find1"))->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(w.action(QStringLiteral("OnlineHelp1"))->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(w.action(QStringLiteral("IncreaseFontSize1"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(w.action(QStringLiteral("DecreaseFontSize1"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    EXPECT_EQ(w.contextMenu()->defaultAction()->text(), QStringLiteral("Check Selected"));
    // Separators are skipped so that only the captions are compared, in menu order.
    QStringList captions;
    for (QAction *a : w.contextMenu()->actions())
        if (!a->isSeparator())
            captions.append(a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Delete Selected"), QStringLiteral("Delete Redundant Entries"),
                                     QStringLiteral("Delete All"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                                     QStringLiteral("Paste"), QStringLiteral("Select All"), QStringLiteral("Sort Entries"),
                                     QStringLiteral("Check Selected"), QStringLiteral("Visit Selected..."),
                                     QStringLiteral("Alexa Data..."), QStringLiteral("Domain Value Appraisal..."),
                                     QStringLiteral("Whois Selected...")}));
    QUrl opened;
    // The handler captures the URL instead of opening it and is cleared right after, so later code
    // gets the default handling back.
    shellopen::setHandler([&](const QUrl &u) { opened = u; return true; });
    w.action(QStringLiteral("OnlineHelp1"))->trigger();
    shellopen::setHandler({});
    EXPECT_TRUE(opened.path().endsWith(QStringLiteral("/help/quorvane/")));
    w.action(QStringLiteral("About1"))->trigger();
    EXPECT_TRUE(app.prompts.lastText().contains(QStringLiteral("ZENDRAX - Quorvane")));

    // The window is saved as an image only when the screenshot environment variable names a file.
    if (qEnvironmentVariableIsSet("QUORVANE_SCREENSHOT"))
        w.grab().save(qEnvironmentVariable("QUORVANE_SCREENSHOT"));
}

TEST(MainWindow, StatusBarShowsLocaleFormattedCounts)
{
    App app;
    TAppForm &w = app.start();
    // 1234567 - 4 added names plus the four samples give 1,234,567 rows; setItemCount is then
    // given the list size once.
    for (int i = 0; i < 1234567 - 4; ++i)
        w.DomainEkle(QStringLiteral("n.com"));
    w.setItemCount(w.domains().size());
    // The count is shown with group separators, and the panel may update after the call returns,
    // hence the bounded wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return app.panel(1) == QStringLiteral("Total: 1,234,567"); }));
    EXPECT_EQ(app.panel(2), QStringLiteral("Not Checked: 1,234,567"));
    // Scrolling to the bottom exercises the view at full size once the model holds every row.
    w.listView()->scrollToBottom();
    EXPECT_EQ(w.model().rowCount(), 1234567);
}
