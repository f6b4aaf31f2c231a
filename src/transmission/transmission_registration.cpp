/*
 * Binds the four transmission window names to their factory functions in the process-wide window
 * registry, so that opening a window by one of these names builds it.
 */
#include "transmission/transmission_registration.h"

#include "core/platform/window_registry.h"
#include "transmission/Trxvar.h"
#include "transmission/arc03.h"
#include "transmission/trxord.h"
#include "transmission/trxord2.h"

namespace brex::transmission {

void registerWindows()
{
    auto &registry = platform::windows();
    registry.registerWindow(QStringLiteral("trxord"), &Trxord::create);
    registry.registerWindow(QStringLiteral("trxord2"), &Trxord2::create);
    registry.registerWindow(QStringLiteral("Trxvar"), &Trxvar::create);
    registry.registerWindow(QStringLiteral("arc03"), &Arc03::create);
}

} // namespace brex::transmission
