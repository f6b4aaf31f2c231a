/*
 * Builds the install and store-program folders from the start-up profile in mod(), and resolves a
 * typed file name to a file that is actually in the install folder. chosenFile takes the folder
 * from installFolder and matches the name against platform::listFiles, so the result carries the
 * folder's own spelling of the name.
 */
#include "distribution/distribution_files.h"

#include <QStringList>

#include "core/platform/paths.h"
#include "core/state/modulo1.h"

namespace brex::distribution {

QString installFolder()
{
    const Perfil &p = mod().perfil;
    QString folder = p.disco + p.cartel;
    // The trailing backslash is added only when it is missing, so callers can append a file name
    // directly.
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder;
}

QString storeProgramFolder()
{
    const QString &permer = mod().perfil.permer;
    const qsizetype cut = permer.lastIndexOf(QLatin1Char('\\'));
    // When permer holds no backslash the folder is empty. Otherwise the folder keeps its trailing
    // backslash: if the last backslash is at index 8, the first 9 characters are returned.
    return cut < 0 ? QString() : permer.left(cut + 1);
}

ChosenFile chosenFile(const QString &typedName)
{
    ChosenFile chosen;
    const QString name = typedName.trimmed();
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    // Empty, "." and ".." are refused outright. Any separator, drive colon, wildcard, quote, angle
    // bracket, pipe or control character below 32 also makes the name not bare.
    bool bare = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
    for (QChar c : name)
        if (kForbidden.contains(c) || c.unicode() < 32)
            bare = false;
    if (!bare) {
        chosen.error = QStringLiteral("Attenzione !!! Il nome del file \"") + typedName
            + QStringLiteral("\" non è valido: scegliere un file dall'elenco ...");
        return chosen;
    }
    const QString folder = installFolder();
    for (const QString &entry : platform::listFiles(folder, QStringLiteral("*"))) {
        // The match ignores letter case, so a name typed in lower case still selects the file
        // under its listed spelling.
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            chosen.name = entry;
            chosen.windowsPath = folder + entry;
            return chosen;
        }
    }
    chosen.error = QStringLiteral("Attenzione !!! Il file ") + folder + name + QStringLiteral(" non esiste ...");
    return chosen;
}

} // namespace brex::distribution
