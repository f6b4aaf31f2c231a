#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QTimer;
class QWidget;

// What the two transmission windows share in their frame.
namespace brex::transmission {

// No maximise button and no close box (the window is left through "Esci" or Esc), centred on the screen,
// Esc pressing "Esci" while it is enabled.
void setUpTransmissionWindow(QWidget *window, QPushButton *esci);

// The one-second timer `Timer1`, switched off: nothing starts it, since the PDF is looked for right after the
// print. Its tick would count a second and write its status line.
QTimer *makeWaitTimer(QWidget *window, const std::function<void(const QString &)> &status);

} // namespace brex::transmission
