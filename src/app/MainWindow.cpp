/*
 * The program's main window: it creates every command as a named QAction, then builds the menus,
 * toolbar and context menu by looking those actions up by name, followed by the name panel, a
 * hidden proxy panel, the list view over a DomainListModel bound to m_domains, and a five-label
 * status bar. The constructor must build the widgets before reading settings, because FontHatirla
 * styles the list view. Counter changes in m_domains reach the status bar through a zero-delay
 * timer that calls ListViewDegisti. Font and colour are read once at start and written back after
 * every font command. Reset deletes settings.ini and restarts through the environment's
 * startDetached.
 */
#include "app/MainWindow.h"
#include "app/DelayDialog.h"
#include "app/FindDialog.h"
#include "check/CheckRun.h"
#include "check/DomainChecker.h"
#include "app/DomainListModel.h"
#include "app/NameRules.h"
#include "app/Preferences.h"
#include "platform/AppIdentity.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "platform/LocaleFacts.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"
#include "servers/ServerRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Background of the name panel; the toolbar gradient in buildToolbar ends on the same rgb(170,
// 213, 255).
const QColor kPanelColour(170, 213, 255);
// Added only on the first run, when RunCount reads 0, and each one goes through DomainEkle like a
// typed name.
const QStringList kSamples = {QStringLiteral("zendrax.com"), QStringLiteral("google.com"),
                              QStringLiteral("google.net"), QStringLiteral("google.edu")};

// The three status images, drawn so the program needs no image files.
QIcon statusIcon(int kind)
{
    QPixmap pm(16, 16);
    // A new QPixmap's contents are undefined, so it is cleared first; otherwise the corners
    // outside the disc would show leftover pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Kind 1 draws a green disc with a tick and kind 2 a red disc with an exclamation mark. Any
    // other value, including the 0 that the constructor passes first, draws a blue disc with a
    // question mark.
    const QColor fill = kind == 1 ? QColor(46, 157, 58) : kind == 2 ? QColor(200, 40, 40) : QColor(60, 110, 190);
    p.setBrush(fill);
    p.setPen(Qt::NoPen);
    // Inset by one pixel inside the 16×16 pixmap, so the antialiased edge of the disc is not
    // clipped.
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    if (kind == 1) {
        p.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5)}));
    } else if (kind == 2) {
        // The exclamation mark is a stroke from y 4 to 9 and a dot at y 12, both drawn with the
        // 2-pixel white pen.
        p.drawLine(QPointF(8, 4), QPointF(8, 9));
        p.drawPoint(QPointF(8, 12));
    } else {
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }
    return QIcon(pm);
}
} // namespace

AppEnvironment AppEnvironment::fromApplication()
{
    AppEnvironment env;
    // The directory with no trailing separator; datafolder::settle joins it with the base and
    // returns the folder that settings.ini is appended to.
    env.programDir = QCoreApplication::applicationDirPath();
    env.appDataBase = datafolder::userAppDataBase();
    env.executable = QCoreApplication::applicationFilePath();
    // mid(1) drops the program path, so a restart passes the executable only the user's own
    // arguments.
    env.arguments = QCoreApplication::arguments().mid(1);
    // Kept as a callable so that ResettoDefaults1Click restarts through it. When it is empty, the
    // reset skips the restart and only quits.
    env.startDetached = [](const QString &program, const QStringList &args) {
        return QProcess::startDetached(program, args);
    };
    return env;
}

