/*
 * Browse window: a clicked file of any name (pattern "*") fills Text1, OK stores Text1 in persfo
 * and closes, and Annulla blanks persfo and closes.
 */
#include "shop/back02.h"

#include <QLineEdit>
#include <QPushButton>

#include "shop/back01.h"
#include "shop/backup.h"
#include "core/state/modulo1.h"
#include "ui_back02.h"

namespace brex::shop {

Back02::Back02(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::back02>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new PathBrowser(ui->Drive1, ui->Dir1Path, ui->Dir1, ui->File1, QStringLiteral("*"), this);
    connect(m_browser, &PathBrowser::filePicked, ui->Text1, &QLineEdit::setText);
    connect(ui->cmdok, &QPushButton::clicked, this, &Back02::cmdok_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Back02::Command2_Click);

    // The proposed path is built from mod().perfil.disco.
    ui->Text1->setText(mod().perfil.disco + QStringLiteral("\\Koramend\\prove.txt"));
    // Blanked on opening, so closing the window any other way leaves persfo empty.
    persfo() = QString();
}

Back02::~Back02() = default;

void Back02::cmdok_Click()
{
    persfo() = ui->Text1->text();
    close();
}

void Back02::Command2_Click()
{
    persfo() = QString();
    close();
}

} // namespace brex::shop
