#include "support/registration.h"

#include "shop/shop_registration.h"
#include "core/db/schema.h"
#include "orders/orders_registration.h"
#include "inventory/inventory_registration.h"
#include "terminals/readers/readers_registration.h"
#include "terminals/link/link_registration.h"
#include "variations/variations_registration.h"
#include "pricelist/pricelist_registration.h"
#include "transmission/transmission_registration.h"
#include "promotions/promotions_registration.h"
#include "consultation/consultation_registration.h"
#include "distribution/distribution_registration.h"

namespace brex::test {
// Registers every library's windows and database resources in one call, so tests find the same
// registry the programs build. templateDatabase() registers the database resources on its own as
// well, so tests that only need databases do not depend on this function.
void registerAllLibraries()
{
    // Each library that registers windows or resources adds its call here.
    brex::db::registerResources();
    brex::shop::registerWindows();
    brex::orders::registerWindows();
    brex::inventory::registerWindows();
    brex::readers::registerWindows();
    brex::link::registerWindows();
    brex::variations::registerWindows();
    brex::pricelist::registerWindows();
    brex::transmission::registerWindows();
    brex::promotions::registerWindows();
    brex::consultation::registerWindows();
    brex::distribution::registerWindows();
}
}