TAppForm::TAppForm(AppEnvironment env, Prompts &prompts, QWidget *parent)
    : QMainWindow(parent), m_env(std::move(env)), m_prompts(prompts)
{
    setObjectName(QStringLiteral("AppForm"));
    setAcceptDrops(true);
    setWindowTitle(appidentity::applicationCaption());
    setWindowIcon(statusIcon(1));
    resize(820, 600);

    // The model reads m_domains but shows only as many rows as setItemCount last gave it. For that
    // reason every append through DomainEkle here is followed by setItemCount(m_domains.size()).
    m_model = new DomainListModel(m_domains, this);
    // The order is 0, 1, 2, matching the icon kinds that statusIcon draws.
    m_model->setStatusIcons(statusIcon(0), statusIcon(1), statusIcon(2));
    // Counters change with every append; the status bar follows once per event-loop turn.
    m_domains.setCountersChanged([this] { QTimer::singleShot(0, this, &TAppForm::ListViewDegisti); });

    buildActions();
    buildMenus();
    buildToolbar();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildNamePanel(central);
    buildProxyPanel(central);
    m_listView = new QTableView(central);
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setModel(m_model);
    m_listView->setShowGrid(true);
    m_listView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setMouseTracking(true);
    m_listView->setWordWrap(false);
    m_listView->verticalHeader()->hide();
    // Fixed row heights keep a million rows cheap to lay out and scroll.
    m_listView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is the font height plus 4. applyListFont sets it again whenever the list font
    // changes, so rows never clip the text.
    m_listView->verticalHeader()->setDefaultSectionSize(m_listView->fontMetrics().height() + 4);
    m_listView->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_listView->horizontalHeader()->setHighlightSections(false);
    m_listView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_contextMenu->popup(m_listView->viewport()->mapToGlobal(pos)); });
    // The filter only catches the Delete key; see eventFilter.
    m_listView->installEventFilter(this);
    // Layout order from the top: the name panel (which buildNamePanel added itself), the proxy
    // tabs, then the list, which alone takes the spare height.
    layout->addWidget(m_proxyTabs);
    layout->addWidget(m_listView, 1);
    setCentralWidget(central);
    buildStatusBar();

    // Data folder, settings, font, first-run samples, list separator, reference lists.
    m_dataFolder = datafolder::settle(m_env.programDir, m_env.appDataBase);
    // m_settings must exist before FontHatirla and the RunCount read below, which both use it.
    m_settings = std::make_unique<IniFile>(m_dataFolder + QStringLiteral("settings.ini"));
    FontHatirla();
    // A missing RunCount reads as 0, which counts as a first run.
    const int runCount = m_settings->readInteger(prefs::kSection, QStringLiteral("RunCount"), 0);
    if (runCount == 0) {
        for (const QString &s : kSamples)
            DomainEkle(s);
        setItemCount(m_domains.size());
    }
    // Widened to qint64 before adding one, so a count at the int maximum does not overflow the
    // addition.
    m_settings->writeInteger(prefs::kSection, QStringLiteral("RunCount"), qint64(runCount) + 1);
    m_listSeparator = localefacts::listSeparator();
    m_refLists = ReferenceLists::read(m_dataFolder);
    // Called directly, so the status bar shows the counts before the first event-loop turn.
    ListViewDegisti();

    // The server registry comes last, as the server list window is created after this one.
    m_registry = new ServerRegistry(this);
    loadRegistry();
    wireCommands();
}

TAppForm::~TAppForm()
{
    // The callback is cleared first, so no later counter change in m_domains reaches a lambda
    // holding this window. After that, any check run and checker are aborted.
    m_domains.setCountersChanged({});
    if (m_run)
        m_run->abort();
    if (m_checker)
        m_checker->abort();
}

void TAppForm::loadRegistry()
{
    // A program folder that cannot be written keeps its edited registry in the data folder.
    m_registry->setFolders(m_env.programDir, m_dataFolder);
    // An empty text means the registry loaded; any other text is the message to show.
    const QString err = m_registry->load();
    if (!err.isEmpty()) {
        // Shown once the window is up, so start-up goes on with what was read.
        QTimer::singleShot(0, this, [this, err] { m_prompts.error(appidentity::applicationTitle(), err); });
    }
}

QAction *TAppForm::makeAction(const char *objectName, const QString &caption, const QKeySequence &key)
{
    // Each action is parented to the window, so action() can find it later by object name. An
    // empty key leaves it with no shortcut.
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(objectName));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

QAction *TAppForm::action(const QString &objectName) const
{
    // findChild returns the first child with that name, or nullptr. Callers dereference the result
    // at once, so every name they use must have been made in buildActions.
    return findChild<QAction *>(objectName);
}

QWidget *TAppForm::proxyPanel() const { return m_proxyTabs; }

