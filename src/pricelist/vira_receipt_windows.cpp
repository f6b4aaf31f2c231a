/*
 * Two receipt windows share one base. Each subclass passes its receipt kind and input file to the
 * base, builds its form, then hands its receive and exit buttons and two status labels to wire.
 * create gives the new window and its load check to core::loadedWindow, and load reports a missing
 * file. A click on the receive button puts kind, database path and file into a CoopReceipt and
 * runs receiveCoopFile, whose started callback shows the running label and disables the button.
 */
#include "pricelist/vira_receipt_windows.h"

#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "ui_TrxArt2.h"
#include "ui_TrxArt3.h"

namespace brex::pricelist {

ViraReceiptWindow::ViraReceiptWindow(CoopReceiptKind kind, const QString &inputFile)
    : m_kind(kind), m_inputFile(inputFile)
{
}

void ViraReceiptWindow::wire(QPushButton *receive, QPushButton *exit, QLabel *running, QLabel *done)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    m_receive = receive;
    m_exit = exit;
    m_running = running;
    m_done = done;
    connect(receive, &QPushButton::clicked, this, &ViraReceiptWindow::Cmd_ric_Click);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    running->setVisible(false);
    done->setVisible(false);
}

void ViraReceiptWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc counts, and only once wire has set m_exit; it clicks the exit button so it
    // ends the same way the button does. Any other key goes to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_exit) {
        m_exit->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ViraReceiptWindow::load() const
{
    if (platform::isFile(m_inputFile))
        return true;
    platform::msgBox(QStringLiteral("Il file %1 non esiste.").arg(m_inputFile), platform::MsgIcon::Exclamation);
    return false;
}

void ViraReceiptWindow::Cmd_ric_Click()
{
    // The guard lives until the method returns, so it spans the whole receipt and the result
    // message.
    const core::WaitCursor wait;
    CoopReceipt in;
    in.kind = m_kind;
    in.dbPath = mod().perfil.perdat2;
    in.inputFile = m_inputFile;
    // receiveCoopFile calls this when it begins; repaint draws the label at once rather than on a
    // later paint event.
    in.started = [this] {
        m_running->setVisible(true);
        m_running->repaint();
        // Nothing here enables the button again, so once a receipt has started the window cannot
        // start another.
        m_receive->setEnabled(false);
    };
    const CoopResult r = receiveCoopFile(in);
    m_running->setVisible(false);
    // Completed shows the done label. Failed shows the result's message in a critical box; any
    // other outcome shows it as an exclamation.
    if (r.outcome == CoopOutcome::Completed)
        m_done->setVisible(true);
    else
        platform::msgBox(r.message, r.outcome == CoopOutcome::Failed ? platform::MsgIcon::Critical
                                                                     : platform::MsgIcon::Exclamation);
}

TrxArt2::TrxArt2()
    : ViraReceiptWindow(CoopReceiptKind::ArticlesWithoutEan, viraArticlesFile(mod().perfil.disco)),
      ui(std::make_unique<Ui::TrxArt2>())
{
    ui->setupUi(this);
    wire(ui->Cmd_ric, ui->Command1, ui->Label5, ui->Label3);
}

TrxArt2::~TrxArt2() = default;

QWidget *TrxArt2::create()
{
    return core::loadedWindow(new TrxArt2, [](TrxArt2 *w) { return w->load(); });
}

TrxArt3::TrxArt3()
    : ViraReceiptWindow(CoopReceiptKind::Eans, viraEansFile(mod().perfil.disco)), ui(std::make_unique<Ui::TrxArt3>())
{
    ui->setupUi(this);
    wire(ui->Cmd_ric, ui->Command1, ui->Label5, ui->Label3);
}

TrxArt3::~TrxArt3() = default;

QWidget *TrxArt3::create()
{
    return core::loadedWindow(new TrxArt3, [](TrxArt3 *w) { return w->load(); });
}

} // namespace brex::pricelist
