/*
 * Registers the four terminal-link windows, Ord06 to Ord06c, in the process-wide window registry.
 * Each name is paired with a lambda that builds a new instance of that window every time it is
 * called.
 */
#include "terminals/link/link_registration.h"

#include "core/platform/window_registry.h"
#include "terminals/link/Ord06.h"
#include "terminals/link/Ord06a.h"
#include "terminals/link/Ord06b.h"
#include "terminals/link/Ord06c.h"

namespace brex::link {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("Ord06"), []() -> QWidget * { return new Ord06; });
    registry.registerWindow(QStringLiteral("Ord06a"), []() -> QWidget * { return new Ord06a; });
    registry.registerWindow(QStringLiteral("Ord06b"), []() -> QWidget * { return new Ord06b; });
    // Nothing in the program opens it.
    registry.registerWindow(QStringLiteral("Ord06c"), []() -> QWidget * { return new Ord06c; });
}

} // namespace brex::link
