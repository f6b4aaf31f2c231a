#include "pricelist/pricelist_registration.h"

#include "core/platform/window_registry.h"
#include "pricelist/TrxLic.h"
#include "pricelist/TrxLis.h"

namespace brex::pricelist {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("TrxLis"), []() -> QWidget * { return new TrxLis; });
    registry.registerWindow(QStringLiteral("TrxLic"), []() -> QWidget * { return new TrxLic; });
}

} // namespace brex::pricelist
