#pragma once

namespace brex::core {

// Registers the windows of the application core (and the stand-ins for windows not built yet) with the window
// registry, and loads the core's resources. Called once by each program's main() and by the shared test main.
void registerWindows();

} // namespace brex::core
