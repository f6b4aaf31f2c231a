/*
 * Shows the EAN codes linked to the article in mod().artsel.artean in a read-only grid, and prints
 * them as bar codes. create builds the window and runs load, which queries the database named by
 * perfil.perdat through linkedEanSource; when the query throws, the window is deleted and nullptr
 * returned. printEans walks the loaded grid rows and passes column 0 of each to drawLinkedEans.
 * Escape clicks Command1, which closes the window.
 */
#include "consultation/aggean.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "consultation/linked_eans.h"
#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "orders/orders_common.h"
#include "ui_aggean.h"

namespace brex::consultation {

aggean::aggean(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::aggean>())
{
    ui->setupUi(this);
    connect(ui->Command2, &QPushButton::clicked, this, &aggean::printEans);
    connect(ui->Command1, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command1, &QPushButton::click);
}

aggean::~aggean() = default;

QWidget *aggean::create()
{
    auto *list = new aggean;
    if (!list->load()) {
        delete list;
        return nullptr;
    }
    orders::centreOnScreen(list);
    return list;
}

bool aggean::load()
{
    // The code comes from whatever the opener left in artean; art03 sets it just before opening
    // this list.
    const qint32 article = mod().artsel.artean;
    ui->codarw->setText(QString::number(article));
    core::RecordGridModel *records = ui->DBGrid1->records();
    try {
        records->query(mod().perfil.perdat, linkedEanSource(article));
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), platform::MsgIcon::Critical);
        return false;
    }
    records->setEditable(false);
    records->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    records->setColumnLocked(1, true);
    return true;
}

void aggean::printEans()
{
    const core::RecordGridModel *records = ui->DBGrid1->records();
    QStringList codes;
    // Column 0 of each data row holds an EAN code; with no rows an empty list is still sent to the
    // printer and its document ended.
    for (int row = 0; row < records->dataRows(); ++row)
        codes.append(records->text(row, 0));
    platform::Printer &printer = platform::currentPrinter();
    drawLinkedEans(printer, codes);
    // A list that did not print leaves the window open, so that the user, told why, can print it again.
    if (platform::reportPrintOutcome(printer.endDoc(), printer))
        close();
}

} // namespace brex::consultation
