#include "pricelist/invoices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include "core/db/bulk.h"
#include "core/db/database.h"
#include "core/platform/archive.h"
#include "core/platform/ftp.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/whole_file.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "pricelist/pricelist_download.h"

namespace brex::pricelist {

namespace {

const QString kJoined = QStringLiteral("totfatture.txt");
const QString kFortyZeros = QString(40, QLatin1Char('0'));
constexpr int kInvoiceLineWidth = 139; // up to the price divisor, the last column read

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool allDigits(const QString &s)
{
    return std::all_of(s.begin(), s.end(), isDigit);
}

// The document number is written with six digits when it is a number, as read otherwise.
QString documentNumber(const QString &field)
{
    const QString t = field.trimmed();
    if (t.isEmpty() || !allDigits(t))
        return field;
    return padNumber(invoiceFieldValue(t), 6);
}

// A price of hundredths divided by the divisor, to the nearest whole number (halves upwards); 0000 without a
// divisor.
QString unitPrice(const QString &price, const QString &divisor)
{
    const qint64 d = invoiceFieldValue(divisor);
    if (d == 0)
        return QStringLiteral("0000");
    return formatNumber(double(invoiceFieldValue(price)) / 100.0 / double(d), QStringLiteral("0000"));
}

void stop(const InvoiceRun &r, const QString &message)
{
    platform::msgBox(message, platform::MsgIcon::Critical);
    r.exitUsable();
}

// The group's server, in the folder the settings name (the login folder when none).
bool connectGroup(platform::Ftp &ftp)
{
    return ftp.connectInFolder(platform::loadFtpServer(QStringLiteral("group"))) == 1;
}

// A name from the server's listing that can be saved in the install folder as it is.
bool plainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
        && !name.contains(QChar(0));
}

void removeMatching(const QString &folder, const QString &pattern)
{
    for (const QString &name : platform::listFiles(folder, pattern))
        platform::removeFile(folder + name);
}

} // namespace

