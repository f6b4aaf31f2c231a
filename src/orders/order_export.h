#pragma once

#include <QString>
#include <QtGlobal>

// The order editor's "Esporta": the current order's lines written into a workbook made from the template
// "origine.xlsx" of the install folder, then, after the user's confirmation, that workbook uploaded to the
// maker's server (settings profile "ftp_maker"). Both files lie on drive C: whatever the program drive.
//
// Unlike the spreadsheet session this replaces, the workbook is saved with the lines before it is shown and
// uploaded: the file sent is the filled order, so "FILE INVIATO CON SUCCESSO" is true.
namespace brex::platform {
class Ftp;
struct FtpServerSettings;
} // namespace brex::platform

namespace brex::orders {

// "C:" + cartel + "origine.xlsx".
QString orderTemplatePath(const QString &cartel);
// The store code in (at least) six digits + "ordexc.xlsx": 1234 -> "001234ordexc.xlsx".
QString orderWorkbookName(qint32 codpdv);
// "C:" + cartel + orderWorkbookName(codpdv).
QString orderWorkbookPath(const QString &cartel, qint32 codpdv);

struct OrderWorkbook {
    bool ok = false;
    QString path;  // Windows path of the order workbook
    int rows = 0;  // order lines written
    QString error; // Italian, when !ok
};

// Replaces the order workbook with a copy of the template (the template is made empty, with its worksheet
// "Foglio1", when missing) and writes one row per line of the order (year, number) of the database at
// `perdat`, in line order, from row 1 of "Foglio1": EAN (the article's first codean row, else its own
// ea1art, else the cell is left as the template has it), article code, description, price of one piece,
// packages. Everything else of the template (formats, other sheets) is kept. Then saves the workbook.
OrderWorkbook writeOrderWorkbook(const QString &perdat, const QString &cartel, qint32 codpdv, qint32 year,
                                 qint32 number);

enum class UploadResult { Sent, NoFile, NotConfigured, NoConnection, Failed };

// Connects to the server, changes to its web folder (the result is not needed: the file then goes to the
// login folder) and puts the local workbook under `remoteName`. The connection is left as it is.
UploadResult uploadOrderWorkbook(platform::Ftp &ftp, const platform::FtpServerSettings &server,
                                 const QString &workbookPath, const QString &remoteName);

// The whole export of the current order (process-wide ordatt, perfil, parneg), with the question and the
// messages the user sees; the filled workbook is also opened with the desktop's spreadsheet program. True
// when the workbook was uploaded: the editor then closes.
bool order_export();

} // namespace brex::orders
