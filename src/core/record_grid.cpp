/*
 * Puts a Qt table model over a db::DataSource and a QTableView that edits it one row at a time.
 * The model's data() reads each cell through text(), which puts pending typed text over
 * window-written text over the source value formatted by the cell-text function. setData()
 * collects typed texts for one pending row. commitRow() runs the check and then writes those texts
 * in one source update, adding a row when the pending row is the new-row line. The view calls
 * commitRow() when the current cell leaves the pending row, or on Down from the new-row line, and
 * returns to a row the check refused.
 */
#include "core/record_grid.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>

namespace brex::core {

// --- the model ------------------------------------------------------------------------------------------------

RecordGridModel::RecordGridModel(QObject *parent) : QAbstractTableModel(parent) {}
RecordGridModel::~RecordGridModel() = default;

// Clears only the per-query overlays; the editing mode, the new-row setting and the text, style
// and check callbacks survive a new query.
void RecordGridModel::forgetEdits()
{
    m_written.clear();
    m_headings.clear();
    m_locked.clear();
    m_alignments.clear();
    m_pendingRow = -1;
    m_pending.clear();
    m_refused = false;
}

void RecordGridModel::show(db::DataSource source)
{
    beginResetModel();
    forgetEdits();
    m_source = std::move(source);
    m_names = m_source.columnNames();
    endResetModel();
}

void RecordGridModel::query(const QString &dbPath, const QString &sql)
{
    beginResetModel();
    forgetEdits();
    m_source.setDatabaseName(dbPath);
    m_source.setRecordSource(sql);
    // endResetModel() must still run before the rethrow so the begin/end pair stays matched; with
    // the names cleared, columnCount() is 0 and the views show an empty grid.
    try {
        m_source.refresh();
    } catch (...) {
        m_names.clear();
        endResetModel();
        throw;
    }
    m_names = m_source.columnNames();
    endResetModel();
}

// An empty reset makes every view drop its cached counts and read everything again; this is the
// fallback whenever rows announced as removed or inserted did not match the source.
void RecordGridModel::resetAll()
{
    beginResetModel();
    endResetModel();
}

void RecordGridModel::setCellText(CellText text)
{
    m_cellText = std::move(text);
    // The index(rowCount() - 1, ...) corner is only valid with at least one row, hence the guard.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void RecordGridModel::setCellStyle(CellStyle style)
{
    m_cellStyle = std::move(style);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::FontRole, Qt::ForegroundRole, Qt::BackgroundRole});
}

QString RecordGridModel::text(int row, int column) const
{
    if (row < 0 || column < 0 || column >= m_names.size())
        return QString();
    // The pending row is checked before the source bounds so that the new-row line, which has no
    // source row, still shows what was typed into it.
    if (row == m_pendingRow) {
        const auto it = m_pending.constFind(column);
        if (it != m_pending.constEnd())
            return *it;
    }
    if (row >= m_source.rowCount())
        return QString();
    // The isEmpty() test skips the hash lookup in the common case where no window wrote into
    // cells.
    if (!m_written.isEmpty()) {
        const auto it = m_written.constFind(key(row, column));
        if (it != m_written.constEnd())
            return *it;
    }
    const db::Value v = m_source.value(row, column);
    return m_cellText ? m_cellText(column, v) : db::displayText(v);
}

void RecordGridModel::setCell(int gridRow, int gridColumn, const QString &text)
{
    // Grid numbering starts at 1: gridRow 1, gridColumn 3 is row 0, column 2. The new-row line is
    // outside the accepted range.
    const int row = gridRow - 1;
    const int column = gridColumn - 1;
    if (row < 0 || row >= m_source.rowCount() || column < 0 || column >= m_names.size())
        return;
    m_written.insert(key(row, column), text);
    const QModelIndex i = index(row, column);
    emit dataChanged(i, i);
}

