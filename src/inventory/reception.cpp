/*
 * Picks the transfer program from the store's kind and sub-kind, starts it through the platform
 * launcher, and checks a typed year and month before storing them in the shared ordatt selection.
 */
#include "inventory/reception.h"

#include "core/platform/launcher.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"

namespace brex::inventory {

QString transferProgram(const QString &rifter, const QString &rifacq, const QString &exersf, const QString &batago,
                        const QString &batcom)
{
    if (rifter == QLatin1String("METEOR"))
        return rifacq == QLatin1String("EACQ") ? exersf : batago;
    return batcom;
}

QString startInventoryTransfer()
{
    const Modulo1 &m = mod();
    const QString program = transferProgram(m.parneg.rifter, m.parneg.rifacq, m.perfil.exersf, m.perfil.batago,
                                            m.perfil.batcom);
    const platform::LaunchResult r = platform::launcher().start(program, {}, platform::WindowStyle::MaximizedFocus);
    // Only the launcher's error text is returned; an empty string means the program started.
    return r.started ? QString() : r.error;
}

bool chooseInventoryMonth(const QString &annoText, const QString &meseText)
{
    const double anno = leadingNumber(annoText);
    const double mese = leadingNumber(meseText);
    // Example: "2024" and "3" pass; "1999" or month "13" fail and leave annsel and messel as they
    // were.
    if (!(anno > 1999 && anno < 2050 && mese > 0 && mese < 13))
        return false;
    mod().ordatt.annsel = toInt16(anno);
    mod().ordatt.messel = toInt16(mese);
    return true;
}

} // namespace brex::inventory
