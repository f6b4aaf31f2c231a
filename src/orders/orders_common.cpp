#include "orders/orders_common.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTableWidget>

#include "core/db/datasource.h"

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

void fillGrid(QTableWidget *grid, const db::DataSource &source, const CellText &text)
{
    const QStringList names = source.columnNames();
    grid->clearContents();
    grid->setColumnCount(int(names.size()));
    grid->setHorizontalHeaderLabels(names);
    grid->setRowCount(source.rowCount());
    for (int r = 0; r < source.rowCount(); ++r) {
        grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
        for (int c = 0; c < names.size(); ++c) {
            const db::Value v = source.value(r, c);
            grid->setItem(r, c, new QTableWidgetItem(text ? text(c, v) : db::displayText(v)));
        }
    }
}

QString gridCell(const QTableWidget *grid, int gridRow, int gridColumn)
{
    const QTableWidgetItem *item = grid->item(gridRow - 1, gridColumn - 1);
    return item ? item->text() : QString();
}

} // namespace brex::orders
