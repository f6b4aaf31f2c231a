/*
 * Holds the one shared Modulo1 record, turns the date typed into its promotion record into
 * dd/mm/yy or dd/mm/yyyy text, and ends processes by executable-name suffix through the platform
 * layer.
 */
#include "core/state/modulo1.h"

#include "core/platform/messages.h"
#include "core/platform/processes.h"
#include "core/values/dates.h"

namespace brex {

// Assigning a default-built object restores every member initializer, the nested records' too.
void Modulo1::reset() { *this = Modulo1(); }

Modulo1 &mod()
{
    // Built on the first call and kept for the whole process, so every caller reads and writes
    // this same object.
    static Modulo1 instance;
    return instance;
}

void controllo_data()
{
    Promatt &p = mod().promatt;
    const QString in = p.datinp;
    // Both separators already typed ("01/02/2021", "1/2/2021"): taken as they are, unchecked.
    const qsizetype p1 = in.indexOf(QLatin1Char('/')) + 1;
    // The search starts at index 3, past "d/" and "dd/", so it finds a second slash; p1 != p2
    // rejects a single slash found by both searches.
    const qsizetype p2 = in.indexOf(QLatin1Char('/'), 3) + 1;
    if (p1 != 0 && p2 != 0 && p1 != p2) {
        p.datout = in;
        return;
    }
    // ddmm, ddmmyy, ddmmyyyy: separators put in by position.
    p.datinp = in.mid(0, 2) + QLatin1Char('/') + in.mid(2, 2) + QLatin1Char('/') + in.mid(4, 4);
    QString rebuilt = p.datinp;
    if (rebuilt.at(6) == QLatin1Char(' ')) {
        p.datinp = rebuilt.left(6) + QString::number(Clock::currentYear()).rightJustified(4, QLatin1Char('0'));
        rebuilt = p.datinp;
    }
    QDate date;
    // For example, "010221" becomes "01/02/21", which parses as 2021; datout keeps the two-digit
    // text.
    if (parseItalianDate(rebuilt, &date)) {
        p.datout = rebuilt;
        p.datinp = QString(10, QLatin1Char(' '));
        return;
    }
    platform::msgBox(QStringLiteral("La data inserita non è corretta !!!"), platform::MsgIcon::Information);
}

void termina_processo(const QString &name)
{
    // An empty suffix would match every executable name.
    if (name.isEmpty())
        return;
    platform::terminator().terminateEndingWith(name);
}

} // namespace brex
