#include "terminals/link/transfer.h"

namespace brex::link {

namespace {

struct TransferRow {
    const char *key;
    const char *path; // after the drive
};

// Tested in this order; at most one row matches a key (PDT6100 matches neither PDT3100 nor PDT630).
constexpr TransferRow kTransfers[] = {
    {"ECO486", "\\programmi\\vaku\\aggo.bat"},
    {"MEMORX3", "\\prova\\trasmettiricevi.exe"},
    {"PDT3100", "\\pdt3100\\scarico.bat"},
    {"HYPER", "\\pdt3100\\scaricoHY.bat"},
    {"C8000", "\\cipherlab\\ir_read.exe"},
    {"C8001", "\\cipherlab\\8001\\ir_read.exe"},
    {"PDT630", "\\programmi\\pdtdial\\pdtdial.exe"},
    {"FALCON", "\\KRTerminal\\krterminal.exe"},
};

} // namespace

QString transferProgram(const QString &tipter, const QString &disco)
{
    for (const TransferRow &row : kTransfers) {
        const QString key = QLatin1String(row.key);
        if (tipter.left(key.size()) == key)
            return disco + QLatin1String(row.path);
    }
    return QString();
}

} // namespace brex::link
