// The main window's commands over the list, the files, the clipboard, the checks and
// the server list: each reads the window, calls the core, and shows the result.
#include "app/DomainListModel.h"
#include "app/FindDialog.h"
#include "app/MainWindow.h"
#include "check/CheckRun.h"
#include "check/DomainChecker.h"
#include "platform/AppIdentity.h"
#include "platform/IniFile.h"
#include "platform/Prompts.h"
#include "servers/ServerListWindow.h"
#include "servers/ServerRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {
// The busy cursor for the length of a command.
struct BusyCursor {
    // The wait cursor is pushed on construction and popped on destruction, so any return from the
    // enclosing scope restores the normal cursor.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// This dereferences the check-all button, the list view and the registry, and looks up actions by
// object name, so it must run after those have been built.
void TAppForm::wireCommands()
{
    // Each named action is switched on here and then connected. The slot may be a member function
    // pointer or a lambda, because the parameter is generic.
    auto on = [this](const char *name, auto slot) {
        QAction *a = action(QLatin1String(name));
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, slot);
    };
    on("LoadListFromFile1", &TAppForm::LoadListFromFile1Click);
    on("SaveAll1", [this] { SaveListToFile(listfiles::SaveFilter::All); });
    on("SaveAvailableOnly1", [this] { SaveListToFile(listfiles::SaveFilter::AvailableOnly); });
    on("SaveNotAvailableOnly1", [this] { SaveListToFile(listfiles::SaveFilter::NotAvailableOnly); });
    on("Cut1", &TAppForm::Cut1Click);
    on("Copy1", &TAppForm::Copy1Click);
    on("Paste1", &TAppForm::Paste1Click);
    on("Delete1", &TAppForm::DeleteSelected1Click);
    // Two menu entries share one command here, and the same happens with Sort1 and SortEntries2
    // below.
    on("DeleteSelected2", &TAppForm::DeleteSelected1Click);
    on("DeleteAll1", &TAppForm::DeleteAll1Click);
    on("DeleteRedundantEntries1", &TAppForm::DeleteRedundantEntries1Click);
    on("SelectAll1", &TAppForm::SelectAll1Click);
    on("Find1", &TAppForm::Find1Click);
    on("Sort1", &TAppForm::Sort1Click);
    on("SortEntries2", &TAppForm::Sort1Click);
    on("CheckAll1", &TAppForm::ToolButton1Click);
    on("CheckSelected1", &TAppForm::CheckSelected1Click);
    on("WhoisServers1", &TAppForm::WhoisServers1Click);
    connect(m_checkAllButton, &QToolButton::clicked, this, &TAppForm::ToolButton1Click);
    // Clicking a column header sorts by that column through columnSort.
    connect(m_listView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TAppForm::columnSort);

