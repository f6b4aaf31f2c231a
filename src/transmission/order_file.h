#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The order file for the distribution centre: one fixed-column record `traord` per order line, in
// "c:\brex\O<yymmdd>.<nnn>" (Windows-1252, CR LF), and the clearing of the order files still waiting in the
// install folder before a new order is made.
namespace brex::transmission {

// "c:\brex\O" + yymmdd of `day` + "." + the number in at least three digits (O240315.012, O240315.1012).
// The date begins at the 10th character: the mail subject takes the name from there.
QString orderFileName(const QDate &day, qint32 numatt);

// One line of the order as the record takes it.
struct TraordLine {
    qint32 article = 0;  // movimenti.articoli (0 when not a number)
    QString ean;         // movimenti.eanrig
    double packages = 0; // movimenti.quantita
};

// The record of the `recordNumber`-th line (from 1), written at `moment`. The store reference is trimmed and
// takes the width it has, shifting the later fields; zero-filled numbers keep every digit.
QString traordRecord(const QString &rifcli, qint32 codpdv, qint32 numatt, qint32 recordNumber,
                     const TraordLine &line, const QDateTime &moment);

// With order-file type 0 (`flgcedi`), the install folder's waiting files `filord` + "*.*" are deleted, each
// named in a status line, after "Controllo cartella Ordini  " and, when any is there, "Cancello Ordine
// vecchio  " with the pattern. The Excel order sheet "ordine.xls" matches the pattern but is kept: a shop
// may have filled it and not imported it yet. A file that cannot be deleted is named and stays.
void clearWaitingOrderFiles(const QString &filord, qint16 flgcedi, const std::function<void(const QString &)> &status);

} // namespace brex::transmission
