/*
 * Picks an article from the shop's own article table and opens the article card art03 for it. The
 * window stays open for further picks until Cancel. art01Open runs before the list is filled. OK
 * passes the code and description to art01Choose, and only when that accepts them does it open the
 * card and clear both fields.
 */
#include "shop/art01.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "shop/article_pickers.h"
#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "ui_art01.h"

namespace brex::shop {

Art01::Art01(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art01>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->DBCombo1, &QComboBox::activated, this, &Art01::DBCombo1_Click);
    connect(ui->OKButton, &QPushButton::clicked, this, &Art01::OKButton_Click);
    connect(ui->CancelButton, &QPushButton::clicked, this, &Art01::CancelButton_Click);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->CancelButton, &QPushButton::click);

    // Runs even if reading the list below fails.
    art01Open();
    try {
        for (const PickerRow &row :
             pickerRows(mod().perfil.perdat, art01Source(), QStringLiteral("codart"), QStringLiteral("desart")))
            ui->DBCombo1->addItem(row.description, row.code);
    } catch (const db::DbError &e) {
        // A read error leaves the list empty, but the window stays usable for a code typed by
        // hand.
        platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), platform::MsgIcon::Critical);
    }
    ui->DBCombo1->setCurrentIndex(-1);
    ui->DBCombo1->setEditText(QString());
}

Art01::~Art01() = default;

void Art01::DBCombo1_Click(int index)
{
    // The item's data holds the article code, which goes into Text1.
    if (index >= 0)
        ui->Text1->setText(ui->DBCombo1->itemData(index).toString());
}

void Art01::OKButton_Click()
{
    // The description is whatever the list shows now, even beside a code typed by hand.
    if (!art01Choose(ui->Text1->text(), ui->DBCombo1->currentText()))
        return;
    // An article card already open comes to the front and keeps its article: it reads codsel only on opening.
    platform::windows().open(QStringLiteral("art03"));
    // Clearing both fields after the card opens lets the next pick start blank while this window
    // stays open.
    ui->Text1->clear();
    ui->DBCombo1->setCurrentIndex(-1);
    ui->DBCombo1->setEditText(QString());
}

void Art01::CancelButton_Click()
{
    // Cancel is the only path that closes this window.
    art01Cancel();
    close();
}

} // namespace brex::shop
