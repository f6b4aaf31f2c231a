#include "orders/orders_common.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/values/numbers.h"

namespace brex::orders {

double boxNumber(const QString &text)
{
    double value = 0;
    if (parseItalianNumber(text, &value))
        return value;
    return leadingNumber(text);
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

} // namespace brex::orders
