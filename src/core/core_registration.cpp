#include "core/core_registration.h"

#include <QtGlobal>

#include "core/main_window.h"
#include "core/placeholder_window.h"
#include "core/platform/window_registry.h"
#include "core/startup.h"

// Q_INIT_RESOURCE declares its function in the global namespace, so it is called from here.
static void initCoreResources()
{
    Q_INIT_RESOURCE(core_resources);
}

namespace brex::core {

void registerWindows()
{
    initCoreResources();

    auto &registry = platform::windows();
    registry.setPlaceholders(placeholderWindowNames(),
                             [](const QString &name) -> QWidget * { return new PlaceholderWindow(name); });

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
}

} // namespace brex::core
