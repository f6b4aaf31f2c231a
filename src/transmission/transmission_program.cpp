/*
 * Prepares the transmission program's process-wide state and opens its window. The steps run in
 * this order: Italian locale, drive and install folder, paths, store record and current site, the
 * handed-over order's header, and last the `trxord` window. A failing step shows its message and
 * returns false before any window opens.
 */
#include "transmission/transmission_program.h"

#include <QLocale>

#include "core/db/dbtypes.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "orders/order_header.h"
#include "shop/startup.h"
#include "shop/store_record.h"
#include "core/values/numbers.h"
#include "transmission/handoff.h"

namespace brex::transmission {

bool startTransmissionProgram(Modulo1 &m)
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    Parneg &pn = m.parneg;
    Perfil &pf = m.perfil;

    const QString disco = platform::programDrive();
    pf.disco = disco;
    const shop::InstallFolder folder = shop::readInstallFolder(disco);
    // A missing install folder stops here, before any path is built or the database is touched.
    if (!folder.ok) {
        platform::msgBox(folder.error + QStringLiteral("\n\nIl programma viene chiuso."), platform::MsgIcon::Critical);
        return false;
    }
    shop::buildPaths(pf, disco, folder.cartel);
    platform::setInstallFolder(disco + folder.cartel);

    // The site starts at 0. It is then set by the store loading and, when the order header exists,
    // by that header.
    pn.codcli = shop::store::kStoreKey;
    pn.sedatt = 0;
    try {
        shop::StoreBoxes boxes;
        shop::loadStoreRecord(pf.perdat, pn, boxes);
        shop::loadCurrentSite(pf.perdat, pn);

        // The order's kind and site live in brex's memory; here they come from the handed-over order's header,
        // read as the order editor reads it when it opens the order.
        const StoreHandOff handOff = readStoreHandOff(pf.perdat);
        const orders::HeaderRow header = orders::readHeader(pf.perdat, handOff.annord, handOff.numord);
        // Without a header, the order's kind and site keep what the store record and current site
        // gave.
        if (header.exists) {
            m.ordatt.tipatt = db::isNull(header.fl1ts) ? QString() : db::displayText(header.fl1ts);
            // A null code gives site 0, and any other code is read as a number and narrowed with
            // toInt16.
            pn.sedatt = toInt16(db::isNull(header.codsede) ? 0 : header.codsede.toDouble());
            if (!db::isNull(header.dscsede))
                pn.dscsed = header.dscsede.toString();
        }
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Impossibile leggere il database %1.\n%2\n\nIl programma viene chiuso.")
                             .arg(pf.perdat, e.message()),
                         platform::MsgIcon::Critical);
        return false;
    }
    // This is also false when the registry builds no window.
    return platform::windows().open(QStringLiteral("trxord")) != nullptr;
}

} // namespace brex::transmission
