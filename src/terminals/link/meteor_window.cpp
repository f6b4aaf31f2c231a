/*
 * Reads the batch path from the shared module state's `perfil.batagt` and hands it to the platform
 * launcher with no arguments.
 */
#include "terminals/link/meteor_window.h"

#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"

namespace brex::link::meteor {

void startBatch()
{
    const QString batch = mod().perfil.batagt;
    // When no path is set or no such file exists, nothing is launched and no message is shown.
    if (batch.isEmpty() || !platform::isFile(batch))
        return;
    const platform::LaunchResult started = platform::launcher().start(batch, {}, platform::WindowStyle::MaximizedFocus);
    if (!started.started)
        platform::msgBox(started.error, platform::MsgIcon::Critical);
}

} // namespace brex::link::meteor
