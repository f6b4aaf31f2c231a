#pragma once

// Work of the delivery-site windows (list `sed02`, editor `sed01`, search `sed03`): the sites of a store in
// table `sedi` (key codcliente + codsede), their numbering, the editor's checks and save, deletion, and the
// process-wide current site (parneg.sedatt, dscsed, ricsed). No widgets here.

#include <QString>
#include <QtGlobal>

#include <optional>

#include "core/db/datasource.h"
#include "core/state/modulo1.h"

namespace brex::shop {

inline constexpr const char *kSiteListTitle = "Sedi di Consegna";
inline constexpr const char *kSiteEditorTitle = "Visualizza/Modifica  Sedi di Consegna";
inline constexpr const char *kSiteSearchTitle = "Ricerca Sedi di Consegna";

inline constexpr const char *kStoreNameRequiredText = "Il campo Cliente deve essere inserito !!!";
inline constexpr const char *kSiteNameRequiredText = "Il campo Sede deve essere inserito !!!";
inline constexpr const char *kBadMarkupText = "Il campo % Lis +/- deve essere un numero intero !!!";
inline constexpr const char *kChooseSiteFirstText = "ATTENZIONE ! ! ! . Selezionare prima una Sede !!!";
inline constexpr const char *kDeleteSiteQuestion = "Sei sicuro di voler cancellare questa Sede ...";
inline constexpr const char *kSiteNotDeletedText =
    "Questa Sede non può essere eliminata perchè ha dei movimenti in scadenze ...";

// Mark-up on the list prices of a site whose box is left empty (or holds 0).
inline constexpr int kDefaultMarkup = 10;

// Longest texts of the editor's boxes.
inline constexpr int kSiteNameMax = 45;    // desedew, desede2w
inline constexpr int kSiteAddressMax = 45; // indirw
inline constexpr int kSitePostcodeMax = 5; // capw
inline constexpr int kSiteTownMax = 20;    // cittaw
inline constexpr int kSiteProvinceMax = 2; // provw
inline constexpr int kSitePhoneMax = 16;   // tel1w, tel2w, faxw
inline constexpr int kSiteMarkupMax = 4;   // ricw, sgirosw
inline constexpr int kSiteCediMax = 6;     // codclicliw
inline constexpr int kSiteNoteMax = 255;   // notew: the width of sedi.note

// The list's query: the store's sites in description order, columns Codice, Descrizione, Indirizzo, Città,
// codcliente.
QString siteListQuery(qint32 codcli);
// The list's rows, read. Throws db::DbError.
db::DataSource openSiteList(const QString &perdat, qint32 codcli);

// The code a new site of the store takes: the highest code plus 1, 1 when the store has none. Codes are not
// reserved: after the highest site is deleted its code is given again. Throws db::DbError.
qint16 nextSiteCode(const QString &perdat, qint32 codcli);

// The editor's boxes that reach the table.
struct SiteFields {
    QString dscsede;   // desedew
    QString indirizzo; // indirw
    QString cap;       // capw
    QString citta;     // cittaw
    QString provincia; // provw
    QString telefono1; // tel1w
    QString telefono2; // tel2w
    QString fax;       // faxw
    QString note;      // notew (line ends as "\n")
    QString ric;       // ricw, "% Lis +/-"
    QString codfat;    // codclicliw, "Codice Cedi"
};

// The site (codcli, sedatt) as the editor shows it; nothing when there is no such row. Throws db::DbError.
std::optional<SiteFields> loadSite(const QString &perdat, qint32 codcli, qint16 sedatt);

// The editor's mark-up rule on loading: an empty box shows 10; the site's mark-up is the whole number the
// box holds, and 0 becomes 10 (the box then shows 10 too). Returns the mark-up for ricsed.
qint16 markupOnLoad(QString &ricw);

struct SiteSaveResult {
    bool written = false;
    QString message; // critical message when nothing was written
    QString box;     // objectName of the box to correct, when one is painted
};

// The editor's save (`creo`): the store name (desclw) and the site description are required; an empty
// "Codice Cedi" is saved as "0" and an empty mark-up as 10; a mark-up that is not a whole number is refused.
// Adds the row (codcli, sedatt) when missing, otherwise rewrites every column of it; codpagamento is 1.
// Throws db::DbError when the database refuses the row (nothing is written then).
SiteSaveResult saveSite(const QString &perdat, qint32 codcli, qint16 sedatt, const QString &desclw,
                        const SiteFields &fields);

// Deletes the site `sedatt` of the store, as the list finds it among its rows. False when there is no such
// row or the database refuses the deletion.
bool deleteSite(const QString &perdat, qint32 codcli, qint16 sedatt);

// Makes `code` the current delivery site: sedatt, with the site's description in dscsed and its mark-up in
// ricsed (the editor's rule: 0 or none is 10), so that an order given the current site gets a description
// that belongs to its code. A code naming no site of the store leaves dscsed blank and ricsed 0.
// Throws db::DbError.
void chooseSite(const QString &perdat, Parneg &pn, qint16 code);

// The search window's queries over the store's sites (columns Codice, Descrizione, Indirizzo, Città):
// all in description order; from a code on, in code order; from a description on (sorting at or after the
// text), in description order; and those whose description contains the text, in description order.
QString siteSearchAll(qint32 codcli);
QString siteSearchFromCode(qint32 codcli, qint16 code);
QString siteSearchFromText(qint32 codcli, const QString &text);
QString siteSearchContaining(qint32 codcli, const QString &text);

// The search window's last step (`anagr`): the store name of codcli read again into dsccli. Throws db::DbError.
void refreshStoreName(const QString &perdat, Parneg &pn);

} // namespace brex::shop
