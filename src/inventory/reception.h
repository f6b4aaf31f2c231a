#pragma once

#include <QString>

// Starting the terminal's stock-taking transfer and choosing the month to edit.
namespace brex::inventory {

// The transfer program for the store's transfer kind `rifter` (6 characters) and sub-kind `rifacq`
// (4 characters), compared exactly and with case: METEOR/EACQ starts `exersf`, METEOR with any other
// sub-kind `batago`, any other kind `batcom`.
QString transferProgram(const QString &rifter, const QString &rifacq, const QString &exersf, const QString &batago,
                        const QString &batcom);

// Starts the store's transfer program maximised, without waiting. Empty when started, otherwise the
// launcher's text.
QString startInventoryTransfer();

// The month selection's check: a year from 2000 to 2049 and a month from 1 to 12, the boxes read as numbers
// (an empty box or a text reads 0). Accepted: the year and month are handed over in annsel and messel.
bool chooseInventoryMonth(const QString &annoText, const QString &meseText);

} // namespace brex::inventory
