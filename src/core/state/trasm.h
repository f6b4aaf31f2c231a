#pragma once

#include <QString>
#include <QtGlobal>

#include "core/values/fixedtext.h"

namespace brex {

// Process-wide record `trasm`: values of the transmission windows (owned by the transmission code).
// Filled in by its owner. Every member needs a default member initializer giving its start state
// (0, empty text, a FixedText is NUL-filled by itself): Modulo1::reset() rebuilds the record from them.
struct Trasm {
    QString srvsmt;     // SMTP server (store record `server`)
    QString posdes;     // first recipient (`postad`)
    QString posmit;     // sender, also the SMTP user name (`postam`)
    QString pasmai;     // mail password (`passm`); never written to a file, a command line or a log
    qint16 modinv = 0;  // the transmission window's own reading of `cash`: 1 before the store record is read
    qint16 numtic2 = 0; // seconds counted by the transmission windows' timer (never started)
};

} // namespace brex
