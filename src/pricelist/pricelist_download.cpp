#include "pricelist/pricelist_download.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/platform/archive.h"
#include "core/platform/ftp.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"

namespace brex::pricelist {

namespace {

QString local(const DownloadRequest &r, const QString &name) { return r.disco + r.cartel + name; }

// A file that did not arrive: the FTP error as the window showed it, in a box with an OK button.
DownloadResult refused(platform::Ftp &ftp)
{
    platform::msgBox(ftp.lastErrorText());
    return {};
}

bool fetch(platform::Ftp &ftp, const DownloadRequest &r, const QString &name)
{
    return ftp.getFile(name, local(r, name)) == 1;
}

// Extracts the one expected text file of an archive of the install folder and moves it there, replacing
// the old one. Anything else the archive holds stays in the scratch folder, which goes at the end.
bool extractExpected(const DownloadRequest &r, const QString &archive, const QString &member, QString *error)
{
    const QString folderHost = platform::makeFolder(r.disco + r.cartel);
    QTemporaryDir scratch(folderHost + QStringLiteral("/.estrazione-XXXXXX"));
    if (!scratch.isValid()) {
        *error = QStringLiteral("Impossibile preparare la cartella per estrarre %1").arg(archive);
        return false;
    }
    platform::ExtractOptions options;
    options.flatten = false; // a member stored in a folder stays below the scratch folder, never taken
    options.overwrite = true;
    options.members = {member};
    const platform::ExtractResult result =
        platform::extractArchive(platform::hostPath(local(r, archive)), scratch.path(), options);
    QString found;
    for (const QString &name : QDir(scratch.path()).entryList(QDir::Files))
        if (name.compare(member, Qt::CaseInsensitive) == 0)
            found = name;
    // A refused or failed extraction leaves nothing, whatever the archive holds: its reason is the one to give.
    if (!result.ok) {
        *error = QStringLiteral("L'archivio %1 non si può estrarre: %2").arg(archive, result.error);
        return false;
    }
    if (found.isEmpty()) {
        *error = QStringLiteral("L'archivio %1 non contiene il file %2").arg(archive, member);
        return false;
    }
    // The old file under any letter case goes first, so the install folder keeps one of them.
    for (const QString &old : platform::listFiles(r.disco + r.cartel, member))
        platform::removeFile(r.disco + r.cartel + old);
    const QString target = platform::hostPathForWrite(local(r, member));
    if (!QFile::rename(scratch.filePath(found), target)) {
        *error = QStringLiteral("Impossibile scrivere il file %1").arg(local(r, member));
        return false;
    }
    return true;
}

QString textMemberOf(const QString &archive) { return archive.left(archive.size() - 4) + QStringLiteral(".txt"); }

} // namespace

DownloadResult downloadTextFiles(platform::Ftp &ftp, const DownloadRequest &r)
{
    r.say(kStatusConnecting);
    platform::FtpServerSettings maker = platform::loadFtpServer(QStringLiteral("maker"));
    maker.passive = true;
    ftp.apply(maker);
    bool onMaker = ftp.connect() == 1;
    if (!onMaker) {
        platform::FtpServerSettings fallback = platform::loadFtpServer(QStringLiteral("fallback"));
        fallback.passive = true;
        ftp.apply(fallback);
        if (ftp.connect() != 1) {
            r.say(kStatusConnectFailed);
            r.exitUsable();
            return {};
        }
    }
    r.say(kStatusConnected);
    // On the fallback server the files are in the login folder. A folder that cannot be changed to is not
    // reported: the download then looks in the login folder and says what it misses.
    if (onMaker)
        ftp.changeRemoteDir(maker.folder.isEmpty() ? QStringLiteral("brex") : maker.folder + QStringLiteral("/brex"));

    if (r.priceList) {
        r.say(kStatusDownloadingList);
        if (!fetch(ftp, r, QStringLiteral("lisbrex.txt"))) {
            const DownloadResult out = refused(ftp);
            r.exitUsable();
            return out;
        }
        r.say(kStatusListDownloaded);
    }
    if (r.promotions) {
        r.say(kStatusDownloadingPromotions);
        if (!fetch(ftp, r, QStringLiteral("abiproBrex.txt")) || !fetch(ftp, r, QStringLiteral("promoBrex.txt")))
            return refused(ftp);
    }
    r.say(kStatusReceived);
    ftp.disconnect();
    return {1, QString()};
}

DownloadResult downloadArchives(platform::Ftp &ftp, const DownloadRequest &r)
{
    r.say(kStatusConnecting);
    const platform::FtpServerSettings maker = platform::loadFtpServer(QStringLiteral("maker"));
    const bool passive = ftp.passive();
    ftp.apply(maker);
    ftp.setPassive(passive); // this mode leaves the passive setting as the window's FTP object has it

    for (const char *old : {"liBrex.txt", "abiproBrex.txt", "promoBrex.txt"})
        for (const QString &name : platform::listFiles(r.disco + r.cartel, QString::fromUtf8(old)))
            platform::removeFile(r.disco + r.cartel + name);

    if (ftp.connect() != 1) {
        r.say(kStatusConnectFailed);
        r.exitUsable();
        return {};
    }
    r.say(kStatusConnected);
    if (!maker.folder.isEmpty())
        ftp.changeRemoteDir(maker.folder);

    QStringList archives;
    QString list;
    if (r.priceList) {
        r.say(kStatusDownloadingList);
        list = r.lisatt == u"33" ? QStringLiteral("ageliBrex.rar") : QStringLiteral("liBrex.rar");
        if (!fetch(ftp, r, list)) {
            const DownloadResult out = refused(ftp);
            r.exitUsable();
            return out;
        }
        archives << list;
    }
    if (r.promotions) {
        r.say(kStatusDownloadingPromotions);
        for (const char *name : {"abiproBrex.rar", "promoBrex.rar"}) {
            if (!fetch(ftp, r, QString::fromUtf8(name)))
                return refused(ftp);
            archives << QString::fromUtf8(name);
        }
    }
    r.say(kStatusReceived);
    ftp.disconnect();

    // Extracted here and now, so the import that follows reads this run's list, complete.
    DownloadResult out{1, QString()};
    for (const QString &archive : archives) {
        QString error;
        if (!extractExpected(r, archive, textMemberOf(archive), &error)) {
            platform::msgBox(error, platform::MsgIcon::Critical);
            if (archive == list) {
                r.exitUsable();
                return {};
            }
            continue;
        }
        if (archive == list)
            out.priceList = local(r, textMemberOf(archive));
    }
    return out;
}

} // namespace brex::pricelist
