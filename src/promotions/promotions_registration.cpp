/*
 * Maps the window names art16t and art19 to their create functions in the shared window registry,
 * so each can be opened by name.
 */
#include "promotions/promotions_registration.h"

#include "core/platform/window_registry.h"
#include "promotions/art16t.h"
#include "promotions/art19.h"

namespace brex::promotions {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("art16t"), &art16t::create);
    registry.registerWindow(QStringLiteral("art19"), &art19::create);
}

} // namespace brex::promotions
