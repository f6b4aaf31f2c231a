/*
 * Reads values for the transmission from the orders database: the last-order fields of customer 1,
 * the extra fields of one order header, and the party an order is addressed to. Each reader runs
 * its own query and returns a struct left at its defaults, with found false, when no row matches;
 * otherwise it reads only the first row. Null fields keep the struct's defaults, except where a
 * field is converted directly.
 */
#include "transmission/handoff.h"

#include "core/db/dbtypes.h"
#include "core/db/open_source.h"
#include "core/values/numbers.h"

namespace brex::transmission {

namespace {

// A null counts as 0; a value that does not convert to a number falls back to the number its text
// begins with, so "12 pz" gives 12.
double number(const db::Value &v)
{
    if (db::isNull(v))
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : leadingNumber(v.toString());
}

QString text(const db::Value &v)
{
    return db::isNull(v) ? QString() : db::displayText(v);
}

} // namespace

StoreHandOff readStoreHandOff(const QString &perdat)
{
    StoreHandOff h;
    db::DataSource store = db::openSource(perdat, QStringLiteral("SELECT * FROM clienti where codcliente = 1"));
    if (store.recordCount() == 0)
        return h;
    store.moveFirst();
    h.found = true;
    h.numord = toInt32(number(store.field(QStringLiteral("numord"))));
    h.annord = toInt32(number(store.field(QStringLiteral("annord"))));
    // Only the date part of datord is kept.
    if (const db::Value v = store.field(QStringLiteral("datord")); !db::isNull(v))
        h.datord = v.toDateTime().date();
    // totord is converted even when it is null, unlike the fields below, which keep their
    // defaults.
    h.totord = db::toCurrency(store.field(QStringLiteral("totord")));
    if (const db::Value v = store.field(QStringLiteral("qua")); !db::isNull(v))
        h.qua = toInt16(number(v));
    if (const db::Value v = store.field(QStringLiteral("cash")); !db::isNull(v))
        h.cash = toInt16(number(v));
    if (const db::Value v = store.field(QStringLiteral("smtp")); !db::isNull(v))
        h.smtp = toInt32(number(v));
    return h;
}

HeaderExtras readHeaderExtras(const QString &perdat, qint32 numero, qint32 anno)
{
    HeaderExtras h;
    db::DataSource header = db::openSource(
        perdat, QStringLiteral("SELECT * FROM testa WHERE numero = %1 and  anno = %2").arg(numero).arg(anno));
    if (header.recordCount() == 0)
        return h;
    header.moveFirst();
    h.found = true;
    h.ordineTipo = text(header.field(QStringLiteral("ordine_tipo")));
    h.data1 = text(header.field(QStringLiteral("data1")));
    h.data2 = text(header.field(QStringLiteral("data2")));
    return h;
}

OrderParty readOrderParty(const QString &perdat, qint16 sedatt)
{
    OrderParty p;
    db::DataSource store = db::openSource(perdat, QStringLiteral("SELECT * FROM clienti where codcliente = 1"));
    if (store.recordCount() > 0) {
        store.moveFirst();
        p.storeFound = true;
        // codfat is read as text and then as its leading number, so a code stored with trailing
        // text still gives its number.
        p.codfat = toInt32(leadingNumber(text(store.field(QStringLiteral("codfat")))));
        p.dsccliente = text(store.field(QStringLiteral("dsccliente")));
        p.distri = text(store.field(QStringLiteral("distri")));
        // riferi is read with toString rather than displayText, unlike the other store fields.
        if (const db::Value v = store.field(QStringLiteral("riferi")); !db::isNull(v))
            p.riferi = v.toString();
        p.indirizzo = text(store.field(QStringLiteral("indirizzo")));
        p.cap = text(store.field(QStringLiteral("cap")));
        p.citta = text(store.field(QStringLiteral("citta")));
        p.provincia = text(store.field(QStringLiteral("provincia")));
    }

    db::DataSource site = db::openSource(
        perdat, QStringLiteral("SELECT * FROM sedi WHERE codcliente = 1 and codsede = %1").arg(sedatt));
    // Without a site row the store's address stands; with one, each non-null site address field
    // replaces the store's value below.
    if (site.recordCount() == 0)
        return p;
    site.moveFirst();
    p.siteFound = true;
    // The site's own codfat is kept apart, leaving the store's codfat as it was.
    p.siteCodfat = toInt32(number(site.field(QStringLiteral("codfat"))));
    p.dscsede = text(site.field(QStringLiteral("dscsede")));
    const auto replace = [&site](const char *name, QString &into) {
        if (const db::Value v = site.field(QLatin1String(name)); !db::isNull(v))
            into = v.toString();
    };
    replace("indirizzo", p.indirizzo);
    replace("cap", p.cap);
    replace("citta", p.citta);
    replace("provincia", p.provincia);
    return p;
}

} // namespace brex::transmission
