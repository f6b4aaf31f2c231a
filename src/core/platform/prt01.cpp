/*
 * Shows the little printing-progress window and reports failed prints. reportPrintOutcome shows
 * the printer's error text only when printing failed. printerPicture paints a 48x48 icon on a
 * transparent pixmap. prt01 builds its form, deletes itself when closed and fixes its size.
 * PrintProgress opens one on construction and closes it on destruction, tracking it through a
 * QPointer.
 */
#include "core/platform/prt01.h"

#include "core/platform/messages.h"
#include "core/platform/printer.h"
#include "ui_prt01.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

namespace brex::platform {

bool reportPrintOutcome(bool printed, const Printer &printer)
{
    if (!printed)
        msgBox(printer.error().text, MsgIcon::Critical);
    return printed;
}

QPixmap printerPicture()
{
    // The shapes below use coordinates inside this 48 x 48 area.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 4, 20, 16));    // paper going in
    p.setBrush(QColor(160, 160, 160));
    p.drawRoundedRect(QRectF(4, 18, 40, 18), 3, 3); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 30, 24, 14));   // printed sheet
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(15, 35), QPointF(33, 35));
    p.drawLine(QPointF(15, 39), QPointF(29, 39));
    return pixmap;
}

prt01::prt01(QWidget *parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::prt01>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed little window with no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::CustomizeWindowHint);
    // size() here is the size the form set up, so this must follow setupUi.
    setFixedSize(size());
    ui->Image1->setPixmap(printerPicture());
}

prt01::~prt01() = default;

PrintProgress::PrintProgress(QWidget *parent) : m_window(new prt01(parent))
{
    m_window->show();
    // Lets the window paint before the caller's printing keeps the event loop busy.
    QCoreApplication::processEvents();
}

PrintProgress::~PrintProgress()
{
    // Because of WA_DeleteOnClose, a window the user already closed is deleted and the QPointer is
    // null; close() on a live one deletes it too.
    if (m_window)
        m_window->close();
}

} // namespace brex::platform
