// The ordering program: its start-up is the load step of the main window `Main`.
#include <QApplication>

#include "core/app_setup.h"
#include "shop/shop_registration.h"
#include "core/db/schema.h"
#include "core/platform/window_registry.h"
#include "shop/startup.h"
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

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Numbers and dates are formatted by the program itself in Italian; the locale covers Qt's own texts.
    brex::core::prepareItalianApplication();

    // Every library registers its windows here, explicitly (static libraries drop self-registration).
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
    // Later libraries add their registration calls here.

    if (!brex::platform::windows().open(QStringLiteral("Main")))
        return brex::shop::kStartupFailureExitCode;
    // The program ends when its last window closes: closing the main window leaves any other window open.
    return app.exec();
}
