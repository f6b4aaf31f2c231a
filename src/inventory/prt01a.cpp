#include "inventory/prt01a.h"

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/printer.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "inventory/inventory_print.h"
#include "ui_prt01a.h"

namespace brex::inventory {

Prt01a::Prt01a(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::prt01a>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    ui->Image1->setPixmap(platform::printerPicture());
    connect(ui->Command1, &QPushButton::clicked, this, &Prt01a::Command1_Click);
    ui->Label1->hide();
    const QDate today = Clock::today();
    ui->Annow->setText(QString::number(today.year()));
    ui->mesew->setText(QString::number(today.month()));
    takeMonth();
}

Prt01a::~Prt01a() = default;

void Prt01a::takeMonth()
{
    // Neither box is checked: a month with no rows (or month 13) prints the heading and the totals. A box that
    // holds no number reads 0, one beyond the 16-bit range its nearest end; only whole numbers reach the query.
    mod().ordatt.annsel = toInt16(leadingNumber(ui->Annow->text()));
    mod().ordatt.messel = toInt16(leadingNumber(ui->mesew->text()));
}

void Prt01a::Command1_Click()
{
    ui->Label1->show();
    ui->Command1->setEnabled(false);
    // The print keeps the event loop busy: show the label now.
    QCoreApplication::processEvents();
    core::WaitCursor wait;
    takeMonth();
    db::DataSource rows;
    rows.setDatabaseName(mod().perfil.perinv);
    rows.setRecordSource(printerWindowSql(mod().ordatt.annsel, mod().ordatt.messel));
    if (core::databaseStep([&] { rows.refresh(); })) {
        platform::Printer &printer = platform::currentPrinter();
        // A listing that did not print leaves the window open, so that the user, told why, can print it again.
        if (!platform::reportPrintOutcome(printInventoryListing(printer, rows), printer)) {
            ui->Label1->hide();
            ui->Command1->setEnabled(true);
            return;
        }
    }
    close();
}

} // namespace brex::inventory
