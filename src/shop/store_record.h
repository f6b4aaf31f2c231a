#pragma once

#include <QString>
#include <QtGlobal>

#include <span>

namespace brex::shop::store {

// The store record: table `clienti`, the row whose key `codcliente` is 1. That one row is the whole
// configuration of the program (identity, store codes, terminal type, order-sending method and mail settings,
// price list, import options) and also carries the hand-off of the order last given to transmission.
// Further rows, where a database has them, are customers listed by the order editor; nothing adds them.

inline constexpr int kStoreKey = 1;                 // `codcliente` of the store's own row
inline constexpr int kTerminalKeyWidth = 10;        // `cc` is written padded with blanks to this width
// The store (`codfat`) whose Meteor readings are the data file of an outside store program rather than the
// terminal's own files: they are neither looked for in \meteor\ nor ever deleted.
inline constexpr qint32 kOutsideProgramStore = 110917;

// Queries by which the parts of the program reach the row.
inline constexpr const char *kSelectStoreRow = "SELECT * FROM clienti where codcliente = 1";
inline constexpr const char *kSelectByName = "SELECT * FROM clienti ORDER BY [Dsccliente]";

// Who fills a column: the shipped empty database, or the schema upgrade that adds it when missing.
enum class Origin { Shipped, Upgrade };

struct Column {
    const char *name;
    const char *type;    // as the schema gives it ("text(50)", "long", ...; "text" = width left to the schema)
    Origin origin;
    const char *meaning; // what the value is, and its codes (Italian, UTF-8)
    const char *control; // the store window's control that edits it ("" when none)
};

// Every column of `clienti`, in the order of the store window's pages.
std::span<const Column> columns();
const Column *column(const QString &name); // case ignored, as the engine compares names

// Codes held by the whole-number option columns.
namespace cedi { inline constexpr int Multi = 1, Singolo = 0; }              // order-file kind
namespace iper { inline constexpr int Interattivo = 0, Batch = 1; }          // FTP mode
namespace cash { inline constexpr int Automatico = 0, Outlook = 1, MailSend = 2; } // order-mail method
namespace arro { inline constexpr int Libera = 1, ComeListino = 2; }         // article search on order entry

// `tipobarcode`: "13", "39" or "3B"; an empty or missing value reads as "13".
QString barcodeType(const QString &stored);

// Terminal-type keys: the values of `cc`. The store window shows the selectable ones as options, top to bottom
// in this order; "XXXXX" and "NOLVE" are recognised where stored but cannot be chosen.
struct TerminalType {
    const char *key;     // value stored in `cc` (padded to 10 characters by the store window)
    const char *option;  // the store window's option control ("" when none)
    const char *caption; // the option's caption ("" when none)
    bool selectable;     // offered in the store window (SORVEL's option exists but is hidden)
    bool recognised;     // the store window ticks its option when it loads a stored key
};

std::span<const TerminalType> terminalTypes();

// A stored key matches when it begins with the key, letter case counting: the blanks that pad `cc` to ten
// characters do not matter. No two keys of the table can match the same stored text.
bool keyMatches(const QString &stored, const QString &key);
const TerminalType *terminalTypeFor(const QString &stored); // nullptr for blanks or an unknown key
const TerminalType *terminalTypeByKey(const QString &key);
QString paddedKey(const QString &key); // the key as the store window writes it into `cc`

} // namespace brex::shop::store
