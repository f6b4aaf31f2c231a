/*
 * Registers six window factories under their names; TrxLis, TrxLic and Trxfat are built by lambdas
 * that call new, while TrxArt, TrxArt2 and TrxArt3 are built by each class's own create function.
 */
#include "pricelist/pricelist_registration.h"

#include "core/platform/window_registry.h"
#include "pricelist/TrxArt.h"
#include "pricelist/TrxLic.h"
#include "pricelist/TrxLis.h"
#include "pricelist/Trxfat.h"
#include "pricelist/vira_receipt_windows.h"

namespace brex::pricelist {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("TrxLis"), []() -> QWidget * { return new TrxLis; });
    registry.registerWindow(QStringLiteral("TrxLic"), []() -> QWidget * { return new TrxLic; });
    // The registry accepts either a lambda or a plain function pointer with the same
    // QWidget-returning signature.
    registry.registerWindow(QStringLiteral("TrxArt"), &TrxArt::create);
    registry.registerWindow(QStringLiteral("TrxArt2"), &TrxArt2::create);
    registry.registerWindow(QStringLiteral("TrxArt3"), &TrxArt3::create);
    registry.registerWindow(QStringLiteral("Trxfat"), []() -> QWidget * { return new Trxfat; });
}

} // namespace brex::pricelist
