#pragma once

// A grid bound to a data source: one table model over the source's rows, shown in a table view. The rows are
// the data source's own (read whole at each query), so a grid of 50,000 articles costs the rows and little
// more: a cell's text, font and colours are worked out when the cell is drawn, never stored per cell.
//
// The windows address cells as their grids always did: rows and columns counted from 1 (row 0 is the
// heading). A text a window writes into a cell shows there until the next query, without touching the source
// (the windows write the source themselves, as they did through their data sources).
//
// In its editing mode the same model edits the source in place: a new-row line under the rows, changes kept
// until the row is left and then written in one update, revert, a check before each write that may fill
// fields or refuse, locked columns and headings of the window's own.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QMap>
#include <QTableView>

#include <functional>
#include <optional>

#include "core/db/datasource.h"

namespace brex::core {

// How one cell looks; an invalid colour keeps the grid's own.
struct CellLook {
    bool bold = false;
    QColor text;
    QColor background;
};

class RecordGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordGridModel(QObject *parent = nullptr);
    ~RecordGridModel() override;

    // Points the source at the database and SQL text and reads every row. DbError on failure (the grid is then
    // empty). Texts written into cells, pending changes, headings and locks go: the grid shows the new rows.
    void query(const QString &dbPath, const QString &sql);
    // Shows a data source already read (a work function's result) the same way.
    void show(db::DataSource source);
    db::DataSource &source() { return m_source; }
    const db::DataSource &source() const { return m_source; }

    // How a value shows (column from 0); by default its display text (db::displayText).
    using CellText = std::function<QString(int column, const db::Value &value)>;
    void setCellText(CellText text);
    // How a cell looks, asked when the cell is drawn (row and column from 0; the style reads the row through
    // text()); nothing for the grid's own look.
    using CellStyle = std::function<std::optional<CellLook>(const RecordGridModel &model, int row, int column)>;
    void setCellStyle(CellStyle style);

    // Rows of the source shown (the new-row line of the editing mode not counted).
    int dataRows() const { return m_source.rowCount(); }
    // The text a cell shows (row and column from 0): a text written into it, else its value's text.
    QString text(int row, int column) const;

    // Cells by the grid's numbering (from 1); empty outside the rows.
    QString cell(int gridRow, int gridColumn) const { return text(gridRow - 1, gridColumn - 1); }
    // Shows a text in a cell until the next query; the source is not changed.
    void setCell(int gridRow, int gridColumn, const QString &text);

    // Removes a row from the grid together with its source row: `remove` deletes it from the source (as
    // db::DataSource::deleteCurrent does, which drops it from the rows) and returns false when it deleted
    // nothing. A DbError from `remove` passes on; the grid then shows the source as it is.
    bool removeGridRow(int gridRow, const std::function<bool()> &remove);

    // --- editing mode ---

    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Editing mode: whether the new-row line is offered (on by default). A grid over a query that cannot take
    // rows (a join) edits the rows it shows and offers none.
    void setAddingRows(bool adding);
    bool addsRows() const { return m_addingRows; }
    // A heading of the window's own in place of the name the SQL gives (column from 0), until the next query.
    void setHeading(int column, const QString &heading);
    // A locked column is shown but not edited, until the next query.
    void setColumnLocked(int column, bool locked);
    // How a column's texts stand in their cells (column from 0), until the next query.
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // The row about to be written: its texts (pending changes over what the row holds), which the check may
    // change or fill, and whether it is the new-row line.
    class RowEdit {
    public:
        int row() const { return m_row; }
        bool adding() const { return m_adding; }
        int columnCount() const { return int(m_names.size()); }
        QString name(int column) const { return m_names.value(column); }
        // The text of a column as it would be written (column by position from 0, or by result name).
        QString text(int column) const;
        QString text(const QString &name) const { return text(columnOf(name)); }
        // Fills a column: it is written with the row.
        void setText(int column, const QString &text);
        void setText(const QString &name, const QString &t) { setText(columnOf(name), t); }
        bool changed(int column) const { return m_changes.contains(column); }

    private:
        friend class RecordGridModel;
        int columnOf(const QString &name) const; // case ignored; -1 when there is none
        int m_row = -1;
        bool m_adding = false;
        QStringList m_names;
        QMap<int, QString> m_current; // what the row holds
        QMap<int, QString> m_changes; // column -> text to write
    };
    // Runs before each row is written; false refuses the write (the changes stay pending, the check tells the
    // user why).
    using BeforeWrite = std::function<bool(RowEdit &edit)>;
    void setBeforeWrite(BeforeWrite check);

    // The row being changed (-1 when none) and whether a row is the new-row line.
    int pendingRow() const { return m_pendingRow; }
    bool isNewRowLine(int row) const { return m_editable && m_addingRows && row == m_source.rowCount(); }
    // Writes the pending changes of the row being left in one update. True when there was nothing to write or
    // it was written; false when the check refused it (changes kept) or the table refused it (writeFailed(),
    // the row shows what is stored again).
    bool commitRow();
    // Drops the pending changes.
    void revertRow();
    // Whether the last commitRow() failed through the check (the row keeps its changes).
    bool lastCommitRefused() const { return m_refused; }

    // --- the table model ---
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Editing mode: deletes rows from the table at once (the new-row line is no row of the table).
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

signals:
    void writeFailed(const QString &text);

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    void resetAll();
    void forgetEdits(); // what belongs to the rows shown before a new query

    db::DataSource m_source;
    QStringList m_names; // the source's column names, kept at query (asked for every heading)
    CellText m_cellText;
    CellStyle m_cellStyle;
    QHash<quint64, QString> m_written; // texts a window wrote into cells

    bool m_editable = false;
    bool m_addingRows = true;
    QHash<int, QString> m_headings;
    QList<int> m_locked;
    QHash<int, Qt::Alignment> m_alignments;
    BeforeWrite m_beforeWrite;
    int m_pendingRow = -1;
    QMap<int, QString> m_pending; // column -> typed text
    bool m_refused = false;
};

// The view of a bound grid, with the cell-numbered helpers of the windows' grids (rows and columns from 0 here,
// as Qt counts them). It owns its model. In the editing mode it writes a row when the current cell leaves it,
// and stays on a row whose write the check refused.
class RecordGrid : public QTableView {
    Q_OBJECT
public:
    explicit RecordGrid(QWidget *parent = nullptr);
    ~RecordGrid() override;

    RecordGridModel *records() const { return m_model; }

    int rowCount() const { return m_model->rowCount(); }
    int columnCount() const { return m_model->columnCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    // Makes a cell current; (-1, -1) leaves no current cell.
    void setCurrentCell(int row, int column);
    // The text of a heading (column from 0).
    QString heading(int column) const;
    // Column widths in twips, from the first column on (1 pixel = 15 twips); a width of 0 hides its column.
    void setColumnWidthsTwips(std::initializer_list<int> twips);

signals:
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    void currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Editing mode: Down on a row typed into the new-row line writes it (there is no row below to move to)
    // and goes on to the fresh new-row line.
    void keyPressEvent(QKeyEvent *event) override;

private:
    RecordGridModel *m_model;
    bool m_returning = false;
};

} // namespace brex::core
