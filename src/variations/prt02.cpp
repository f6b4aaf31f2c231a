/*
 * The price-list window: create builds it and then loads it, which empties the work table indice
 * and selects section "1". Each section radio button stores its code in m_tipsez. Creating the PDF
 * makes two passes over lipralo.txt in the program folder. readValidity first writes the validity
 * dates into the shared module state, then printPriceList draws the chosen section on the printer
 * that m_pdf hands out between beginPrint and endPrint. Read errors and table errors become status
 * lines, and endPrint still runs after them.
 */
#include "variations/prt02.h"

#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>

#include "core/db/dbtypes.h"
#include "core/platform/paths.h"
#include "core/platform/pdf_routines.h"
#include "core/platform/printer_current.h"
#include "core/state/modulo1.h"
#include "orders/orders_common.h"
#include "ui_prt02.h"
#include "variations/price_list_print.h"

namespace brex::variations {

QWidget *Prt02::create()
{
    auto *w = new Prt02;
    // load uses m_pdf, which the constructor creates last, so it can only run once construction is
    // complete.
    w->load();
    return w;
}

Prt02::Prt02(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::prt02>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui->Command1, &QPushButton::clicked, this, &Prt02::creaPdf);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // Each button records its section code when clicked; these are the three codes sectionTitle
    // names.
    const std::pair<QRadioButton *, const char *> sections[] = {{ui->fs, "1"}, {ui->ff, "2"}, {ui->nf, "3"}};
    for (const auto &[button, code] : sections)
        connect(button, &QRadioButton::clicked, this, [this, code = QString::fromLatin1(code)] { m_tipsez = code; });
    m_pdf = new platform::PdfRoutines(ui->txtStatus, ui->nomefile, QStringLiteral("listino.pdf"), this);
}

Prt02::~Prt02() = default;

void Prt02::load()
{
    const Perfil &paths = mod().perfil;
    // indice is emptied when the window opens, as well as by each print.
    orders::guarded([&] { emptyIndice(paths.perdat); });
    ui->fs->setChecked(true);
    // Set by hand because setChecked does not emit clicked, so the button's lambda does not run
    // here.
    m_tipsez = QStringLiteral("1");
    m_pdf->setto_pdf(paths.disco + paths.cartel);
}

void Prt02::creaPdf()
{
    const Perfil &paths = mod().perfil;
    // The program drive the start-up found, not a fixed "c:".
    const QString source = paths.disco + paths.cartel + QStringLiteral("lipralo.txt");
    QString status;
    // On success the dates stay in the module state for later lists; on failure the status says
    // why and nothing is printed.
    if (!readValidity(platform::hostPath(source), source, &mod().datvai, &mod().datvaf, &status)) {
        m_pdf->scrivo_stato(status);
        return;
    }
    m_pdf->scrivo_stato(QStringLiteral("Inizio creazione pdf ..."));
    m_pdf->setAutoSaveTarget(m_pdf->pathBoxText());

    PriceListPrint run;
    run.hostPath = platform::hostPath(source);
    run.tipsez = m_tipsez;
    run.dbPath = paths.perdat;
    run.datvai = mod().datvai;
    run.datvaf = mod().datvaf;
    // repaint shows the counter at once, since the print runs without returning to the event loop.
    run.rowPrinted = [this](int rows) {
        ui->cntw->setText(QString::number(rows));
        ui->cntw->repaint();
    };

    // The PDF printer for this document only.
    platform::ScopedPrinterSelection pdfPrinter(platform::trovo_stampante(platform::pdfPrinterName()));
    // pdfPrinter restores the previous printer when it leaves scope at the end of this method,
    // after endPrint.
    platform::Printer &printer = m_pdf->beginPrint();
    try {
        // mod().posstp is the shared cursor, so the page numbers continue from earlier lists.
        const PriceListResult result = printPriceList(printer, mod().posstp, run);
        if (!result.readError.isEmpty())
            m_pdf->scrivo_stato(QStringLiteral("Errore nella lettura del file %1: %2").arg(source, result.readError));
    } catch (const db::DbError &e) {
        m_pdf->scrivo_stato(QStringLiteral("Errore nella tabella indice: %1").arg(e.message()));
    }
    // Reached after a table error too, so the document is ended in either case.
    m_pdf->endPrint();
}

void Prt02::showEvent(QShowEvent *event)
{
    orders::centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace brex::variations
