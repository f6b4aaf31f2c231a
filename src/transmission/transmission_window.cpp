/*
 * Gives the transmission windows their shared frame and their wait timer. setUpTransmissionWindow
 * sets deletion on close, the frame flags, centring and Esc. makeWaitTimer builds a timer that,
 * while running, counts seconds in numtic2.
 */
#include "transmission/transmission_window.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include "core/state/modulo1.h"

namespace brex::transmission {

void setUpTransmissionWindow(QWidget *window, QPushButton *esci)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    // The window is centred once, using its current size; with no primary screen it stays where it
    // is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Esc follows the button's enabled state, so a busy window that disabled "Esci" ignores Esc as
    // well.
    QObject::connect(esc, &QShortcut::activated, esci, [esci] {
        if (esci->isEnabled())
            esci->click();
    });
}

QTimer *makeWaitTimer(QWidget *window, const std::function<void(const QString &)> &status)
{
    auto *timer = new QTimer(window);
    timer->setObjectName(QStringLiteral("Timer1"));
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, window, [status] {
        ++mod().trasm.numtic2;
        status(QStringLiteral("Sto aspettando che il PDF venga creato ..."));
    });
    return timer;
}

} // namespace brex::transmission
