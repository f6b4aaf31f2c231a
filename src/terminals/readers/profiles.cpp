#include "terminals/readers/profiles.h"

#include "core/values/textfile.h"

namespace brex::readers {

namespace {

const QString kKoramend = fitLeft(QStringLiteral("KORAMEND ROMA"), 35);

} // namespace

const Profile &pdt3100Profile()
{
    static const Profile p = [] {
        Profile p;
        p.window = QStringLiteral("trxpdt3100");
        p.caption = QStringLiteral("Trasferimento Dati da PDT3100");
        p.title = QStringLiteral("Programma di acquisizione Dati da terminalino SYMBOL  PDT3100");
        p.description = kKoramend;
        p.typeFrame = true;
        p.file = {QStringLiteral("\\PDT3100\\"), QStringLiteral("dati.txt")};
        p.layout = {.record = 40, .codeColumn = 18, .codeWidth = 13, .quantityColumn = 31, .quantityWidth = 6};
        p.parse = parseFixed;
        p.lookup = thirteenDigits;
        p.notFound = entryLayoutsAB;
        p.progress = {ProgressRule::Kind::PerLine, 15000, 15000, true};
        return p;
    }();
    return p;
}

namespace {

// The two Honeywell readers differ in their file and the quantity's column only.
Profile honeywell(const QString &window, const QString &folder, const QString &name, int quantityColumn)
{
    Profile p;
    p.window = window;
    p.caption = QStringLiteral("Trasferimento Dati Honeywell");
    p.title = QStringLiteral("Programma di acquisizione Dati da terminalino HONEYWELL");
    p.description = kKoramend;
    p.file = {folder, name, QStringLiteral("File  %1 Dati Terminalino non esiste ...")};
    p.layout = {.record = 40, .codeColumn = 1, .codeWidth = 13, .quantityColumn = quantityColumn, .quantityWidth = 5};
    p.parse = parseFixed;
    p.lookup = normalised;
    p.notFound = entryNormalised;
    p.progress = {ProgressRule::Kind::PerLine, 1200, 1000, false};
    return p;
}

} // namespace

const Profile &honeyProfile()
{
    static const Profile p = honeywell(
        QStringLiteral("trxhoney"),
        QStringLiteral("\\documents and settings\\administrator\\documenti\\id12197D00D3 my documents\\downloadscanning\\"),
        QStringLiteral("ordi.dat"), 23);
    return p;
}

const Profile &honey2Profile()
{
    static const Profile p =
        honeywell(QStringLiteral("trxhoney2"), QStringLiteral("\\krordini\\"), QStringLiteral("ordini.txt"), 18);
    return p;
}

} // namespace brex::readers
