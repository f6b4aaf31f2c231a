/*
 * Adds three windows to the shared window registry, each under its key with its class's create
 * function as the factory that builds it.
 */
#include "variations/variations_registration.h"

#include "core/platform/window_registry.h"
#include "variations/art08.h"
#include "variations/prt02.h"
#include "variations/prt05.h"

namespace brex::variations {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("art08"), &Art08::create);
    registry.registerWindow(QStringLiteral("prt02"), &Prt02::create);
    registry.registerWindow(QStringLiteral("Prt05"), &Prt05::create);
}

} // namespace brex::variations
