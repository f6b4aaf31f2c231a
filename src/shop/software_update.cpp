/*
 * Fetches the program's update archive or its manual from the maker's FTP server and reports each
 * result as a TransferOutcome for the window to show. Both downloads take the same steps on the
 * caller's Ftp object: check the settings, apply them, connect, change to a folder built by
 * makerFolder and get one file, each failing step returning at once with its own message. The
 * update then writes a batch file that extracts the archive; the manual instead disconnects and
 * returns a notice of where it was saved.
 */
#include "shop/software_update.h"

#include "core/platform/ftp.h"
#include "core/platform/paths.h"
#include "core/platform/settings.h"
#include "core/values/textfile.h"

namespace brex::shop {

using platform::MsgIcon;

namespace {

// An outcome with ok false and only its message set; icon and title default to none and empty.
TransferOutcome failure(const QString &text, MsgIcon icon = MsgIcon::None, const QString &title = {})
{
    TransferOutcome o;
    o.message = {text, icon, title};
    return o;
}

QString cannotConnectText(const QString &host)
{
    return QStringLiteral("Impossibile connettersi al server ") + host + QStringLiteral(". Riprovare più tardi");
}

} // namespace

QStringList updateBatchLines(const QString &disco, const QString &cartel)
{
    // The archive path in the extract line, disco + cartel + kUpdateArchive, is the same path
    // downloadUpdate saves the archive to.
    return {
        QStringLiteral("@ECHO ATTENDERE LA CHIUSURA DI VAKU E PREMERE UN TASTO PER CONTINUARE"),
        QStringLiteral("PAUSE"),
        disco + QStringLiteral("\\programmi\\winrar\\rar e -o+ ") + disco + cartel + QLatin1String(kUpdateArchive),
        QStringLiteral("@ECHO programma aggiornato. Premere un tasto per terminare"),
        QStringLiteral("PAUSE"),
    };
}

QString makerFolder(const platform::FtpServerSettings &server, const QString &sub)
{
    // Trailing slashes are removed so the join adds exactly one: "web/" and "download" give
    // "web/download"; an empty folder gives "download" alone.
    QString folder = server.folder.trimmed();
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder.isEmpty() ? sub : folder + QLatin1Char('/') + sub;
}

TransferOutcome downloadUpdate(platform::Ftp &ftp, const platform::FtpServerSettings &server, const QString &disco,
                               const QString &cartel)
{
    if (!server.isConfigured())
        return failure(platform::makerServerMissingText(), MsgIcon::Critical);

    ftp.apply(server);
    const int connected = ftp.connect();
    // Only 1 counts here, and the code returned is appended to the message: -1 makes it end in
    // "più tardi-1".
    if (connected != 1)
        return failure(cannotConnectText(server.host) + QString::number(connected));

    // changeRemoteDir and getFile report failure with 0.
    if (ftp.changeRemoteDir(makerFolder(server, QStringLiteral("download"))) == 0)
        return failure(QStringLiteral("La Directory 'download' non esiste sul server "));

    TransferOutcome o;
    o.file = disco + cartel + QLatin1String(kUpdateArchive);
    if (ftp.getFile(QLatin1String(kUpdateArchive), o.file) == 0)
        return failure(ftp.lastErrorText());

    // Written only now that the archive is complete: a batch without its archive would extract nothing, or
    // an older archive left from an earlier update.
    o.batch = disco + cartel + QLatin1String(kUpdateBatch);
    const QString host = platform::hostPathForWrite(o.batch);
    TextFileWriter batch;
    // An empty host path means the batch cannot be written; close is only tried after a successful
    // open.
    bool written = !host.isEmpty() && batch.open(host);
    if (written)
        for (const QString &line : updateBatchLines(disco, cartel))
            batch.writeLine(line);
    written = written && batch.close();
    if (!written) {
        // The writer's own error text, when there is one, follows the path after ": ".
        const QString why = batch.errorText().isEmpty() ? QString() : QStringLiteral(": ") + batch.errorText();
        return failure(QStringLiteral("Impossibile scrivere il file %1%2").arg(o.batch, why), MsgIcon::Critical);
    }
    o.ok = true;
    return o;
}

TransferOutcome downloadManual(platform::Ftp &ftp, const platform::FtpServerSettings &server)
{
    const QString warning = QStringLiteral("Attenzione");
    if (!server.isConfigured())
        return failure(platform::makerServerMissingText(), MsgIcon::Exclamation, warning);

    ftp.apply(server);
    // Unlike the update, any non-zero result from connect counts as connected here.
    if (ftp.connect() == 0)
        return failure(cannotConnectText(server.host), MsgIcon::Exclamation, warning);

    if (ftp.changeRemoteDir(makerFolder(server, QStringLiteral("download/manuali"))) == 0)
        return failure(QStringLiteral("La Directory 'manuali' non esiste sul server "), MsgIcon::Exclamation, warning);

    if (ftp.getFile(QLatin1String(kManualFile), QLatin1String(kManualPath)) == 0)
        return failure(QStringLiteral("Impossibile effettuare il download del file. Riprovare più tardi"),
                       MsgIcon::Exclamation, warning);

    // Only the successful path disconnects; the failure paths leave the connection to the caller's
    // Ftp object.
    ftp.disconnect();
    TransferOutcome o;
    o.ok = true;
    o.file = QLatin1String(kManualPath);
    o.message = {QStringLiteral("File scaricato!\r\nATTENZIONE: Il Manuale è stato salvato sulla cartella: "
                                "Risorse del computer (C:) > Programmi > Vaku"),
                 MsgIcon::Information, QStringLiteral("Avviso")};
    return o;
}

} // namespace brex::shop
