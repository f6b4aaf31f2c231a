/*
 * Edits the shop's settings in the window cli01. create builds the window and runs load, which
 * fills the price-list box and either shows the stored form or clears the boxes; readForm turns
 * the boxes back into a StoreForm that Command4 saves with saveStoreForm. The options wired in
 * connectOptions write their choice into mod().parneg, m_values or the hidden cediw box as soon as
 * the user ticks one. showForm ticks them through tick with signals blocked, so loading writes
 * nothing. Clicking a watched box or choosing a price list clears the previous highlight with
 * chiaro and paints the new box yellow.
 */
#include "shop/cli01.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "core/form_helpers.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "shop/store_record.h"
#include "ui_cli01.h"

namespace brex::shop {

using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// The box being edited is painted yellow.
void yellow(QWidget *w)
{
    core::paint(w, Qt::yellow);
}

// Back to the normal colour of a box (any colour of the design included).
void normal(QWidget *w)
{
    w->setPalette(QPalette());
}

// Ticks `which` of a group of options (nullptr: none of them, which an exclusive group does not allow by
// itself).
void tick(const QList<QRadioButton *> &group, QRadioButton *which)
{
    for (QRadioButton *b : group) {
        const QSignalBlocker block(b);
        // An exclusive button cannot be unticked directly, so exclusivity is lifted while the
        // state is set; the blocker keeps the toggled handlers, which write the settings, from
        // firing.
        b->setAutoExclusive(false);
        b->setChecked(b == which);
        b->setAutoExclusive(true);
    }
}

} // namespace

QWidget *cli01::create()
{
    return core::loadedWindow(new cli01, [](cli01 *w) { w->load(); });
}