    // The checks: one checker, one run at a time.
    m_checker = new DomainChecker(
        DomainChecker::Context{m_domains, *m_registry, m_refLists.troubledTlds, m_prompts,
                               [this] { return proxySettings(); }, [this] { return displayErrors(); }},
        this);
    // The checker reports per-row changes to the model, which repaints just that row. Counter
    // changes go through ListViewDegisti.
    connect(m_checker, &DomainChecker::activityText, this, &TAppForm::setActivityText);
    connect(m_checker, &DomainChecker::rowChanged, m_model, &DomainListModel::refreshRow);
    connect(m_checker, &DomainChecker::countersChanged, this, &TAppForm::ListViewDegisti);
    // The context lambdas are evaluated on demand, so the delay setting and the current selection
    // are read live rather than copied at start.
    m_run = new CheckRun(
        CheckRun::Context{m_domains, *m_checker, m_prompts, [this] { return CheckRun::readDelay(*m_settings); },
                          [this] { return displayErrors(); },
                          [this] { return m_listView->selectionModel()->hasSelection(); },
                          [this](qsizetype row) { return m_listView->selectionModel()->isRowSelected(int(row), {}); }},
        this);
    connect(m_run, &CheckRun::activityText, this, &TAppForm::setActivityText);
    connect(m_run, &CheckRun::beep, this, [] { QApplication::beep(); });
    // The toolbar button switches between a stop caption with a stop icon while a run is active
    // and the check-all caption with a play icon otherwise.
    connect(m_run, &CheckRun::runningChanged, this, [this](bool running) {
        m_checkAllButton->setText(running ? CheckRun::stopCaption() : CheckRun::checkAllCaption());
        m_checkAllButton->setIcon(style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    });
    // Closing ends the program at once: the entry in progress keeps its old status.
    connect(this, &TAppForm::closing, this, [this] {
        m_run->abort();
        m_checker->abort();
    });

    // The server list window is built once, parented to the main window and made
    // application-modal. WhoisServers1Click only refreshes and shows it.
    m_serverList = new TForm7(*m_registry, m_prompts, this);
    m_serverList->setWindowModality(Qt::ApplicationModal);
}

// Each selection range becomes an inclusive top-to-bottom row pair. For example, rows 2 to 4 plus
// row 7 give {2,4} and {7,7}. With no selection the vector is empty.
std::vector<listediting::RowRange> TAppForm::selectedRanges() const
{
    std::vector<listediting::RowRange> out;
    for (const QItemSelectionRange &r : m_listView->selectionModel()->selection())
        out.push_back({r.top(), r.bottom()});
    return out;
}

// Sorts and deletions move rows: the view rebuilds, the selection goes.
void TAppForm::listRearranged()
{
    // A full model reset is used because rows have moved or vanished, which also drops the
    // selection. The counters are then refreshed.
    m_model->resetAll();
    ListViewDegisti();
}

// --- list files and clipboard ---

void TAppForm::LoadListFromFile1Click()
{
    const QString path = m_prompts.openFileName(
        QStringLiteral("Load List From File"), QFileInfo(lastListFile).path(),
        QStringLiteral("Domain Files (*.txt *.csv);;TXT Files (*.txt);;CSV Files (*.csv);;Any Files (*)"));
    // A cancelled dialog returns an empty path, and then nothing is loaded.
    if (!path.isEmpty())
        LoadfromFile(path, true);
}

bool TAppForm::LoadfromFile(const QString &path, bool showErrors)
{
    // The busy cursor lives in an inner block so it is restored before any error prompt appears.
    // The item count and counters are refreshed whether or not the load succeeded.
    listfiles::LoadResult r;
    {
        BusyCursor busy;
        r = listfiles::LoadfromFile(m_domains, path, m_listSeparator, &lastListFile);
        setItemCount(m_domains.size());
        ListViewDegisti();
    }
    // Drops pass showErrors as false, so their failures only show in the return value.
    if (!r.ok && showErrors)
        m_prompts.error(appidentity::applicationTitle(), r.error);
    return r.ok;
}

void TAppForm::loadDroppedFiles(const QStringList &paths)
{
    // A file that fails is passed over silently; the others still load.
    for (const QString &p : paths)
        LoadfromFile(p, false);
}

void TAppForm::SaveListToFile(listfiles::SaveFilter filter)
{
    // With an empty list, no dialog opens and nothing is written.
    if (m_domains.empty())
        return;
    const QString txtFilter = QStringLiteral("TXT Files (*.txt)");
    QString selected;
    QString path = m_prompts.saveFileName(QStringLiteral("Save List To File"), QFileInfo(lastListFile).path(),
                                          QStringLiteral("CSV Files (*.csv);;") + txtFilter, &selected);
    if (path.isEmpty())
        return;
    // A name typed without an extension takes one from the chosen filter. For example, "names"
    // with the TXT filter becomes "names.txt", and with any other filter it becomes "names.csv".
    // The default answer to the overwrite question is No.
    if (QFileInfo(path).suffix().isEmpty()) {
        // The extension of the chosen file type; the dialog only asked about the
        // name as typed, so ask again before replacing the file it now names.
        path += selected == txtFilter ? QStringLiteral(".txt") : QStringLiteral(".csv");
        if (QFileInfo::exists(path)
            && m_prompts.ask(Prompts::Icon::Warning, QStringLiteral("Confirm Save As"),
                             QFileInfo(path).fileName() + QStringLiteral(" already exists.\rDo you want to replace it?"),
                             {Prompts::Button::Yes, Prompts::Button::No}, Prompts::Button::No)
                   != Prompts::Button::Yes)
            return;
    }
    const listfiles::SaveResult r = listfiles::SaveListToFile(m_domains, path, filter, m_listSeparator);
    // A failed save leaves the list untouched and shows the core's error text.
    if (!r.ok)
        m_prompts.error(appidentity::applicationTitle(), r.error);
}

void TAppForm::Copy1Click()
{
    const auto ranges = selectedRanges();
    // When Copy yields no text, the clipboard keeps its previous contents.
    if (const auto text = listfiles::Copy(m_domains, ranges))
        QGuiApplication::clipboard()->setText(*text);
}

void TAppForm::Cut1Click()
{
    const auto ranges = selectedRanges();
    // The view is rebuilt only when Cut actually produced text, meaning entries were taken out.
    if (const auto text = listfiles::Cut(m_domains, ranges)) {
        QGuiApplication::clipboard()->setText(*text);
        listRearranged();
    }
}

void TAppForm::Paste1Click()
{
    // Afterwards, the model's item count is set to the list's new size so the pasted entries
    // become visible.
    BusyCursor busy;   // a million pasted lines take a second
    listfiles::Paste(m_domains, QGuiApplication::clipboard()->text());
    setItemCount(m_domains.size());
    ListViewDegisti();
}

void TAppForm::dragEnterEvent(QDragEnterEvent *e)
{
    // Any drag carrying URLs is accepted here. Non-local URLs are discarded only at drop time.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TAppForm::dropEvent(QDropEvent *e)
{
    QStringList paths;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            paths.append(u.toLocalFile());
    // The drop is accepted even when no local file was in it. In that case loadDroppedFiles simply
    // has nothing to do.
    e->acceptProposedAction();
    loadDroppedFiles(paths);
}

// --- list editing ---

void TAppForm::DeleteSelected1Click()
{
    const auto ranges = selectedRanges();
    listediting::DeleteSelected(m_domains, ranges);
    listRearranged();
}

void TAppForm::DeleteAll1Click()
{
    listediting::DeleteAll(m_domains);
    listRearranged();
    // After the list is emptied, the total counter is set explicitly to 0.
    ListViewToplamDegisti(0);
}

void TAppForm::DeleteRedundantEntries1Click()
{
    const listediting::RedundantResult r = listediting::DeleteRedundantEntries(m_domains);
    listRearranged();
    // The report built by DeleteRedundantEntries is shown after the view has been rebuilt.
    m_prompts.message(Prompts::Icon::None, appidentity::applicationTitle(), r.report);
}

void TAppForm::SelectAll1Click()
{
    m_listView->selectAll();
}

void TAppForm::Find1Click()
{
    // The dialog is created on first use, and again if the QPointer has gone null. The connection
    // is made only at creation, so repeated opens do not add duplicate handlers.
    if (!m_find) {
        m_find = new TFindDialog(this);
        connect(m_find, &TFindDialog::findNext, this, &TAppForm::findNext);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void TAppForm::findNext(const QString &text)
{
    const qsizetype row = listediting::Find(m_domains, text);
    // A negative row means there is no match. Rows beyond what the model currently shows are also
    // ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex idx = m_model->index(int(row), 0);
    // Rows selected before stay selected.
    m_listView->selectionModel()->setCurrentIndex(
        idx, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_listView->scrollTo(idx, QAbstractItemView::EnsureVisible);
    // The find dialog is a window of its own: the keys go to the list only once
    // the main window is the active one again.
    m_listView->activateWindow();
    m_listView->setFocus();
}

// A sort only repaints: the selection and the focused row stay on the same row
// positions, now showing other entries.
void TAppForm::Sort1Click()
{
    listsort::SortCommand(m_domains, m_sortState);
    // The model's own count is passed back unchanged, which repaints without the reset that
    // listRearranged would do.
    m_model->setItemCount(m_model->itemCount());
}

void TAppForm::columnSort(int column)
{
    listsort::ColumnSort(m_domains, m_sortState, column);
    m_model->setItemCount(m_model->itemCount());
}

// --- checks and servers ---

void TAppForm::ToolButton1Click() { m_run->ToolButton1Click(); }

// Both check commands are handed straight to the check run, which decides between all, selected,
// or stopping.
void TAppForm::CheckSelected1Click() { m_run->CheckSelected1Click(); }

void TAppForm::WhoisServers1Click()
{
    // The server list is refreshed from the registry before each showing. Because of its modality,
    // it blocks the other windows while open.
    m_serverList->ListViewDegisti();
    m_serverList->show();
    m_serverList->raise();
}

// This returns null until Find has been used, or after the dialog has been destroyed.
TFindDialog *TAppForm::findDialog() const { return m_find; }
