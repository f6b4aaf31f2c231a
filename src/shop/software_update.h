#pragma once

#include <QString>
#include <QStringList>

#include "core/platform/messages.h"

// The work of the program-update window `agg_software` and of the manual window `trxManuale`: both fetch one
// file from the maker's download server (settings profile "ftp_maker": host, port, user, password and the
// web folder; nothing of it is in the source). The windows ask, show "Attendere..." and decide what opens
// next; everything that touches the network or the disk is here.
namespace brex::platform {
class Ftp;
struct FtpServerSettings;
} // namespace brex::platform

namespace brex::shop {

inline constexpr const char *kUpdateArchive = "brex.rar";
inline constexpr const char *kUpdateBatch = "aggiorna.bat";
inline constexpr const char *kManualFile = "Manuale_VAKU.pdf";
inline constexpr const char *kManualPath = "c:\\programmi\\Vaku\\Manuale_VAKU.pdf";

// A message box the window shows after a transfer: text, icon and title exactly as the user sees them.
struct TransferMessage {
    QString text;
    platform::MsgIcon icon = platform::MsgIcon::None;
    QString title;
};

struct TransferOutcome {
    bool ok = false;
    TransferMessage message; // the failure to show; for the manual also the success notice
    QString file;            // Windows path of the file saved (archive or manual)
    QString batch;           // update only: Windows path of the written aggiorna.bat
};

// The five lines of aggiorna.bat (without line ends): wait for a key while the program closes, extract
// every file of the archive into the folder the batch runs in (the install folder), wait again.
QStringList updateBatchLines(const QString &disco, const QString &cartel);

// A folder below the maker's web folder ("download", "download/manuali"), as the FTP class takes it: from the
// login folder, parts joined by "/".
QString makerFolder(const platform::FtpServerSettings &server, const QString &sub);


// Update: connect (only 1 counts as connected), change to <web folder>/download, get "brex.rar" into
// disco + cartel, then write disco + cartel + "aggiorna.bat" (replacing an earlier one; only after the
// archive has arrived). The connection stays open: the window disconnects after starting the batch, and
// the failure paths leave it as it is (it ends with the window's FTP instance).
TransferOutcome downloadUpdate(platform::Ftp &ftp, const platform::FtpServerSettings &server, const QString &disco,
                               const QString &cartel);

// Manual: connect (any non-zero result counts), change to <web folder>/download/manuali, get
// "Manuale_VAKU.pdf" into "c:\programmi\Vaku\" (the folder is made when missing), disconnect on success.
// On success `message` is the notice telling where the manual was saved.
TransferOutcome downloadManual(platform::Ftp &ftp, const platform::FtpServerSettings &server);

} // namespace brex::shop