qint64 invoiceFieldValue(const QString &field)
{
    qint64 value = 0;
    for (QChar c : field) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if (!isDigit(c))
            break;
        if (value < 100000000000000000LL) // fields are far narrower; a runaway text cannot overflow
            value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

qint64 invoiceArticle(const QString &line) { return invoiceFieldValue(fixedField(line, 26, 6)); }

QString invoiceNumber(const QString &line) { return fixedField(line, 16, 5); }

QString trafmeRecord(const QString &text, const QString &ean)
{
    // The record's fields keep their widths even when the line lost its trailing blanks on the way (a blank
    // divisor at the end of the line): the line is read as if filled with blanks to its full length.
    const QString line = text.leftJustified(kInvoiceLineWidth, QLatin1Char(' '));
    const QString price = fixedField(line, 78, 6);
    const QString divisor = fixedField(line, 134, 6);
    const QStringList fields = {
        fixedField(line, 7, 4),
        documentNumber(fixedField(line, 2, 5)),
        invoiceNumber(line),
        fixedField(line, 13, 2) + QLatin1Char('/') + fixedField(line, 11, 2) + QLatin1Char('/') + fixedField(line, 9, 2),
        padNumber(invoiceArticle(line), 6),
        fitLeft(ean, 13),
        fixedField(line, 38, 30),
        unitPrice(price, divisor),
        fixedField(line, 68, 2),
        padNumber(invoiceFieldValue(fixedField(line, 70, 2)), 2),
        divisor,
        price + QLatin1Char('0'),
        fixedField(line, 86, 9),
        kFortyZeros,
    };
    return fields.join(QLatin1Char(';'));
}

InvoiceConversion convertInvoices(const QString &joinedHostPath, const QString &disco, const QString &dbPath)
{
    InvoiceConversion out;
    const QString folder = disco + QStringLiteral("\\merca\\");
    if (!platform::isFolder(folder)) {
        out.error = QStringLiteral("La cartella del programma di magazzino %1 non esiste: il file delle fatture "
                                   "non è stato creato.")
                        .arg(folder);
        return out;
    }

    // An LF alone does not end a line of these files.
    TextFileReader in(joinedHostPath, TextFileReader::LineEnds::CarriageReturn);
    if (!in.isOpen()) {
        out.error = QStringLiteral("Il file delle fatture %1 non si può leggere: %2").arg(joinedHostPath, in.errorText());
        return out;
    }
    QStringList invoiceLines;
    QString line;
    while (in.readLine(&line))
        if (line.startsWith(QLatin1Char('C')))
            invoiceLines << line;
    if (!in.errorText().isEmpty()) {
        out.error = QStringLiteral("Il file delle fatture %1 non si può leggere: %2").arg(joinedHostPath, in.errorText());
        return out;
    }

    // The first invoice names the file; without one the file is "F.txt". Anything but digits would make
    // another name, or a path, out of a file's contents.
    const QString n = invoiceLines.isEmpty() ? QString() : invoiceNumber(invoiceLines.first());
    if (!allDigits(n)) {
        out.error = QStringLiteral("Il numero della prima fattura (\"%1\") non è valido: il file delle fatture non "
                                   "è stato creato.")
                        .arg(n);
        return out;
    }
    out.output = folder + QStringLiteral("F") + n + QStringLiteral(".txt");

    QByteArray bytes;
    try {
        const std::shared_ptr<db::Database> database = db::Database::open(dbPath);
        // The article's first EAN row, in the order the rows were stored.
        db::BulkLookup eans(database, QStringLiteral("codean"), QStringLiteral("codare"), {QStringLiteral("eanare")});
        for (const QString &l : invoiceLines) {
            QString ean;
            if (eans.find(invoiceArticle(l)) && !db::isNull(eans.value(0)))
                ean = eans.value(0).toString();
            bytes += toWin1252(trafmeRecord(l, ean)) + "\r\n";
        }
    } catch (const db::DbError &e) {
        out.error = QStringLiteral("Errore nella lettura dei codici EAN:\n") + e.text();
        return out;
    }

    QString why;
    if (!platform::writeWholeFile(platform::hostPath(out.output), bytes, &why)) {
        out.error = QStringLiteral("Il file %1 non si può scrivere: %2").arg(out.output, why);
        return out;
    }
    out.records = int(invoiceLines.size());
    out.ok = true;
    return out;
}

bool joinInvoiceFiles(const QStringList &hostPaths, const QString &targetWindowsPath, QString *error)
{
    // The joined file is as large as its parts, which already fill the disk once: it is refused before it is
    // read or written when it would leave less than the margin free, so it never fills the disk.
    qint64 needed = 0;
    for (const QString &path : hostPaths)
        needed += QFileInfo(path).size() + 2; // a line end may follow each part
    const QString target = platform::hostPathForWrite(targetWindowsPath);
    if (!target.isEmpty()) {
        const qint64 free = platform::freeDiskSpace(QFileInfo(target).absolutePath());
        if (needed > free - platform::kFreeSpaceMargin) {
            *error = platform::noRoomText(QStringLiteral("scrivere ") + targetWindowsPath, needed, free)
                     + QStringLiteral(" Nessun file è stato scritto.");
            return false;
        }
    }
    QByteArray joined;
    for (const QString &path : hostPaths) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Il file %1 non si può leggere: %2").arg(path, f.errorString());
            return false;
        }
        QByteArray bytes = f.readAll();
        const qsizetype eof = bytes.indexOf('\x1a');
        if (eof >= 0)
            bytes.truncate(eof);
        if (!bytes.isEmpty() && !bytes.endsWith("\r\n") && !bytes.endsWith('\r'))
            bytes += "\r\n";
        joined += bytes;
    }
    QString why;
    if (!platform::writeWholeFile(target, joined, &why)) {
        *error = QStringLiteral("Il file %1 non si può scrivere: %2").arg(targetWindowsPath, why);
        return false;
    }
    return true;
}

QString invoiceStoreCode(qint32 codpdv) { return padNumber(codpdv, 6); }

QString rebuildFolder(const QString &disco) { return disco + QStringLiteral("\\programmi\\vaku\\"); }

