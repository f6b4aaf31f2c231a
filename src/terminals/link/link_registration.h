#pragma once

namespace brex::link {

// Registers the terminal link's windows: Ord06, Ord06a, Ord06b.
void registerWindows();

} // namespace brex::link
