// "Crea file " of the transmission window in mode 2: the order printed to PDF for a wholesaler or an agent,
// then the existing-PDF sender `trxord2` takes over.

#include "transmission/trxord.h"

#include <QCoreApplication>

#include "core/db/database.h"
#include "core/db/dbtypes.h"
#include "core/db/open_source.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "transmission/handoff.h"
#include "transmission/order_file.h"
#include "transmission/order_lookups.h"
#include "transmission/wholesaler_pdf.h"
#include "ui_trxord.h"

namespace brex::transmission {

using platform::MsgIcon;

void Trxord::unico_2()
{
    Modulo1 &m = mod();
    Parneg &pn = m.parneg;
    ui->Command1->setEnabled(false);
    // The sender mails "C:\brex\ORDINE.PDF": only this order's print may lie there.
    const QString pdfPath = QLatin1String(kProgramFolder) + QLatin1String(kOrderPdfName);
    platform::removeFile(pdfPath);

    bool printed = false;
    if (deliveryDateAccepted()) {
        Busy busy(*this);
        bool printing = false;
        try {
            clearWaitingOrderFiles(m.perfil.filord, pn.flgcedi, [this](const QString &s) { scrivo_stato(s); });
            const OrderParty party = takeOrderParty();
            if (party.siteFound && party.siteCodfat != 0)
                pn.codpdv = party.siteCodfat;

            ui->Command1->hide();
            m.ordatt.numatt = toInt32(leadingNumber(ui->numerw->text()));
            m.ordatt.annatt = toInt32(leadingNumber(ui->annow->text()));

            scrivo_stato(QStringLiteral("Start creazione  pdf ..."));
            db::DataSource lines = db::openSource(
                m.perfil.perdat, orderLinesQuery(m.sqlgri, m.ordatt.numatt, m.ordatt.annatt, false));
            if (lines.recordCount() > 0) {
                WholesalerHeading h;
                h.disage = pn.disage;
                h.codpdv = pn.codpdv;
                h.customerName = pn.dscsed.trimmedRight().trimmed().isEmpty() ? pn.dsccli.trimmedRight()
                                                                                : pn.dscsed.trimmedRight();
                h.indirizzo = party.indirizzo;
                h.cap = party.cap;
                h.citta = party.citta;
                h.provincia = party.provincia;
                h.numatt = m.ordatt.numatt;
                h.dataw = ui->dataw->text();
                h.datcow = ui->datcow->text();

                OrderLookups lookups(db::Database::open(m.perfil.perdat));
                lines.moveFirst();
                WholesalerSteps steps;
                steps.line = [&](int) {
                    const auto text = [&lines](const char *name) {
                        const db::Value v = lines.field(QLatin1String(name));
                        return db::isNull(v) ? QString() : db::displayText(v);
                    };
                    const db::Value packages = lines.field(QStringLiteral("Colli"));
                    return WholesalerLine{text("Descrizione"), db::isNull(packages) ? 0 : packages.toDouble(),
                                          lookups.existingUnitText(text("UM")), text("note")};
                };
                steps.afterLine = [&](int) {
                    lines.moveNext();
                    QCoreApplication::processEvents();
                };
                // Written by the converter into the program folder under the name the sender looks for.
                m_pdf->setAutoSaveTarget(pdfPath);
                platform::Printer &printer = m_pdf->beginPrint();
                printing = true;
                drawWholesalerPdf(printer, h, lines.recordCount(), steps);
                scrivo_stato(QStringLiteral("ho stampato gli articoli  "));
                printing = false;
                // A document the PDF printer could not take leaves its error in the status box: the window
                // stays open on it instead of closing as if the PDF had been made.
                printed = m_pdf->endPrint();
                if (printed)
                    scrivo_stato(QStringLiteral("La stampa è stata terminata ... sto chiudendo il pdf  "));
                else
                    platform::removeFile(pdfPath);
            }
        } catch (const db::DbError &e) {
            if (printing)
                m_pdf->endPrint();
            platform::removeFile(pdfPath);
            platform::msgBox(QStringLiteral("Errore nell'accesso al database:\n") + e.text(), MsgIcon::Critical);
        }
    }
    // The sender opens before this window closes, so the program never finds itself without a window.
    platform::windows().open(QStringLiteral("trxord2"));
    if (printed)
        close();
    else
        ui->Command2->setEnabled(true);
}

} // namespace brex::transmission
