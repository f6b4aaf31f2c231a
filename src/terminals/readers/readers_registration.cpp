/*
 * Registers a window factory for each reader profile under the profile's window name, so a window
 * is built only when it is asked for.
 */
#include "terminals/readers/readers_registration.h"

#include "core/platform/window_registry.h"
#include "terminals/readers/profiles.h"
#include "terminals/readers/reader_window.h"
#include "terminals/readers/telxon_window.h"

namespace brex::readers {

void registerWindows()
{
    auto &registry = platform::windows();
    for (const Profile *profile : allProfiles())
        if (profile != &telxonProfile())
            registry.registerWindow(profile->window, [profile] { return ReaderWindow::create(*profile); });
    registry.registerWindow(telxonProfile().window, [] { return TelxonWindow::create(); });
}

} // namespace brex::readers
