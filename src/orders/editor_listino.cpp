/*
 * Both helpers look up the open order editor under its registered name "ord02"; when it is not
 * open, or has no "Command1" button, they do nothing.
 */
#include "orders/editor_listino.h"

#include <QPushButton>

#include "core/busy_button.h"
#include "core/platform/window_registry.h"

namespace brex::orders {

void restoreEditorListinoButton()
{
    if (QWidget *editor = platform::windows().find(QStringLiteral("ord02")))
        if (auto *button = editor->findChild<QPushButton *>(QStringLiteral("Command1")))
            core::restoreBusy(button, QStringLiteral("Listino"));
}

void enableEditor()
{
    if (QWidget *editor = platform::windows().find(QStringLiteral("ord02")))
        editor->setEnabled(true);
}

} // namespace brex::orders
