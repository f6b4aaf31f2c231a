/*
 * Registers each order window's name with its create function in the process-wide window registry.
 */
#include "orders/orders_registration.h"

#include "core/platform/window_registry.h"
#include "orders/Ord01.h"
#include "orders/Ord03.h"
#include "orders/arc04.h"
#include "orders/art07.h"
#include "orders/lis06d.h"
#include "orders/ord02.h"
#include "orders/ord04.h"

namespace brex::orders {

void registerWindows()
{
    auto &registry = platform::windows();
    // Seven windows are registered, and each name keeps the exact case written here, so ord02 and
    // ord04 are lower-case while Ord03 and Ord01 are capitalised.
    registry.registerWindow(QStringLiteral("ord02"), &Ord02::create);
    registry.registerWindow(QStringLiteral("Ord03"), &Ord03::create);
    registry.registerWindow(QStringLiteral("Ord01"), &Ord01::create);
    registry.registerWindow(QStringLiteral("art07"), &art07::create);
    registry.registerWindow(QStringLiteral("ord04"), &Ord04::create);
    registry.registerWindow(QStringLiteral("arc04"), &Arc04::create);
    registry.registerWindow(QStringLiteral("lis06d"), &Lis06d::create);
}

} // namespace brex::orders
