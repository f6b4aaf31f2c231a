#include "terminals/link/Ord06c.h"

#include "core/platform/messages.h"
#include "core/platform/settings.h"
#include "terminals/link/meteor_window.h"
#include "ui_Ord06c.h"

namespace brex::link {

Ord06c::Ord06c(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord06c>())
{
    ui->setupUi(this);
    // The old window also opened the articles of type "M" here, though nothing read them: the run takes
    // everything from its text file, so nothing is opened.
    meteor::setUp(this, ui.get());
    connect(ui->Command1, &QPushButton::clicked, this, &Ord06c::Command1_Click);
}

Ord06c::~Ord06c() = default;

void Ord06c::Command1_Click()
{
    // The old program named no input file: where the shop keeps it is its setting.
    QString problem;
    const QString input = platform::settingPath(QLatin1String(kMeteorCodesKey), &problem);
    if (input.isEmpty()) {
        platform::msgBox(problem.isEmpty() ? QStringLiteral("Il file dei codici per il terminalino METEOR non è "
                                                            "indicato: manca la chiave %1 nel file delle impostazioni.")
                                                 .arg(QLatin1String(kMeteorCodesKey))
                                           : problem,
                         platform::MsgIcon::Exclamation);
        return;
    }
    const ArticleFileResult r =
        meteor::runWithCounts(ui.get(), [&](const auto &counted, const auto &progress) {
            return writeMeteorFileFromText(input, QLatin1String(kMeteorFile), counted, progress);
        });
    if (!r.ok) {
        platform::msgBox(r.error, platform::MsgIcon::Critical);
        return;
    }
    ui->ProgressBar1->hide();
    ui->Command1->hide();
    meteor::startBatch();
    close();
}

} // namespace brex::link
