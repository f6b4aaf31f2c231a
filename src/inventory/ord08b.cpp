/*
 * Builds the inventory grid editor for both grid kinds. The constructor wires the buttons, the
 * search boxes and the grid's key filter. It then reads the month's highest line number into
 * ordatt.numrig and loads the month's rows. Every query goes through select, which reports a
 * database error and returns false, and vedo reapplies locks, headings and widths after each
 * successful query. The pending row is committed before a search, a print or a close replaces or
 * reads the rows. The month comes from ordatt annsel/messel, and closing clears part of that
 * selection.
 */
#include "inventory/ord08b.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

#include "core/db/dbtypes.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "core/platform/printer.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "inventory/inventory_print.h"
#include "inventory/inventory_records.h"
#include "ui_ord08b.h"

namespace brex::inventory {

using platform::MsgIcon;

InventoryGridWindow::InventoryGridWindow(GridKind kind, QWidget *parent)
    : QWidget(parent), m_kind(kind), ui(std::make_unique<Ui::ord08b>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowState(Qt::WindowMaximized);
    // The Own kind drops the top bar and nulls the box pointers, so the later checks on codw and
    // annow skip them.
    if (kind == GridKind::Own) {
        setObjectName(QStringLiteral("ord08a"));
        setWindowTitle(QStringLiteral("Gestione Inventario - Generico"));
        // No year, month or search boxes here.
        delete ui->topBar;
        ui->topBar = nullptr;
        ui->annow = ui->mesew = ui->ricw = ui->codw = nullptr;
    }
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    m_model = ui->DBGrid1->records();
    m_model->setEditable(true);
    // The check is installed before any row is loaded, so every row written from this grid passes
    // through it.
    installInventoryRowCheck(*m_model, kind);
    // The filter watches the grid for Return and Enter; see eventFilter.
    ui->DBGrid1->installEventFilter(this);

    connect(ui->Command1, &QPushButton::clicked, this, &InventoryGridWindow::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->Command3, &QPushButton::clicked, this, &InventoryGridWindow::Command3_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &InventoryGridWindow::Command4_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &InventoryGridWindow::Command6_Click);
    // Escape clicks the close button, so it goes through closeEvent and the pending row is
    // committed.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command2, &QPushButton::click);
    connect(m_model, &core::RecordGridModel::writeFailed, this, [](const QString &text) {
        platform::msgBox(QStringLiteral("La riga non è stata salvata:\n") + text, MsgIcon::Critical);
    });
    if (ui->codw) {
        connect(ui->codw, &QLineEdit::textChanged, this, &InventoryGridWindow::codw_Change);
        connect(ui->ricw, &QLineEdit::textChanged, this, &InventoryGridWindow::ricw_Change);
    }

    // Load: the month handed over, its last line number, the rows by line number.
    const Ordatt &o = mod().ordatt;
    if (ui->annow) {
        ui->mesew->setText(QString::number(o.messel));
        ui->annow->setText(QString::number(o.annsel));
    }
    // A read error here is only reported: numrig keeps its previous value and the rows still load
    // below.
    try {
        mod().ordatt.numrig = lastInventoryNs(mod().perfil.perinv, o.annsel, o.messel);
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso all'archivio inventario:\n") + e.text(), MsgIcon::Critical);
    }
    if (select(inventoryLoadSql(o.annsel, o.messel)))
        vedo();
}

InventoryGridWindow::~InventoryGridWindow() = default;

bool InventoryGridWindow::select(const QString &sql)
{
    try {
        m_model->query(mod().perfil.perinv, sql);
        return true;
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso all'archivio inventario:\n") + e.text(), MsgIcon::Critical);
        return false;
    }
}

void InventoryGridWindow::vedo()
{
    for (int c = 0; c < m_model->columnCount(); ++c) {
        m_model->setColumnLocked(c, inventoryColumnLocked(c));
        m_model->setHeading(c, inventoryHeading(m_kind, c));
    }
    // Widths are in twips, 1440 to the inch. Example: a width of 2880 at 96 dpi gives 192 pixels.
    const double dpi = ui->DBGrid1->logicalDpiX();
    for (int c = 0; c < int(std::size(kInventoryWidths)) && c < m_model->columnCount(); ++c)
        ui->DBGrid1->setColumnWidth(c, qRound(kInventoryWidths[c] * dpi / 1440.0));
}

void InventoryGridWindow::codw_Change()
{
    core::paint(ui->codw, Qt::yellow);
    // The pending row is written before the search query replaces the rows; the search runs again
    // on every change of the box's text.
    m_model->commitRow();
    const Ordatt &o = mod().ordatt;
    if (select(inventoryEanSearchSql(o.annsel, o.messel, ui->codw->text())))
        vedo();
}

void InventoryGridWindow::ricw_Change()
{
    core::paint(ui->ricw, Qt::yellow);
    // Same order as the code search: commit first, then query by description.
    m_model->commitRow();
    const Ordatt &o = mod().ordatt;
    if (select(inventoryDescriptionSearchSql(o.annsel, o.messel, ui->ricw->text())))
        vedo();
}

void InventoryGridWindow::Command3_Click()
{
    // Totals come from the model, that is, from the rows the last query loaded.
    const InventoryTotals t = inventoryTotals(*m_model);
    ui->txttot->setText(totalText(t));
    ui->notrow->setText(notFoundText(t));
}

void InventoryGridWindow::Command6_Click()
{
    if (!platform::askYesNo(QLatin1String(kDeleteInventoryText), MsgIcon::Critical, QStringLiteral("Cancellazione Ordine"),
                            platform::MsgAnswer::No))
        return;
    // The question speaks of the whole inventory: the whole month goes, whatever a search shows.
    m_model->revertRow();
    const Ordatt &o = mod().ordatt;
    // If the delete fails, the window stays open on the rows it shows.
    if (!core::databaseStep([&] { deleteInventoryMonth(mod().perfil.perinv, o.annsel, o.messel); }))
        return;
    close();
}

void InventoryGridWindow::Command1_Click()
{
    mod().artsel.codsel2 = 0;
    mod().artsel.dessel2 = QString();
    platform::windows().open(QStringLiteral("Ord01A"));
}

void InventoryGridWindow::Command4_Click()
{
    // Committing first makes the print include the row being edited.
    m_model->commitRow();
    platform::Printer &printer = platform::currentPrinter();
    InventoryPrintResult printed;
    {
        // The braces limit the progress object to the print call, so it is gone before the total
        // and any message appear.
        platform::PrintProgress progress;
        printed = printInventory(printer, m_model->source(), m_kind);
    }
    ui->txttot->setText(plainText(printed.total));
    platform::reportPrintOutcome(printed.printed, printer);
}

void InventoryGridWindow::enterInGrid()
{
    // Shows quantity x price in the value cell and the quantity in the pieces cell until the row is written.
    const int row = ui->DBGrid1->currentRow();
    if (row < 0)
        return;
    double quantity = 0;
    double price = 0;
    parseItalianNumber(m_model->text(row, kColQuantita), &quantity);
    parseItalianNumber(m_model->text(row, kColPrezzo), &price);
    // Example: quantity 3 and price 2.5 show 7.5 in the value cell and 3 in the pieces cell.
    m_model->setCell(row + 1, kColTotrig + 1, db::displayText(quantity * price));
    m_model->setCell(row + 1, kColPezzi + 1, db::displayText(quantity));
}

bool InventoryGridWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            enterInGrid(); // and the key goes on to the grid
    }
    // The key is not consumed: the base result is returned, so the grid still handles Enter
    // itself.
    return QWidget::eventFilter(watched, event);
}

void InventoryGridWindow::closeEvent(QCloseEvent *event)
{
    // An edit still open goes to the table as when the user leaves the row.
    ui->DBGrid1->setCurrentIndex(QModelIndex());
    m_model->commitRow();
    Ordatt &o = mod().ordatt;
    // The handed-over selection is cleared for the next window that reads ordatt.
    o.numsel = 0;
    o.annsel = 0;
    o.datsel = QString();
    QWidget::closeEvent(event);
}

} // namespace brex::inventory
