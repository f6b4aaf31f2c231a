/*
 * Splits an order-file prefix at its last backslash into a folder and a "*.*" wildcard pattern,
 * then lists that folder's names matching the pattern.
 */
#include "transmission/waiting_files.h"

#include "core/platform/paths.h"

namespace brex::transmission {

WaitingFiles::WaitingFiles(const QString &prefix)
{
    // Without a backslash lastIndexOf gives -1, so cut is 0: the folder is empty and the whole
    // prefix goes into the pattern.
    const qsizetype cut = prefix.lastIndexOf(QLatin1Char('\\')) + 1;
    folder = prefix.left(cut);
    pattern = prefix.mid(cut) + QStringLiteral("*.*");
}

QStringList WaitingFiles::names() const
{
    return platform::listFiles(folder, pattern);
}

} // namespace brex::transmission
