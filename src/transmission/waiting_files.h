#pragma once

#include <QString>
#include <QStringList>

// The order files that wait in a folder to be transmitted: the files matching a prefix such as `filord`
// ("C:\Brex\ord") followed by "*.*", in any case, with or without extension.
namespace brex::transmission {

// The folder of a prefix ("C:\Brex\") and its names' pattern ("ord*.*").
struct WaitingFiles {
    QString folder;
    QString pattern;

    explicit WaitingFiles(const QString &prefix);
    // The matching names (without folder), sorted as the path layer sorts them; empty when there is no folder.
    QStringList names() const;
    QString path(const QString &name) const { return folder + name; }
};

} // namespace brex::transmission
