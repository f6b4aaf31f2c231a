#pragma once

// Tests of the start-up and the main window: an empty shipped database in the install folder and a store
// record written into it.

#include <QMap>
#include <QString>
#include <QVariant>

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "support/fixture.h"
#include "support/test_database.h"

namespace brex::test {

class StoreTest : public BrexTest {
protected:
    // The main database of drive `drive` ("C"), folder \Brex\.
    static void installDatabaseOn(const QString &drive)
    {
        installDatabase(drive + QStringLiteral(":\\Brex\\dati.mdb"));
    }

    // Adds the store's own row (codcliente 1) with the given fields to the database at `windowsPath`.
    static void writeStoreRecord(const QMap<QString, QVariant> &fields,
                                 const QString &windowsPath = QStringLiteral("C:\\Brex\\dati.mdb"))
    {
        auto db = db::Database::open(windowsPath);
        db::Recordset rs = db->openTable(QStringLiteral("clienti"));
        rs.addNew();
        rs.setField(QStringLiteral("codcliente"), 1);
        for (auto it = fields.begin(); it != fields.end(); ++it)
            rs.setField(it.key(), it.value());
        rs.update();
    }

    // A plausible store: every field the start-up reads without a Null test is filled.
    static QMap<QString, QVariant> typicalStore()
    {
        return {
            {QStringLiteral("dsccliente"), QStringLiteral("Supermercato Rossi")},
            {QStringLiteral("codfat"), QStringLiteral("123456")},
            {QStringLiteral("listino"), QStringLiteral("01")},
            {QStringLiteral("riferi"), QStringLiteral("METEOR EACQ")},
            {QStringLiteral("distri"), QStringLiteral("Agenzia Nord")},
            {QStringLiteral("cc"), QStringLiteral("PDT3100   ")},
            {QStringLiteral("cedi"), 1},
            {QStringLiteral("iper"), 0},
            {QStringLiteral("cash"), 2},
        };
    }
};

} // namespace brex::test
