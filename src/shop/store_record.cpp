/*
 * Holds the fixed description of the store record's table and of the terminal types, as two
 * constant arrays with lookups over them. columns and terminalTypes hand out spans over these
 * arrays, so callers walk them in table order. column finds a column by name. terminalTypeFor,
 * terminalTypeByKey, keyMatches and paddedKey convert between the blank-padded text stored in cc
 * and the table entries. The arrays are static constants, so returned pointers and spans stay
 * valid for the whole run.
 */
#include "shop/store_record.h"

#include <array>

namespace brex::shop::store {

namespace {

// Short aliases keep each row of the column table on one line.
constexpr auto S = Origin::Shipped;
constexpr auto U = Origin::Upgrade;

// clang-format off
constexpr std::array kColumns = {
    Column{"codcliente",   "long",     S, "chiave; 1 = il punto vendita stesso", ""},
    Column{"dsccliente",   "text",     S, "ragione sociale del punto vendita; mai vuota dopo un salvataggio", "desclw"},
    Column{"codfis",       "text",     S, "codice fiscale", "codfiw"},
    Column{"piva",         "text",     S, "partita IVA", "pivaw"},
    Column{"indirizzo",    "text",     S, "indirizzo", "indirw"},
    Column{"cap",          "text",     S, "codice di avviamento postale", "capw"},
    Column{"citta",        "text",     S, "città", "cittaw"},
    Column{"provincia",    "text",     S, "provincia", "provw"},
    Column{"nazione",      "text",     S, "gruppo di appartenenza del punto vendita", "naziow"},
    Column{"telefono1",    "text(50)", U, "indirizzo e-mail del CEDI, destinatario del file d'ordine", "tel1w"},
    Column{"telefono2",    "text(50)", U, "altri destinatari", "tel2w"},
    Column{"fax",          "text",     S, "numero di fax", "faxw"},
    Column{"postad",       "text",     S, "indirizzo e-mail dell'agente, destinatario del PDF d'ordine", "postadw"},
    Column{"server",       "text",     S, "server SMTP", "serverw"},
    Column{"postam",       "text",     S, "indirizzo del mittente", "postamw"},
    Column{"cc",           "text",     S, "chiave del tipo di terminalino, completata con spazi a 10 caratteri", ""},
    Column{"codpagamento", "integer",  S, "codice di pagamento (tabsca.tcod), riportato invariato", ""},
    Column{"passm",        "text",     S, "password della posta", "passmw"},
    Column{"riferi",       "text",     S, "riferimento del punto vendita; i primi 6 caratteri: tipo di scarico "
                                          "(METEOR, TELXON, EACQ...), caratteri 8-11: sottotipo", "Riferw"},
    Column{"listino",      "text(2)",  S, "listino in uso (listini.codlis)", "DBCombo3"},
    Column{"distri",       "text",     S, "agente o distributore", "Distriw"},
    Column{"codfat",       "text",     S, "codice del punto vendita presso il CEDI (cifre)", "codclw"},
    Column{"cedi",         "integer",  S, "tipo di file d'ordine: 1 Multi, 0 Singolo", "Option1"},
    Column{"arro",         "integer",  S, "ricerca articoli nell'ordine: 1 Libera, 2 Come Listino (0 o mancante = 1)", "libe"},
    Column{"smtp",         "long",     U, "porta SMTP; 0 = porta predefinita della trasmissione", "smtpw"},
    Column{"iper",         "integer",  S, "modo FTP: 0 Interattivo, 1 Batch", "FtpI"},
    Column{"super",        "integer",  S, "sempre 0", ""},
    Column{"superette",    "integer",  S, "sempre 0", ""},
    Column{"cash",         "integer",  S, "invio dell'ordine: 0 Automatico, 1 Outlook, 2 MailSend", "automa"},
    Column{"bofa",         "integer",  S, "1 = i lettori stampano le letture di articoli non trovati", "stant"},
    Column{"tiposcarico",  "text(1)",  U, "scarico del listino: R = archivi RAR, spazio = file di testo", "rarx"},
    Column{"vara",         "text(1)",  U, "\"1\" solo articoli nuovi o con prezzo variato, \"0\" tutti", "vara"},
    Column{"tipodivu",     "text(1)",  U, "\"1\" = nuovi tracciati delle divulgazioni", "nuovoT"},
    Column{"qua",          "int",      U, "quantità massima di una riga d'ordine; 0 = nessun limite", "quaw"},
    Column{"tipobarcode",  "text(2)",  U, "tipo di codice a barre: 13, 39 o 3B; vuoto = 13", "fean13"},
    Column{"user",         "text(50)", U, "utente SMTP del programma di invio posta", ""},
    Column{"dataagg",      "date",     U, "giorno dell'ultima importazione delle divulgazioni", ""},
    Column{"flagagg",      "text(1)",  U, "\"S\" dopo un'importazione delle divulgazioni", ""},
    Column{"numord",       "long",     U, "numero dell'ordine passato alla trasmissione", ""},
    Column{"annord",       "long",     U, "anno di quell'ordine", ""},
    Column{"datord",       "date",     U, "data di quell'ordine (testo di 10 caratteri)", ""},
    Column{"totord",       "single",   U, "totale di quell'ordine, arrotondato a 2 decimali", ""},
    Column{"sconto",       "double",   S, "letto solo dalla vecchia ricerca delle sedi; nessuno lo scrive", ""},
    Column{"codlis",       "text(2)",  S, "letto solo dalla vecchia ricerca delle sedi; nessuno lo scrive", ""},
};

// Top to bottom as the store window's page "Terminalino" shows them.
constexpr std::array kTerminalTypes = {
    TerminalType{"DLWCE",     "dlwce",     "Datalogic WCE",          true,  true},
    TerminalType{"PDT3100",   "pdt3100",   "Symbol PDT 3100",        true,  true},
    TerminalType{"C8000",     "c8000",     "CipherLab 8001",         true,  true}, // caption 8001, key C8000
    TerminalType{"ECO486",    "eco486",    "Meteor Eco-486",         true,  true},
    TerminalType{"DL764",     "dl764",     "Datalogic 764",          true,  true},
    TerminalType{"PDT630",    "pdt630",    "General Code PDT630",    true,  true},
    TerminalType{"C8001",     "c8001",     "CipherLab 8001 Nelp",    true,  true},
    TerminalType{"FALCON",    "falcon",    "PSC Falcon PT40",        true,  true},
    TerminalType{"DOLPHIN",   "dolphin",   "Dolphin",                true,  true},
    TerminalType{"HONEY",     "honey",     "Honeywell",              true,  true},
    TerminalType{"HYPER",     "hyper",     "Pdt3100+HyperT",         true,  true},
    TerminalType{"PDT6100",   "pdt6100",   "Symbol PDT6100",         true,  true},
    TerminalType{"BHONEY",    "honey2",    "Honeywell Tarvello",     true,  true},
    TerminalType{"EXCE",      "excel",     "File Excel(Ordine.xls)", true,  true}, // orders from the Excel sheet
    TerminalType{"ALLEGRO",   "Allegro",   "Allegro-Buna",           true,  true},
    TerminalType{"MEMORX3",   "mx3",       "MemorX3",                true,  true},
    TerminalType{"VESPARINO", "vesparino", "Vesparino",              true,  true},
    TerminalType{"SORVEL",    "sorvel",    "Sorvel",                 false, true}, // option hidden; kept when stored
    TerminalType{"XXXXX",     "",          "",                       false, true}, // recognised, ticks no option
    TerminalType{"NOLVE",     "",          "",                       false, false},
};
// clang-format on

} // namespace

std::span<const Column> columns()
{
    // A view over the static array: nothing is copied, and the order is the order of the table.
    return kColumns;
}

const Column *column(const QString &name)
{
    // A linear search that ignores case, as the engine does, so "DSCCLIENTE" finds dsccliente. The
    // first match is returned, and an unknown name gives nullptr.
    for (const Column &c : kColumns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString barcodeType(const QString &stored)
{
    // Blanks around the code are dropped: "  " reads as "13" and " 39 " as "39". Any other
    // non-empty text is returned unchanged and is not checked against the three known codes.
    const QString t = stored.trimmed();
    return t.isEmpty() ? QStringLiteral("13") : t;
}

std::span<const TerminalType> terminalTypes()
{
    return kTerminalTypes;
}

bool keyMatches(const QString &stored, const QString &key)
{
    // An empty key never matches, since every text starts with the empty string. Case counts:
    // "DLWCE     " matches "DLWCE", but "dlwce" does not.
    return !key.isEmpty() && stored.startsWith(key, Qt::CaseSensitive);
}

const TerminalType *terminalTypeFor(const QString &stored)
{
    // Walks the table in order and returns the first key that the stored text begins with. Blanks,
    // or a text that begins with no key, give nullptr.
    for (const TerminalType &t : kTerminalTypes)
        if (keyMatches(stored, QLatin1String(t.key)))
            return &t;
    return nullptr;
}

const TerminalType *terminalTypeByKey(const QString &key)
{
    // Exact comparison with no padding allowed: "DLWCE" is found, but "DLWCE     " as read from cc
    // is not; such stored text needs terminalTypeFor.
    for (const TerminalType &t : kTerminalTypes)
        if (key == QLatin1String(t.key))
            return &t;
    return nullptr;
}

QString paddedKey(const QString &key)
{
    // The key is cut to ten characters, then padded with blanks to ten. "DLWCE" gets five blanks,
    // "VESPARINO" gets one, and a longer key loses its tail.
    return key.left(kTerminalKeyWidth).leftJustified(kTerminalKeyWidth, QLatin1Char(' '));
}

} // namespace brex::shop::store
