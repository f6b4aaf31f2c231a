// "Crea file " of the transmission window in modes other than 2: the order file for the distribution centre
// and the order PDF, made in one pass over the order's lines.

#include "transmission/trxord.h"

#include <QCoreApplication>

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/open_source.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/printer_current.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "transmission/handoff.h"
#include "transmission/order_file.h"
#include "transmission/order_lookups.h"
#include "transmission/order_pdf.h"
#include "ui_trxord.h"

namespace brex::transmission {

using platform::MsgIcon;

namespace {

// A failure that ends the pass: the text is the message shown.
struct PassFailure {
    // The text is shown in a critical message box only after abandonPass has ended the print and
    // removed the partial outputs.
    QString message;
};

// Reads a named column of the source's current record; a Null value gives an empty string instead
// of its display text.
QString fieldText(const db::DataSource &s, const char *name)
{
    const db::Value v = s.field(QLatin1String(name));
    return db::isNull(v) ? QString() : db::displayText(v);
}

// A Null value reads as 0, so a line with no article code or no packages counts as zero.
double fieldNumber(const db::DataSource &s, const char *name)
{
    const db::Value v = s.field(QLatin1String(name));
    return db::isNull(v) ? 0 : v.toDouble();
}

} // namespace

// Succeeds only when parseItalianDate accepts the delivery date text; the parsed date is not kept.
// On failure a message is shown and Command2 is re-enabled, so the user can correct the date and
// try again.
bool Trxord::deliveryDateAccepted()
{
    QDate date;
    if (parseItalianDate(ui->datcow->text(), &date))
        return true;
    platform::msgBox(QStringLiteral("La data inserita non è corretta !!!"), MsgIcon::Information);
    ui->Command2->setEnabled(true);
    return false;
}

// Sets codcli to 1, then copies the store's billing code, name, agent field and, when present, its
// reference into the shared Parneg, where the heading and the order file records read them. When
// the store is not found, those fields keep their earlier values.
OrderParty Trxord::takeOrderParty()
{
    Parneg &pn = mod().parneg;
    pn.codcli = 1;
    OrderParty party = readOrderParty(mod().perfil.perdat, pn.sedatt);
    if (party.storeFound) {
        pn.codpdv = party.codfat;
        pn.dsccli = party.dsccliente;
        pn.disage = party.distri;
        if (party.riferi)
            pn.rifcli = *party.riferi;
    }
    return party;
}

// One pass draws the PDF and writes the order file together: drawOrderPdf calls back to open the
// file after the left block and to write one record after each line. A failure in either output
// removes both, and only a pass that closed its order file goes on to the mail step or to
// Command3.
void Trxord::unico()
{
    Modulo1 &m = mod();
    Parneg &pn = m.parneg;
    ui->Command1->setEnabled(false);
    m_pdf->setto_pdf(QLatin1String(kProgramFolder));
    if (!deliveryDateAccepted())
        return;

    // Read once, so the same path is removed before the pass and checked afterwards.
    const QString pdfPath = ui->nomefile->text();
    QString orderFile;
    TextFileWriter file;
    // True from beginPrint until endPrint is reached, so a failure ends the print only when one is
    // open.
    bool printing = false;
    // Set only after the order file has closed; a PDF that did not appear changes the status text
    // but not this flag.
    bool sendable = false;
    {
        // The Busy guard lasts only for the pass; it is gone before windows are closed or buttons
        // are re-enabled below.
        Busy busy(*this);
        try {
            clearWaitingOrderFiles(m.perfil.filord, pn.flgcedi, [this](const QString &s) { scrivo_stato(s); });
            const OrderParty party = takeOrderParty();

            ui->Command1->hide();
            m.ordatt.numatt = toInt32(leadingNumber(ui->numerw->text()));
            m.ordatt.annatt = toInt32(leadingNumber(ui->annow->text()));

            // Only a PDF this run writes may be sent as this order's.
            platform::removeFile(pdfPath);

            db::DataSource lines = db::openSource(
                m.perfil.perdat, orderLinesQuery(m.sqlgri, m.ordatt.numatt, m.ordatt.annatt, true));
            // afterLine increments the row number before each record is written, so the first
            // record carries row 1.
            m.ordatt.numrig = 0;
            // An order with no lines returns before any print is started or any file is opened;
            // sendable stays false.
            if (lines.recordCount() == 0) {
                scrivo_stato(QStringLiteral("Ordine senza righe: nessun file creato."));
                return;
            }

            scrivo_stato(QStringLiteral("Start creazione  pdf ..."));
            m_pdf->setAutoSaveTarget(QStringLiteral("c:\\brex\\Ordine"));
            scrivo_stato(QStringLiteral("Imposto il file  "));
            // printing is set immediately after this call, so any throw from here on ends the
            // print in abandonPass.
            platform::Printer &printer = m_pdf->beginPrint();
            printing = true;
            scrivo_stato(QStringLiteral("sono all'inizio  "));

            // A site with a non-zero billing code replaces the store's code, both in the heading
            // and in every record written below.
            if (party.siteFound && party.siteCodfat != 0)
                pn.codpdv = party.siteCodfat;
            OrderPdfHeading h;
            h.tipoOrdine = ui->tipoordinew->text();
            h.data1 = ui->data1w->text();
            h.data2 = ui->data2w->text();
            h.codpdv = pn.codpdv;
            h.disage = pn.disage;
            h.dsccli = pn.dsccli.trimmedRight();
            h.indirizzo = party.indirizzo;
            h.cap = party.cap;
            h.citta = party.citta;
            h.provincia = party.provincia;
            h.tipatt = m.ordatt.tipatt.trimmedRight();
            h.numatt = m.ordatt.numatt;
            h.dataw = ui->dataw->text();
            h.datcow = ui->datcow->text();
            h.totordw = ui->totordw->text();
            h.rigaw = ui->rigaw->text();
            h.riga2w = ui->riga2w->text();
            // The site's description when it has any non-blank text, otherwise the store's name.
            h.footerName = pn.dscsed.trimmedRight().trimmed().isEmpty() ? pn.dsccli.trimmedRight() : pn.dscsed.trimmedRight();

            OrderLookups lookups(db::Database::open(m.perfil.perdat));
            // A limit of 0 turns the check off. With a limit of 50, a line of 60 packages shows
            // the warning and the pass then goes on.
            const qint16 limit = m_qua;
            lines.moveFirst();
            OrderPdfSteps steps;
            // Runs once, when drawOrderPdf has drawn the left block. The name comes from today's
            // date and the order number, and a failure to open the file throws through
            // drawOrderPdf to the catch below.
            steps.afterLeftBlock = [&] {
                orderFile = orderFileName(Clock::today(), m.ordatt.numatt);
                ui->fileTRXw->setText(orderFile);
                ui->fileTRXw->repaint();
                if (!file.open(platform::hostPathForWrite(orderFile)))
                    throw PassFailure{QStringLiteral("Impossibile creare il file ordine %1.\n%2")
                                          .arg(orderFile, file.errorText())};
            };
            // Reads the current record without moving the cursor, so the printed row and the
            // record written in afterLine come from the same line.
            steps.line = [&](int) {
                OrderPdfLine l;
                const qint32 article = toInt32(fieldNumber(lines, "Articoli"));
                l.article = fieldText(lines, "Articoli");
                l.description = lookups.description(article, fieldText(lines, "Descrizione"));
                l.unitText = lookups.unitText(fieldText(lines, "UM"));
                l.packages = fieldNumber(lines, "Colli");
                l.note = fieldText(lines, "note");
                if (limit != 0 && l.packages > limit)
                    platform::msgBox(QStringLiteral("Attenzione.... le quantità inserite per articolo: ") + l.description
                                         + QStringLiteral(" sono fuori limite,premere OK per continuare"),
                                     MsgIcon::None);
                return l;
            };
            // The record must be written before moveNext, or it would take the next line's fields.
            // processEvents lets the window repaint between lines.
            steps.afterLine = [&](int) {
                ++m.ordatt.numrig;
                const TraordLine record{toInt32(fieldNumber(lines, "Articoli")), fieldText(lines, "CodiceEan"),
                                        fieldNumber(lines, "Colli")};
                if (!file.writeLine(traordRecord(pn.rifcli, pn.codpdv, m.ordatt.numatt, m.ordatt.numrig, record,
                                                 Clock::now())))
                    throw PassFailure{QStringLiteral("Impossibile scrivere il file ordine %1.\n%2")
                                          .arg(orderFile, file.errorText())};
                lines.moveNext();
                QCoreApplication::processEvents();
            };
            drawOrderPdf(printer, h, lines.recordCount(), steps);
            scrivo_stato(QStringLiteral("ho stampato gli articoli  "));
            // Cleared before endPrint, so a later failure to close the file does not end the print
            // a second time.
            printing = false;
            const bool handed = m_pdf->endPrint();
            scrivo_stato(QStringLiteral("La stampa è stata terminata.Sto chiudendo il pdf, Attendere prego ..."));
            // A close that fails, for instance while flushing, throws; the file that was written
            // is then removed with the PDF.
            if (!file.close())
                throw PassFailure{QStringLiteral("Impossibile scrivere il file ordine %1.\n%2")
                                      .arg(orderFile, file.errorText())};
            sendable = true;
            m.trasm.numtic2 = 0;
            // The converter writes the PDF as its queue is released, so it is there now or never.
            scrivo_stato(handed && platform::isFile(pdfPath)
                             ? QStringLiteral("File creato   e pronto per essere inviato ...")
                             : QStringLiteral("IL PDF NON E' STATO CREATO ..."));
        } catch (const PassFailure &f) {
            // The partial outputs are removed before the message appears.
            abandonPass(printing, orderFile, file);
            platform::msgBox(f.message, MsgIcon::Critical);
        } catch (const db::DbError &e) {
            abandonPass(printing, orderFile, file);
            platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), MsgIcon::Critical);
        }
    }
    if (!sendable)
        return;
    // modmail 1 closes the windows named below and then this one. With any other value the window
    // stays open, with Command3 enabled for the next step.
    if (pn.modmail == 1) {
        // The mail client takes over: the windows behind this one go with it.
        for (const char *name : {"ord02", "Ord03", "Main"})
            platform::windows().close(QLatin1String(name));
        close();
        return;
    }
    ui->Command1->setEnabled(false);
    ui->Command3->setEnabled(true);
}

// Ends an open print, removes whatever lies at the PDF path, closes the writer and deletes the
// order file. orderFile is still empty when the failure came before afterLeftBlock had run.
void Trxord::abandonPass(bool printing, const QString &orderFile, TextFileWriter &file)
{
    // Neither a partial PDF nor a partial order file may be sent.
    if (printing)
        m_pdf->endPrint();
    // The path is read from the field again, and it is the same one that unico removed at the
    // start.
    platform::removeFile(ui->nomefile->text());
    file.close();
    if (!orderFile.isEmpty())
        platform::removeFile(orderFile);
}

} // namespace brex::transmission
