#pragma once
// The virtual list view's model: rows are built on demand from the domain list,
// so a million names cost no per-row objects. Like an owner-data list view, the
// row count changes only when a caller sets it (setItemCount) after a batch.
#include "app/DomainList.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <array>

class DomainListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColDomain, ColLength, ColStatus, ColExpiry, ColumnCount };

    explicit DomainListModel(DomainList &list, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The list view's item count: grows or shrinks the visible rows at the end.
    void setItemCount(qsizetype n);
    qsizetype itemCount() const { return m_count; }
    // Sets the count to the list's length.
    void syncCount() { setItemCount(m_list.size()); }
    // Every row may have changed (sort, compaction): the view rebuilds, selection goes.
    void resetAll();
    void refreshRow(qsizetype row);

    // Images of the Status column: "question", "sign-check", "sign-error".
    void setStatusIcons(const QIcon &question, const QIcon &check, const QIcon &error);

private:
    DomainList &m_list;
    qsizetype m_count = 0;
    std::array<QIcon, 3> m_icons;
};
