#pragma once

// The price list brought from the maker's FTP server into the install folder (`disco` + `cartel`):
//   text mode - "lisbrex.txt" (and the promotion files "abiproBrex.txt", "promoBrex.txt") from the maker's
//               folder + "/brex", or from the fallback server's login folder when the maker refuses;
//   RAR mode  - "liBrex.rar" ("ageliBrex.rar" for list "33") and the promotion archives from the maker's folder,
//               each extracted at once into a fresh folder of its own; only the text file it is expected to
//               hold ("liBrex.txt", "ageliBrex.txt", "abiproBrex.txt", "promoBrex.txt") is moved into the
//               install folder, so an archive can never put anything else there.
// Hosts, accounts and folders come from the settings file (profiles "maker" and "fallback").

#include <QString>
#include <functional>

namespace brex::platform {
class Ftp;
}

namespace brex::pricelist {

inline constexpr const char *kStatusConnecting = "Mi sto connettendo al server....";
inline constexpr const char *kStatusConnected = "Server Connesso....";
inline constexpr const char *kStatusConnectFailed = "Connessione al server non riuscita.Riprovare più tardi....";
inline constexpr const char *kStatusDownloadingList = "Scarico il Listino....";
inline constexpr const char *kStatusListDownloaded = "Listino scaricato con successo....";
inline constexpr const char *kStatusDownloadingPromotions = "Scarico le promozioni .....";
inline constexpr const char *kStatusReceived = "Files ricevuti.....";

// What a download tells its window while it runs.
struct RunFeedback {
    std::function<void(const QString &)> status; // each status text
    std::function<void()> enableExit;            // the window's exit button becomes usable

    void say(const char *text) const
    {
        if (status)
            status(QString::fromUtf8(text));
    }
    void exitUsable() const
    {
        if (enableExit)
            enableExit();
    }
};

struct DownloadRequest : RunFeedback {
    QString disco;   // "C:"
    QString cartel;  // "\Brex\"
    QString lisatt;  // list code: "33" fetches "ageliBrex.rar" in RAR mode
    bool priceList = true;   // box "Listino"
    bool promotions = false; // box "Promozioni"
};

struct DownloadResult {
    int esiftp = 0;      // 1 = everything asked for arrived, 0 = not (nothing is to be imported)
    QString priceList;   // RAR mode: the price list just extracted (Windows path); empty otherwise
};

// Text mode (`scarico_zema`). A failure shows its status or the FTP error in a message box, as the window did.
DownloadResult downloadTextFiles(platform::Ftp &ftp, const DownloadRequest &request);

// RAR mode (`scarico_rar`): the three old text files are deleted first, whatever comes next.
DownloadResult downloadArchives(platform::Ftp &ftp, const DownloadRequest &request);

} // namespace brex::pricelist
