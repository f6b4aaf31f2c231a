#pragma once

#include <QString>

class QLineEdit;

// The steps the windows that import a file of the install folder share (the distribution-file windows and the
// Excel order sheet): the checks before "Importa" and the question and removal of "Elimina file", with their
// messages.
namespace brex::orders {

// "Importa": a last row (`finew`) other than 0, then a chosen file (`numfatw`). False when one is missing (said).
bool lastRowAndFileGiven(const QLineEdit *finew, const QLineEdit *numfatw);

// Said when "Importa" finds no file chosen.
QString noFileChosenText();

// "Elimina file": the question (No preselected), then a chosen file. True when the deletion may go on.
bool deletionConfirmed(const QLineEdit *numfatw);

// Deletes the chosen file. False when it cannot be deleted (said, naming it).
bool removeChosenFile(const QString &windowsPath);

} // namespace brex::orders
