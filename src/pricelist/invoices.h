#pragma once

// The shop's invoices for the store-management program.
//
// The group's server holds the shop's documents in files whose names begin with the store code written with
// six digits ("000809..."); the zip archives among them hold the invoice files "ibbe*". Those are joined, in
// name order, into "totfatture.txt" (lines `trafat`), and every invoice line (kind "C") becomes one record
// `trafme` of the store program's import file disco + "\merca\F<n>.txt", n being the invoice number of the
// first invoice line. Only once that file is complete are the fetched files deleted on the server, exactly
// the names fetched in the run.
//
// Everything runs synchronously inside the caller's click: the archives are extracted by the program itself
// into a scratch folder (only members named "ibbe*", never a folder path or a link), so the conversion reads
// a joined file that is complete and made of this run's files only.

#include <QString>
#include <QStringList>

#include "pricelist/pricelist_download.h"

namespace brex::pricelist {

inline constexpr const char *kInvoiceConnecting = "Mi sto connettendo al server per le fatture ....";
// Both texts are the ones the shop has always seen, the first one misspelt.
inline constexpr const char *kInvoiceConnectFailed = "Connessione al server non riuscita.Rprovare più tardi....";
inline constexpr const char *kInvoiceReconnectFailed = "Connessione al server non riuscita.Riprovare più tardi....";
inline constexpr const char *kInvoiceDownloading = "Scarico Documenti....";
inline constexpr const char *kInvoiceNothing = "Non ci sono documenti da scaricare.Riprovare più tardi....";
inline constexpr const char *kInvoiceDeleteFailed = "Cancellazione files  NON RIUSCITO ....";
inline constexpr const char *kInvoiceDone = "Procedura terminata con successo .....";

// Value of a numeric field of an invoice line: its digits from the start, blanks skipped, up to the first
// other character; 0 when there is none ("  12" -> 12, "4 " -> 4, "1 2" -> 12, "   " -> 0, "A1" -> 0).
qint64 invoiceFieldValue(const QString &field);

// The store program's record of one invoice line ("C..."): 14 fields joined by ";". `ean` is the article's
// EAN (empty when it has none), written left-aligned in 13 characters.
QString trafmeRecord(const QString &line, const QString &ean);
// The article code of an invoice line (columns 26-31), the key of its EAN.
qint64 invoiceArticle(const QString &line);
// The invoice number of an invoice line (columns 16-20, as read), which names the output file.
QString invoiceNumber(const QString &line);

struct InvoiceConversion {
    bool ok = false;
    QString output;  // Windows path of the file written ("C:\merca\F04567.txt")
    int records = 0; // lines written
    QString error;   // Italian text for the user when !ok
};

// Converts a joined invoice file (host path) into disco + "\merca\F<n>.txt", replacing that file as a whole.
// The EANs come from table codean of the database `dbPath` (the article's first row). Nothing is written when
// the store program's folder is missing or n is neither empty nor digits.
InvoiceConversion convertInvoices(const QString &joinedHostPath, const QString &disco, const QString &dbPath);

// Joins files (host paths, in the order given) into one file written whole at a Windows path. Each file is
// taken up to a DOS end-of-file mark (Ctrl-Z), and one that does not end its last line gets CR LF, so the
// next file's first line always starts a line of its own. The joined file is written only when it fits the
// free space of its disk with the program's margin; otherwise nothing is written and *error says so.
bool joinInvoiceFiles(const QStringList &hostPaths, const QString &targetWindowsPath, QString *error);

// The download and conversion of the price-list update window.
struct InvoiceRun : RunFeedback {
    QString disco;    // "C:"
    QString cartel;   // "\Brex\"
    qint32 codpdv = 0;
    QString dbPath;   // the main database
};

// The six-digit store code that begins the names of the shop's files.
QString invoiceStoreCode(qint32 codpdv);

// Clears the local leftovers of the last run, lists the shop's files on the group's server into `nomfat`,
// fetches them into the install folder (a name that did not arrive leaves `nomfat`) and, when any arrived,
// converts them (convertDownloadedInvoices).
void downloadInvoices(platform::Ftp &ftp, const InvoiceRun &run, QStringList &nomfat);

// Extracts and joins the shop's archives of the install folder, converts the invoice lines and then deletes
// the names of `nomfat` on the server. Silent when no archive of the shop is there.
void convertDownloadedInvoices(platform::Ftp &ftp, const InvoiceRun &run, const QStringList &nomfat);

// The folder of the invoice rebuild: disco + "\programmi\vaku\".
QString rebuildFolder(const QString &disco);

} // namespace brex::pricelist
