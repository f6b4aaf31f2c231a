#pragma once

#include <QString>

// The terminal makers' transfer programs: which one moves a terminal's readings to the PC, by the store's
// terminal-type key.
namespace brex::link {

// The program for the key (`tipter`, 10 characters as stored), as a Windows path on the program's drive
// (`disco` + its path); empty for a key no program serves. The key's leading characters are compared with
// each row's key exactly, letter case included, in the table's order.
QString transferProgram(const QString &tipter, const QString &disco);

} // namespace brex::link