void TAppForm::buildActions()
{
    // File
    makeAction("LoadListFromFile1", QStringLiteral("Load List From File..."));
    makeAction("SaveAll1", QStringLiteral("All"));
    makeAction("SaveAvailableOnly1", QStringLiteral("Available Only"));
    makeAction("SaveNotAvailableOnly1", QStringLiteral("Not Available Only"));
    makeAction("ExporttoPDF1", QStringLiteral("Export to PDF..."));
    // Exit only closes the window; closeEvent does the rest.
    connect(makeAction("Exit1", QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);
    // Edit
    makeAction("Cut1", QStringLiteral("Cut"));
    makeAction("Copy1", QStringLiteral("Copy"));
    makeAction("Paste1", QStringLiteral("Paste"));
    makeAction("Delete1", QStringLiteral("Delete"));
    makeAction("DeleteAll1", QStringLiteral("Delete All"));
    makeAction("DeleteRedundantEntries1", QStringLiteral("Delete Redundant Entries"));
    makeAction("SelectAll1", QStringLiteral("Select All"));
    makeAction("Find1", QStringLiteral("Find..."), QKeySequence(Qt::Key_F3));
    makeAction("Sort1", QStringLiteral("Sort"));
    // Domains
    makeAction("AddDomainsbyFormula1", QStringLiteral("Add Domains by Formula"));
    makeAction("AddDomainsforallTLDs1", QStringLiteral("Add Domains for all TLDs"));
    makeAction("AddDomainsfromFile1", QStringLiteral("Add Domains from File"));
    makeAction("DomainWizard1", QStringLiteral("Domain Wizard"));
    makeAction("ExtractDomainsfromText1", QStringLiteral("Extract Domains from Text"));
    makeAction("MixWords1", QStringLiteral("Mix Words"));
    makeAction("CheckAll1", QStringLiteral("Check All"));
    makeAction("CheckSelected1", QStringLiteral("Check Selected"));
    makeAction("VisitSelected1", QStringLiteral("Visit Selected..."));
    makeAction("AlexaData1", QStringLiteral("Alexa Data..."));
    makeAction("DomainValueAppraisal1", QStringLiteral("Domain Value Appraisal..."));
    makeAction("WhoisSelected1", QStringLiteral("Whois Selected..."));
    // Domains by char: 3, 4 and multi, each with a constant beginning or end.
    for (const char *n : {"3", "4", "Multi"}) {
        // This produces names such as Char3Begin1 and CharMultiEnd1. qPrintable's pointer lives
        // only until the end of this statement, and makeAction copies it into the object name
        // within that time.
        makeAction(qPrintable(QStringLiteral("Char%1Begin1").arg(QLatin1String(n))), QStringLiteral("Beginning is constant..."));
        makeAction(qPrintable(QStringLiteral("Char%1End1").arg(QLatin1String(n))), QStringLiteral("End is constant..."));
    }
    // Settings
    connect(makeAction("Delay1", QStringLiteral("Delay...")), &QAction::triggered, this, &TAppForm::Delay1Click);
    QAction *proxy = makeAction("ProxyServer1", QStringLiteral("Proxy Server"));
    // The action is checkable, and triggered fires after the check state flips, so
    // ProxyServer1Click reads the new state.
    proxy->setCheckable(true);
    connect(proxy, &QAction::triggered, this, &TAppForm::ProxyServer1Click);
    QAction *errors = makeAction("DisplayErrors1", QStringLiteral("Display Errors"));
    // This action has no handler of its own; displayErrors() reads its check state when asked.
    errors->setCheckable(true);
    connect(makeAction("ChangeFont1", QStringLiteral("Change Font...")), &QAction::triggered, this,
            &TAppForm::ChangeFont1Click);
    connect(makeAction("IncreaseFontSize1", QStringLiteral("Increase Font Size"), QKeySequence(Qt::CTRL | Qt::Key_1)),
            &QAction::triggered, this, &TAppForm::IncreaseFontSize1Click);
    connect(makeAction("DecreaseFontSize1", QStringLiteral("Decrease Font Size"), QKeySequence(Qt::CTRL | Qt::Key_2)),
            &QAction::triggered, this, &TAppForm::DecreaseFontSize1Click);
    connect(makeAction("ResettoDefaults1", QStringLiteral("Reset to Defaults...")), &QAction::triggered, this,
            &TAppForm::ResettoDefaults1Click);
    makeAction("WhoisServers1", QStringLiteral("Whois Servers..."));
    // Help
    connect(makeAction("OnlineHelp1", QStringLiteral("Online Help"), QKeySequence(Qt::Key_F1)), &QAction::triggered,
            this, &TAppForm::OnlineHelp1Click);
    connect(makeAction("About1", QStringLiteral("About...")), &QAction::triggered, this, &TAppForm::About1Click);
    // Context menu entries with their own captions.
    makeAction("DeleteSelected2", QStringLiteral("Delete Selected"));
    makeAction("SortEntries2", QStringLiteral("Sort Entries"));

    // Commands whose work is not built yet stay disabled until it is.
    for (const char *n : {"LoadListFromFile1", "SaveAll1", "SaveAvailableOnly1", "SaveNotAvailableOnly1",
                          "ExporttoPDF1", "Cut1", "Copy1", "Paste1", "Delete1", "DeleteAll1",
                          "DeleteRedundantEntries1", "SelectAll1", "Find1", "Sort1", "AddDomainsbyFormula1",
                          "AddDomainsforallTLDs1", "AddDomainsfromFile1", "DomainWizard1", "ExtractDomainsfromText1",
                          "MixWords1", "CheckAll1", "CheckSelected1", "VisitSelected1", "AlexaData1",
                          "DomainValueAppraisal1", "WhoisSelected1", "WhoisServers1", "DeleteSelected2",
                          "SortEntries2", "Char3Begin1", "Char3End1", "Char4Begin1", "Char4End1",
                          "CharMultiBegin1", "CharMultiEnd1"})
        action(QLatin1String(n))->setEnabled(false);
}

// "Insert 3-Char / 4-Char / Multi-Char Domain Names", each with a constant beginning
// or end: the Domains menu and the toolbar's drop-down hold the same entries.
void TAppForm::fillCharMenu(QMenu *menu)
{
    // kinds and titles are parallel arrays: index i pairs a name part with its submenu title.
    const char *kinds[3] = {"3", "4", "Multi"};
    const QString titles[3] = {QStringLiteral("Insert 3-Char Domain Names"), QStringLiteral("Insert 4-Char Domain Names"),
                               QStringLiteral("Insert Multi-Char Domain Names")};
    for (int i = 0; i < 3; ++i) {
        QMenu *m = menu->addMenu(titles[i]);
        // The same QAction objects go into the Domains menu and the toolbar drop-down, so enabling
        // or disabling one affects both places.
        m->addAction(action(QStringLiteral("Char%1Begin1").arg(QLatin1String(kinds[i]))));
        m->addAction(action(QStringLiteral("Char%1End1").arg(QLatin1String(kinds[i]))));
    }
}

void TAppForm::buildMenus()
{
    auto a = [this](const char *n) { return action(QLatin1String(n)); };
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(a("LoadListFromFile1"));
    QMenu *save = file->addMenu(QStringLiteral("Save List To File..."));
    // The object name lets the submenu be found by name, like the actions.
    save->setObjectName(QStringLiteral("SaveListToFile1"));
    save->addActions({a("SaveAll1"), a("SaveAvailableOnly1"), a("SaveNotAvailableOnly1")});
    file->addSeparator();
    file->addAction(a("ExporttoPDF1"));
    file->addSeparator();
    file->addAction(a("Exit1"));

    QMenu *edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->addActions({a("Cut1"), a("Copy1"), a("Paste1")});
    edit->addSeparator();
    edit->addActions({a("Delete1"), a("DeleteAll1"), a("DeleteRedundantEntries1")});
    edit->addSeparator();
    edit->addActions({a("SelectAll1"), a("Find1"), a("Sort1")});

    QMenu *domains = menuBar()->addMenu(QStringLiteral("Domains"));
    fillCharMenu(domains->addMenu(QStringLiteral("Add Domains by Char")));
    domains->addActions({a("AddDomainsbyFormula1"), a("AddDomainsforallTLDs1"), a("AddDomainsfromFile1"),
                         a("DomainWizard1"), a("ExtractDomainsfromText1"), a("MixWords1")});
    domains->addSeparator();
    domains->addActions({a("CheckAll1"), a("CheckSelected1")});
    domains->addSeparator();
    domains->addActions({a("VisitSelected1"), a("AlexaData1"), a("DomainValueAppraisal1"), a("WhoisSelected1")});

    QMenu *settings = menuBar()->addMenu(QStringLiteral("Settings"));
    settings->addActions({a("Delay1"), a("ProxyServer1"), a("DisplayErrors1")});
    settings->addSeparator();
    settings->addActions({a("ChangeFont1"), a("IncreaseFontSize1"), a("DecreaseFontSize1")});
    settings->addSeparator();
    settings->addAction(a("ResettoDefaults1"));
    settings->addSeparator();
    settings->addAction(a("WhoisServers1"));

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->addAction(a("OnlineHelp1"));
    help->addSeparator();
    help->addAction(a("About1"));

    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_contextMenu->addActions({a("DeleteSelected2"), a("DeleteRedundantEntries1"), a("DeleteAll1")});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({a("Cut1"), a("Copy1"), a("Paste1")});
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({a("SelectAll1"), a("SortEntries2")});
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(a("CheckSelected1"));
    // The default action appears in bold in the menu.
    m_contextMenu->setDefaultAction(a("CheckSelected1"));
    m_contextMenu->addSeparator();
    m_contextMenu->addActions({a("VisitSelected1"), a("AlexaData1"), a("DomainValueAppraisal1"), a("WhoisSelected1")});
}

void TAppForm::buildToolbar()
{
    QToolBar *bar = addToolBar(QStringLiteral("ToolBar1"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    bar->setStyleSheet(QStringLiteral("QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                      "stop:0 #ffffff, stop:1 rgb(170, 213, 255)); border: none; }"
                                      "QToolButton { color: black; }"));
    QFont small = bar->font();
    small.setPointSize(8);
    bar->setFont(small);
    // Every toolbar button is a fixed 109×60 with its text under the icon, so captions of
    // different lengths still line up.
    auto button = [&](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(109, 60);
        b->setAutoRaise(true);
        bar->addWidget(b);
        return b;
    };
    // Only this button is stored in a member; nothing is connected to it here.
    m_checkAllButton = button("ToolButton1", QStringLiteral("Check All"), QStyle::SP_MediaPlay);
    QToolButton *edit = button("ToolButton2", QStringLiteral("Edit"), QStyle::SP_FileDialogDetailedView);
    // With InstantPopup, a click opens the menu straight away. The Edit button shows the same menu
    // as a right-click on the list.
    edit->setPopupMode(QToolButton::InstantPopup);
    edit->setMenu(m_contextMenu);
    QToolButton *byChar = button("ToolButton3", QStringLiteral("Domains by Char"), QStyle::SP_FileDialogListView);
    byChar->setPopupMode(QToolButton::InstantPopup);
    auto *charMenu = new QMenu(byChar);
    fillCharMenu(charMenu);
    byChar->setMenu(charMenu);
    // Each of these buttons stands for one action, from which it takes its enabled state and which
    // it triggers.
    const struct { const char *name; const char *caption; const char *act; QStyle::StandardPixmap icon; } plain[] = {
        {"ToolButton4", "Domains by Formula", "AddDomainsbyFormula1", QStyle::SP_FileDialogContentsView},
        {"ToolButton5", "Domains from File", "AddDomainsfromFile1", QStyle::SP_DialogOpenButton},
        {"ToolButton6", "Domain Wizard", "DomainWizard1", QStyle::SP_FileDialogInfoView},
        {"ToolButton7", "Mix Words", "MixWords1", QStyle::SP_BrowserReload},
    };
    for (const auto &p : plain) {
        QToolButton *b = button(p.name, QLatin1String(p.caption), p.icon);
        QAction *act = action(QLatin1String(p.act));
        // The button copies the action's enabled state now and on every later change. Since all
        // four actions start disabled in buildActions, so do these buttons.
        b->setEnabled(act->isEnabled());
        connect(act, &QAction::changed, b, [b, act] { b->setEnabled(act->isEnabled()); });
        connect(b, &QToolButton::clicked, act, &QAction::trigger);
    }
}

void TAppForm::buildNamePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(pal);
    // The panel's 19-pixel Tahoma font is inherited by the label, the name box and the Add button.
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(19);
    panel->setFont(big);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    auto *label = new QLabel(QStringLiteral("Domain Name:"), panel);
    m_nameBox = new QLineEdit(QStringLiteral("zendrax.com"), panel);
    m_nameBox->setObjectName(QStringLiteral("Edit2"));
    m_addButton = new QPushButton(QStringLiteral("Add"), panel);
    m_addButton->setObjectName(QStringLiteral("BitBtn1"));
    row->addWidget(label);
    row->addWidget(m_nameBox, 1);
    row->addWidget(m_addButton);
    connect(m_addButton, &QPushButton::clicked, this, &TAppForm::BitBtn1Click);
    // Enter in the name box presses "Add"; the key is consumed.
    connect(m_nameBox, &QLineEdit::returnPressed, this, &TAppForm::BitBtn1Click);
    // This assumes the parent's layout is a QVBoxLayout, as the constructor sets up before calling
    // here.
    static_cast<QVBoxLayout *>(parent->layout())->addWidget(panel);
}

void TAppForm::buildProxyPanel(QWidget *parent)
{
    m_proxyTabs = new QTabWidget(parent);
    m_proxyTabs->setObjectName(QStringLiteral("PageControl1"));
    auto *page = new QWidget(m_proxyTabs);
    auto *row = new QHBoxLayout(page);
    m_socksKind = new QComboBox(page);
    m_socksKind->setObjectName(QStringLiteral("ComboBox1"));
    m_socksKind->addItems({QStringLiteral("No Socks"), QStringLiteral("Socks4"), QStringLiteral("Socks4A"),
                           QStringLiteral("Socks5")});
    // Index 3 selects Socks5, which together with port 1080 forms the starting proxy setting.
    m_socksKind->setCurrentIndex(3);
    m_proxyHost = new QLineEdit(page);
    m_proxyHost->setObjectName(QStringLiteral("Edit3"));
    m_proxyPort = new QSpinBox(page);
    m_proxyPort->setObjectName(QStringLiteral("SpinEdit1"));
    // The range 1 to 65535 keeps the value within quint16, so the cast in proxySettings cannot
    // wrap.
    m_proxyPort->setRange(1, 65535);
    m_proxyPort->setValue(1080);
    m_authentication = new QCheckBox(QStringLiteral("Authentication"), page);
    m_authentication->setObjectName(QStringLiteral("CheckBox1"));
    m_proxyUser = new QLineEdit(page);
    m_proxyUser->setObjectName(QStringLiteral("Edit4"));
    m_proxyPassword = new QLineEdit(page);
    m_proxyPassword->setObjectName(QStringLiteral("Edit5"));
    m_proxyPassword->setEchoMode(QLineEdit::Password);
    // Username and password stay disabled until Authentication is ticked; CheckBox1Click keeps
    // them in step with it.
    m_proxyUser->setEnabled(false);
    m_proxyPassword->setEnabled(false);
    row->addWidget(m_socksKind);
    row->addWidget(new QLabel(QStringLiteral("Host:"), page));
    row->addWidget(m_proxyHost, 1);
    row->addWidget(new QLabel(QStringLiteral("Port:"), page));
    row->addWidget(m_proxyPort);
    row->addWidget(m_authentication);
    row->addWidget(new QLabel(QStringLiteral("Username:"), page));
    row->addWidget(m_proxyUser);
    row->addWidget(new QLabel(QStringLiteral("Password:"), page));
    row->addWidget(m_proxyPassword);
    m_proxyTabs->addTab(page, QStringLiteral("Proxy Server"));
    m_proxyTabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The panel stays hidden until Proxy Server is checked; ProxyServer1Click shows it.
    m_proxyTabs->hide();
    connect(m_proxyHost, &QLineEdit::textChanged, this, &TAppForm::Edit3Change);
    connect(m_authentication, &QCheckBox::toggled, this, &TAppForm::CheckBox1Click);
}

void TAppForm::buildStatusBar()
{
    // Panel 0 holds the activity text and stretches with the window. Panels 1 to 4 show the total,
    // then the not-checked, available and not-available counts.
    const int widths[5] = {300, 100, 150, 150, 150};
    const QString texts[5] = {QString(), QStringLiteral("Total: 0"), QStringLiteral("Not Checked: 0"),
                              QStringLiteral("Available: 0"), QStringLiteral("Not Available: 0")};
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(texts[i], statusBar());
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
}

// --- domain list and counters ---

void TAppForm::setItemCount(qsizetype n)
{
    m_model->setItemCount(n);
}

void TAppForm::ListViewToplamDegisti(qint64 kacOldu)
{
    // The count is formatted by the locale, for example with digit grouping.
    m_panels[1]->setText(QStringLiteral("Total: ") + localefacts::formatCount(kacOldu));
}

void TAppForm::ListViewDegisti()
{
    // m_domains is told the counters have been shown before they are read.
    m_domains.countersShown();
    const StatusCounters &c = m_domains.counters();
    ListViewToplamDegisti(c.total());
    const QString texts[3] = {QStringLiteral("Not Checked: ") + localefacts::formatCount(c.notChecked),
                              QStringLiteral("Available: ") + localefacts::formatCount(c.available),
                              QStringLiteral("Not Available: ") + localefacts::formatCount(c.notAvailable)};
    // A label is set only when its text actually differs, so an unchanged count does not repaint
    // its panel. The total is always set.
    for (int i = 0; i < 3; ++i)
        if (m_panels[i + 2]->text() != texts[i])
            m_panels[i + 2]->setText(texts[i]);
}

void TAppForm::ListViewYenidenSay()
{
    // The list recounts every entry itself, and the status bar is then refreshed from the new
    // counters.
    m_domains.ListViewYenidenSay();
    ListViewDegisti();
}

void TAppForm::setActivityText(const QString &text)
{
    m_panels[0]->setText(text);
}

// --- name box ---

void TAppForm::BitBtn1Click()
{
    const TypedName typed = cleanTypedName(m_nameBox->text());
    // The cleaned text is written back into the box whether or not it is valid, so the user sees
    // what was judged.
    m_nameBox->setText(typed.text);
    if (!typed.errors.isEmpty()) {
        // The text in quotes is followed by a carriage return and then the error lines that
        // cleanTypedName produced.
        m_prompts.information(appidentity::applicationTitle(),
                              u'\'' + typed.text + QStringLiteral("' is an invalid domain name.") + u'\r' + typed.errors);
    } else {
        DomainEkle(typed.text);
        // The row count and the status bar are updated here at once, without waiting for the
        // queued ListViewDegisti.
        setItemCount(m_domains.size());
        ListViewDegisti();
    }
    // Selecting the whole text lets the next name typed replace the current one.
    m_nameBox->selectAll();
    m_nameBox->setFocus();
}

// --- preferences ---

QColor TAppForm::listTextColor() const
{
    return prefs::toQColor(m_textColor, m_listView->palette());
}

void TAppForm::FontHatirla()
{
    // These defaults are set first. Each setting that readListLook does not return leaves its
    // default in place.
    m_listFont = QFont(QStringLiteral("Tahoma"));
    m_fontSize = 8;
    m_textColor = prefs::kClWindowText;
    const prefs::ListLook look = prefs::readListLook(*m_settings);
    QPalette pal = m_listView->palette();
    if (look.background) {
        // The colour is resolved against the application palette. An invalid result leaves the
        // list background as it was.
        const QColor c = prefs::toQColor(*look.background, QApplication::palette());
        if (c.isValid())
            pal.setColor(QPalette::Base, c);
    }
    if (look.textColor)
        m_textColor = *look.textColor;
    const QColor text = prefs::toQColor(m_textColor, QApplication::palette());
    if (text.isValid())
        pal.setColor(QPalette::Text, text);
    m_listView->setPalette(pal);
    if (look.fontName)
        m_listFont.setFamily(*look.fontName);
    if (look.fontSize)
        m_fontSize = *look.fontSize;
    m_listFont.setBold(look.style.bold);
    m_listFont.setUnderline(look.style.underline);
    m_listFont.setItalic(look.style.italic);
    applyListFont();
}

void TAppForm::applyListFont()
{
    // Sizes below one point have no point form; they show as a pixel height.
    if (m_fontSize > 0)
        m_listFont.setPointSize(m_fontSize);
    else
        m_listFont.setPixelSize(std::max(1, -m_fontSize));
    m_listView->setFont(m_listFont);
    m_listView->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_listFont).height() + 4);
}

