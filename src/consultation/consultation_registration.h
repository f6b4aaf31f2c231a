#pragma once

namespace brex::consultation {

// Registers the consultation windows (the price-list consultation, the article card and its EAN list) with
// the window registry.
void registerWindows();

} // namespace brex::consultation
