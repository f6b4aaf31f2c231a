/*
 * Builds the current order's workbook by copying the template, filling one row per order line and
 * saving it, then uploads it over FTP. writeOrderWorkbook() reports failures as an OrderWorkbook
 * carrying an error text instead of throwing, except for database errors. order_export() catches
 * those, shows the workbook, asks for confirmation, calls uploadOrderWorkbook() and turns each
 * UploadResult into a message. It reads and writes the process-wide mod().
 */
#include "orders/order_export.h"

#include <QFile>

#include "core/db/database.h"
#include "core/db/datasource.h"
#include "core/db/recordset.h"
#include "core/platform/ftp.h"
#include "core/platform/settings.h"
#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/workbook.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "orders/order_lines.h"

namespace brex::orders {

using platform::MsgIcon;

namespace {

// The template copy must contain a sheet with this exact name, or the export stops.
const QString kSheet = QStringLiteral("Foglio1");
const QString kTitle = QStringLiteral("Vaku");

// The path is kept even on failure, so the message can name the file.
OrderWorkbook failed(const QString &path, const QString &error)
{
    OrderWorkbook r;
    r.path = path;
    r.error = error;
    return r;
}

// A database value into a cell, unchanged: numbers as numbers, texts as texts. A Null leaves the cell as the
// template has it.
bool writeCell(platform::Worksheet &sheet, int row, int column, const db::Value &value)
{
    if (db::isNull(value))
        return true;
    // Int, LongLong and Double values are written as numbers. Every other type is written as its
    // toString() text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return sheet.setValue(row, column, value.toDouble());
    default:
        return sheet.setValue(row, column, value.toString());
    }
}

// The article's EAN: its first row in codean, else its own ea1art from articolo; Null when neither has one.
db::Value articleEan(db::Recordset &articolo, db::Recordset &codean, qint32 code)
{
    db::Value ean;
    articolo.seek(QStringLiteral("="), code);
    if (!articolo.noMatch())
        ean = articolo.field(QStringLiteral("ea1art"));
    // codean is looked up second, so a match there replaces the ea1art found in articolo.
    codean.seek(QStringLiteral("="), code);
    if (!codean.noMatch())
        ean = codean.field(QStringLiteral("eanare"));
    return ean;
}

} // namespace

QString orderTemplatePath(const QString &cartel)
{
    // No separator is added. With cartel "\brex\" the result is "C:\brex\origine.xlsx", so cartel
    // must start and end with one.
    return QStringLiteral("C:") + cartel + QStringLiteral("origine.xlsx");
}

QString orderWorkbookName(qint32 codpdv)
{
    return padNumber(codpdv, 6) + QStringLiteral("ordexc.xlsx");
}

QString orderWorkbookPath(const QString &cartel, qint32 codpdv)
{
    return QStringLiteral("C:") + cartel + orderWorkbookName(codpdv);
}

OrderWorkbook writeOrderWorkbook(const QString &perdat, const QString &cartel, qint32 codpdv, qint32 year,
                                 qint32 number)
{
    const QString templatePath = orderTemplatePath(cartel);
    const QString path = orderWorkbookPath(cartel, codpdv);

    // The old workbook is removed first because QFile::copy() does not overwrite an existing file.
    if (platform::exists(path) && !platform::removeFile(path))
        return failed(path, QStringLiteral("Impossibile sostituire il file %1.").arg(path));

    if (!platform::isFile(templatePath)) {
        platform::Workbook empty = platform::Workbook::create();
        if (!empty.saveAs(platform::hostPathForWrite(templatePath)))
            return failed(path,
                          QStringLiteral("Impossibile creare il modello %1: %2").arg(templatePath, empty.errorText()));
    }
    const QString host = platform::hostPathForWrite(path);
    // The template is read through hostPath and the copy is written through hostPathForWrite, the
    // same mapping used to save the new template.
    if (!QFile::copy(platform::hostPath(templatePath), host))
        return failed(path, QStringLiteral("Impossibile copiare il modello %1 in %2.").arg(templatePath, path));

    platform::Workbook book;
    if (!book.open(host))
        return failed(path, book.errorText());
    std::optional<platform::Worksheet> sheet = book.worksheet(kSheet);
    if (!sheet)
        return failed(path, QStringLiteral("Il modello %1 non ha il foglio \"%2\".").arg(templatePath, kSheet));

    db::DataSource lines;
    lines.setDatabaseName(perdat);
    // These are linesSelect()'s aliases. "Colli" read below is the `Quantita` column and
    // "Prezzo_C" is `Prezzo`.
    lines.setRecordSource(linesSelect() + allLinesWhere(year, number) + lineOrder());
    lines.refresh();
    auto db = db::Database::open(perdat);
    db::Recordset articolo = db->openTable(QStringLiteral("articolo"));
    // Each seek() below needs an index: articolo is searched through "primary" and codean through
    // "codare".
    articolo.setIndex(QStringLiteral("primary"));
    db::Recordset codean = db->openTable(QStringLiteral("codean"));
    codean.setIndex(QStringLiteral("codare"));

    OrderWorkbook result;
    result.path = path;
    // r is incremented before each write, so the first line lands in row 1 and the template gets
    // no heading row from here.
    int r = 0;
    for (int i = 0; i < lines.rowCount(); ++i) {
        ++r;
        const db::Value code = lines.value(i, QStringLiteral("Articoli"));
        // The article code is also kept in mod().artapp. After the loop it holds the last line's
        // article.
        mod().artapp = code.toInt();
        // The && chain stops at the first cell that fails. That error is returned without saving,
        // and the unsaved copy is left on disk.
        const bool written = writeCell(*sheet, r, 1, articleEan(articolo, codean, mod().artapp))
                             && writeCell(*sheet, r, 2, code)
                             && writeCell(*sheet, r, 3, lines.value(i, QStringLiteral("Descrizione")))
                             && writeCell(*sheet, r, 4, lines.value(i, QStringLiteral("Prezzo_C")))
                             && writeCell(*sheet, r, 5, lines.value(i, QStringLiteral("Colli")));
        if (!written)
            return failed(path, sheet->errorText());
    }
    if (!book.save())
        return failed(path, book.errorText());
    // rows is set only after the save succeeds. An order with no lines saves the plain copy with
    // rows 0.
    result.rows = r;
    result.ok = true;
    return result;
}

