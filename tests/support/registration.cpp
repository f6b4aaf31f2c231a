#include "support/registration.h"

#include "core/core_registration.h"
#include "core/db/schema.h"
#include "orders/orders_registration.h"

namespace brex::test {
void registerAllLibraries()
{
    // Each library that registers windows or resources adds its call here.
    brex::db::registerResources();
    brex::core::registerWindows();
    brex::orders::registerWindows();
}
}
