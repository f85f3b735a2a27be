/*
 * A table model that reads each cell straight from the DomainList by row index, holding no per-row
 * data of its own. The visible row count m_count is separate from the list's length and changes
 * only through setItemCount, syncCount or resetAll. Callers therefore append to the list first and
 * then tell the model. The Status column also carries one of three icons chosen by status.
 */
#include "app/DomainListModel.h"

DomainListModel::DomainListModel(DomainList &list, QObject *parent) : QAbstractTableModel(parent), m_list(list) {}

int DomainListModel::rowCount(const QModelIndex &parent) const
{
    // This reports m_count, not the list's length, so entries appended since the last setItemCount
    // stay hidden.
    return parent.isValid() ? 0 : static_cast<int>(m_count);
}

int DomainListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DomainListModel::data(const QModelIndex &index, int role) const
{
    // Rows past the list's end can be asked for when the list shrinks before the count is updated;
    // they give empty data.
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    const TMyRecord &r = m_list[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColDomain: return r.FDomain;
        case ColLength: return QString::number(r.FLength);
        case ColStatus: return statusText(r.FStatus);
        case ColExpiry: return r.FExpiry;
        default: return {};
        }
    }
    // Icon 1 goes with AVAILABLE, icon 2 with Not Available, and icon 0 with every other status.
    // All are empty icons until setStatusIcons is called.
    if (role == Qt::DecorationRole && index.column() == ColStatus) {
        switch (r.FStatus) {
        case Status::Available: return m_icons[1];
        case Status::NotAvailable: return m_icons[2];
        default: return m_icons[0];
        }
    }
    return {};
}

QVariant DomainListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColDomain: return QStringLiteral("Domain Name");
    case ColLength: return QStringLiteral("Length");
    case ColStatus: return QStringLiteral("Status");
    case ColExpiry: return QStringLiteral("Expiry Date");
    default: return {};
    }
}

void DomainListModel::setItemCount(qsizetype n)
{
    // For example, asking for 15 rows while the list holds 12 sets 12.
    n = std::min<qsizetype>(n, m_list.size());
    // With an unchanged count, every row is still marked changed, so edits made in place are
    // repainted.
    if (n == m_count) {
        if (n > 0)
            Q_EMIT dataChanged(index(0, 0), index(int(n - 1), ColumnCount - 1));
        return;
    }
    // Growing inserts only at the end. For example, going from 10 to 15 inserts rows 10..14.
    if (n > m_count) {
        beginInsertRows({}, int(m_count), int(n - 1));
        m_count = n;
        endInsertRows();
    } else {
        beginRemoveRows({}, int(n), int(m_count - 1));
        m_count = n;
        endRemoveRows();
        if (n > 0)
            Q_EMIT dataChanged(index(0, 0), index(int(n - 1), ColumnCount - 1));
    }
}

void DomainListModel::resetAll()
{
    beginResetModel();
    m_count = m_list.size();
    endResetModel();
}

void DomainListModel::refreshRow(qsizetype row)
{
    // Rows at or past the visible count are ignored.
    if (row >= 0 && row < rowCount())
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
}

void DomainListModel::setStatusIcons(const QIcon &question, const QIcon &check, const QIcon &error)
{
    m_icons = {question, check, error};
}
