#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "core/state/ordatt.h"
#include "core/state/posstp.h"
#include "core/state/recazi.h"
#include "core/state/sqlgri.h"
#include "core/state/trasm.h"
#include "core/values/fixedtext.h"

// The process-wide values every window shares. Windows pass no arguments to each other: they read and write
// these records. Every value starts at zero (numbers 0, texts empty, fixed-width texts all NUL characters)
// and nothing resets them when a window opens: a window reading a scratch value finds what the last writer
// left there.
namespace brex {

// Store settings and the current delivery site (copied from the store record at start-up).
struct Parneg {
    qint32 codcli = 0;       // customer code of the current store or order (1 = own store)
    qint16 sedatt = 0;       // current delivery site (sedi.codsede)
    FixedText<35> dsccli;    // store name
    FixedText<35> dscsed;    // description of the current delivery site
    qint32 codpdv = 0;       // store code at the distribution centre
    FixedText<4> codpvt;     // store code as text (first 4 characters)
    FixedText<2> lisatt;     // current price-list code
    FixedText<6> rifter;     // terminal transfer kind ("METEOR", "TELXON", "EACQ")
    FixedText<4> rifacq;     // sub-kind of a Meteor store ("EACQ")
    QString rifcli;          // store reference, whole
    QString disage;          // agent or distributor
    FixedText<10> tipter;    // terminal-type key ("PDT3100" + blanks)
    qint16 flgcedi = 0;      // order-file type: 1 multi, 0 single
    qint16 modftp = 0;       // FTP mode: 1 batch, 0 interactive
    qint16 modmail = 0;      // order-mail method: 0 automatic, 1 Outlook, 2 MailSend
    qint16 stpnot = 0;       // 1 = print the readings whose article was not found
    qint32 porsmt = 0;       // SMTP port
    FixedText<1> tipsca;     // "R" = price lists come as RAR archives
    QString modvar;          // default of the price-list import option
    qint16 modric = 0;       // article search on order entry: 1 free, 2 as the price list
    QString tipdiv;          // "1" = distribution files of the newer layout
    FixedText<1> gesatt;     // management type filtering articolo.tipges ("M")
    qint16 ricsed = 0;       // mark-up percentage of the current delivery site
};

// File and folder paths, Windows form (mapped by platform/paths.h at each access).
struct Perfil {
    QString disco;   // program drive, "C:"
    QString cartel;  // install folder with both backslashes, "\Brex\"
    QString perdat;  // main database
    QString perdat2; // the same, second copy
    QString permer;  // store-management program's database
    QString perlis;  // prefix of the price-list files
    QString pereac;  // eacq readings file
    QString perazi;  // store record file of the stock-taking
    QString pervar;  // Telxon variation file
    QString batcom;  // Telxon transfer batch
    QString exersf;  // Meteor EACQ stock-taking transfer program
    QString batagt;  // batch started after the Meteor article file is written
    QString batago;  // stock-taking transfer batch
    QString perinv;  // stock-taking database
    QString permet;  // Meteor readings file of the current acquisition
    QString filord;  // prefix of the order files
    QString perlet;  // readings file in use
    QString perint;  // Telxon stock-taking readings file
    QString perinm;  // Meteor stock-taking readings file
    QString pretlx;  // prefix of the Telxon readings file name (never assigned: always empty)
    QString preinv;  // prefix of the stock-taking readings file name (never assigned: always empty)
};

// The article chosen in a picker or grid, handed to the window opened next.
struct Artsel {
    qint32 codsel = 0;       // article to show in the article card
    double codsel2 = 0;      // article picked in the stock-taking picker; 0 = cancelled
    FixedText<35> dessel2;   // its description
    qint32 artean = 0;       // article whose EAN codes the linked-EAN editor lists
    FixedText<35> dessel;    // description chosen in the article search dialog (nothing reads it)
};

// The promotion in work and the promotion imports' values; datinp/datout are the date normaliser's input and
// output.
struct Promatt {
    qint32 numatt = 0;     // number of the promotion in work (the order in work has its own, in ordatt)
    qint32 annpro = 0;     // its year
    QDate datsoi;          // first and last day of its sell-out; null = the zero date (no date)
    QDate datsof;
    QString tipoff;        // offer type chosen in the promotions window ("OFFERTE PROMOZIONALI")
    FixedText<45> fordes;  // supplier or list description written into the promotion lines
    qint16 tippro = 0;     // promotion kind, 1 once an import ran
    qint16 forafi = 0;     // supplier code of the affiliate in the store program
    FixedText<10> datinp;
    FixedText<10> datout;
};

class Modulo1 {
public:
    Parneg parneg;
    Perfil perfil;
    Artsel artsel;
    Ordatt ordatt;
    Promatt promatt;
    Sqlgri sqlgri;
    Posstp posstp;
    Trasm trasm;
    Recazi recazi;   // stock-taking store record, read from perazi by the inventory windows

    // Scratch values shared by several windows for the item being processed.
    FixedText<13> eanapp;          // EAN being processed
    qint32 artapp = 0;             // article code being processed
    FixedText<2> ivaapp;           // VAT code of the item being processed
    std::optional<qint64> rigflx;  // grid row last chosen; empty until first set (reads as 0)
    qint16 colflx = 0;             // grid column last chosen
    FixedText<1> tipsta;           // kind of variations list to print: "N" new, "+" rises, "-" negative margins, "R" no department

    // First and last day of validity of the price list last printed, read from its file by the price-list
    // print; invalid (empty) until then.
    QDate datvai;
    QDate datvaf;
    // Which articles a distribution import and the variations browser take: "S" all, "N" only those whose
    // price changed. Set by the product options of the distribution-file windows.
    QString flgtut;

    // Caption of the terminal article-file windows, set by the main window just before it opens one of them;
    // nothing resets it, so a later article-file window shows the same caption.
    QString titcfg;

    // Result of the last FTP call of the routine that wrote it (1 = success, 0 = failure): the price-list
    // download leaves it for the update run, which imports nothing after a 0.
    qint32 esiftp = 0;
    // Seconds counted by the one-second timers of the price-list update and invoice rebuild windows (their
    // loads set it to 0); it stops at 32767 instead of overflowing.
    qint16 numtic = 0;
    // Names of the shop's invoice files that the invoice download listed and fetched in its current run; the
    // conversion deletes exactly these on the server once the store program's file is complete.
    QStringList nomfat;

    // Every value back to its start state.
    void reset();
};

// The one instance.
Modulo1 &mod();

// Normalises the date typed into mod().promatt.datinp: ddmm -> dd/mm/<current year>, ddmmyy -> dd/mm/yy,
// ddmmyyyy -> dd/mm/yyyy, into mod().promatt.datout (datinp then holds 10 blanks). A text that already holds
// two separators is copied to datout unchecked. An invalid date shows "La data inserita non è corretta !!!"
// (information icon) and leaves datout unchanged and datinp holding the rebuilt text.
void controllo_data();

// Terminates every process of the user whose executable name ends with `name`, case ignored (not this one);
// an empty name does nothing. Does not wait and reports nothing.
void termina_processo(const QString &name);

} // namespace brex
