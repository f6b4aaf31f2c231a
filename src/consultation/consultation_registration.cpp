/*
 * Registers the four consultation windows with the platform window registry, pairing each name
 * with the static create function that builds that window, so the registry can open each one by
 * its name.
 */
#include "consultation/consultation_registration.h"

#include "consultation/aggean.h"
#include "consultation/art03.h"
#include "consultation/art06b.h"
#include "consultation/art09.h"
#include "core/platform/window_registry.h"

namespace brex::consultation {

void registerWindows()
{
    platform::windows().registerWindow(QStringLiteral("art03"), &art03::create);
    platform::windows().registerWindow(QStringLiteral("aggean"), &aggean::create);
    platform::windows().registerWindow(QStringLiteral("art06b"), &art06b::create);
    platform::windows().registerWindow(QStringLiteral("art09"), &art09::create);
}

} // namespace brex::consultation
