#pragma once

namespace brex::inventory {

// Registers the stock-taking windows with the window registry. Called once by the program's main() and by
// the shared test main.
void registerWindows();

} // namespace brex::inventory
