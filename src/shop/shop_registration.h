#pragma once

namespace brex::shop {

// Registers the shop's own windows (the main window, store settings, sites, conversion factors, backup,
// program update and manual, article pickers) with the window registry, and loads their resources. Called once by each program's main() and by the shared test main.
void registerWindows();

} // namespace brex::shop
