#pragma once

namespace brex::readers {

// Registers every terminal reader window under its name, each with its profile.
void registerWindows();

} // namespace brex::readers
