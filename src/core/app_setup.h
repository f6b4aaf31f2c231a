#pragma once

namespace brex::core {

// What every windowed program of the shop does first, once its QApplication exists: the program's name (the
// title of message boxes without one), the Italian locale for Qt's own texts (the program formats numbers
// and dates itself) and Qt's Italian translations.
void prepareItalianApplication();

} // namespace brex::core
