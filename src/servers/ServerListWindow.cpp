/*
 * Shows the server registry in a three-column table and carries out the list commands on it.
 * RegistryModel keeps no copy and reads each cell straight from ServerRegistry. The registry's
 * changed signal resets the model, restores the selection and puts the entry count in the title.
 * Load, the moves and the deletes change the registry first and then call Kaydet, which asks the
 * registry to store itself and reports any failure. Save only exports a copy through registrycsv.
 * Insert and edit open at most one TForm9, whose stored signal selects the row it wrote.
 */
#include "servers/ServerListWindow.h"
#include "platform/LocaleFacts.h"
#include "platform/Prompts.h"
#include "servers/RegistryCsv.h"
#include "servers/ServerRegistry.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rows of LV, read straight from the registry.
class RegistryModel : public QAbstractTableModel {
public:
    explicit RegistryModel(ServerRegistry &registry, QObject *parent) : QAbstractTableModel(parent), m_registry(registry) {}

    int rowCount(const QModelIndex &parent) const override
    {
        // The count is clamped to INT_MAX because the view counts rows in int while the registry
        // uses qsizetype.
        return parent.isValid() ? 0 : static_cast<int>(std::min<qsizetype>(m_registry.size(), INT_MAX));
    }
    // The table has three columns: TLD, server and availability.
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only display text is served. The row check keeps a view that has not been reset yet from
        // reading past the registry's end.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_registry.size())
            return {};
        const RegistryEntry &e = m_registry.at(index.row());
        switch (index.column()) {
        case 0: return e.tld;
        case 1: return e.server;
        default: return e.availability;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0: return QStringLiteral("TLD");
        case 1: return QStringLiteral("Whois Server");
        default: return QStringLiteral("Availability String");
        }
    }
    // An empty reset is enough because the model caches nothing: views re-read every row and drop
    // their selection.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    ServerRegistry &m_registry;
};

// Small arrow glyphs; Top and Bottom carry a bar.
QIcon glyph(bool up, bool bar)
{
    // The icon is a 16x16 transparent pixmap holding an up or down triangle, with a bar above or
    // below it for Top and Bottom.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    const QPolygon tri = up ? QPolygon({QPoint(8, 4), QPoint(14, 11), QPoint(2, 11)})
                            : QPolygon({QPoint(2, 5), QPoint(14, 5), QPoint(8, 12)});
    p.drawPolygon(tri);
    if (bar)
        p.drawRect(up ? QRect(2, 1, 12, 2) : QRect(2, 13, 12, 2));
    return QIcon(pm);
}

} // namespace

