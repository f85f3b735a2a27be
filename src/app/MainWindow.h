#pragma once
// TAppForm: the main window. It owns the program-wide state (domain list and
// counters, settings file, list separator, reference lists, server registry) and
// binds the commands of its menus, toolbar and list to the core.
#include "app/DomainList.h"
#include "app/ListEditing.h"
#include "app/ListFiles.h"
#include "app/ListSort.h"
#include "platform/WhoisExchange.h"
#include "tools/ReferenceLists.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class CheckRun;
class DomainChecker;
class DomainListModel;
class IniFile;
class TForm7;
class TFindDialog;
class Prompts;
class ServerRegistry;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

// Where the program runs from and how it starts itself again; tests pass their own.
struct AppEnvironment {
    QString programDir;     // folder of the program file (registry files, chk.tmp test)
    QString appDataBase;    // per-user base folder for the data folder
    QString executable;     // the program file, for the restart
    QStringList arguments;
    std::function<bool(const QString &program, const QStringList &args)> startDetached;
    static AppEnvironment fromApplication();
};

class TAppForm : public QMainWindow {
    Q_OBJECT
public:
    TAppForm(AppEnvironment env, Prompts &prompts, QWidget *parent = nullptr);
    ~TAppForm() override;

    // Program-wide state.
    DomainList &domains() { return m_domains; }
    DomainListModel &model() { return *m_model; }
    ServerRegistry &registry() { return *m_registry; }
    IniFile &settings() { return *m_settings; }
    const ReferenceLists &referenceLists() const { return m_refLists; }
    Prompts &prompts() { return m_prompts; }
    const QString &dataFolder() const { return m_dataFolder; }
    QChar listSeparator() const { return m_listSeparator; }
    const AppEnvironment &environment() const { return m_env; }
    QString lastListFile;   // the most recently loaded list file

    // Widgets, by the names the commands use.
    QTableView *listView() const { return m_listView; }
    QLineEdit *nameBox() const { return m_nameBox; }
    QLabel *statusPanel(int i) const { return m_panels[i]; }
    QAction *action(const QString &objectName) const;
    QMenu *contextMenu() const { return m_contextMenu; }
    QWidget *proxyPanel() const;

    // DomainEkle appends; callers set the item count once their batch is done.
    void DomainEkle(const QString &domainname) { m_domains.DomainEkle(domainname); }
    void setItemCount(qsizetype n);
    void ListViewDegisti();
    void ListViewToplamDegisti(qint64 kacOldu);
    void ListViewYenidenSay();
    void setActivityText(const QString &text);

    // Settings the checks read at every query.
    bool displayErrors() const;
    ProxySettings proxySettings() const;

    // The list font as stored (the size may drop below 1 point).
    int listFontSize() const { return m_fontSize; }
    QColor listTextColor() const;

    // Commands.
    void BitBtn1Click();                 // "Add"
    void ChangeFont1Click();
    void IncreaseFontSize1Click();
    void DecreaseFontSize1Click();
    void Delay1Click();
    void ProxyServer1Click();
    void DisplayErrors1Click();
    void ResettoDefaults1Click();
    void OnlineHelp1Click();
    void About1Click();

    // List files, clipboard, dropped files.
    void LoadListFromFile1Click();
    bool LoadfromFile(const QString &path, bool showErrors);
    void SaveListToFile(listfiles::SaveFilter filter);
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void loadDroppedFiles(const QStringList &paths);
    // List editing.
    void DeleteSelected1Click();
    void DeleteAll1Click();
    void DeleteRedundantEntries1Click();
    void SelectAll1Click();
    void Find1Click();
    void findNext(const QString &text);
    void Sort1Click();
    void columnSort(int column);
    const listsort::SortState &sortState() const { return m_sortState; }
    std::vector<listediting::RowRange> selectedRanges() const;
    // Checks.
    CheckRun &checkRun() { return *m_run; }
    DomainChecker &checker() { return *m_checker; }
    void ToolButton1Click();
    void CheckSelected1Click();
    // The server list window, created at start and shown modally by "Whois Servers...".
    TForm7 *serverListWindow() const { return m_serverList; }
    void WhoisServers1Click();
    TFindDialog *findDialog() const;

Q_SIGNALS:
    // The window is closing: a running check run stops here.
    void closing();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void buildActions();
    void buildMenus();
    void fillCharMenu(QMenu *menu);
    void buildToolbar();
    void buildNamePanel(QWidget *parent);
    void buildProxyPanel(QWidget *parent);
    void buildStatusBar();
    void FontHatirla();
    void FontKaydet();
    void applyListFont();
    void Edit3Change();
    void CheckBox1Click();
    void loadRegistry();
    void wireCommands();
    void listRearranged();
    QAction *makeAction(const char *objectName, const QString &caption, const QKeySequence &key = {});

    AppEnvironment m_env;
    Prompts &m_prompts;
    DomainList m_domains;
    DomainListModel *m_model = nullptr;
    ServerRegistry *m_registry = nullptr;
    std::unique_ptr<IniFile> m_settings;
    ReferenceLists m_refLists;
    QString m_dataFolder;
    QChar m_listSeparator = u',';

    QTableView *m_listView = nullptr;
    QLineEdit *m_nameBox = nullptr;
    QPushButton *m_addButton = nullptr;
    QTabWidget *m_proxyTabs = nullptr;
    QComboBox *m_socksKind = nullptr;
    QLineEdit *m_proxyHost = nullptr;
    QSpinBox *m_proxyPort = nullptr;
    QCheckBox *m_authentication = nullptr;
    QLineEdit *m_proxyUser = nullptr;
    QLineEdit *m_proxyPassword = nullptr;
    QLabel *m_panels[5] = {};
    QMenu *m_contextMenu = nullptr;
    QToolButton *m_checkAllButton = nullptr;

    QFont m_listFont;
    int m_fontSize = 8;
    quint32 m_textColor = 0;
    bool m_shownOnce = false;
    QList<QPointer<QWidget>> m_delayDialogs;
    listsort::SortState m_sortState;
    DomainChecker *m_checker = nullptr;
    CheckRun *m_run = nullptr;
    TForm7 *m_serverList = nullptr;
    QPointer<TFindDialog> m_find;
};
