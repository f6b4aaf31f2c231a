/*
 * Carries out the main window's load step as a chain of plain functions that runStartup calls in a
 * fixed order. It reads the install folder from a file on the program drive, builds every path
 * from drive and folder, upgrades the database schema, then copies the store record and the
 * current site into the shared Modulo1 settings. Each step writes into the Parneg or Perfil it is
 * handed, so later steps read what earlier ones left there. A db::DbError from the database
 * becomes one Italian message that is shown to the user and returned in the outcome.
 */
#include "shop/startup.h"

#include <QCoreApplication>
#include <QThread>

#include "core/db/datasource.h"
#include "core/db/dbtypes.h"
#include "core/db/upgrade.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "shop/store_record.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"

namespace brex::shop {

namespace {

// Null becomes an empty string, so callers can use left, mid or compare on any field without
// checking for Null first.
QString text(const db::Value &v)
{
    return db::isNull(v) ? QString() : db::displayText(v);
}

// The number a field begins with, as the settings kept in whole-number or text columns are read.
double leading(const db::Value &v)
{
    if (db::isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A value of a number type is used as it is. A text such as "3" also converts with ok set, but
    // it is sent to leadingNumber so that every text column is read the same way.
    if (ok && v.typeId() != QMetaType::QString)
        return d;
    return leadingNumber(v.toString());
}

// Only blanks, as the old runtime's Trim removed them: a tab stays part of the name.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    // Example: "  Brex\t " loses its two leading blanks and its last blank, leaving "Brex\t",
    // because the scan stops at the tab.
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// The caller's sentence, the engine's message, the refused statement when the error carries one,
// then the closing notice, each on its own line.
QString failureText(const QString &what, const db::DbError &e)
{
    QString t = what + QLatin1Char('\n') + e.message();
    if (!e.sql().isEmpty())
        t += QStringLiteral("\nIstruzione: ") + e.sql();
    t += QStringLiteral("\n\nIl programma viene chiuso.");
    return t;
}

} // namespace

InstallFolder readInstallFolder(const QString &disco)
{
    InstallFolder r;
    // kInstallFolderFile begins with a backslash, so the drive from programDrive is joined
    // directly in front of it.
    const QString file = disco + QLatin1String(kInstallFolderFile);
    if (!platform::isFile(file)) {
        QString error;
        // A missing file is first created with the single line "Brex" and then read like any
        // other, so a first run ends with the folder "\Brex\".
        if (!writeTextLines(platform::hostPathForWrite(file), {QStringLiteral("Brex")}, &error)) {
            r.error = QStringLiteral("Impossibile creare il file %1:\n%2").arg(file, error);
            return r;
        }
    }
    QStringList lines;
    QString error;
    // A file that exists but cannot be read fails the step, with ok false and cartel left empty.
    if (!readTextLines(platform::hostPath(file), &lines, &error)) {
        r.error = QStringLiteral("Impossibile leggere il file %1:\n%2").arg(file, error);
        return r;
    }
    r.cartel = QLatin1String(kDefaultInstallFolder);
    // Each line overwrites the result, so only the last one counts. Lines {"Negozio", ""} give the
    // default "\Brex\", while {"", " Negozio "} give "\Negozio\". An empty file keeps the default
    // set just above.
    for (const QString &line : lines) {
        if (line.isEmpty())
            r.cartel = QLatin1String(kDefaultInstallFolder);
        else
            r.cartel = QLatin1Char('\\') + trimBlanks(line) + QLatin1Char('\\');
    }
    r.ok = true;
    return r;
}

void buildPaths(Perfil &p, const QString &disco, const QString &cartel)
{
    p.disco = disco;
    p.cartel = cartel;
    // With disco "D:" and cartel "\Brex\", perdat is "D:\Brex\dati.mdb" and perlis is the prefix
    // "D:\Brex\lis".
    p.perdat = disco + cartel + QStringLiteral("dati.mdb");
    p.perdat2 = disco + cartel + QStringLiteral("dati.mdb");
    p.permer = disco + QStringLiteral("\\merca\\dati.mdb");
    p.perlis = disco + cartel + QStringLiteral("lis");
    p.pereac = disco + cartel + QStringLiteral("eacq.dat");
    // These paths take the drive letter "c:" or "C:" instead of disco, so they stay on C: whatever
    // the program drive is.
    p.perazi = QStringLiteral("c:") + cartel + QStringLiteral("datiazi.txt");
    p.pervar = QStringLiteral("c:\\Telxon\\dati\\varart.txt");
    p.batcom = QStringLiteral("C:\\Telxon\\dati\\tcom.bat");
    p.exersf = QStringLiteral("C:\\programmi\\RSFTer~1\\RSFTer~1.exe");
    p.batagt = QStringLiteral("C:") + cartel + QStringLiteral("aggt.bat");
    p.batago = QStringLiteral("C:") + cartel + QStringLiteral("aggo.bat");
    p.perinv = QStringLiteral("C:") + cartel + QStringLiteral("datinv.mdb");
}

// Opens every row of clienti, ordered by name, and moves to the first row whose codcliente equals
// pn.codcli. A failed search, or no current row, returns false before any field of pn or boxes is
// written.
bool loadStoreRecord(const QString &perdat, Parneg &pn, StoreBoxes &boxes)
{
    db::DataSource data;
    data.setDatabaseName(perdat);
    data.setRecordSource(QLatin1String(store::kSelectByName));
    data.refresh();
    data.findFirst(QStringLiteral("codcliente = ") + QString::number(pn.codcli) + QLatin1Char(' '));
    if (data.noMatch() || data.currentRow() < 0)
        return false;

    // The fields the record is expected to hold (listino, riferi, codfat, dsccliente, cedi, iper, distri, cc,
    // cash) are read as empty or 0 when Null, so that a half-filled record still lets the program start.
    const db::Value riferi = data.field(QStringLiteral("riferi"));
    // rifter always takes riferi, as empty text when it is Null. rifcli is written only when
    // riferi holds a value, and otherwise keeps its earlier contents.
    pn.lisatt = text(data.field(QStringLiteral("listino")));
    pn.rifter = text(riferi);
    if (!db::isNull(riferi))
        pn.rifcli = text(riferi);
    // Characters 8 to 11 of riferi, the subtype: "METEOR 1234" gives "1234". A shorter text gives
    // whatever lies there, possibly nothing.
    pn.rifacq = text(riferi).mid(7, 4);

    const db::Value codfat = data.field(QStringLiteral("codfat"));
    const QString dsccliente = text(data.field(QStringLiteral("dsccliente")));
    boxes.codazw = text(codfat);
    boxes.desazw = dsccliente;
    // codazw already holds the raw text. A number updates codpdv. A non-number only raises the
    // warning, so codpdv keeps its previous value and loading goes on.
    if (!db::isNull(codfat)) {
        double number = 0;
        if (parseItalianNumber(text(codfat), &number))
            pn.codpdv = toInt32(number);
        else
            platform::msgBox(QLatin1String(kBadStoreCodeText), platform::MsgIcon::Critical);
    }

    pn.flgcedi = toInt16(leading(data.field(QStringLiteral("cedi"))));
    pn.modftp = toInt16(leading(data.field(QStringLiteral("iper"))));
    pn.dsccli = dsccliente;
    pn.disage = text(data.field(QStringLiteral("distri")));
    pn.tipter = text(data.field(QStringLiteral("cc")));
    pn.modmail = toInt16(leading(data.field(QStringLiteral("cash"))));
    pn.stpnot = 0;

    // Settings whose column may be Null keep what an earlier load (or another window) left in them.
    if (const db::Value v = data.field(QStringLiteral("smtp")); !db::isNull(v))
        pn.porsmt = toInt32(leading(v));
    if (const db::Value v = data.field(QStringLiteral("bofa")); !db::isNull(v))
        pn.stpnot = toInt16(leading(v));
    if (const db::Value v = data.field(QStringLiteral("tiposcarico")); !db::isNull(v))
        pn.tipsca = text(v).left(1);
    if (const db::Value v = data.field(QStringLiteral("vara")); !db::isNull(v))
        pn.modvar = text(v);
    // modric starts at 1 and is replaced by arro when that column is not Null. A stored 0 is
    // raised back to 1 below, so this function never leaves it at 0.
    pn.modric = 1;
    if (const db::Value v = data.field(QStringLiteral("arro")); !db::isNull(v))
        pn.modric = toInt16(leading(v));
    if (const db::Value v = data.field(QStringLiteral("tipodivu")); !db::isNull(v)) {
        // Not rounded, written as the Italian locale writes a number ("1", "1,5").
        pn.tipdiv = QString::number(leading(v), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    }
    if (pn.modric == 0)
        pn.modric = 1;
    pn.gesatt = QStringLiteral("M");
    return true;
}

// Looks up the site by the pair (codcli, sedatt). When no row matches, sedatt is set to 0 and the
// description is cleared, so the settings do not keep naming a site that is not there.
void loadCurrentSite(const QString &perdat, Parneg &pn)
{
    db::DataSource sedi;
    sedi.setDatabaseName(perdat);
    sedi.setRecordSource(QStringLiteral("SELECT * FROM sedi WHERE codcliente = ") + QString::number(pn.codcli)
                         + QStringLiteral(" and  codsede = ") + QString::number(pn.sedatt));
    sedi.refresh();
    if (sedi.recordCount() > 0) {
        sedi.moveFirst();
        pn.dscsed = text(sedi.field(QStringLiteral("dscsede")));
    } else {
        pn.sedatt = 0;
        pn.dscsed = QString();
    }
}

bool isMakerAgent(const QString &disage)
{
    // Compares the first eight characters, with letter case counting. A shorter disage can never
    // match.
    return disage.left(8) == QLatin1String("KORAMEND");
}

QStringList orderFiles(const QString &disco, const QString &cartel)
{
    return platform::listFiles(disco + cartel, QLatin1String(kOrderFilesPattern));
}

StartupOutcome runStartup(Modulo1 &m, const StoreBoxes &designBoxes)
{
    StartupOutcome out;
    out.boxes = designBoxes;
    Parneg &pn = m.parneg;
    Perfil &pf = m.perfil;

    // Reset before anything is read, so that when no store record is found the FTP mode is 0 and
    // not what an earlier run left.
    pn.modftp = 0;
    const QString disco = platform::programDrive();
    pf.disco = disco;

    const InstallFolder folder = readInstallFolder(disco);
    if (!folder.ok) {
        out.failure = folder.error + QStringLiteral("\n\nIl programma viene chiuso.");
        platform::msgBox(out.failure, platform::MsgIcon::Critical);
        return out;
    }
    buildPaths(pf, disco, folder.cartel);
    // As when the program is started from its shortcut: programs and batches it starts run there.
    platform::setInstallFolder(disco + folder.cartel);

    try {
        // The upgrade runs before any read, so the columns it adds (smtp, tiposcarico, vara and
        // the others) exist when loadStoreRecord reads them.
        db::inserisco_nuovi_campi(pf.perdat);
    } catch (const db::DbError &e) {
        out.failure = failureText(
            QStringLiteral("Impossibile aprire o aggiornare il database %1.").arg(pf.perdat), e);
        platform::msgBox(out.failure, platform::MsgIcon::Critical);
        return out;
    }

    // The key is set to the store's own row and the site to 0 on every run. loadCurrentSite
    // therefore looks up site 0 of that row.
    pn.codcli = store::kStoreKey;
    pn.sedatt = 0;
    try {
        // The result is ignored. A missing row leaves the design texts in out.boxes and the
        // earlier values in pn, and start-up continues.
        loadStoreRecord(pf.perdat, pn, out.boxes);
        // Decided after the record is loaded. When there is no row, disage is whatever an earlier
        // load left in it.
        out.showLogo = !isMakerAgent(pn.disage);
        loadCurrentSite(pf.perdat, pn);
    } catch (const db::DbError &e) {
        out.failure = failureText(QStringLiteral("Impossibile leggere il database %1.").arg(pf.perdat), e);
        platform::msgBox(out.failure, platform::MsgIcon::Critical);
        return out;
    }

    // The first four characters of the store box. With no store record this is the design text
    // "codazi", which gives "coda".
    pn.codpvt = out.boxes.codazw.left(4);
    out.orderFiles = orderFiles(disco, pf.cartel);
    out.version = QLatin1String(kVersionText);
    // A transmission program still running from before is ended by its executable name; only then
    // is the step marked ok.
    termina_processo(QLatin1String(kTransmissionProgram));
    out.ok = true;
    return out;
}

void endProgramAfterStartupFailure()
{
    // Inside the event loop (the main window reopened by another window) the loop is told to end with the
    // failure code; before the loop runs, main() sees the failure and returns the code itself.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(kStartupFailureExitCode);
}

} // namespace brex::shop