bool RecordGridModel::removeGridRow(int gridRow, const std::function<bool()> &remove)
{
    const int row = gridRow - 1;
    if (row < 0 || row >= m_source.rowCount())
        return false;
    // The count before the removal lets the code verify afterwards that exactly one row went.
    const int before = m_source.rowCount();
    // Qt requires the removal to be announced before the source changes, so it is announced before
    // remove() runs.
    beginRemoveRows({}, row, row);
    bool removed = false;
    try {
        removed = remove();
    } catch (...) {
        endRemoveRows();
        resetAll();
        throw;
    }
    if (!removed || m_source.rowCount() != before - 1) {
        // The row announced as gone is still there (or another went): let the views read everything again.
        endRemoveRows();
        resetAll();
        return false;
    }
    // Texts written below the row move up with their rows.
    if (!m_written.isEmpty()) {
        QHash<quint64, QString> moved;
        for (auto it = m_written.constBegin(); it != m_written.constEnd(); ++it) {
            // Keys hold the row in the high 32 bits and the column in the low 32. Removing row 2
            // drops (2,1), turns (5,1) into (4,1) and leaves (1,1) as it is.
            const int r = int(it.key() >> 32);
            const int c = int(it.key() & 0xffffffffu);
            if (r != row)
                moved.insert(key(r > row ? r - 1 : r, c), it.value());
        }
        m_written = std::move(moved);
    }
    // The pending changes follow their row: they are dropped with it, or move up one when they lie
    // below it.
    if (m_pendingRow == row) {
        m_pendingRow = -1;
        m_pending.clear();
    } else if (m_pendingRow > row) {
        --m_pendingRow;
    }
    endRemoveRows();
    return true;
}

// --- editing mode --------------------------------------------------------------------------------------------

void RecordGridModel::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    // The mode changes rowCount() (the new-row line) and flags(), so the views re-read everything.
    // Pending changes are dropped, not written.
    beginResetModel();
    m_editable = editable;
    m_pendingRow = -1;
    m_pending.clear();
    endResetModel();
}

void RecordGridModel::setAddingRows(bool adding)
{
    if (adding == m_addingRows)
        return;
    beginResetModel();
    m_addingRows = adding;
    m_pendingRow = -1;
    m_pending.clear();
    endResetModel();
}

