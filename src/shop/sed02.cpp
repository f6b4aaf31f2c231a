/*
 * Window listing the delivery sites of the store held in the shared state `mod().parneg`: create()
 * builds it and runs load(), which shows the store's code and name and fills the grid through
 * requery(). A single click makes the clicked row's code the shared current site through
 * chooseSite, so the buttons and the editor `sed01` act on the row clicked last. Insert resets the
 * current site to 0 before opening the editor, while view needs a site chosen earlier. The editor
 * is reached only by name through the window registry, closed and reopened so it loads the current
 * site afresh.
 */
#include "shop/sed02.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

#include "core/db/datasource.h"
#include "core/form_helpers.h"
#include "core/record_grid.h"
#include "core/platform/messages.h"
#include "core/platform/window_registry.h"
#include "shop/sites.h"
#include "core/state/modulo1.h"
#include "shop/store_settings.h"
#include "ui_sed02.h"

namespace brex::shop {

using platform::MsgIcon;
using platform::msgBox;
using platform::windows;

namespace {

// Width of the row selector in pixels (the design's twips / 15).
constexpr int kSelectorWidth = 200 / 15;

} // namespace

QWidget *sed02::create()
{
    // loadedWindow takes the new window and its loading step; the header gives nullptr as the
    // result when that load cannot read the database.
    return core::loadedWindow(new sed02, [](sed02 *w) { w->load(); });
}

sed02::sed02(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::sed02>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    ui->Command4->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    ui->flex1->verticalHeader()->setFixedWidth(kSelectorWidth);
    // Rows are 18 pixels high.
    ui->flex1->verticalHeader()->setDefaultSectionSize(18);

    connect(ui->Command1, &QPushButton::clicked, this, &sed02::Command1_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &sed02::Command2_Click);
    connect(ui->Command3, &QPushButton::clicked, this, &sed02::Command3_Click);
    connect(ui->Command4, &QPushButton::clicked, this, &sed02::Command4_Click);
    // The column is dropped: the site code is always read from column 0 of the clicked row,
    // whichever cell was hit.
    connect(ui->flex1, &core::RecordGrid::cellClicked, this, [this](int row, int) { flex1_Click(row); });
    connect(ui->flex1, &core::RecordGrid::cellDoubleClicked, this, [this](int row, int) { flex1_DblClick(row); });
}

sed02::~sed02() = default;

void sed02::load()
{
    const Parneg &pn = mod().parneg;
    ui->Label2->setText(QString::number(pn.codcli));
    ui->Label3->setText(pn.dsccli.isUnset() ? QString() : pn.dsccli.trimmedRight());
    requery();
}

void sed02::requery()
{
    // The rows are read again from the database for the store code current now; vedo then sets the
    // widths on the refilled grid.
    ui->flex1->records()->show(openSiteList(core::perdat(), mod().parneg.codcli));
    vedo();
}

void sed02::vedo()
{
    // Codice, Descrizione, Indirizzo, Città, codcliente.
    ui->flex1->setColumnWidthsTwips({800, 3200, 3500, 2000, 3000});
}

void sed02::flex1_Click(int row)
{
    // Clicks on no row (-1) or past the filled rows are ignored before column 0 is read.
    if (row < 0 || row >= ui->flex1->rowCount())
        return;
    const qint16 sedatt = qint16(ui->flex1->records()->text(row, 0).toInt());
    // The lookup runs inside databaseStep because chooseSite throws db::DbError; a cell that is
    // not a number reads as 0 through toInt.
    core::databaseStep([sedatt] { chooseSite(core::perdat(), mod().parneg, sedatt); });
}

void sed02::flex1_DblClick(int row)
{
    if (row < 0 || row >= ui->flex1->rowCount())
        return;
    // The row is made current first, so the editor opened next loads this site; unlike the
    // buttons, a double click leaves the list open.
    flex1_Click(row);
    openEditor();
}

void sed02::openEditor()
{
    // An editor left open from a double click holds another site: it goes, and the editor loads afresh.
    windows().close(QStringLiteral("sed01"));
    windows().open(QStringLiteral("sed01"));
}

void sed02::Command1_Click()
{
    // The editor numbers a new site when it finds no current one.
    mod().parneg.sedatt = 0;
    openEditor();
    close();
}

void sed02::Command2_Click()
{
    // sedatt is 0 after Command1 and whenever no site has been chosen, so 0 means there is nothing
    // to view.
    if (mod().parneg.sedatt == 0) {
        msgBox(QString::fromUtf8(kChooseSiteFirstText), MsgIcon::Critical);
        return;
    }
    openEditor();
    close();
}

void sed02::Command3_Click()
{
    if (!platform::askYesNo(QString::fromUtf8(kDeleteSiteQuestion), MsgIcon::None, {}, platform::MsgAnswer::Yes))
        return;
    const Parneg &pn = mod().parneg;
    // The current site keeps its code either way.
    if (!deleteSite(core::perdat(), pn.codcli, pn.sedatt)) {
        msgBox(QString::fromUtf8(kSiteNotDeletedText), MsgIcon::Critical);
        return;
    }
    // The list is read again only after a deletion that succeeded, inside databaseStep because the
    // query can throw.
    core::databaseStep([this] { requery(); });
}

void sed02::Command4_Click()
{
    close();
}

void sed02::keyPressEvent(QKeyEvent *event)
{
    // Esc is the list's cancel key, and "Elimina" its cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui->Command3->click();
        return;
    }
    // Other keys, and Esc with any modifier, get the default handling.
    QWidget::keyPressEvent(event);
}

} // namespace brex::shop
