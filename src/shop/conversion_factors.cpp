#include "shop/conversion_factors.h"

#include "core/db/sqlquote.h"

namespace brex::shop {

QString eanconvLoadSource()
{
    return QStringLiteral(
        "SELECT  [CodFor] ,[Ean],[fatconv] as NXM,[Azione],[EanAlternativo] FROM eanconv  WHERE codfor "
        "= 1 ORDER BY [ean]");
}

QString eanconvSupplierSource(int supplier)
{
    return QStringLiteral("SELECT  * FROM eanconv  WHERE codfor = ") + db::sqlNumber(supplier)
           + QStringLiteral(" ORDER BY [ean]");
}

EanconvModel::EanconvModel(QObject *parent) : QAbstractTableModel(parent) {}

void EanconvModel::setSource(const QString &perdat, const QString &sql)
{
    beginResetModel();
    m_pendingRow = -1;
    m_pending.clear();
    m_source.setDatabaseName(perdat);
    m_source.setRecordSource(sql);
    try {
        m_source.refresh();
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

int EanconvModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_source.rowCount() + 1;
}

int EanconvModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_source.columnNames().size());
}

QVariant EanconvModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.row() == m_pendingRow && m_pending.contains(index.column()))
        return m_pending.value(index.column());
    if (isNewRowLine(index.row()))
        return QString();
    return db::displayText(m_source.value(index.row(), index.column()));
}

QVariant EanconvModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_source.columnNames().value(section);
    // The row selector: "*" marks the line where a new row is typed.
    return isNewRowLine(section) ? QStringLiteral("*") : QString();
}

Qt::ItemFlags EanconvModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool EanconvModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    if (m_pendingRow >= 0 && m_pendingRow != index.row() && !commitRow())
        return false;
    m_pendingRow = index.row();
    m_pending.insert(index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

bool EanconvModel::commitRow()
{
    if (m_pendingRow < 0)
        return true;
    const int row = m_pendingRow;
    const QMap<int, QString> pending = m_pending;
    m_pendingRow = -1;
    m_pending.clear();

    const bool adding = isNewRowLine(row);
    bool inserting = false;
    try {
        if (adding) {
            m_source.addNew();
        } else {
            m_source.setCurrentRow(row);
            m_source.edit();
        }
        const QStringList names = m_source.columnNames();
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            // An emptied cell holds nothing (Null), as in the table's own grid.
            const bool empty = it.value().trimmed().isEmpty();
            m_source.setField(names.at(it.key()), empty ? db::Value() : db::Value(it.value()));
        }
        if (adding) {
            beginInsertRows({}, row + 1, row + 1); // the new-row line moves down by one
            inserting = true;
        }
        m_source.update();
        if (adding)
            endInsertRows();
    } catch (const db::DbError &e) {
        m_source.cancelUpdate();
        if (inserting) {
            // The row announced did not arrive: let the views read everything again.
            endInsertRows();
            beginResetModel();
            endResetModel();
        } else {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
        emit writeFailed(e.message());
        return false;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row + 1);
    return true;
}

void EanconvModel::revertRow()
{
    const int row = m_pendingRow;
    m_pendingRow = -1;
    m_pending.clear();
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool EanconvModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_source.rowCount())
        return false;
    if (m_pendingRow >= row && m_pendingRow < row + count)
        revertRow();
    else if (!commitRow()) // row numbers are about to move under the pending changes
        return false;
    for (int i = row + count - 1; i >= row; --i) {
        m_source.setCurrentRow(i);
        beginRemoveRows({}, i, i);
        try {
            m_source.deleteCurrent();
        } catch (const db::DbError &e) {
            // The row announced as gone is still there: let the views read everything again.
            endRemoveRows();
            beginResetModel();
            endResetModel();
            emit writeFailed(e.message());
            return false;
        }
        endRemoveRows();
    }
    return true;
}

} // namespace brex::shop
