#include "shop/Ord01A.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "shop/article_pickers.h"
#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "ui_Ord01A.h"

namespace brex::shop {

Ord01A::Ord01A(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord01A>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->DBCombo1, &QComboBox::activated, this, &Ord01A::DBCombo1_Click);
    connect(ui->OKButton, &QPushButton::clicked, this, &Ord01A::OKButton_Click);
    connect(ui->CancelButton, &QPushButton::clicked, this, &Ord01A::CancelButton_Click);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->CancelButton, &QPushButton::click);

    // Nothing is reset here: the stock-taking window clears the choice before opening the picker.
    const QString database = externalArticlesDatabase();
    if (database.isEmpty()) {
        platform::msgBox(externalArticlesMissingText(), platform::MsgIcon::Critical);
    } else {
        try {
            // Each row's code goes into the item's data and its description into the shown text;
            // DBCombo1_Click reads the code back.
            for (const PickerRow &row :
                 pickerRows(database, ord01aSource(), QStringLiteral("codice"), QStringLiteral("descrizione")))
                ui->DBCombo1->addItem(row.description, row.code);
        } catch (const db::DbError &e) {
            platform::msgBox(QStringLiteral("Errore nell'accesso all'archivio articoli:\n") + e.text(),
                             platform::MsgIcon::Critical);
        }
    }
    // The window starts with no item and empty text, so OK without a pick passes an empty
    // description.
    ui->DBCombo1->setCurrentIndex(-1);
    ui->DBCombo1->setEditText(QString());
}

Ord01A::~Ord01A() = default;

void Ord01A::DBCombo1_Click(int index)
{
    // Text1 takes the chosen item's code, and the user can still type over it.
    if (index >= 0)
        ui->Text1->setText(ui->DBCombo1->itemData(index).toString());
}

void Ord01A::OKButton_Click()
{
    // The description is the combo's current text, which need not match a code typed by hand.
    ord01aChoose(ui->Text1->text(), ui->DBCombo1->currentText());
    close();
}

void Ord01A::CancelButton_Click()
{
    ord01aCancel();
    close();
}

} // namespace brex::shop
