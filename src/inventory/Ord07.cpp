#include "inventory/Ord07.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "core/platform/messages.h"
#include "inventory/reception.h"
#include "ui_Ord07.h"

namespace brex::inventory {

Ord07::Ord07(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord07>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    connect(ui->OKButton, &QPushButton::clicked, this, &Ord07::OKButton_Click);
    connect(ui->CancelButton, &QPushButton::clicked, this, &Ord07::CancelButton_Click);
    // "OK" is the window's cancel button: Esc starts the transfer as "OK" does (while it is still there).
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        if (ui->OKButton->isVisible())
            ui->OKButton->click();
    });
}

Ord07::~Ord07() = default;

void Ord07::OKButton_Click()
{
    const QString error = startInventoryTransfer();
    if (!error.isEmpty()) {
        // Nothing started: "OK" stays, so the user can connect the terminal or install the program and retry.
        platform::msgBox(error, platform::MsgIcon::Critical);
        return;
    }
    ui->OKButton->hide();
}

void Ord07::CancelButton_Click() { close(); }

} // namespace brex::inventory
