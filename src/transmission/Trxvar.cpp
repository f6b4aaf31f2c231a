#include "transmission/Trxvar.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "transmission/received_orders.h"
#include "ui_Trxvar.h"

namespace brex::transmission {

QWidget *Trxvar::create()
{
    auto *w = new Trxvar;
    w->show();
    w->via_ftp();
    return w;
}

Trxvar::Trxvar(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Trxvar>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->Command1, &QPushButton::clicked, this, &Trxvar::Command1_Click);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Command1, &QPushButton::click);
}

Trxvar::~Trxvar() = default;

void Trxvar::via_ftp()
{
    core::WaitCursor wait;
    // The group's server, account and folder come from the settings file; the program holds no password.
    // The orders are listed in the folder the invoices are fetched from (the login folder when none is set).
    if (m_ftp.connectInFolder(platform::loadFtpServer(QStringLiteral("group"))) != 1) {
        platform::msgBox(QStringLiteral("Collegamento non riuscito,riprovare .... "), platform::MsgIcon::Critical);
        return;
    }
    const int n = m_ftp.getDirCount();
    const QString storeCode = padNumber(mod().parneg.codpdv, 6);
    // One scrolling list: every received order is shown, however many there are.
    QStringList lines;
    for (int i = 0; i < n; ++i)
        if (const QString line = receivedOrderLine(m_ftp.getFilename(i), storeCode); !line.isEmpty())
            lines << line;
    ui->Text1->setPlainText(lines.join(QLatin1Char('\n')));
}

void Trxvar::Command1_Click()
{
    close();
}

void Trxvar::closeEvent(QCloseEvent *event)
{
    m_ftp.disconnect();
    event->accept();
}

} // namespace brex::transmission
