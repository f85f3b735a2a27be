#pragma once
// TForm7: the server list window. A view over the one server registry: it loads,
// saves and exports the registry, reorders and deletes entries and opens the entry
// editor (TForm9). Every change is stored at once (Kaydet).
#include "servers/EntryEditorDialog.h"
#include "servers/RegistryEdits.h"

#include <QDialog>
#include <QPointer>

class Prompts;
class QAbstractTableModel;
class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
class QToolButton;
class ServerRegistry;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    TForm7(ServerRegistry &registry, Prompts &prompts, QWidget *parent = nullptr);

    ServerRegistry &registry() { return m_registry; }
    // The field separator of the CSV files (the user's list separator unless set).
    QChar listSeparator() const { return m_separator; }
    void setListSeparator(QChar sep) { m_separator = sep; }

    qsizetype selectedRow() const;   // -1 when none
    void selectRow(qsizetype row);   // -1 clears the selection
    // The entry editor while it is open.
    TForm9 *editor() const { return m_editor; }

    // Writes the registry files; on failure the message names the file.
    bool Kaydet();
    // The title with the number of entries.
    void ListViewDegisti();
    // Brings the row to about the middle of the list.
    void ScrollToListviewItem(qsizetype row);

    QTableView *LV = nullptr;
    QMenuBar *MainMenu = nullptr;
    QAction *LoadAction = nullptr;
    QAction *SaveAction = nullptr;
    QAction *TopAction = nullptr;
    QAction *UpAction = nullptr;
    QAction *DownAction = nullptr;
    QAction *BottomAction = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *DeleteAllAction = nullptr;
    QAction *DeleteSelectedAction = nullptr;
    QAction *EditSelectedAction = nullptr;
    QAction *InsertNewAction = nullptr;
    QToolButton *UpButton = nullptr;
    QToolButton *DownButton = nullptr;
    QToolButton *TopButton = nullptr;
    QToolButton *BottomButton = nullptr;
    QPushButton *DeleteSelectedButton = nullptr;
    QPushButton *EditSelectedButton = nullptr;
    QPushButton *InsertNewButton = nullptr;

public Q_SLOTS:
    void Load();
    void Save();
    void Up();
    void Down();
    void Top();
    void Bottom();
    void DeleteSelected();
    void DeleteAll();
    void EditSelected();
    void InsertNew();

private:
    void moveSelected(registryedits::Move m);
    void openEditor(TForm9::Mode mode, qsizetype row);
    void registryChanged();

    ServerRegistry &m_registry;
    Prompts &m_prompts;
    QChar m_separator;
    QAbstractTableModel *m_model = nullptr;
    QPointer<TForm9> m_editor;
};