void TAppForm::FontKaydet()
{
    // Only bold, underline and italic are stored along with the colour, family and size.
    prefs::writeFont(*m_settings, m_textColor, m_listFont.family(), m_fontSize,
                     prefs::FontStyle{m_listFont.bold(), m_listFont.underline(), m_listFont.italic()});
}

void TAppForm::ChangeFont1Click()
{
    QFont font = m_listFont;
    // The dialog needs a point size, so a pixel-sized font opens at 1 point; for example,
    // m_fontSize -12 becomes 1.
    font.setPointSize(std::max(1, m_fontSize));
    QColor colour = listTextColor();
    if (!m_prompts.chooseFont(font, colour))
        return;
    m_listFont = font;
    // Strike-out is cleared because FontKaydet does not store it.
    m_listFont.setStrikeOut(false);
    // A chosen font with no point size returns a pointSize of -1, so the previous m_fontSize is
    // kept.
    m_fontSize = font.pointSize() > 0 ? font.pointSize() : m_fontSize;
    // The stored colour changes only when the chosen one differs from the one shown now. This way
    // a palette-based colour such as kClWindowText stays stored as it is.
    if (colour != listTextColor())
        m_textColor = prefs::fromQColor(colour);
    QPalette pal = m_listView->palette();
    pal.setColor(QPalette::Text, colour);
    m_listView->setPalette(pal);
    applyListFont();
    FontKaydet();
}

