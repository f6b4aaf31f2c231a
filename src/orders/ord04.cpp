/*
 * A window that deletes the orders of one year whose numbers lie in a typed range, and that marks
 * every order line as sent. create() builds the window and fills its boxes through load().
 * cancella() turns the three boxes into a range with checkDeletionRange(), records the year and
 * the lines' query pieces in the process-wide mod(), and runs the deletion through guarded().
 * After a deletion succeeds, only the success label is left. sistemaOrdini() runs
 * markAllLinesSent() the same way and then hides its own button.
 */
#include "orders/ord04.h"

#include <QPushButton>

#include "core/platform/messages.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "orders/order_deletion.h"
#include "orders/orders_common.h"
#include "ui_ord04.h"

namespace brex::orders {

using platform::MsgIcon;
using platform::msgBox;

// The constructor is private, so every window comes from here with load() already run. It has no
// parent, so the caller decides how long it lives.
QWidget *Ord04::create()
{
    auto *w = new Ord04;
    w->load();
    return w;
}

Ord04::Ord04(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::ord04>())
{
    ui->setupUi(this);
    // Makes it a top-level window with a title, a close button and a minimize button, and no
    // maximize button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    connect(ui->Command2, &QPushButton::clicked, this, &Ord04::cancella);
    connect(ui->Command1, &QPushButton::clicked, this, &Ord04::sistemaOrdini);
    connect(ui->Command6, &QPushButton::clicked, this, &QWidget::close);
}

Ord04::~Ord04() = default;

void Ord04::load()
{
    // Both numbers start at 0, so pressing Command2 straight away is refused by the zero check
    // rather than deleting anything.
    ui->num1w->setText(QStringLiteral("0"));
    ui->num2w->setText(QStringLiteral("0"));
    ui->annow->setText(QString::number(Clock::currentYear()));
    ui->Label4->hide();
}

void Ord04::cancella()
{
    // A refusal is shown and nothing changes. For example "2024", "9" and "10" pass and give year
    // 2024 and orders 9 to 10, while "0" as the first number is refused.
    const DeletionRange range = checkDeletionRange(ui->annow->text(), ui->num1w->text(), ui->num2w->text());
    if (!range.refusal.isEmpty()) {
        msgBox(range.refusal, MsgIcon::Information);
        return;
    }
    // The year is recorded before the deletion runs, so it stays recorded even if the deletion
    // then fails.
    mod().ordatt.annatt = range.year;
    // The shared pieces keep the lines' query, as the other order windows expect to find it there.
    Sqlgri &s = mod().sqlgri;
    s.sqlsel = rangeLinesSelect();
    s.sqlwhe = rangeLinesWhere(range.year, range.first, range.last);
    s.sqlord = rangeLinesOrder();

    const QString perdat = mod().perfil.perdat;
    // When guarded() returns false, the inputs stay visible and the user can try again.
    if (!guarded([&] { deleteOrderRange(perdat, range.year, range.first, range.last); }))
        return;

    // Hiding the boxes and Command2 stops the same range from being deleted a second time from
    // this window.
    for (QWidget *w : {static_cast<QWidget *>(ui->annow), static_cast<QWidget *>(ui->num1w),
                       static_cast<QWidget *>(ui->num2w), static_cast<QWidget *>(ui->Label1),
                       static_cast<QWidget *>(ui->Label2), static_cast<QWidget *>(ui->Label3),
                       static_cast<QWidget *>(ui->Command2)})
        w->hide();
    ui->Label4->show();
}

void Ord04::sistemaOrdini()
{
    const QString perdat = mod().perfil.perdat;
    if (!guarded([&] { markAllLinesSent(perdat); }))
        return;
    // The button is hidden only after a successful run, so a failed run can be repeated.
    ui->Command1->hide();
}

void Ord04::showEvent(QShowEvent *event)
{
    // The window is centred before the base class shows it.
    centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace brex::orders
