#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QString>

#include "core/db/datasource.h"

// The conversion-factor table `eanconv` as the window `ali01` keeps it: per supplier (1, 2, 3) the EAN codes
// with a factor, whether it multiplies ("M") or divides ("D"), and an alternative EAN. Nothing else in the
// program reads the table; the window only maintains it.
namespace brex::shop {

// The record source of the window's load step (the factor headed "NXM") and of a supplier choice (every
// column under its own name).
QString eanconvLoadSource();
QString eanconvSupplierSource(int supplier);

// Widths of the grid's first five columns, in twips.
inline constexpr int kEanconvWidths[5] = {700, 2200, 1000, 600, 600};

// The grid's rows: the data source's rows plus an empty new-row line at the end. Cells show and edit the
// values as the program writes them (decimal comma). Changes to a row are kept until the row is left
// (commitRow()), then written to the table in one update, as the grid of a bound data source does; a value
// the table refuses is reported through writeFailed() and the row shows what is stored again.
class EanconvModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EanconvModel(QObject *parent = nullptr);

    // Points the data source at the database and SQL text and reads it.  DbError on failure.
    void setSource(const QString &perdat, const QString &sql);
    db::DataSource &source() { return m_source; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Deletes table rows at once (the new-row line cannot be deleted).
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // The row being changed (-1 when none) and whether it is the new-row line.
    int pendingRow() const { return m_pendingRow; }
    bool isNewRowLine(int row) const { return row == m_source.rowCount(); }

    // Writes the pending changes of the row being left. True when there was nothing to write or it was
    // written; false (and writeFailed()) when the table refused it.
    bool commitRow();
    // Drops the pending changes.
    void revertRow();

signals:
    void writeFailed(const QString &text);

private:
    db::DataSource m_source;
    int m_pendingRow = -1;
    QMap<int, QString> m_pending; // column -> typed text
};

} // namespace brex::shop
