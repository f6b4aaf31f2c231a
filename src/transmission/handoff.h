#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/values/currency.h"

// What the transmission windows read when they open: the order handed over in the store record and the
// header fields they show. Database failures throw brex::db::DbError.
namespace brex::transmission {

// The program folder of the transmission program, where it is installed and started and where the order PDF
// is written; also the database's place when no path has been built.
inline constexpr const char *kProgramFolder = "C:\\brex\\";
inline constexpr const char *kDefaultDatabase = "C:\\brex\\dati.mdb";
inline constexpr const char *kOrderPdfName = "ORDINE.PDF";

// The store record's hand-off and the settings the transmission window takes from it. A store record that
// never received an order has Null hand-off fields: they read as 0, an invalid date and 0.
struct StoreHandOff {
    bool found = false;
    qint32 numord = 0;
    qint32 annord = 0;
    QDate datord;
    Currency totord;
    std::optional<qint16> qua;  // quantity limit per line
    std::optional<qint16> cash; // transmission mode
    std::optional<qint32> smtp; // SMTP port
};
StoreHandOff readStoreHandOff(const QString &perdat);

// The order header's kind and validity dates (Null reads as empty).
struct HeaderExtras {
    bool found = false;
    QString ordineTipo, data1, data2;
};
HeaderExtras readHeaderExtras(const QString &perdat, qint32 numero, qint32 anno);

// Who sends the order, as the order file and the order PDF name it: the store record (codcliente 1) and the
// delivery site of this run. Null text fields read as empty.
struct OrderParty {
    bool storeFound = false;
    qint32 codfat = 0;       // the store's code at the distribution centre (a text holding a number)
    QString dsccliente, distri;
    std::optional<QString> riferi; // Null: the reference stays what it was
    QString indirizzo, cap, citta, provincia;
    bool siteFound = false;
    qint32 siteCodfat = 0;   // 0 when the site has none
    QString dscsede;         // blank when the site has no description
};
// Reads the store record and the site `sedatt` of store 1. The site's address fields that are not Null
// replace the store's.
OrderParty readOrderParty(const QString &perdat, qint16 sedatt);

} // namespace brex::transmission