void TAppForm::IncreaseFontSize1Click()
{
    // Each step is one unit saved at once; for example, 8 points becomes 9 points.
    ++m_fontSize;
    applyListFont();
    FontKaydet();
}

void TAppForm::DecreaseFontSize1Click()
{
    --m_fontSize;
    applyListFont();
    FontKaydet();
}

void TAppForm::Delay1Click()
{
    // Modeless: every "Delay..." opens a new one; the main window stays usable.
    auto *dlg = new TFormDelay(*m_settings, this);
    m_delayDialogs.append(dlg);
    dlg->show();
}

void TAppForm::ProxyServer1Click()
{
    m_proxyTabs->setVisible(action(QStringLiteral("ProxyServer1"))->isChecked());
}

// The handler toggles the check state itself.
void TAppForm::DisplayErrors1Click() { action(QStringLiteral("DisplayErrors1"))->toggle(); }

bool TAppForm::displayErrors() const { return action(QStringLiteral("DisplayErrors1"))->isChecked(); }

void TAppForm::Edit3Change()
{
    // An empty optional means there is nothing to split out of the text, and the box is left
    // alone.
    const auto split = prefs::splitHostPort(m_proxyHost->text());
    if (!split)
        return;
    // Without the blocker, setText would emit textChanged and run Edit3Change again on the host
    // part.
    const QSignalBlocker block(m_proxyHost);
    m_proxyHost->setText(split->host);
    m_proxyHost->setCursorPosition(int(split->host.size()));
    m_proxyHost->deselect();
    // The port box changes only when the split found a port; otherwise it keeps its value.
    if (split->port)
        m_proxyPort->setValue(*split->port);
}

