// The transmission program: the order editor starts it after writing the order into the store record; it opens
// the transmission window `trxord` on that order and ends when its last window closes.
#include <QApplication>

#include "core/app_setup.h"
#include "core/db/schema.h"
#include "core/state/modulo1.h"
#include "orders/orders_registration.h"
#include "shop/shop_registration.h"
#include "shop/startup.h"
#include "transmission/transmission_program.h"
#include "transmission/transmission_registration.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    brex::core::prepareItalianApplication();

    brex::db::registerResources();
    brex::shop::registerWindows();
    brex::orders::registerWindows();
    brex::transmission::registerWindows();

    if (!brex::transmission::startTransmissionProgram(brex::mod()))
        return brex::shop::kStartupFailureExitCode;
    return app.exec();
}
