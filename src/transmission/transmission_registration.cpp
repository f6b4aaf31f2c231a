#include "transmission/transmission_registration.h"

#include "core/platform/window_registry.h"
#include "transmission/trxord.h"
#include "transmission/trxord2.h"

namespace brex::transmission {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("trxord"), &Trxord::create);
    registry.registerWindow(QStringLiteral("trxord2"), &Trxord2::create);
}

} // namespace brex::transmission
