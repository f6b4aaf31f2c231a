/*
 * Shows the article card for the code in artsel.codsel. load reads it through readArticleCard,
 * copies each text of ArticleCardTexts into the line edit of the same name, then clears codsel and
 * resets dessel to 35 blanks, so an opener must set codsel again before the next open. otherEans
 * puts the shown code into artean and opens the aggean list, which closeEvent closes together with
 * the card. Escape clicks Cmdann to close, and a double-click on the EAN box makes it editable
 * through the event filter.
 */
#include "consultation/art03.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "consultation/article_card.h"
#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "core/platform/printer_current.h"
#include "core/platform/prt01.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "orders/orders_common.h"
#include "ui_art03.h"

namespace brex::consultation {

using platform::windows;

art03::art03(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::art03>())
{
    ui->setupUi(this);
    // A customised frame with only the title and close hints leaves out the minimise and maximise
    // buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The options and the tick only show the article: clicks must not change them.
    for (QWidget *w : {static_cast<QWidget *>(ui->mag), static_cast<QWidget *>(ui->del)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui->Command1, &QPushButton::clicked, this, &art03::otherEans);
    connect(ui->Cmdann, &QPushButton::clicked, this, &QWidget::close);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, ui->Cmdann, &QPushButton::click);
    // The card watches its own EAN box so that eventFilter sees double-clicks on it.
    ui->eanw1->installEventFilter(this);
}

art03::~art03() = default;

QWidget *art03::create()
{
    auto *card = new art03;
    // A card that could not be read is deleted before it is ever shown; the caller gets nullptr.
    if (!card->load()) {
        delete card;
        return nullptr;
    }
    // The size is fitted to the filled-in texts first, so that centring uses the final size.
    card->adjustSize();
    orders::centreOnScreen(card);
    return card;
}

bool art03::load()
{
    Artsel &sel = mod().artsel;
    ArticleCardTexts t;
    try {
        t = readArticleCard(mod().perfil.perdat, sel.codsel);
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), platform::MsgIcon::Critical);
        return false;
    }
    if (!t.found) {
        // The answer changes nothing: the card never creates an article.
        platform::msgBox(QStringLiteral("Attenzione Articolo non esiste. Procedi con la creazione"),
                         platform::MsgIcon::None, {}, platform::MsgButtons::YesNo, platform::MsgAnswer::Yes);
    }
    // Each pair ties a box to its text; every box is set on its own, so the order of the pairs
    // does not matter.
    const std::pair<QLineEdit *, const QString *> boxes[] = {
        {ui->codarw, &t.codarw},   {ui->desarw, &t.desarw},   {ui->desfow, &t.desfow},
        {ui->desgrw, &t.desgrw},   {ui->codgruw, &t.codgruw}, {ui->dessotw, &t.dessotw},
        {ui->codsotw, &t.codsotw}, {ui->przpubw, &t.przpubw}, {ui->imbarw, &t.imbarw},
        {ui->umarw, &t.umarw},     {ui->przarw, &t.przarw},   {ui->ivaarw, &t.ivaarw},
        {ui->Margw, &t.Margw},     {ui->Przivw, &t.Przivw},   {ui->eanw1, &t.eanw1},
        {ui->Stato, &t.Stato},     {ui->przoffw, &t.przoffw}, {ui->data1w, &t.data1w},
        {ui->data2w, &t.data2w},   {ui->variaw, &t.variaw},   {ui->dataggw, &t.dataggw},
        {ui->oraw, &t.oraw},
    };
    for (const auto &[box, text] : boxes)
        box->setText(*text);
    ui->flag1w->setChecked(t.inOfferta);
    ui->mag->setChecked(t.magazzino);
    ui->del->setChecked(t.delivery);

    sel.codsel = 0;
    sel.dessel = QString(35, QLatin1Char(' '));
    return true;
}

void art03::otherEans()
{
    Artsel &sel = mod().artsel;
    sel.artean = 0;
    // After an unknown article the code box is empty, and the list then shows nothing.
    sel.artean = toInt32(leadingNumber(ui->codarw->text()));
    // aggean reads artean while it loads, so the code must be stored before this open.
    windows().open(QStringLiteral("aggean"));
}

void art03::openArticleSearch()
{
    mod().artsel.dessel = QString(35, QLatin1Char(' '));
    mod().artsel.codsel = 0;
    windows().open(QStringLiteral("art01"));
}

bool art03::printDescriptionAndPrice()
{
    platform::Printer &printer = platform::currentPrinter();
    printer.setFontName(QStringLiteral("Arial"));
    printer.setFontSize(14);
    printer.setFontBold(true);
    printer.printLine(QStringLiteral("descrizione"));
    printer.printLine(ui->desarw->text());
    printer.printLine(QStringLiteral("Prezzo"));
    printer.printLine(ui->przarw->text());
    return platform::reportPrintOutcome(printer.endDoc(), printer);
}

bool art03::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click lets the EAN be selected and typed over; nothing stores what is typed.
    if (watched == ui->eanw1 && event->type() == QEvent::MouseButtonDblClick)
        ui->eanw1->setReadOnly(false);
    // The event is passed on, so the double-click still reaches the box after it becomes editable.
    return QWidget::eventFilter(watched, event);
}

void art03::closeEvent(QCloseEvent *event)
{
    // The EAN list belongs to the card: it never outlives it.
    windows().close(QStringLiteral("aggean"));
    QWidget::closeEvent(event);
}

} // namespace brex::consultation