// Builds the menus, the table, the popup menu and the button bar, then connects to the registry so
// the table follows it.
TForm7::TForm7(ServerRegistry &registry, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_registry(registry), m_prompts(prompts), m_separator(localefacts::listSeparator())
{
    MainMenu = new QMenuBar(this);
    QMenu *list = MainMenu->addMenu(QStringLiteral("List"));
    LoadAction = list->addAction(QStringLiteral("Load..."), this, &TForm7::Load);
    SaveAction = list->addAction(QStringLiteral("Save..."), this, &TForm7::Save);
    QMenu *shortcuts = MainMenu->addMenu(QStringLiteral("Shortcuts"));
    TopAction = shortcuts->addAction(QStringLiteral("Top"), this, &TForm7::Top);
    UpAction = shortcuts->addAction(QStringLiteral("Up"), this, &TForm7::Up);
    DownAction = shortcuts->addAction(QStringLiteral("Down"), this, &TForm7::Down);
    BottomAction = shortcuts->addAction(QStringLiteral("Bottom"), this, &TForm7::Bottom);
    TopAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    UpAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    DownAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    BottomAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // The shortcuts work while the menu bar is closed.
    addActions({TopAction, UpAction, DownAction, BottomAction});

    m_model = new RegistryModel(registry, this);
    LV = new QTableView(this);
    LV->setModel(m_model);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setSelectionMode(QAbstractItemView::SingleSelection);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setShowGrid(true);
    LV->setWordWrap(false);
    LV->verticalHeader()->hide();
    LV->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of one font line plus 4 pixels.
    LV->verticalHeader()->setDefaultSectionSize(LV->fontMetrics().height() + 4);
    LV->horizontalHeader()->setHighlightSections(false);
    LV->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LV->setColumnWidth(0, 100);
    LV->setColumnWidth(1, 200);
    LV->setColumnWidth(2, 200);
    LV->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu = new QMenu(this);
    DeleteAllAction = PopupMenu->addAction(QStringLiteral("Delete All"), this, &TForm7::DeleteAll);
    DeleteSelectedAction = PopupMenu->addAction(QStringLiteral("Delete Selected"), this, &TForm7::DeleteSelected);
    EditSelectedAction = PopupMenu->addAction(QStringLiteral("Edit Selected..."), this, &TForm7::EditSelected);
    InsertNewAction = PopupMenu->addAction(QStringLiteral("Insert New..."), this, &TForm7::InsertNew);
    // The click position is in viewport coordinates, so it is mapped to global coordinates before
    // the popup menu opens there.
    connect(LV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu->popup(LV->viewport()->mapToGlobal(pos)); });
    // The clicked index is not used, because the click has already selected its row.
    connect(LV, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &) { EditSelected(); });

    // Builds a flat tool button with an icon and a tool tip, wired to one of the move slots.
    auto glyphButton = [this](const QString &hint, const QIcon &icon, void (TForm7::*slot)()) {
        auto *b = new QToolButton(this);
        b->setIcon(icon);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    UpButton = glyphButton(QStringLiteral("Up"), glyph(true, false), &TForm7::Up);
    DownButton = glyphButton(QStringLiteral("Down"), glyph(false, false), &TForm7::Down);
    TopButton = glyphButton(QStringLiteral("Top"), glyph(true, true), &TForm7::Top);
    BottomButton = glyphButton(QStringLiteral("Bottom"), glyph(false, true), &TForm7::Bottom);
    DeleteSelectedButton = new QPushButton(QStringLiteral("Delete Selected"), this);
    EditSelectedButton = new QPushButton(QStringLiteral("Edit Selected"), this);
    InsertNewButton = new QPushButton(QStringLiteral("Insert New"), this);
    // In a dialog, an auto-default push button takes the Enter key. Turning that off keeps Enter
    // from deleting an entry or opening an editor.
    for (QPushButton *b : {DeleteSelectedButton, EditSelectedButton, InsertNewButton})
        b->setAutoDefault(false);
    connect(DeleteSelectedButton, &QPushButton::clicked, this, &TForm7::DeleteSelected);
    connect(EditSelectedButton, &QPushButton::clicked, this, &TForm7::EditSelected);
    connect(InsertNewButton, &QPushButton::clicked, this, &TForm7::InsertNew);

    auto *bar = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{UpButton, DownButton, TopButton, BottomButton})
        bar->addWidget(w);
    bar->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{DeleteSelectedButton, EditSelectedButton, InsertNewButton})
        bar->addWidget(w);
    auto *outer = new QVBoxLayout(this);
    outer->setMenuBar(MainMenu);
    outer->addWidget(LV);
    outer->addLayout(bar);
    resize(574, 360);

    // The table follows the registry only through this signal; ListViewDegisti sets the first
    // title.
    connect(&m_registry, &ServerRegistry::changed, this, &TForm7::registryChanged);
    ListViewDegisti();
}

void TForm7::registryChanged()
{
    // The selected row is read before the reset, which clears the selection, and is put back only
    // if it still exists. With row 3 selected and the registry shrunk to 3 entries, nothing stays
    // selected.
    const qsizetype row = selectedRow();
    static_cast<RegistryModel *>(m_model)->reset();
    if (row >= 0 && row < m_registry.size())
        selectRow(row);
    ListViewDegisti();
}

