/*
 * Lets the user pick the inventory month for the grid editor. The boxes start at today's year and
 * month. "OK" hands them to chooseInventoryMonth and, only when it accepts them, closes this
 * window and opens "ord08b". "Cancel" and Esc zero the selected year and month in ordatt before
 * closing.
 */
#include "inventory/Ord09.h"

#include <QDate>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "inventory/reception.h"
#include "ui_Ord09.h"

namespace brex::inventory {

Ord09::Ord09(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord09>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    connect(ui->OKButton, &QPushButton::clicked, this, &Ord09::OKButton_Click);
    connect(ui->CancelButton, &QPushButton::clicked, this, &Ord09::CancelButton_Click);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->CancelButton, &QPushButton::click);

    const QDate today = Clock::today();
    ui->annow->setText(QString::number(today.year()));
    ui->mesew->setText(QString::number(today.month()));
}

Ord09::~Ord09() = default;

void Ord09::OKButton_Click()
{
    // Out of range: refused without a word, the boxes as typed.
    if (!chooseInventoryMonth(ui->annow->text(), ui->mesew->text()))
        return;
    close();
    // The window closes before the editor opens, so only one of the two is left on screen.
    platform::windows().open(QStringLiteral("ord08b"));
}

void Ord09::CancelButton_Click()
{
    // Cancelling clears any month an earlier choice left in annsel/messel.
    mod().ordatt.annsel = 0;
    mod().ordatt.messel = 0;
    close();
}

} // namespace brex::inventory