void TAppForm::CheckBox1Click()
{
    const bool on = m_authentication->isChecked();
    m_proxyUser->setEnabled(on);
    m_proxyPassword->setEnabled(on);
}

ProxySettings TAppForm::proxySettings() const
{
    ProxySettings p;
    p.enabled = action(QStringLiteral("ProxyServer1"))->isChecked();
    // Clamping maps the -1 of an empty selection to 0, keeping the cast within the four kinds.
    p.kind = static_cast<ProxySettings::Kind>(std::clamp(m_socksKind->currentIndex(), 0, 3));
    p.host = m_proxyHost->text();
    p.port = static_cast<quint16>(m_proxyPort->value());
    p.authentication = m_authentication->isChecked();
    // Without Authentication, the username and password stay empty even if the boxes hold text.
    if (p.authentication) {
        p.username = m_proxyUser->text();
        p.password = m_proxyPassword->text();
    }
    return p;
}

void TAppForm::ResettoDefaults1Click()
{
    if (!m_prompts.confirm(QStringLiteral("Confirmation"), QStringLiteral("Restart Application?")))
        return;
    // With settings.ini gone, the restarted program reads every setting as missing and uses its
    // defaults.
    QFile::remove(m_dataFolder + QStringLiteral("settings.ini"));
    if (m_env.startDetached)
        m_env.startDetached(m_env.executable, m_env.arguments);
    close();
    // Quitting here ends the event loop even if other top-level windows are still open.
    QCoreApplication::exit(0);
}

