#pragma once

#include <QString>

// Where the distribution centre's files and the store program's programs are, and which file the user chose.
namespace brex::distribution {

// The install folder, where the distribution files arrive: drive + install folder as the start-up built them
// ("C:\Brex\" on a default install).
QString installFolder();

// The store program's folder: the folder of its database path `permer` ("C:\merca\" on a default install).
QString storeProgramFolder();

// The file the user chose or typed in a distribution window's "File selezionato" box. Only the bare name of a
// file that exists in the install folder is taken (letter case ignored): a name holding a folder separator, a
// drive, a wildcard or "..", or naming no file there, is refused with an Italian message and nothing is read
// or deleted. `windowsPath` is the file with its name as it stands in the folder.
struct ChosenFile {
    QString windowsPath;
    QString name;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ChosenFile chosenFile(const QString &typedName);

} // namespace brex::distribution
