/*
 * Runs the receipt of the cooperative's article file from a small window. load() reads the file's
 * path from the settings and refuses the window, after a message, when the setting cannot be read,
 * is empty or names no file. "OK" fills a CoopReceipt of kind Articles with the path held in
 * m_inputFile, the database perdat2 and the variation file pervar, then calls receiveCoopFile. Its
 * callbacks show the progress labels and each record while the receipt runs. The returned outcome
 * then picks which result labels or messages appear.
 */
#include "pricelist/TrxArt.h"

#include <QKeyEvent>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "core/state/modulo1.h"
#include "pricelist/cooperative_receipt.h"
#include "ui_TrxArt.h"

namespace brex::pricelist {

QWidget *TrxArt::create()
{
    // load() is the check handed over with the new window; when it answers false the user has
    // already seen why.
    return core::loadedWindow(new TrxArt, [](TrxArt *w) { return w->load(); });
}

TrxArt::TrxArt(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TrxArt>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    connect(ui->Cmd_ric, &QPushButton::clicked, this, &TrxArt::Cmd_ric_Click);
    connect(ui->Command1, &QPushButton::clicked, this, &QWidget::close);
    // The progress and result labels stay hidden until a receipt starts; the started callback and
    // the outcome switch show them.
    for (QWidget *w : {static_cast<QWidget *>(ui->Label5), static_cast<QWidget *>(ui->Label4),
                       static_cast<QWidget *>(ui->Label6), static_cast<QWidget *>(ui->Label7),
                       static_cast<QWidget *>(ui->ProgressBar1), static_cast<QWidget *>(ui->Label3),
                       static_cast<QWidget *>(ui->Label2)})
        w->setVisible(false);
}

TrxArt::~TrxArt() = default;

void TrxArt::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc counts; with a modifier the key goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui->Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TrxArt::load()
{
    // Nothing in the program names the cooperative's file: where it lands is the shop's setting.
    QString problem;
    // A non-empty problem means the settings themselves failed, so it is checked before the path's
    // emptiness.
    m_inputFile = platform::settingPath(coopArticleFileKey(), &problem);
    if (!problem.isEmpty()) {
        platform::msgBox(problem, platform::MsgIcon::Exclamation);
        return false;
    }
    if (m_inputFile.isEmpty()) {
        platform::msgBox(QStringLiteral("Il file delle variazioni articoli non è indicato: manca la chiave %1 "
                                        "nel file delle impostazioni.")
                             .arg(coopArticleFileKey()),
                         platform::MsgIcon::Exclamation);
        return false;
    }
    // Checked here so that a missing file stops the window from opening, before receiveCoopFile
    // would refuse it with FileMissing.
    if (!platform::isFile(m_inputFile)) {
        platform::msgBox(QStringLiteral("Il file %1 non esiste.").arg(m_inputFile), platform::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void TrxArt::Cmd_ric_Click()
{
    // Held for the whole receipt, which runs without returning to the event loop.
    const core::WaitCursor wait;
    const Modulo1 &m = mod();
    CoopReceipt in;
    in.kind = CoopReceiptKind::Articles;
    in.dbPath = m.perfil.perdat2;
    in.inputFile = m_inputFile;
    in.varartFile = m.perfil.pervar;
    // Called only after the file passed its checks, so on FileMissing or NoRecords "OK" stays
    // visible and can be pressed again.
    in.started = [this] {
        ui->Cmd_ric->setVisible(false);
        for (QWidget *w : {static_cast<QWidget *>(ui->ProgressBar1), static_cast<QWidget *>(ui->Label4),
                           static_cast<QWidget *>(ui->Label5), static_cast<QWidget *>(ui->Label6),
                           static_cast<QWidget *>(ui->Label7)})
            w->setVisible(true);
    };
    in.progress = [this](int value) { ui->ProgressBar1->setValue(value); };
    in.record = [this](const CoopRecord &r) {
        ui->Label6->setText(QString::number(r.code));
        ui->Label7->setText(r.description);
        // Drawn at once because the record loop does not return to the event loop between records.
        repaint();
    };
    const CoopResult r = receiveCoopFile(in);
    // Hidden whatever the outcome; the switch then shows the labels that fit it.
    ui->ProgressBar1->setVisible(false);
    ui->Label5->setVisible(false);
    switch (r.outcome) {
    case CoopOutcome::Completed:
        ui->Label3->setVisible(true);
        ui->Label2->setVisible(true);
        break;
    // The rows are stored but varart.txt kept its old content, so only Label3 appears, not Label2,
    // together with the warning.
    case CoopOutcome::VarartNotReplaced:
        ui->Label3->setVisible(true);
        platform::msgBox(r.message, platform::MsgIcon::Exclamation);
        break;
    // Both are refused before anything is written, so the message is only a warning.
    case CoopOutcome::FileMissing:
    case CoopOutcome::NoRecords:
        platform::msgBox(r.message, platform::MsgIcon::Exclamation);
        break;
    case CoopOutcome::Failed:
        platform::msgBox(r.message, platform::MsgIcon::Critical);
        break;
    }
}

} // namespace brex::pricelist
