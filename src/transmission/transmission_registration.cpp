#include "transmission/transmission_registration.h"

#include "core/platform/window_registry.h"
#include "transmission/trxord.h"

namespace brex::transmission {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("trxord"), &Trxord::create);
}

} // namespace brex::transmission
