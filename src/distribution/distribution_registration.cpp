/*
 * Adds the three distribution windows to the window registry under their names, each tied to the
 * factory that builds and loads it.
 */
#include "distribution/distribution_registration.h"

#include "core/platform/window_registry.h"
#include "distribution/lis06.h"

namespace brex::distribution {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("lis06a"), &Lis06File::createA);
    registry.registerWindow(QStringLiteral("lis06b"), &Lis06File::createB);
    registry.registerWindow(QStringLiteral("lis06c"), &Lis06c::create);
}

} // namespace brex::distribution
