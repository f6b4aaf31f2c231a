/*
 * Turns an order file left by another point of sale into a new order here. The window lists the
 * files in the shop-order folder and keeps the full path of the file the user picks. It then
 * passes that path, the year and the current price list to importShopOrder. When the import
 * succeeds, the shared order and customer state is pointed at the new order, the list is rebuilt,
 * and the order editor opens.
 */
#include "orders/arc04.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "core/db/set_aside.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "orders/numbering.h"
#include "orders/orders_common.h"
#include "orders/shop_order_import.h"
#include "ui_arc04.h"

namespace brex::orders {

using platform::MsgIcon;
using platform::msgBox;

namespace {

const char *const kNumberMissingText = " Attenzione !!     Devi Inserire il numero dell' Ordine ";
const char *const kNoFileText = "Attenzione !!! Devi prima selezionare un ordine dall'elenco ...";

} // namespace

QWidget *Arc04::create()
{
    return core::loadedWindow(new Arc04, [](Arc04 *w) { w->load(); });
}

Arc04::Arc04(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::arc04>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    connect(ui->File1, &QListWidget::itemClicked, this, &Arc04::chooseFile);
    // The current row also changes with the keyboard, and it becomes -1 when the list is cleared.
    // In that last case chooseFile finds no item and keeps nothing.
    connect(ui->File1, &QListWidget::currentRowChanged, this, &Arc04::chooseFile);
    connect(ui->Command1, &QPushButton::clicked, this, &Arc04::acquisisci);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);
}

Arc04::~Arc04() = default;

void Arc04::load()
{
    Ordatt &o = mod().ordatt;
    // The progress bar stays hidden until an import starts.
    ui->ProgressBar1->hide();
    fillList();

    ui->annow->setText(QString::number(Clock::currentYear()));
    o.annatt = Clock::currentYear();
    // Only a proposal: the import takes the number again when it writes the order.
    ui->numerow->setText(QString::number(nextOrderNumber(mod().perfil.perdat, o.annatt)));
    o.numatt = toInt32(leadingNumber(ui->numerow->text()));
    // This shows the last number used. For example, a proposed number of 15 shows 14.
    ui->numulw->setText(QString::number(o.numatt - 1));
}

void Arc04::fillList()
{
    ui->File1->clear();
    // The restore step runs before the folder is read, so its result can appear in the list.
    db::restoreSetAsideFiles(shopOrderFolder(mod().perfil.disco), mod().perfil.perdat2);
    ui->File1->addItems(platform::listFiles(shopOrderFolder(mod().perfil.disco), shopOrderPattern()));
    // After the list is rebuilt, no file counts as chosen until the user picks one again.
    m_chosen.clear();
}

void Arc04::chooseFile()
{
    const QListWidgetItem *item = ui->File1->currentItem();
    if (!item)
        return;
    m_chosen = shopOrderFolder(mod().perfil.disco) + item->text();
    mod().perfil.perlet = m_chosen;
}

void Arc04::acquisisci()
{
    const QString number = ui->numerow->text().trimmed();
    // The number box is only checked here: empty text, "0" or text with no leading digits stops
    // the import. The number of the new order comes from result.number.
    if (number.isEmpty() || leadingNumber(number) == 0) {
        msgBox(QLatin1String(kNumberMissingText));
        return;
    }
    if (m_chosen.isEmpty()) {
        msgBox(QLatin1String(kNoFileText), MsgIcon::Exclamation);
        return;
    }

    ui->ProgressBar1->setValue(0);
    ui->ProgressBar1->show();
    // Hiding the button means the import cannot be started a second time while it is running.
    ui->Command1->hide();

    ShopOrderImport import;
    import.dbPath = mod().perfil.perdat2;
    import.filePath = m_chosen;
    import.year = toInt32(leadingNumber(ui->annow->text()));
    import.lisatt = fixedText(mod().parneg.lisatt);
    ShopOrderResult result;
    const bool ran = guarded([&] {
        result = importShopOrder(import, [this](int value) {
            ui->ProgressBar1->setValue(value);
            ui->ProgressBar1->repaint();
        });
    });
    if (!ran || !result.done) {
        // If guarded itself failed, no extra message is shown here. Only a failure that the import
        // reports gets its own message.
        if (ran)
            msgBox(result.error, MsgIcon::Critical);
        // Nothing was written: the user may choose another file.
        ui->ProgressBar1->hide();
        ui->Command1->show();
        return;
    }

    Ordatt &o = mod().ordatt;
    Parneg &p = mod().parneg;
    o.annatt = import.year;
    o.numatt = result.number;
    o.datatt = result.orderDate;
    // The order is the other shop's: its customer and site stay the current ones after the import.
    p.codcli = result.customer;
    p.sedatt = result.site;

    // The folder is read again because the imported file is expected to be gone from it.
    fillList();
    close();
    platform::windows().open(QStringLiteral("ord02"));
}

void Arc04::showEvent(QShowEvent *event)
{
    centreOnScreen(this);
    QWidget::showEvent(event);
}

} // namespace brex::orders
