/*
 * Runs the quick order-line entry dialog: the user types an article code or EAN, presses Enter to
 * resolve it, gives a quantity and unit, and saves a line into the order named by ordatt
 * annatt/numatt. Resolving and saving are done by resolveCode, resolveForQuantity and
 * saveQuickLine inside guarded. The dialog keeps the resolved article in m_shownArticle and the
 * EAN in mod().eanapp, and clears both whenever the code box changes by any write other than its
 * own. After a save, the editor ord02, if it is open, recomputes its totals and redraws at the
 * page holding the new line, and numrig moves past it.
 */
#include "orders/Ord01.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "orders/ord02.h"
#include "orders/orders_common.h"
#include "orders/quick_entry.h"
#include "ui_Ord01.h"

namespace brex::orders {

using core::perdat;
using platform::MsgIcon;
using platform::msgBox;

namespace {

constexpr qint32 kPageLines = 19; // lines of one page of the editor's grid

} // namespace

QWidget *Ord01::create()
{
    // The constructor only wires the widgets; reading the order's last line and the units is left
    // to load, which is handed to loadedWindow.
    return core::loadedWindow(new Ord01, [](Ord01 *w) { w->load(); });
}

Ord01::Ord01(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::Ord01>())
{
    ui->setupUi(this);
    // No close box: the dialog is closed by its own button (and by the editor and the main window).
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    ui->descrw->setStyleSheet(QStringLiteral("color: blue; background-color: palette(button);"));
    ui->Command1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->Command2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // The unit combo is hidden, yet load still fills it and its signals stay connected.
    ui->DBCombo2->setVisible(false);

    ui->codarw->installEventFilter(this);
    ui->colliw->installEventFilter(this);
    ui->umw->installEventFilter(this);

    // Enter in an empty code box does nothing.
    connect(ui->codarw, &QLineEdit::returnPressed, this, [this] {
        if (!ui->codarw->text().isEmpty())
            codarwEnter();
    });
    // textChanged fires on every change, including setText calls, while textEdited fires only on
    // user typing. So a typed code clears the description, and any foreign change drops the
    // resolved state.
    connect(ui->codarw, &QLineEdit::textChanged, this, &Ord01::codarwChanged);
    connect(ui->codarw, &QLineEdit::textEdited, this, &Ord01::codarwEdited);
    connect(ui->colliw, &QLineEdit::returnPressed, this, &Ord01::colliwEnter);
    connect(ui->Command1, &QPushButton::clicked, this, &Ord01::carica);
    connect(ui->Command2, &QPushButton::clicked, this, &QWidget::close);

    const std::pair<QRadioButton *, const char *> options[] = {
        {ui->Option1, "CT"}, {ui->Option2, "PZ"}, {ui->Option3, "FR"}, {ui->Option4, "BS"}, {ui->Option5, "PD"}};
    for (const auto &[button, unit] : options) {
        const QString code = QString::fromLatin1(unit);
        // Each button captures its own unit code by value, so each click sets that button's unit
        // and saves.
        connect(button, &QRadioButton::clicked, this, [this, code] { chooseUnit(code); });
    }
    // The distribution centre is only shown: nothing reads the choice.
    connect(ui->zema, &QRadioButton::clicked, this, [this] { ui->dispw->setText(QStringLiteral("ZEMA")); });
    connect(ui->Vira, &QRadioButton::clicked, this, [this] {
        ui->dispw->setText(QStringLiteral("VIRA"));
        ui->dispw->repaint();
    });

    connect(ui->DBCombo2, &QComboBox::activated, this, &Ord01::unitPicked);
    // lineEdit() is null unless the combo is editable, so this Enter hook exists only in that
    // case.
    if (QLineEdit *comboText = ui->DBCombo2->lineEdit()) {
        connect(comboText, &QLineEdit::returnPressed, this, [this] {
            carica();
            ui->codarw->setFocus();
        });
    }
}

Ord01::~Ord01() = default;

void Ord01::load()
{
    // The line a save writes next, for the windows that read it; the save itself always adds after the
    // highest line as it stands then.
    Ordatt &o = mod().ordatt;
    const qint32 last = highestLine(perdat(), o.annatt, o.numatt);
    // Example: a highest line of 7 gives numrig 8; an order with no lines gives 0.
    o.numrig = qint16(last == 0 ? 0 : last + 1);

    ui->zema->setChecked(true);
    ui->dispw->setText(QStringLiteral("..."));

    db::DataSource units;
    units.setDatabaseName(perdat());
    units.setRecordSource(QStringLiteral("SELECT * FROM unita"));
    units.refresh();
    ui->DBCombo2->clear();
    for (int r = 0; r < units.rowCount(); ++r)
        ui->DBCombo2->addItem(units.value(r, QStringLiteral("descrizione")).toString(),
                              units.value(r, QStringLiteral("codice")));
    // With no item selected, the combo does not write umw until the user picks a unit.
    ui->DBCombo2->setCurrentIndex(-1);
    ui->colliw->clear();
}

void Ord01::changeLine(qint32 bns)
{
    // The next successful save changes this line instead of adding one; carica then resets it.
    m_handedLine = bns;
}

// --- the code box ------------------------------------------------------------------------------------------

void Ord01::setCodeText(const QString &text)
{
    // The flag stops codarwChanged from dropping eanapp and the shown article when the dialog
    // writes the box itself.
    m_ownCodeWrite = true;
    ui->codarw->setText(text);
    m_ownCodeWrite = false;
}

void Ord01::codarwChanged()
{
    if (m_ownCodeWrite)
        return;
    // Another code (typed, or handed over by the editor): what was resolved for the previous one no longer
    // holds.
    mod().eanapp = QString();
    m_shownArticle.reset();
}

void Ord01::codarwEdited()
{
    // The description shown belongs to the code resolved last; a code being typed shows none yet.
    ui->descrw->clear();
}

void Ord01::codarwEnter()
{
    CodeResolution r;
    // If guarded returns false, nothing on the dialog changes.
    if (!guarded([&] { r = resolveCode(perdat(), ui->codarw->text()); }))
        return;
    // The EAN is stored before the outcome is checked, so an unknown article keeps it, while an
    // unknown EAN clears it below.
    if (r.eanapp)
        mod().eanapp = *r.eanapp;
    switch (r.outcome) {
    case CodeResolution::Outcome::UnknownEan:
        msgBox(articoloInesistenteText(), MsgIcon::Critical);
        // An unknown EAN empties the box; an unknown article keeps the typed code so the user can
        // correct it.
        setCodeText(QString());
        mod().eanapp = QString();
        return;
    case CodeResolution::Outcome::UnknownArticle:
        msgBox(articoloInesistenteText(), MsgIcon::Critical);
        return;
    case CodeResolution::Outcome::Found:
        break;
    }
    ui->descrw->setText(r.article.description);
    ui->umw->setText(r.article.unit);
    // The typed text, possibly an EAN, is replaced by the article code through setCodeText, so
    // eanapp survives.
    setCodeText(QString::number(r.article.code));
    m_shownArticle = r.article.code;
    // The quantity defaults to one package.
    ui->colliw->setText(QStringLiteral("1"));
    ui->colliw->setFocus();
}

// --- the quantity box --------------------------------------------------------------------------------------

void Ord01::quantityBoxResolution()
{
    // A code already resolved shows its article: a click only moves into the box.
    if (ui->codarw->text().isEmpty() || m_shownArticle)
        return;
    CodeResolution r;
    // The EAN already stored is passed along, so the quantity box resolves the code the same way
    // Enter did.
    if (!guarded([&] { r = resolveForQuantity(perdat(), ui->codarw->text(), mod().eanapp); }))
        return;
    if (r.eanapp)
        mod().eanapp = *r.eanapp;
    if (r.outcome != CodeResolution::Outcome::Found) {
        msgBox(articoloInesistenteText(), MsgIcon::Critical);
        return;
    }
    ui->descrw->setText(r.article.description);
    ui->umw->setText(r.article.unit);
    m_shownArticle = r.article.code;
    ui->colliw->setText(QStringLiteral("1"));
}

void Ord01::colliwEnter()
{
    // Enter in the quantity box saves and sends the focus back to the code for the next line.
    carica();
    ui->codarw->setFocus();
}

// --- units -------------------------------------------------------------------------------------------------

void Ord01::chooseUnit(const QString &unit)
{
    ui->umw->setText(unit);
    carica();
    ui->codarw->setFocus();
}

void Ord01::umwDoubleClick()
{
    // Toggles between CT and PZ; any other unit, such as PD, becomes CT.
    ui->umw->setText(ui->umw->text() == QLatin1String("CT") ? QStringLiteral("PZ") : QStringLiteral("CT"));
}

void Ord01::unitPicked(int index)
{
    // The activated signal can report index -1, which would give no item data.
    if (index >= 0)
        ui->umw->setText(ui->DBCombo2->itemData(index).toString());
}

void Ord01::clearUnitOptions()
{
    for (QRadioButton *option : {ui->Option1, ui->Option2, ui->Option3, ui->Option4, ui->Option5}) {
        // In an auto-exclusive group the checked button cannot be unchecked, so exclusivity is
        // turned off around setChecked(false).
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

// --- save ----------------------------------------------------------------------------------------------

void Ord01::carica()
{
    Ordatt &o = mod().ordatt;
    QuickLine line;
    line.year = o.annatt;
    line.number = o.numatt;
    // The box texts go in raw; saveQuickLine decides what is missing or zero.
    line.code = ui->codarw->text();
    line.quantity = ui->colliw->text();
    line.unit = ui->umw->text();
    line.note = ui->Notew->text();
    line.eanapp = mod().eanapp;
    line.shownArticle = m_shownArticle;
    line.handedLine = m_handedLine;
    line.today = Clock::today();

    QuickSave saved;
    if (!guarded([&] { saved = saveQuickLine(perdat(), line); }))
        return;
    // qtacol takes the parsed quantity even when the save is refused.
    o.qtacol = saved.quantity;
    switch (saved.outcome) {
    // Nothing to save: no message is shown.
    case QuickSave::Outcome::Nothing:
        return;
    case QuickSave::Outcome::UnitMissing:
        msgBox(unitaNonValidaText(), MsgIcon::Critical);
        return;
    case QuickSave::Outcome::QuantityZero:
        msgBox(colliZeroText(), MsgIcon::Critical);
        return;
    case QuickSave::Outcome::ArticleMissing:
        msgBox(articoloInesistenteText(), MsgIcon::Critical);
        // Only the quantity is cleared, so the code stays for another try.
        ui->colliw->clear();
        return;
    case QuickSave::Outcome::Saved:
        break;
    }

    // Ready for the next line: a handed-over line is changed once, later saves add lines.
    m_handedLine.reset();
    setCodeText(QString());
    m_shownArticle.reset();
    mod().eanapp = QString();
    ui->colliw->clear();
    ui->descrw->clear();
    ui->umw->clear();
    ui->Notew->clear();
    ui->DBCombo2->setEditText(QString());
    clearUnitOptions();

    o.numrig = qint16(saved.line);
    o.rigini = qint16((saved.line / kPageLines) * kPageLines);
    // find returns null when the editor is not open.
    if (auto *editor = platform::windows().find<Ord02>(QStringLiteral("ord02"))) {
        editor->caltot();
        editor->vedo();
    }
    o.numrig = qint16(saved.line + 1);
    // Removes the yellow marking from both boxes.
    chiaro();
}

// --- colours and events ------------------------------------------------------------------------------------

void Ord01::chiaro()
{
    ui->codarw->setStyleSheet(QString());
    ui->colliw->setStyleSheet(QString());
}

void Ord01::paintEditing(QLineEdit *box)
{
    box->setStyleSheet(QStringLiteral("background-color: yellow;"));
}

bool Ord01::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == ui->codarw && (type == QEvent::FocusIn || type == QEvent::MouseButtonPress)) {
        chiaro();
        paintEditing(ui->codarw);
    } else if (watched == ui->colliw && type == QEvent::FocusIn) {
        // Selected after the click that may have brought the focus has placed its cursor.
        QTimer::singleShot(0, ui->colliw, &QLineEdit::selectAll);
        chiaro();
        paintEditing(ui->colliw);
    } else if (watched == ui->colliw && type == QEvent::MouseButtonPress) {
        chiaro();
        paintEditing(ui->colliw);
        // A click in the quantity box resolves a code that Enter never resolved, so the
        // description and unit still appear.
        quantityBoxResolution();
    } else if (watched == ui->umw && type == QEvent::MouseButtonDblClick) {
        umwDoubleClick();
        // Returning true consumes the double-click, so the box does not also run its own selection
        // on it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Ord01::closeEvent(QCloseEvent *event)
{
    // No close box: only the dialog's own button and the windows that close it end it.
    if (event->spontaneous()) {
        // Closes from the window system arrive as spontaneous events and are ignored; close()
        // called from code is not spontaneous and passes through.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace brex::orders
