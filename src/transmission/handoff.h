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

} // namespace brex::transmission
