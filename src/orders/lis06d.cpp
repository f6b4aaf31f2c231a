/*
 * Window that imports an Excel order sheet from the install folder. It lists the .xls and .xlsx
 * workbooks there, takes the file, sheet and row range from its boxes, and runs importOrderSheet,
 * showing each row as it goes. On success it stores the order number, the last line and the last
 * article in the shared module state, prints the codes not found, closes itself and opens "Ord03".
 * "Elimina file" deletes the chosen workbook and refreshes the list.
 */
#include "orders/lis06d.h"

#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "excel_lists/promotion_list.h"
#include "orders/excel_order_import.h"
#include "orders/file_window_steps.h"
#include "orders/orders_common.h"
#include "ui_lis06d.h"

namespace brex::orders {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::msgBox;

namespace {

const char *const kNoOrderToAddToText =
    "Attenzione !!! Non esiste ancora un ordine dell'anno a cui aggiungere le righe: scegliere \"Crea nuovo\" ...";
const char *const kLastOrderSentText =
    "Attenzione !!! L'ultimo ordine dell'anno è già stato trasmesso: le righe non possono essere aggiunte. "
    "Scegliere \"Crea nuovo\" ...";

// The install folder on drive C:, where the main window creates the order sheet.
QString workbookFolder()
{
    // The folder is joined to file names with nothing in between, so `cartel` has to carry its own
    // separators.
    return QStringLiteral("C:") + mod().perfil.cartel;
}

} // namespace

QWidget *Lis06d::create()
{
    // Always returns the window; load only fills boxes and the file list.
    auto *w = new Lis06d;
    w->load();
    return w;
}

Lis06d::Lis06d(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::lis06d>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // The filter only paints the file box yellow when it takes focus.
    ui->numfatw->installEventFilter(this);
    connect(ui->File1, &QListWidget::itemClicked, this, &Lis06d::chooseFile);
    connect(ui->Command4, &QPushButton::clicked, this, &Lis06d::importa);
    connect(ui->Command3, &QPushButton::clicked, this, &Lis06d::eliminaFile);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
}

Lis06d::~Lis06d() = default;

void Lis06d::load()
{
    // By default a new order is made from rows 1 to 1000 of sheet 1 of "ordine.xls" in the install
    // folder.
    ui->nuovo->setChecked(true);
    ui->numfatw->setText(workbookFolder() + QStringLiteral("ordine.xls"));
    ui->inizw->setText(QStringLiteral("1"));
    ui->finew->setText(QStringLiteral("1000"));
    // No spreadsheet program is driven here (the workbook is read from its file), so there is no Excel
    // process to end; ending the user's own spreadsheet program would only lose the work open in it.
    ui->nrfogliow->setText(QStringLiteral("1"));
    fillList();
}

void Lis06d::fillList()
{
    ui->File1->clear();
    const QString folder = workbookFolder();
    // The two listings are merged with a case-insensitive check, so a name returned by both
    // patterns appears only once, and the result is sorted ignoring case.
    QStringList names = platform::listFiles(folder, QStringLiteral("*.xls"));
    for (const QString &name : platform::listFiles(folder, QStringLiteral("*.xlsx")))
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    names.sort(Qt::CaseInsensitive);
    // Complete paths, so that the import and "Elimina file" act on exactly the workbook chosen here.
    for (const QString &name : names)
        ui->File1->addItem(folder + name);
}

void Lis06d::chooseFile()
{
    // Clicking an item puts its full path in the file box.
    if (const QListWidgetItem *item = ui->File1->currentItem())
        ui->numfatw->setText(item->text());
}

void Lis06d::importa()
{
    if (!lastRowAndFileGiven(ui->finew, ui->numfatw))
        return;
    // The worksheet is picked by the leading number of the sheet box, narrowed to 16 bits.
    for2(toInt16(leadingNumber(ui->nrfogliow->text())));
}

void Lis06d::for2(int sheetNumber)
{
    Ordatt &o = mod().ordatt;
    const int first = toInt32(leadingNumber(ui->inizw->text()));
    const int last = toInt32(leadingNumber(ui->finew->text()));
    // The year goes into the shared order state before the sheet is read, so it changes even when
    // the import then fails.
    o.annatt = Clock::currentYear();
    ui->artw->setText(QStringLiteral("0"));

    QList<OrderSheetRow> rows;
    QString error;
    // The box holds a Windows path, and hostPath converts it for the workbook reader.
    if (!readOrderSheet(platform::hostPath(ui->numfatw->text()), sheetNumber, first, last, &rows, &error)) {
        msgBox(error, MsgIcon::Critical);
        return;
    }

    const Parneg &p = mod().parneg;
    // The new order's header takes the client, price list and seat from the shared `parneg` state;
    // in AddToLast mode they are not used.
    SheetImport import;
    import.dbPath = mod().perfil.perdat;
    import.year = o.annatt;
    import.today = Clock::today();
    import.mode = ui->aggiunge->isChecked() ? SheetImportMode::AddToLast : SheetImportMode::NewOrder;
    import.codcli = p.codcli;
    import.dsccli = fixedText(p.dsccli);
    import.lisatt = fixedText(p.lisatt);
    import.dscsed = fixedText(p.dscsed);
    import.sedatt = p.sedatt;

    SheetImportResult result;
    // When guarded returns false, the window stays open and nothing below runs.
    const bool ran = guarded([&] {
        result = importOrderSheet(import, rows, [this](const SheetRowShown &row) {
            ui->artw->setText(QString::number(row.rowsExamined));
            if (row.identified) {
                ui->codartw->setText(QString::number(row.article));
                ui->eanw->setText(row.ean);
                ui->quaw->setText(QString::number(row.quantity));
                if (!row.description.isEmpty())
                    ui->c3w->setText(row.description);
            }
            // repaint redraws the counter at once, while the import loop is still running.
            ui->artw->repaint();
        });
    });
    if (!ran)
        return;
    switch (result.status) {
    case SheetImportResult::Status::NoOrderToAddTo:
        msgBox(QString::fromUtf8(kNoOrderToAddToText), MsgIcon::Critical);
        return;
    case SheetImportResult::Status::LastOrderSent:
        msgBox(QString::fromUtf8(kLastOrderSentText), MsgIcon::Critical);
        return;
    case SheetImportResult::Status::Done:
        break;
    }

    // Only a completed import changes the shared current order and line number.
    o.numatt = result.number;
    o.numrig = result.numrig;
    mod().artapp = result.lastArticle;
    // When no row was identified the previous EAN stays, while artapp is still set, to 0.
    if (!result.lastEan.isEmpty())
        mod().eanapp = result.lastEan;

    // The codes not found are printed once the order is stored.
    if (!printNotFound(platform::currentPrinter(), result.notFound, &error))
        msgBox(QStringLiteral("Attenzione !!! L'elenco dei codici non presenti non è stato stampato:\n") + error
                   + QStringLiteral("\n\n") + result.notFound.join(QLatin1Char('\n')),
               MsgIcon::Exclamation);

    // A failed print does not stop the window from closing; the codes that were not printed are
    // listed in the message.
    close();
    platform::windows().open(QStringLiteral("Ord03"));
}

void Lis06d::for3()
{
    // The box holds the order workbook's whole path; the list takes only its name.
    const QString path = ui->numfatw->text();
    // Only the file name after the last "\" or "/" goes to the promotion list:
    // "C:\shop\ordine.xls" gives "ordine.xls". With neither separator, lastIndexOf gives -1 and
    // the whole text is used.
    excel_lists::printPromotionList(
        {.fileName = path.mid(std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1),
         .firstRow = ui->inizw->text(),
         .lastRow = ui->finew->text(),
         .showDescription = excel_lists::shownIn(ui->c3w)});
}

void Lis06d::eliminaFile()
{
    // Short-circuit: the file is removed only after both the question and the file check pass.
    if (!deletionConfirmed(ui->numfatw) || !removeChosenFile(ui->numfatw->text()))
        return;
    // The box is cleared and the list read again, so the deleted workbook is no longer offered.
    ui->numfatw->clear();
    fillList();
}

void Lis06d::showEvent(QShowEvent *event)
{
    // The window is centred before every show, so it always appears centred.
    centreOnScreen(this);
    QWidget::showEvent(event);
}

bool Lis06d::eventFilter(QObject *watched, QEvent *event)
{
    // Yellow marks the file box while it has focus.
    if (watched == ui->numfatw && event->type() == QEvent::FocusIn)
        ui->numfatw->setStyleSheet(QStringLiteral("background-color: #ffff00;"));
    return QWidget::eventFilter(watched, event);
}

} // namespace brex::orders
