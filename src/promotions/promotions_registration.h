#pragma once

namespace brex::promotions {

// Registers the promotion windows (`art16t`, `art19`) with the window registry. Called once by each program's
// main() and by the shared test main.
void registerWindows();

} // namespace brex::promotions