qsizetype TForm7::selectedRow() const
{
    const QModelIndexList rows = LV->selectionModel()->selectedRows();
    // Single selection leaves at most one selected row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TForm7::selectRow(qsizetype row)
{
    QItemSelectionModel *sel = LV->selectionModel();
    // Any row outside the registry clears the selection, so passing -1 means no selection.
    if (row < 0 || row >= m_registry.size()) {
        sel->clear();
        return;
    }
    // With Rows, setCurrentIndex selects the whole row and moves the current index to it as well.
    sel->setCurrentIndex(m_model->index(static_cast<int>(row), 0),
                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TForm7::ScrollToListviewItem(qsizetype row)
{
    if (row >= 0 && row < m_registry.size())
        LV->scrollTo(m_model->index(static_cast<int>(row), 0), QAbstractItemView::PositionAtCenter);
}

void TForm7::ListViewDegisti()
{
    setWindowTitle(QStringLiteral("Whois Server List (%1 TLDs)").arg(m_registry.size()));
}

bool TForm7::Kaydet()
{
    QString error;
    // Callers ignore the result: a failure is shown here and the change is not undone.
    if (m_registry.Kaydet(&error))
        return true;
    m_prompts.error(QStringLiteral("Error"),
                    error + QStringLiteral("\rThe change is kept in memory and stored with the next change."));
    return false;
}

void TForm7::Load()
{
    const QString path = m_prompts.openFileName(QStringLiteral("Load"), {},
                                                QStringLiteral("CSV File (*.csv);;Any File (*)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The file is read before the registry is touched: a file that cannot be used
    // leaves the registry as it was.
    registrycsv::LoadResult r = registrycsv::readFile(path, m_separator);
    if (!r.ok) {
        m_prompts.error(QStringLiteral("Error"), r.error);
        return;
    }
    // The loaded entries replace the whole registry; the selection is then cleared and the new
    // list stored at once.
    m_registry.setEntries(std::move(r.entries));
    selectRow(-1);
    Kaydet();
}

void TForm7::Save()
{
    const QString csvFilter = QStringLiteral("CSV File (*.csv)");
    const QString htmlFilter = QStringLiteral("HTML File (*.html)");
    QString chosenFilter;
    QString path = m_prompts.saveFileName(QStringLiteral("Save"), {}, csvFilter + QStringLiteral(";;") + htmlFilter,
                                          &chosenFilter);
    if (path.isEmpty())
        return;
    // A suffix is added only when none was typed. "list" with the HTML filter becomes "list.html".
    // "list.txt" is kept and written as CSV, because writeFile picks HTML only for an exact
    // ".html" ending.
    if (QFileInfo(path).suffix().isEmpty())
        path += chosenFilter == htmlFilter ? QStringLiteral(".html") : QStringLiteral(".csv");
    QString error;
    // This exports the entries to the chosen file without going through Kaydet.
    if (!registrycsv::writeFile(path, m_registry.entries(), m_separator, &error))
        m_prompts.error(QStringLiteral("Error"), error);
}

void TForm7::moveSelected(registryedits::Move m)
{
    const registryedits::MovePlan plan = registryedits::planMove(m, selectedRow(), m_registry.size());
    // A plan that does not act leaves the registry, the selection and the files untouched.
    if (!plan.act)
        return;
    registryedits::applyMove(m_registry, plan);
    // The moved entry stays selected at its new place and is scrolled into view. Bottom on the
    // last row moves nothing, yet the list is stored again.
    selectRow(plan.to);
    ScrollToListviewItem(plan.to);
    Kaydet();
}

void TForm7::Up() { moveSelected(registryedits::Move::Up); }
void TForm7::Down() { moveSelected(registryedits::Move::Down); }
void TForm7::Top() { moveSelected(registryedits::Move::Top); }
void TForm7::Bottom() { moveSelected(registryedits::Move::Bottom); }

void TForm7::DeleteSelected()
{
    const qsizetype row = selectedRow();
    // With nothing selected, no entry is removed, but Kaydet still runs.
    if (row >= 0) {
        m_registry.removeAt(row);
        selectRow(-1);
    }
    Kaydet();
    ListViewDegisti();
}

void TForm7::DeleteAll()
{
    // Yes is the default button, so Enter confirms.
    if (m_prompts.ask(Prompts::Icon::Question, QStringLiteral("Confirmation"), QStringLiteral("Are you sure?"),
                      {Prompts::Button::Yes, Prompts::Button::No}, Prompts::Button::Yes)
        != Prompts::Button::Yes)
        return;
    // Every entry is removed and the empty list is stored.
    m_registry.clear();
    Kaydet();
    ListViewDegisti();
}

void TForm7::EditSelected()
{
    const qsizetype row = selectedRow();
    // Without a selection, the command does nothing.
    if (row < 0)
        return;
    openEditor(TForm9::Mode::Edit, row);
}

void TForm7::InsertNew() { openEditor(TForm9::Mode::Insert, -1); }

void TForm7::openEditor(TForm9::Mode mode, qsizetype row)
{
    // Only one editor is open at a time; a command given while one is open is ignored.
    if (m_editor)
        return;
    auto *editor = new TForm9(m_registry, m_prompts, mode, row, this);
    // The editor deletes itself when it closes.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    if (mode == TForm9::Mode::Edit) {
        const RegistryEntry &e = m_registry.at(row);
        // In Edit mode the fields are filled from the entry at row; in Insert mode they start
        // empty.
        editor->setFields(e.tld, e.server, e.availability);
    }
    // Selects and scrolls to the row the editor reports, which also covers an inserted entry
    // appended at the end.
    connect(editor, &TForm9::stored, this, [this](qsizetype stored) {
        selectRow(stored);
        ScrollToListviewItem(stored);
    });
    m_editor = editor;
    // Modal without a nested event loop: the commands return at once.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->show();
}
