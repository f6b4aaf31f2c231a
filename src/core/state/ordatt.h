#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "core/values/currency.h"
#include "core/values/fixedtext.h"

namespace brex {

// Process-wide record `ordatt`: the order in work and its hand-offs between the order windows. Windows pass
// no arguments: whoever opens the order editor sets annatt, numatt and datatt first.
// Every member starts at 0, empty or NUL-filled; Modulo1::reset() rebuilds the record from these initializers.
struct Ordatt {
    qint32 annatt = 0;      // year of the current order
    qint32 numatt = 0;      // number of the current order; 0 = none chosen (also the current promotion number)
    QDate datatt;           // date of the current order, shown in the editor's date box (null = not set)
    qint16 numrig = 0;      // bns of the line being written; in the editor, of the line last clicked or typed into
    qint16 rigini = 0;      // first bns shown in the editor's grid (page start)
    FixedText<1> staatt;    // fl3ts of the order opened in the editor ("I", "T"; blank when new or null)
    FixedText<1> tipatt;    // fl1ts of the order opened in the editor (blank when none)
    qint16 annsel = 0;      // year of the row chosen in the order list (the inventory year too)
    qint32 numsel = 0;      // number of the row chosen in the order list (the download counter too)
    FixedText<10> datsel;   // date text of the row chosen in the order list
    qint16 messel = 0;      // month of the inventory to open
    qint16 anntra = 0;      // year of the order handed to transmission
    qint32 numtra = 0;      // number of the order handed to transmission
    FixedText<10> dattra;   // date text of the order handed to transmission
    Currency totatt;        // total of the order handed to transmission
    qint32 qtacol = 0;      // quantity typed in the quick-entry dialog
    qint16 modges = 0;      // order list's opening mode: non-zero opens the transmission window instead of the editor
};

} // namespace brex
