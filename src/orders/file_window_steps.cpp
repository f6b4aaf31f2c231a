/*
 * Shared checks and messages for the windows that import a file from the install folder. Each
 * function tells the user about a problem itself and returns false, so callers only need to stop.
 */
#include "orders/file_window_steps.h"

#include <QLineEdit>

#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/values/numbers.h"

namespace brex::orders {

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::msgBox;

QString noFileChosenText()
{
    return QStringLiteral("ATTENZIONE !!!! Non è stato selezionato un file da elaborare ...");
}

bool lastRowAndFileGiven(const QLineEdit *finew, const QLineEdit *numfatw)
{
    // The last row must begin with a nonzero number; "0" and "abc" both fail, before the file is
    // checked.
    if (leadingNumber(finew->text()) == 0) {
        msgBox(QStringLiteral("ATTENZIONE !!!! Inserire il numero della riga finale da elaborare ..."), MsgIcon::Critical);
        return false;
    }
    if (numfatw->text().isEmpty()) {
        msgBox(noFileChosenText(), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool deletionConfirmed(const QLineEdit *numfatw)
{
    // The question comes before the file check, so the user is asked even when no file is chosen.
    if (!platform::askYesNo(QStringLiteral("Attenzione  !!  Sei sicuro di voler Eliminare il file selezionato ?"),
                            MsgIcon::Information, QStringLiteral("Elimina file"), MsgAnswer::No))
        return false;
    // The program keeps no file open between clicks, so there is nothing to close before the deletion.
    if (numfatw->text().isEmpty()) {
        msgBox(QStringLiteral("Attenzione !!! Devi prima selezionare il file ..."), MsgIcon::None, {}, MsgButtons::YesNo);
        return false;
    }
    return true;
}

bool removeChosenFile(const QString &windowsPath)
{
    // On failure the message names the exact Windows path it was given.
    if (platform::removeFile(windowsPath))
        return true;
    msgBox(QStringLiteral("Attenzione !!! Il file ") + windowsPath + QStringLiteral(" non può essere eliminato ..."),
           MsgIcon::Critical);
    return false;
}

} // namespace brex::orders