cli01::cli01(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::cli01>())
{
    ui->setupUi(this);
    // Centred, and it cannot be maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::CustomizeWindowHint);

    // The terminal options come from the one table of terminal types, top to bottom; SORVEL's option exists
    // (a stored SORVEL ticks it) but is hidden, so it cannot be chosen.
    auto *terminals = qobject_cast<QVBoxLayout *>(ui->Frame2->layout());
    // m_terminals and m_terminalKeys are appended together, so index i of one matches index i of
    // the other; connectOptions, showForm and readForm all rely on this.
    for (const store::TerminalType &t : store::terminalTypes()) {
        // An entry whose option name is empty gets no option.
        if (!*t.option)
            continue;
        auto *option = new QRadioButton(QString::fromUtf8(t.caption), ui->Frame2);
        option->setObjectName(QLatin1String(t.option));
        option->setVisible(t.selectable);
        terminals->addWidget(option);
        m_terminals.append(option);
        m_terminalKeys.append(QLatin1String(t.key));
    }

    ui->cediw->setVisible(false); // holds "1" or "0" for the order-file kind
    // The customer-code box starts with a pale red base; chiaro's normal() later gives it the
    // default palette.
    QPalette red = ui->codclw->palette();
    red.setColor(QPalette::Base, QColor(0xff, 0xc0, 0xc0));
    ui->codclw->setPalette(red);

    ui->Command4->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    ui->Command6->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // core::limitLines is run with kStoreNameMax after each change of the description.
    connect(ui->desclw, &QPlainTextEdit::textChanged, this, [this] { core::limitLines(ui->desclw, kStoreNameMax); });

    // Clicking one of these boxes makes it the one being edited.
    for (QWidget *box : {static_cast<QWidget *>(ui->codfiw), static_cast<QWidget *>(ui->indirw),
                         static_cast<QWidget *>(ui->pivaw), static_cast<QWidget *>(ui->cittaw),
                         static_cast<QWidget *>(ui->capw), static_cast<QWidget *>(ui->provw),
                         static_cast<QWidget *>(ui->tel1w), static_cast<QWidget *>(ui->tel2w),
                         static_cast<QWidget *>(ui->faxw), static_cast<QWidget *>(ui->naziow),
                         static_cast<QWidget *>(ui->Riferw), static_cast<QWidget *>(ui->Distriw),
                         static_cast<QWidget *>(ui->codclw)})
        box->installEventFilter(this);

    connectOptions();
    connect(ui->Command4, &QPushButton::clicked, this, &cli01::Command4_Click);
    connect(ui->Command5, &QPushButton::clicked, this, &cli01::Command5_Click);
    connect(ui->Command6, &QPushButton::clicked, this, &cli01::Command6_Click);

    // The size is settled before centring so that frameGeometry is final; with no primary screen,
    // the window stays where it was placed.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

cli01::~cli01() = default;

void cli01::connectOptions()
{
    // The handlers capture this reference to mod().parneg, so each tick writes into that record at
    // once.
    Parneg &pn = mod().parneg;
    for (qsizetype i = 0; i < m_terminals.size(); ++i) {
        const QString key = m_terminalKeys.at(i);
        connect(m_terminals.at(i), &QRadioButton::toggled, this, [&pn, key](bool on) {
            // toggled also fires for the option being unticked; only the one turned on acts.
            if (on)
                pickTerminal(pn, key);
        });
    }
    auto onTick = [this](QRadioButton *option, std::function<void()> effect) {
        connect(option, &QRadioButton::toggled, this, [effect](bool on) {
            if (on)
                effect();
        });
    };
    onTick(ui->libe, [&pn] { pickRicerca(pn, store::arro::Libera); });
    onTick(ui->clis, [&pn] { pickRicerca(pn, store::arro::ComeListino); });
    onTick(ui->FtpI, [&pn] { pickFtp(pn, store::iper::Interattivo); });
    onTick(ui->FtpB, [&pn] { pickFtp(pn, store::iper::Batch); });
    onTick(ui->testox, [&pn] { pickScarico(pn, false); });
    onTick(ui->rarx, [&pn] { pickScarico(pn, true); });
    // The barcode kind goes into m_values.tipbar, not into parneg.
    onTick(ui->fean13, [this] { m_values.tipbar = QStringLiteral("13"); });
    onTick(ui->fean39, [this] { m_values.tipbar = QStringLiteral("39"); });
    onTick(ui->fean13B, [this] { m_values.tipbar = QStringLiteral("3B"); });
    // The order-file kind is carried by the hidden cediw text, which readForm reads back.
    onTick(ui->Option1, [this] { ui->cediw->setText(QStringLiteral("1")); });
    onTick(ui->Option2, [this] { ui->cediw->setText(QStringLiteral("0")); });

    // activated comes only from the user, so setting the index in load and showForm writes
    // nothing.
    connect(ui->DBCombo3, &QComboBox::activated, this, [this, &pn](int row) {
        if (row < 0)
            return;
        chiaro();
        yellow(ui->DBCombo3);
        // The price list is identified by the code stored as item data, not by its shown text.
        pickPriceList(pn, ui->DBCombo3->itemData(row).toString());
    });
}

void cli01::load()
{
    StoreForm form;
    // When loadStoreForm returns false, the boxes are cleared instead of filled.
    const bool found = loadStoreForm(core::perdat(), mod().parneg, form, m_values);
    ui->DBCombo3->clear();
    for (const PriceList &list : priceLists(core::perdat()))
        ui->DBCombo3->addItem(list.dsclistino, list.codlis);
    // No price list is selected until showForm looks up the stored code.
    ui->DBCombo3->setCurrentIndex(-1);
    if (found)
        showForm(form);
    else
        azzera();
}

void cli01::azzera()
{
    // Only these line boxes are emptied; the description and mail boxes keep their text.
    for (QLineEdit *box : {ui->codfiw, ui->pivaw, ui->indirw, ui->capw, ui->cittaw, ui->provw, ui->tel1w, ui->tel2w,
                           ui->faxw, ui->naziow, ui->Distriw, ui->codclw, ui->cediw, ui->Riferw})
        box->clear();
    ui->DBCombo3->setCurrentIndex(-1);
    tick({ui->Option1, ui->Option2}, nullptr);
}

void cli01::chiaro()
{
    for (QWidget *box : {static_cast<QWidget *>(ui->desclw), static_cast<QWidget *>(ui->indirw),
                         static_cast<QWidget *>(ui->codfiw), static_cast<QWidget *>(ui->pivaw),
                         static_cast<QWidget *>(ui->capw), static_cast<QWidget *>(ui->cittaw),
                         static_cast<QWidget *>(ui->provw), static_cast<QWidget *>(ui->naziow),
                         static_cast<QWidget *>(ui->tel1w), static_cast<QWidget *>(ui->tel2w),
                         static_cast<QWidget *>(ui->faxw), static_cast<QWidget *>(ui->Riferw),
                         static_cast<QWidget *>(ui->Distriw), static_cast<QWidget *>(ui->codclw),
                         static_cast<QWidget *>(ui->cediw), static_cast<QWidget *>(ui->passmw),
                         static_cast<QWidget *>(ui->postadw), static_cast<QWidget *>(ui->serverw),
                         static_cast<QWidget *>(ui->postamw)})
        normal(box);
}

void cli01::showForm(const StoreForm &f)
{
    // Everything is cleared and unhighlighted first, so nothing of an earlier display remains in
    // the boxes azzera covers.
    azzera();
    chiaro();
    ui->desclw->setPlainText(f.desclw);
    ui->codfiw->setText(f.codfiw);
    ui->pivaw->setText(f.pivaw);
    ui->indirw->setText(f.indirw);
    ui->capw->setText(f.capw);
    ui->cittaw->setText(f.cittaw);
    ui->provw->setText(f.provw);
    ui->Distriw->setText(f.Distriw);
    ui->naziow->setText(f.naziow);
    ui->faxw->setText(f.faxw);
    ui->cediw->setText(f.cediw);
    ui->codclw->setText(f.codclw);
    ui->Riferw->setText(f.Riferw);
    ui->postadw->setText(f.postadw);
    ui->tel1w->setText(f.tel1w);
    ui->tel2w->setText(f.tel2w);
    ui->postamw->setText(f.postamw);
    ui->serverw->setText(f.serverw);
    ui->passmw->setText(f.passmw);
    ui->smtpw->setText(f.smtpw);
    ui->quaw->setText(f.quaw);
    // findData gives -1 for a code no longer among the price lists, which leaves none selected.
    ui->DBCombo3->setCurrentIndex(f.listinoCode.isEmpty() ? -1 : ui->DBCombo3->findData(f.listinoCode));

    // A stored key of a hidden terminal still ticks its hidden option; an unknown key ticks none.
    const qsizetype terminal = f.terminal.isEmpty() ? -1 : m_terminalKeys.indexOf(f.terminal);
    tick(m_terminals, terminal >= 0 ? m_terminals.at(terminal) : nullptr);

    const QMap<QString, QRadioButton *> barcodes = {
        {QStringLiteral("13"), ui->fean13}, {QStringLiteral("39"), ui->fean39}, {QStringLiteral("3B"), ui->fean13B}};
    // QMap::value gives nullptr for an unknown code, so no barcode option is ticked.
    tick({ui->fean13, ui->fean39, ui->fean13B}, barcodes.value(f.barcode));
    const QList<QRadioButton *> invio = {ui->automa, ui->outlo, ui->manu};
    // invio 0, 1 and 2 tick automa, outlo and manu; any other value ticks none.
    tick(invio, f.invio >= 0 && f.invio < invio.size() ? invio.at(f.invio) : nullptr);
    tick({ui->Option1, ui->Option2},
         f.cediw == QStringLiteral("1") ? ui->Option1 : (f.cediw == QStringLiteral("0") ? ui->Option2 : nullptr));
    tick({ui->FtpI, ui->FtpB}, f.ftp == 0 ? ui->FtpI : (f.ftp == 1 ? ui->FtpB : nullptr));
    tick({ui->libe, ui->clis}, f.ricerca == 1 ? ui->libe : (f.ricerca == 2 ? ui->clis : nullptr));
    // rar is a plain flag, so one of the two is always ticked.
    tick({ui->testox, ui->rarx}, f.rar ? ui->rarx : ui->testox);
    ui->stant->setChecked(f.stant);
    ui->vara->setChecked(f.vara);
    ui->nuovoT->setChecked(f.nuovoT);
}

StoreForm cli01::readForm() const
{
    StoreForm f;
    f.desclw = ui->desclw->toPlainText();
    f.codfiw = ui->codfiw->text();
    f.pivaw = ui->pivaw->text();
    f.indirw = ui->indirw->text();
    f.capw = ui->capw->text();
    f.cittaw = ui->cittaw->text();
    f.provw = ui->provw->text();
    f.Distriw = ui->Distriw->text();
    f.naziow = ui->naziow->text();
    f.faxw = ui->faxw->text();
    f.cediw = ui->cediw->text();
    f.codclw = ui->codclw->text();
    f.Riferw = ui->Riferw->text();
    f.postadw = ui->postadw->text();
    f.tel1w = ui->tel1w->text();
    f.tel2w = ui->tel2w->text();
    f.postamw = ui->postamw->text();
    f.serverw = ui->serverw->text();
    f.passmw = ui->passmw->text();
    f.smtpw = ui->smtpw->text();
    f.quaw = ui->quaw->text();
    f.listinoCode = ui->DBCombo3->currentData().toString();
    f.listinoText = ui->DBCombo3->currentText();
    // With no terminal checked, f.terminal stays empty.
    for (qsizetype i = 0; i < m_terminals.size(); ++i)
        if (m_terminals.at(i)->isChecked())
            f.terminal = m_terminalKeys.at(i);
    if (ui->fean13->isChecked())
        f.barcode = QStringLiteral("13");
    else if (ui->fean39->isChecked())
        f.barcode = QStringLiteral("39");
    else if (ui->fean13B->isChecked())
        f.barcode = QStringLiteral("3B");
    // The encodings mirror showForm, with -1 when no option of a group is ticked.
    f.invio = ui->automa->isChecked() ? 0 : ui->outlo->isChecked() ? 1 : ui->manu->isChecked() ? 2 : -1;
    f.ftp = ui->FtpI->isChecked() ? 0 : ui->FtpB->isChecked() ? 1 : -1;
    f.ricerca = ui->libe->isChecked() ? 1 : ui->clis->isChecked() ? 2 : -1;
    f.rar = ui->rarx->isChecked();
    f.stant = ui->stant->isChecked();
    f.vara = ui->vara->isChecked();
    f.nuovoT = ui->nuovoT->isChecked();
    return f;
}

bool cli01::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only the watched boxes send events here; returning the base result lets the press still
        // reach the box.
        if (auto *box = qobject_cast<QWidget *>(watched)) {
            chiaro();
            yellow(box);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void cli01::Command4_Click()
{
    const StoreForm form = readForm();
    StoreSaveResult result;
    // When core::databaseStep returns false, nothing further is done here.
    if (!core::databaseStep([&] { result = saveStoreForm(core::perdat(), mod().parneg, form, m_values); }))
        return;
    if (!result.written) {
        msgBox(result.message, MsgIcon::Critical);
        // result.box names the offending widget by object name; focus goes to it unless it is the
        // description box.
        if (auto *box = findChild<QWidget *>(result.box); box && result.box != QLatin1String("desclw"))
            box->setFocus();
        return;
    }
    // The main window loads again, so every part of the program reads the new settings. It is closed and
    // opened while this window is still on screen, so the program never finds itself without windows.
    windows().close(QStringLiteral("Main"));
    windows().open(QStringLiteral("Main"));
    close();
}

void cli01::Command5_Click()
{
    // A codcli of 0 counts as no customer, and sed02 is not opened.
    if (mod().parneg.codcli != 0)
        windows().open(QStringLiteral("sed02"));
    else
        msgBox(QString::fromUtf8(kNoCustomerText), MsgIcon::Critical);
}

void cli01::Command6_Click()
{
    close();
}

} // namespace brex::shop