void downloadInvoices(platform::Ftp &ftp, const InvoiceRun &r, QStringList &nomfat)
{
    const QString code = invoiceStoreCode(r.codpdv);
    const QString folder = r.disco + r.cartel;
    removeMatching(folder, code + QStringLiteral("*.zip"));
    removeMatching(folder, QStringLiteral("ibbe*.") + code);
    removeMatching(folder, kJoined);

    r.say(kInvoiceConnecting);
    nomfat.clear();
    if (!connectGroup(ftp)) {
        r.say(kInvoiceConnectFailed);
        return;
    }
    r.say(kStatusConnected);

    const int count = ftp.getDirCount();
    for (int i = 0; i < count; ++i) {
        const QString name = ftp.getFilename(i);
        if (name.left(6) == code)
            nomfat << name;
    }

    // Each listed name is fetched by itself, so the list ends up holding exactly the files that arrived:
    // those are the ones deleted on the server once converted, and a file that did not arrive stays there.
    r.say(kInvoiceDownloading);
    QStringList fetched;
    for (const QString &name : std::as_const(nomfat))
        if (plainName(name) && ftp.getFile(name, folder + name) == 1)
            fetched << name;
    nomfat = fetched;

    if (fetched.isEmpty()) {
        r.say(kInvoiceNothing);
        r.exitUsable();
        return;
    }
    r.say(kStatusReceived);
    ftp.disconnect();
    convertDownloadedInvoices(ftp, r, nomfat);
}

void convertDownloadedInvoices(platform::Ftp &ftp, const InvoiceRun &r, const QStringList &nomfat)
{
    const QString code = invoiceStoreCode(r.codpdv);
    const QString folder = r.disco + r.cartel;
    const QStringList archives = platform::listFiles(folder, code + QStringLiteral("*.zip"));
    if (archives.isEmpty())
        return;

    // Each archive into a folder of its own, so two archives holding a file of the same name both count.
    QTemporaryDir scratch(platform::makeFolder(folder) + QStringLiteral("/.fatture-XXXXXX"));
    if (!scratch.isValid()) {
        stop(r, QStringLiteral("Impossibile preparare la cartella per estrarre le fatture in %1").arg(folder));
        return;
    }
    struct Extracted {
        QString name;
        QString path;
    };
    QList<Extracted> files;
    for (qsizetype i = 0; i < archives.size(); ++i) {
        const QString target = scratch.filePath(QString::number(i + 1));
        QDir().mkpath(target);
        platform::ExtractOptions options;
        options.flatten = false; // a member stored in a folder stays below it and is not taken
        options.overwrite = true;
        options.members = {QStringLiteral("ibbe*")};
        const platform::ExtractResult result =
            platform::extractArchive(platform::hostPath(folder + archives.at(i)), target, options);
        if (!result.ok) {
            stop(r, QStringLiteral("L'archivio %1 non si può estrarre: %2").arg(archives.at(i), result.error));
            return;
        }
        for (const QString &name : QDir(target).entryList(QDir::Files))
            if (platform::matchesPattern(name, QStringLiteral("ibbe*")))
                files.append({name, QDir(target).filePath(name)});
    }
    if (files.isEmpty()) {
        stop(r, QStringLiteral("Gli archivi scaricati non contengono file di fatture (ibbe*): nessun file creato."));
        return;
    }
    std::stable_sort(files.begin(), files.end(), [](const Extracted &a, const Extracted &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QStringList paths;
    for (const Extracted &f : files)
        paths << f.path;

    QString error;
    if (!joinInvoiceFiles(paths, folder + kJoined, &error)) {
        stop(r, error);
        return;
    }
    const InvoiceConversion converted = convertInvoices(platform::hostPath(folder + kJoined), r.disco, r.dbPath);
    if (!converted.ok) {
        stop(r, converted.error);
        return;
    }

    if (!connectGroup(ftp)) {
        r.say(kInvoiceReconnectFailed);
        r.exitUsable();
        return;
    }
    for (const QString &name : nomfat) {
        if (ftp.deleteRemoteFile(name) != 1) {
            r.say(kInvoiceDeleteFailed);
            return;
        }
    }
    r.say(kInvoiceDone);
}

} // namespace brex::pricelist