void RecordGridModel::setHeading(int column, const QString &heading)
{
    m_headings.insert(column, heading);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void RecordGridModel::setColumnLocked(int column, bool locked)
{
    // Removing before appending keeps each column in the list at most once. No signal is sent;
    // flags() reads the list when the next edit starts.
    m_locked.removeAll(column);
    if (locked)
        m_locked.append(column);
}

void RecordGridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void RecordGridModel::setBeforeWrite(BeforeWrite check) { m_beforeWrite = std::move(check); }

int RecordGridModel::RowEdit::columnOf(const QString &name) const
{
    // The scan ignores case and returns the first match, so with duplicate names the leftmost
    // column wins.
    for (int c = 0; c < m_names.size(); ++c)
        if (m_names.at(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString RecordGridModel::RowEdit::text(int column) const
{
    const auto it = m_changes.constFind(column);
    // On the new-row line m_current is empty, so an unchanged column reads as an empty string.
    return it != m_changes.constEnd() ? *it : m_current.value(column);
}

void RecordGridModel::RowEdit::setText(int column, const QString &text)
{
    // Out-of-range columns are ignored, including the -1 that columnOf() returns for an unknown
    // name.
    if (column >= 0 && column < m_names.size())
        m_changes.insert(column, text);
}

bool RecordGridModel::commitRow()
{
    // Cleared first so that lastCommitRefused() describes only this call.
    m_refused = false;
    if (m_pendingRow < 0)
        return true;
    const int row = m_pendingRow;
    const bool adding = isNewRowLine(row);

    RowEdit edit;
    edit.m_row = row;
    edit.m_adding = adding;
    edit.m_names = m_names;
    edit.m_changes = m_pending;
    // The current texts use db::displayText, not the grid's cell-text function, so the check sees
    // stored values in their plain form.
    if (!adding)
        for (int c = 0; c < m_names.size(); ++c)
            edit.m_current.insert(c, db::displayText(m_source.value(row, c)));
    if (m_beforeWrite && !m_beforeWrite(edit)) {
        // Refused: the row keeps what was typed, so the user can mend it; filled texts show with it.
        m_refused = true;
        // The check may have filled or changed texts; keeping its version lets the filled texts
        // show in the row.
        m_pending = edit.m_changes;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        return false;
    }
    const QMap<int, QString> pending = edit.m_changes;
    // Pending state is cleared before writing, so after a database error the row shows what is
    // stored, not what was typed.
    m_pendingRow = -1;
    m_pending.clear();

    bool inserting = false;
    try {
        if (adding) {
            m_source.addNew();
        } else {
            m_source.setCurrentRow(row);
            m_source.edit();
        }
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            // An emptied cell holds nothing (Null), as in a bound grid.
            const bool empty = it.value().trimmed().isEmpty();
            m_source.setField(m_names.at(it.key()), empty ? db::Value() : db::Value(it.value()));
        }
        if (adding) {
            // The new row takes the index the new-row line had, and the line moves down to row +
            // 1. inserting is set only after the announcement, so a throw from setField leaves no
            // insertion open.
            beginInsertRows({}, row + 1, row + 1); // the new-row line moves down by one
            inserting = true;
        }
        m_source.update();
        if (adding)
            endInsertRows();
    } catch (const db::DbError &e) {
        // The source's edit is cancelled before the views are told to re-read.
        m_source.cancelUpdate();
        if (inserting) {
            // The row announced did not arrive: let the views read everything again.
            endInsertRows();
            resetAll();
        } else {
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
        emit writeFailed(e.message());
        return false;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    // Rows row and row + 1 are both refreshed because the "*" marker moves from the written row to
    // the new line.
    emit headerDataChanged(Qt::Vertical, row, row + 1);
    return true;
}

void RecordGridModel::revertRow()
{
    const int row = m_pendingRow;
    m_pendingRow = -1;
    m_pending.clear();
    m_refused = false;
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool RecordGridModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (!m_editable || parent.isValid() || row < 0 || count <= 0 || row + count > m_source.rowCount())
        return false;
    // Pending changes elsewhere are committed first because m_pendingRow is not shifted by
    // deletions; if that commit fails, nothing is deleted.
    if (m_pendingRow >= row && m_pendingRow < row + count)
        revertRow();
    else if (!commitRow()) // row numbers are about to move under the pending changes
        return false;
    // Deleting from the last row up keeps the lower indices valid: row 2, count 3 deletes 4, 3,
    // then 2.
    for (int i = row + count - 1; i >= row; --i) {
        m_source.setCurrentRow(i);
        beginRemoveRows({}, i, i);
        try {
            m_source.deleteCurrent();
        } catch (const db::DbError &e) {
            // Rows deleted before the error stay deleted; the reset re-reads the source as it is.
            endRemoveRows();
            resetAll();
            emit writeFailed(e.message());
            return false;
        }
        endRemoveRows();
    }
    return true;
}

// --- the table model -----------------------------------------------------------------------------------------

int RecordGridModel::rowCount(const QModelIndex &parent) const
{
    // In editing mode with row adding on, one extra row is counted for the new-row line.
    return parent.isValid() ? 0 : m_source.rowCount() + (m_editable && m_addingRows ? 1 : 0);
}

int RecordGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant RecordGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        const auto found = m_alignments.constFind(index.column());
        return found == m_alignments.constEnd() ? QVariant() : QVariant(int(found.value()));
    }
    case Qt::FontRole:
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // The new-row line gets no style. The style function is called separately for each of the
        // three roles.
        if (!m_cellStyle || index.row() >= m_source.rowCount())
            return {};
        const std::optional<CellLook> look = m_cellStyle(*this, index.row(), index.column());
        if (!look)
            return {};
        if (role == Qt::FontRole) {
            if (!look->bold)
                return {};
            QFont font;
            font.setBold(true);
            return font;
        }
        // An invalid colour returns no value, so the view uses its own colour.
        const QColor &colour = role == Qt::ForegroundRole ? look->text : look->background;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

QVariant RecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal) {
        const auto it = m_headings.constFind(section);
        // QStringList::value() returns an empty string for a section beyond the names.
        return it != m_headings.constEnd() ? *it : m_names.value(section);
    }
    // The row selector: blank, with "*" on the line where a new row is typed.
    return isNewRowLine(section) ? QStringLiteral("*") : QString();
}

Qt::ItemFlags RecordGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Locked columns matter only in editing mode; outside it no cell is editable.
    if (m_editable && !m_locked.contains(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags test also rejects every edit outside editing mode and in locked columns.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // An editor closed without a change (the grid opens one on every cell it moves to) starts no edit: it must
    // not write, or re-check, the row being left.
    if (m_pendingRow != index.row() && value.toString() == text(index.row(), index.column()))
        return true;
    // Typing into another row writes the old one first; if that fails, the new text is rejected
    // and the old row stays pending.
    if (m_pendingRow >= 0 && m_pendingRow != index.row() && !commitRow())
        return false;
    m_pendingRow = index.row();
    m_pending.insert(index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

// --- the view ------------------------------------------------------------------------------------------------

RecordGrid::RecordGrid(QWidget *parent) : QTableView(parent), m_model(new RecordGridModel(this))
{
    setModel(m_model);
    // Every row is as high as the others: the view never measures 50,000 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // These signals pass Qt's 0-based row and column.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { emit cellClicked(i.row(), i.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.row(), i.column()); });
}

RecordGrid::~RecordGrid() = default;

void RecordGrid::setCurrentCell(int row, int column)
{
    // A negative row or column gives an invalid index, which clears the current cell.
    setCurrentIndex(row < 0 || column < 0 ? QModelIndex() : m_model->index(row, column));
}

QString RecordGrid::heading(int column) const
{
    // Going through headerData() means a window's own heading takes precedence over the SQL name.
    return m_model->headerData(column, Qt::Horizontal).toString();
}

void RecordGrid::setColumnWidthsTwips(std::initializer_list<int> twips)
{
    int column = 0;
    for (int width : twips) {
        if (column >= m_model->columnCount())
            break;
        // Widths are converted by integer division: 1440 twips gives 96 pixels. A negative width
        // leaves the column shown at its current width, and widths beyond the last column are
        // ignored.
        setColumnHidden(column, width == 0);
        if (width > 0)
            setColumnWidth(column, width / 15);
        ++column;
    }
}

void RecordGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // m_returning stops the re-entrant call caused by setCurrentIndex(previous) from committing
    // again.
    if (m_model->isEditable() && !m_returning && previous.isValid() && previous.row() == m_model->pendingRow()
        && current.row() != previous.row()) {
        // Leaving a changed row writes it; a row the check refused keeps the current cell.
        if (!m_model->commitRow() && m_model->lastCommitRefused()) {
            // The re-entrant call emits currentCellChanged for the move back. A commit that failed
            // on a database error (not refused) lets the move stand.
            m_returning = true;
            setCurrentIndex(previous);
            m_returning = false;
            return;
        }
    }
    emit currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
}

void RecordGrid::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && m_model->isEditable() &&
        row >= 0 && m_model->isNewRowLine(row)) {
        // What the cell's editor holds belongs to the row.
        // (An open cell editor is a visible child of the viewport; closed ones are hidden until deleted.)
        if (state() == EditingState)
            for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (editor->isVisible()) {
                    // commitData() passes the editor's text through setData(), so it joins the
                    // pending changes before the commit.
                    commitData(editor);
                    closeEditor(editor, QAbstractItemDelegate::NoHint);
                }
        // After the write, the added row sits at row and the new-row line at row + 1, so moving
        // there starts the next new row. The key is accepted either way, so the base view never
        // handles it.
        if (m_model->pendingRow() == row && m_model->commitRow())
            setCurrentIndex(m_model->index(row + 1, qMax(0, currentColumn())));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace brex::core
