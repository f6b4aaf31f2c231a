#pragma once

// Work of the store settings window `cli01`: reading the store record (table `clienti`, row codcliente = codcli)
// into what the window shows, and writing what the window holds back into the row. No widgets here: the
// window turns a StoreForm into its boxes and options and back.
//
// The window works on the process-wide settings directly: its load refreshes several of them from the record
// (codcli, tipter, lisatt, modric, modftp, tipsca), every option the user picks changes its setting at once,
// and the save writes some columns from those settings rather than from the boxes (cc, listino, arro, iper,
// tiposcarico). So a terminal type picked and then abandoned is in force in the running program until the
// main window loads again, while the record keeps the old one.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "core/state/modulo1.h"

namespace brex::shop {

inline constexpr const char *kStoreWindowTitle = "Gestione Clienti";
inline constexpr const char *kEmptyStoreNameText = "La descrizione del Cliente non puo essere blanks....";
inline constexpr const char *kNoCustomerText = "ATTENZIONE !!! Occorre prima selezionare un Cliente ....";
inline constexpr const char *kBadSmtpPortText =
    "Il Nr.Porta SMTP deve essere un numero intero da 0 a 65535 !!!";
inline constexpr const char *kBadMaxQuantityText =
    "Il Valore Massimo Quantità Ordinabile deve essere un numero intero (0 = nessun limite) !!!";

// Longest texts the boxes accept: the window's own limits, else the column's width, so a save never meets a
// text the database refuses.
inline constexpr int kStoreNameMax = 45;
inline constexpr int kTaxCodeMax = 35;   // codfiw, pivaw
inline constexpr int kTownMax = 20;      // cittaw
inline constexpr int kGroupMax = 20;     // naziow
inline constexpr int kReferenceMax = 80; // Riferw
inline constexpr int kRecipientMax = 50; // tel1w, tel2w (telefono1, telefono2 are text(50))
inline constexpr int kTextColumnMax = 255;

// What the store window holds: the texts of its boxes and which option of each group is ticked.
struct StoreForm {
    // Identity (left side).
    QString desclw;  // store name; several lines (line ends as "\n")
    QString codfiw, pivaw, indirw, capw, cittaw, provw, Distriw, naziow, faxw;
    QString cediw;   // hidden: "1" Multi, "0" Sing., empty while neither is ticked
    QString codclw;  // store code at the distribution centre
    QString Riferw;  // store reference
    // "Posta Elettronica".
    QString postadw, tel1w, tel2w;
    QString postamw, serverw, passmw; // shown, not editable: written back as loaded
    QString smtpw, quaw;
    // Price-list box: the code of the row it shows (empty = no row shown) and that row's description.
    QString listinoCode, listinoText;

    // Options. Empty text or -1: none of the group is ticked.
    QString terminal;    // key of the ticked terminal option
    QString barcode;     // "13" fean13, "39" fean39, "3B" fean13B
    int invio = -1;      // 0 automa "Automatico", 1 outlo "Outlook", 2 manu "MailSend"
    int ftp = -1;        // 0 FtpI "Interattivo", 1 FtpB "Batch"
    int ricerca = -1;    // 1 libe "Libera", 2 clis "Come Listino"
    bool rar = false;    // rarx "Rar" ticked; otherwise testox "Testo" (ticked when the window opens)
    bool stant = false;  // "Stampa articoli non trovati"
    bool vara = false;   // "Solo nuovi o variazioni prezzo in barcode"
    bool nuovoT = false; // "Nuovi Tracciati"
};

// Two values the store window keeps from its load to its save.
struct StoreEditValues {
    QString tipbar;    // bar-code type being edited ("13", "39", "3B"); written into tipobarcode
    qint16 codpag = 0; // payment-terms code, carried unchanged (the window has no control for it)
};

// One row of the price-list box.
struct PriceList {
    QString codlis;
    QString dsclistino;
};
// "SELECT * FROM listini ORDER BY [codlis]". Throws db::DbError.
QList<PriceList> priceLists(const QString &perdat);

// The window's load: codcli := 1, then the row codcliente = codcli fills the form, `values` and the settings
// the fill sets. False when there is no such row: the form then stays empty with only "Testo" ticked.
// Throws db::DbError when the database cannot be read.
bool loadStoreForm(const QString &perdat, Parneg &pn, StoreForm &form, StoreEditValues &values);

// Option effects: what picking an option changes at once (also when the load ticks it).
void pickTerminal(Parneg &pn, const QString &key); // tipter := key padded to 10
void pickRicerca(Parneg &pn, int modric);          // 1 Libera, 2 Come Listino
void pickFtp(Parneg &pn, int modftp);              // 0 Interattivo, 1 Batch
void pickScarico(Parneg &pn, bool rar);            // tipsca := "R" or a blank
void pickPriceList(Parneg &pn, const QString &codlis);

struct StoreSaveResult {
    bool written = false;
    QString message; // shown with the critical icon when nothing was written
    QString box;     // objectName of the box to correct, when one is at fault
};

// The save: refuses an empty store name (a name of blanks is accepted) and an SMTP port or largest quantity
// that is not a whole number, writing nothing; otherwise edits the row codcliente = pn.codcli, or adds it,
// and sets porsmt. Emptied "Agente", "Cod.Fatturazione" and "Codice P.V." keep their stored values.
// Throws db::DbError when the database refuses the row (nothing is written then).
StoreSaveResult saveStoreForm(const QString &perdat, Parneg &pn, const StoreForm &form,
                              const StoreEditValues &values);

// A fixed-width setting as the store window writes it: all its characters, blanks while nothing was assigned.
template <int N>
QString storedText(const FixedText<N> &value)
{
    return value.isUnset() ? QString(N, QLatin1Char(' ')) : value.str();
}

} // namespace brex::shop
