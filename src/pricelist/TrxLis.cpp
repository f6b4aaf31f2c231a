/*
 * Runs the price-list update from one window. "OK" may first download the list (and the
 * promotions) over the window's FTP object when modftp is 0, may then fetch the invoices, and
 * imports the list in automatic mode. The hidden "Manuale" imports a file put on the PC by hand.
 * Both runs are bracketed by startOfRun and endStep, whose m_running flag makes closeEvent refuse
 * to close the window mid-run. setStatus and showProgress are the callbacks through which the
 * download, invoice and import code report to the labels and the bar. m_ftp is shared with the
 * invoice functions and disconnected on close.
 */
#include "pricelist/TrxLis.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include <limits>

#include "core/form_helpers.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "pricelist/pricelist_download.h"
#include "pricelist/pricelist_import.h"
#include "pricelist/invoices.h"
#include "ui_TrxLis.h"

namespace brex::pricelist {

TrxLis::TrxLis(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TrxLis>())
{
    ui->setupUi(this);
    // No close box and no maximise: while a run is under way nothing may close the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    // The standard icons fill in only where the form gave the buttons none.
    if (ui->Cmd_ric->icon().isNull())
        ui->Cmd_ric->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    if (ui->Command1->icon().isNull())
        ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(ui->Cmd_ric, &QPushButton::clicked, this, &TrxLis::Cmd_ric_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &TrxLis::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &TrxLis::Command2_Click);
    // Never enabled, as designed: the counter only moves while the invoice rebuild window is open.
    m_diecisec.setInterval(1000);
    connect(&m_diecisec, &QTimer::timeout, this, &TrxLis::diecisec_Timer);

    // Load.
    ui->lis->setChecked(true);
    ui->pro->setChecked(false);
    ui->pro->setEnabled(false);
    ui->doc->setChecked(false);
    ui->doc->setEnabled(false);
    // The shared tick counter starts from zero at each opening.
    mod().numtic = 0;
    for (QWidget *w : {static_cast<QWidget *>(ui->Label3), static_cast<QWidget *>(ui->label7),
                       static_cast<QWidget *>(ui->label6), static_cast<QWidget *>(ui->Label5),
                       static_cast<QWidget *>(ui->Label7b), static_cast<QWidget *>(ui->Label6b),
                       static_cast<QWidget *>(ui->Label5b)})
        w->setVisible(false);
    ui->Cmd_ric->setEnabled(true);
    ui->ProgressBar1->setVisible(false);

    // adjustSize comes first so that frameGeometry has the final size when the window is centred
    // on the primary screen.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TrxLis::~TrxLis() = default;

void TrxLis::setStatus(const QString &text)
{
    ui->Label3->setText(text);
    ui->Label3->setVisible(true);
    // Repainted directly because the runs do not return to the event loop until they finish.
    ui->Label3->repaint();
    emit statusShown(text);
}

void TrxLis::showProgress(int value)
{
    ui->ProgressBar1->setValue(value);
    // A repaint per step of a 50,000-line list would cost more than the import: the bar is drawn again
    // every half per cent.
    if (m_painted < 0 || value < m_painted || value - m_painted >= kProgressEnd / 200 || value >= kProgressEnd) {
        m_painted = value;
        ui->ProgressBar1->repaint();
    }
}

void TrxLis::startOfRun()
{
    // Keeps closeEvent from closing the window until endStep clears it.
    m_running = true;
    // Nothing in endStep enables "OK", Label4 or "Manuale" again, so each opening allows one run.
    ui->Cmd_ric->setEnabled(false);
    ui->Label4->setEnabled(false);
    ui->Command1->setEnabled(false);
    ui->Command2->setEnabled(false);
    // The promotion windows show what this run may change.
    platform::windows().close(QStringLiteral("art16t"));
    platform::windows().close(QStringLiteral("art19"));
}

void TrxLis::Cmd_ric_Click()
{
    core::WaitCursor wait;
    startOfRun();
    // The timer is never started in this window; it is stopped here anyway so that no tick can
    // arrive during the run.
    m_diecisec.stop();

    QString inputFile; // empty: the import's own lisbrex.txt
    // With any other modftp value no download happens and the import uses its own file.
    if (mod().parneg.modftp == 0) {
        DownloadRequest request;
        request.disco = mod().perfil.disco;
        request.cartel = mod().perfil.cartel;
        request.lisatt = mod().parneg.lisatt.str();
        request.priceList = ui->lis->isChecked();
        request.promotions = ui->pro->isChecked();
        request.status = [this](const QString &s) { setStatus(s); };
        request.enableExit = [this] { ui->Command1->setEnabled(true); };
        // Only an upper-case "R" chooses the archives, as the store record has always been read.
        const DownloadResult result = mod().parneg.tipsca.str() == u"R" ? downloadArchives(m_ftp, request)
                                                                         : downloadTextFiles(m_ftp, request);
        // An esiftp of 0 ends the run here: neither the invoices nor the list import follow the
        // failed download.
        mod().esiftp = result.esiftp;
        inputFile = result.priceList;
        if (mod().esiftp == 0) {
            endStep();
            return;
        }
    }
    // The invoices come before the list import, and only when "Documenti" is ticked.
    if (ui->doc->isChecked())
        scarico_fatture();
    if (ui->lis->isChecked()) {
        ui->Label4->setVisible(false);
        repaint();
        importList(false, inputFile);
    }
    endStep();
}

namespace {

// Collects the parameters shared by scarico_fatture and scrivo_fattura; the exit button is
// captured so that the invoice code can make it usable mid-run.
InvoiceRun invoiceRun(TrxLis *w, QPushButton *exit)
{
    InvoiceRun run;
    run.disco = mod().perfil.disco;
    run.cartel = mod().perfil.cartel;
    run.codpdv = mod().parneg.codpdv;
    run.dbPath = mod().perfil.perdat;
    run.status = [w](const QString &s) { w->setStatus(s); };
    run.enableExit = [exit] { exit->setEnabled(true); };
    return run;
}

} // namespace

void TrxLis::scarico_fatture()
{
    core::WaitCursor wait;
    // The invoices go to the name held in nomfat, over the same FTP connection as the list
    // download.
    downloadInvoices(m_ftp, invoiceRun(this, ui->Command1), mod().nomfat);
}

void TrxLis::scrivo_fattura()
{
    core::WaitCursor wait;
    // Converts invoice files already fetched, without fetching them again.
    convertDownloadedInvoices(m_ftp, invoiceRun(this, ui->Command1), mod().nomfat);
}

void TrxLis::Command2_Click()
{
    core::WaitCursor wait;
    startOfRun();
    // startOfRun disabled it along with the rest; the manual run turns it back on.
    ui->Command2->setEnabled(true); // the manual import leaves its own button as it was
    if (ui->lis->isChecked()) {
        ui->Label4->setVisible(false);
        repaint();
        // An empty path with Manual mode makes the import read the hand-placed file and drop the
        // articles it no longer names.
        importList(true, QString());
    }
    endStep();
}

void TrxLis::importList(bool manual, const QString &inputFile)
{
    PriceListImport in;
    in.dbPath = mod().perfil.perdat;
    in.inputFile = inputFile;
    in.disco = mod().perfil.disco;
    in.cartel = mod().perfil.cartel;
    in.codpdv = mod().parneg.codpdv;
    in.lisatt = mod().parneg.lisatt.str();
    in.mode = manual ? ImportMode::Manual : ImportMode::Automatic;
    in.status = [this](const QString &s) { setStatus(s); };
    in.progress = [this](int value) { showProgress(value); };
    in.started = [this] {
        ui->Cmd_ric->setVisible(false);
        // m_painted is set to -1 so that the first progress value is always drawn.
        m_painted = -1;
        ui->ProgressBar1->setValue(0);
        ui->ProgressBar1->setVisible(true);
    };
    // The promotions import runs here only when "Promozioni" is ticked, which this window never allows.
    importPriceList(in);
}

void TrxLis::endStep()
{
    // Only the exit button comes back; the bar is hidden whether or not the run finished its
    // steps.
    ui->Command1->setEnabled(true);
    ui->ProgressBar1->setVisible(false);
    m_running = false;
}

void TrxLis::Command1_Click()
{
    close();
}

void TrxLis::diecisec_Timer()
{
    // The counter stops at 32767 instead of overflowing the 16-bit range it is kept in.
    if (mod().numtic < std::numeric_limits<qint16>::max())
        ++mod().numtic;
}

void TrxLis::keyPressEvent(QKeyEvent *event)
{
    // Esc is the exit button's, and does nothing while that button is not usable.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // While a run has the exit button disabled, Esc is swallowed rather than passed on.
        if (ui->Command1->isEnabled())
            ui->Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrxLis::closeEvent(QCloseEvent *event)
{
    // Ignored while a run is under way, whatever asked for the close.
    if (m_running) {
        event->ignore();
        return;
    }
    // The connection is dropped before the window goes, so the next opening starts without it.
    m_ftp.disconnect();
    QWidget::closeEvent(event);
}

} // namespace brex::pricelist
