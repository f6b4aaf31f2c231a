#include "shop/shop_registration.h"

#include <QtGlobal>

#include "shop/Ord01A.h"
#include "shop/agg_software.h"
#include "shop/ali01.h"
#include "shop/art01.h"
#include "shop/back01.h"
#include "shop/back02.h"
#include "shop/cli01.h"
#include "shop/main_window.h"
#include "shop/sed01.h"
#include "shop/sed02.h"
#include "shop/sed03.h"
#include "core/platform/window_registry.h"
#include "shop/startup.h"
#include "shop/trxManuale.h"

// Q_INIT_RESOURCE declares its function in the global namespace, so it is called from here.
static void initShopResources()
{
    Q_INIT_RESOURCE(shop_resources);
}

namespace brex::shop {

void registerWindows()
{
    initShopResources();

    auto &registry = platform::windows();

    registry.registerWindow(QStringLiteral("Main"), []() -> QWidget * {
        auto *main = new Main;
        if (main->startupFailed()) {
            // The reason has been shown; the program ends instead of showing a half-loaded hub.
            delete main;
            endProgramAfterStartupFailure();
            return nullptr;
        }
        return main;
    });

    // Store settings and delivery sites.
    registry.registerWindow(QStringLiteral("cli01"), &cli01::create);
    registry.registerWindow(QStringLiteral("sed01"), &sed01::create);
    registry.registerWindow(QStringLiteral("sed02"), &sed02::create);
    registry.registerWindow(QStringLiteral("sed03"), &sed03::create);

    // Conversion factors, backup, program update and manual, article pickers.
    registry.registerWindow(QStringLiteral("ali01"), []() -> QWidget * { return new Ali01; });
    registry.registerWindow(QStringLiteral("back01"), []() -> QWidget * { return new Back01; });
    registry.registerWindow(QStringLiteral("back02"), []() -> QWidget * { return new Back02; });
    registry.registerWindow(QStringLiteral("agg_software"), []() -> QWidget * { return new AggSoftware; });
    registry.registerWindow(QStringLiteral("trxManuale"), []() -> QWidget * { return new TrxManuale; });
    registry.registerWindow(QStringLiteral("art01"), []() -> QWidget * { return new Art01; });
    registry.registerWindow(QStringLiteral("Ord01A"), []() -> QWidget * { return new Ord01A; });
}

} // namespace brex::shop
