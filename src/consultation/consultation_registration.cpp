#include "consultation/consultation_registration.h"

#include "consultation/aggean.h"
#include "consultation/art03.h"
#include "core/platform/window_registry.h"

namespace brex::consultation {

void registerWindows()
{
    platform::windows().registerWindow(QStringLiteral("art03"), &art03::create);
    platform::windows().registerWindow(QStringLiteral("aggean"), &aggean::create);
}

} // namespace brex::consultation
