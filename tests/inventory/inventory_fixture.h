#pragma once

// What the stock-taking tests share: a fresh inventory database at "C:\Brex\datinv.mdb", the store heading
// record datiazi.txt of store 042, the store's own code and name, a recording current printer, and the
// windows, printers and connections put back afterwards.

#include <QString>
#include <QVariant>

#include "core/db/database.h"
#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "core/platform/window_registry.h"
#include "core/state/modulo1.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::inventory::invtest {

inline const QString kInv = QStringLiteral("C:\\Brex\\datinv.mdb");

inline QString spc(int n) { return QString(n, u' '); }

class InventoryFixture : public test::BrexTest {
protected:
    void SetUp() override
    {
        BrexTest::SetUp();
        platform::resetPrinters();
        auto printer = std::make_unique<platform::RecordingPrinter>();
        m_rec = printer.get();
        platform::setCurrentPrinter(std::move(printer));
        test::installInventoryDatabase();
        mod().perfil.perinv = kInv;
        mod().perfil.perazi = QStringLiteral("c:\\Brex\\datiazi.txt");
        writeHostFile(QStringLiteral("c/Brex/datiazi.txt"),
                      "042" + QByteArray("SUPERMERCATO ROSSI").leftJustified(35, ' ') +
                          QByteArray("VIA ROMA 1").leftJustified(35, ' ') + QByteArray(41, ' '));
        mod().parneg.codpdv = 4242;
        mod().parneg.dsccli = QStringLiteral("ROSSI SRL");
    }
    void TearDown() override
    {
        platform::windows().reset();
        platform::resetPrinters();
        db::resetConnectionCache();
        BrexTest::TearDown();
    }

    // The heading lines of the listing: the title, and the customer line built from datiazi.txt.
    static QString title() { return spc(18) + QStringLiteral("***   STAMPA INVENTARIO   ***"); }
    static QString recordCustomer()
    {
        return "Cliente:042 " + QStringLiteral("SUPERMERCATO ROSSI").leftJustified(35) + " " +
               QStringLiteral("VIA ROMA 1").leftJustified(35);
    }

    // A listing row from column 37 on, laid out by the column table: EAN left in 13, pack 1 and unit PZ right
    // in 3, packages and pieces (the same quantity) right in 9, price right in 9, amount right in 11, VAT right
    // in 3, with the blanks between them. Columns 1-36 (code and description) differ between the listings.
    static QString rowTail(const QString &ean, const QString &qty, const QString &price, const QString &amount,
                           const QString &iva)
    {
        return spc(7) + ean.leftJustified(13, u' ', true) + spc(2) + QStringLiteral("  1") + spc(3) +
               QStringLiteral(" PZ") + spc(1) + qty.rightJustified(9) + spc(1) + qty.rightJustified(9) + spc(2) +
               price.rightJustified(9) + spc(3) + amount.rightJustified(11) + spc(3) + iva.rightJustified(3);
    }

    // The current printer, recording.
    platform::RecordingPrinter *m_rec = nullptr;
};

} // namespace brex::inventory::invtest