UploadResult uploadOrderWorkbook(platform::Ftp &ftp, const platform::FtpServerSettings &server,
                                 const QString &workbookPath, const QString &remoteName)
{
    if (!platform::isFile(workbookPath))
        return UploadResult::NoFile;
    if (!server.isConfigured())
        return UploadResult::NotConfigured;
    ftp.apply(server);
    if (ftp.connect() == 0)
        return UploadResult::NoConnection;
    if (!server.folder.trimmed().isEmpty())
        ftp.changeRemoteDir(server.folder.trimmed());
    return ftp.putFile(workbookPath, remoteName) != 0 ? UploadResult::Sent : UploadResult::Failed;
}

bool order_export()
{
    Modulo1 &m = mod();
    OrderWorkbook book;
    // Only db::DbError is turned into a failed result. Any other exception leaves the function.
    try {
        book = writeOrderWorkbook(m.perfil.perdat, m.perfil.cartel, m.parneg.codpdv, m.ordatt.annatt, m.ordatt.numatt);
    } catch (const db::DbError &e) {
        book = failed(orderWorkbookPath(m.perfil.cartel, m.parneg.codpdv), e.text());
    }
    if (!book.ok) {
        platform::msgBox(QStringLiteral("Impossibile preparare il file ordine %1:\n%2").arg(book.path, book.error),
                         MsgIcon::Critical, kTitle);
        return false;
    }
    // The filled workbook in the desktop's spreadsheet program, for the user to look at before sending.
    platform::launcher().start(QStringLiteral("xdg-open"), {platform::hostPath(book.path)},
                               platform::WindowStyle::MaximizedFocus);

    // Yes is the default answer. Answering No returns false, and the workbook stays on disk
    // without being uploaded.
    if (!platform::askYesNo(QStringLiteral("Sei sicuro di voler trasmettere l'ordine ?"), MsgIcon::None, kTitle,
                            platform::MsgAnswer::Yes))
        return false;

    platform::Ftp ftp;
    // The server settings come from the "maker" profile. The remote name is the bare file name,
    // without the folder.
    switch (uploadOrderWorkbook(ftp, platform::loadFtpServer(QStringLiteral("maker")), book.path,
                                orderWorkbookName(m.parneg.codpdv))) {
    case UploadResult::Sent:
        platform::msgBox(QStringLiteral("FILE INVIATO CON SUCCESSO"), MsgIcon::Information, kTitle);
        return true;
    case UploadResult::NoFile:
        platform::msgBox(QStringLiteral("ATTENZIONE !!! File ordine non esiste ...."), MsgIcon::Critical, kTitle);
        return false;
    case UploadResult::NotConfigured:
        platform::msgBox(platform::makerServerMissingText(), MsgIcon::Critical, kTitle);
        return false;
    case UploadResult::NoConnection:
        platform::msgBox(QStringLiteral("ATTENZIONE !!! CONNESSIONE NON DISPONIBILE ...."), MsgIcon::Critical,
                         QStringLiteral("Merca"));
        return false;
    case UploadResult::Failed:
        platform::msgBox(QStringLiteral("ATTENZIONE !!! Invio file non riuscito ...."), MsgIcon::Critical, kTitle);
        return false;
    }
    // Reached only for a value outside the enum's five cases.
    return false;
}

} // namespace brex::orders
