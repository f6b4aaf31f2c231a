/*
 * Gives each stock-taking window name a factory that builds the window, so the registry can open
 * it by name. One grid editor class serves ord08b and ord08a with different grid kinds, and one
 * import window class serves the four transfer names with different kinds.
 */
#include "inventory/inventory_registration.h"

#include "core/platform/window_registry.h"
#include "inventory/Ord07.h"
#include "inventory/Ord09.h"
#include "inventory/Trxinvent.h"
#include "inventory/ord08b.h"
#include "inventory/prt01a.h"

namespace brex::inventory {

void registerWindows()
{
    // Each name gets a lambda rather than an instance, so a window is built only when its factory
    // is called, and each call makes a new one.
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("Ord07"), []() -> QWidget * { return new Ord07; });
    registry.registerWindow(QStringLiteral("Ord09"), []() -> QWidget * { return new Ord09; });
    registry.registerWindow(QStringLiteral("ord08b"), []() -> QWidget * { return new InventoryGridWindow(GridKind::Store); });
    registry.registerWindow(QStringLiteral("prt01a"), []() -> QWidget * { return new Prt01a; });
    using Kind = CountImportWindow::Kind;
    registry.registerWindow(QStringLiteral("Trxinvent"), []() -> QWidget * { return new CountImportWindow(Kind::Telxon); });
    registry.registerWindow(QStringLiteral("Trxinvmet"), []() -> QWidget * { return new CountImportWindow(Kind::Meteor); });
    registry.registerWindow(QStringLiteral("Trxinvme2"), []() -> QWidget * { return new CountImportWindow(Kind::Eacq); });
    registry.registerWindow(QStringLiteral("acqinvsmo"), []() -> QWidget * { return new CountImportWindow(Kind::Store); });
    registry.registerWindow(QStringLiteral("ord08a"), []() -> QWidget * { return new InventoryGridWindow(GridKind::Own); });
}

} // namespace brex::inventory
