/*
 * Marks a button busy by swapping its caption for a fixed text and its Button colour for yellow,
 * and undoes both; isBusy recognises the mark only when the text and the colour both match.
 */
#include "core/busy_button.h"

#include <QAbstractButton>
#include <QColor>
#include <QPalette>

namespace brex::core {

namespace {

const QString kBusyCaption = QStringLiteral("Attendere");

} // namespace

void showBusy(QAbstractButton *button)
{
    if (!button)
        return;
    button->setText(kBusyCaption);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, Qt::yellow);
    button->setPalette(pal);
    button->setAutoFillBackground(true);
    button->repaint();
}

void restoreBusy(QAbstractButton *button, const QString &caption)
{
    if (!button)
        return;
    button->setText(caption);
    // A default palette drops every custom colour of the button, not just the yellow.
    button->setPalette(QPalette());
    button->repaint();
}

bool isBusy(const QAbstractButton *button)
{
    return button && button->text() == kBusyCaption
           && button->palette().color(QPalette::Button) == QColor(Qt::yellow);
}

} // namespace brex::core
