/*
 * Writes the Meteor article file from the database. The shared meteor helpers set the window up
 * and drive the count and progress display, writeMeteorFile writes kMeteorFile, and on success the
 * batch is started and the run button removed.
 */
#include "terminals/link/Ord06b.h"

#include <QLabel>

#include "core/platform/messages.h"
#include "terminals/link/meteor_window.h"
#include "ui_Ord06b.h"

namespace brex::link {

Ord06b::Ord06b(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord06b>())
{
    ui->setupUi(this);
    meteor::setUp(this, ui.get());
    ui->lab5->hide();
    connect(ui->Command1, &QPushButton::clicked, this, &Ord06b::Command1_Click);
}

Ord06b::~Ord06b() = default;

void Ord06b::Command1_Click()
{
    // The wait text is shown and repainted before the run, so it stays visible while the file is
    // written.
    ui->lab5->setText(QStringLiteral("Attendere prego..."));
    ui->lab5->show();
    ui->lab5->repaint();
    const QString perdat = mod().perfil.perdat;
    const ArticleFileResult r =
        meteor::runWithCounts(ui.get(), [&](const auto &counted, const auto &progress) {
            return writeMeteorFile(perdat, QLatin1String(kMeteorFile), counted, progress);
        });
    // On failure the wait text is hidden again and the run button stays for another try.
    if (!r.ok) {
        ui->lab5->hide();
        platform::msgBox(r.error, platform::MsgIcon::Critical);
        return;
    }
    ui->ProgressBar1->hide();
    ui->Command1->hide();
    meteor::startBatch();
    ui->lab5->setText(QStringLiteral("Elaborazione terminata"));
    ui->lab5->repaint();
}

} // namespace brex::link