void TAppForm::OnlineHelp1Click() { shellopen::open(QUrl(appidentity::helpUrl())); }

void TAppForm::About1Click()
{
    // The caption and the version line are separated by a carriage return, as in the invalid-name
    // message.
    m_prompts.information(QStringLiteral("About"),
                          appidentity::applicationCaption() + u'\r' + QStringLiteral("Version ")
                              + appidentity::versionText());
}

// --- window events ---

void TAppForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Column widths are set on the first show only, so later hides and shows keep the widths the
    // user dragged.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The window width is used once the viewport has a width, and 800 before that. For example,
    // 820 gives 205, 102, 205 and 205 pixels.
    const int w = m_listView->viewport()->width() > 0 ? width() : 800;
    m_listView->setColumnWidth(DomainListModel::ColDomain, w / 4);
    m_listView->setColumnWidth(DomainListModel::ColLength, w / 8);
    m_listView->setColumnWidth(DomainListModel::ColStatus, w / 4);
    m_listView->setColumnWidth(DomainListModel::ColExpiry, w / 4);
}

void TAppForm::closeEvent(QCloseEvent *e)
{
    // Closing is never refused; a running check run stops here.
    Q_EMIT closing();
    // Dialogs that are already gone are skipped by the null check.
    for (const auto &d : std::as_const(m_delayDialogs))
        if (d)
            d->close();
    e->accept();
}

bool TAppForm::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key deletes the selected rows, whatever modifiers are held.
    if (watched == m_listView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        DeleteSelected1Click();
        // Returning true consumes the key, so the view does not also act on Delete.
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
