#pragma once

#include <QString>

class QAbstractButton;

namespace brex::core {

// The busy-button protocol: a button that opens a slow window shows "Attendere" on yellow until the opened
// window gives it back its caption and normal colour. Both repaint at once (the work that follows blocks the
// event loop). A null button is left alone.
void showBusy(QAbstractButton *button);
void restoreBusy(QAbstractButton *button, const QString &caption);
bool isBusy(const QAbstractButton *button);

} // namespace brex::core
