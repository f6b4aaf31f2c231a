#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "core/platform/printer.h"

// The order PDF for the distribution centre, drawn on a Printer in a 520 x 680 scale: the heading of the
// first page, one row per order line (a new page when a row reaches 630, the next page's first row at 40),
// the totals with the two note lines, and a footer with "Pagina  p di N" on every page.
namespace brex::transmission {

// Pages the footers announce: 0 for no line, 1 up to 26 lines, one more for each further 30 or part of them.
int orderPageCount(int lines);

struct OrderPdfHeading {
    QString tipoOrdine;         // tipoordinew
    QString data1, data2;       // data1w, data2w: "Valido dal ... Al ..." when data1 is not blank
    qint32 codpdv = 0;
    QString disage;
    QString dsccli;             // 35 characters
    QString indirizzo, cap, citta, provincia;
    QString tipatt;             // "O", "1", "2", "3" name the kind under "Ordine"
    qint32 numatt = 0;
    QString dataw, datcow;      // order date and delivery date as typed
    QString totordw;            // the total as the window shows it
    QString rigaw, riga2w;      // the two note lines
    QString footerName;         // site description, or the store name when the site has none
};

struct OrderPdfLine {
    QString article;     // article code as text
    QString description; // the article's description when it exists, else the line's
    double packages = 0;
    QString unitText;    // the unit's description, empty when it has none
    QString note;
};

// Steps of the caller inside the drawing: after the first page's left block (the order file is created
// there), each line fetched just before it is drawn (units added, limits warned), and after each line (its
// record written, events processed).
struct OrderPdfSteps {
    std::function<void()> afterLeftBlock;
    std::function<OrderPdfLine(int index)> line;
    std::function<void(int index)> afterLine;
};

// Draws the document of `lines` lines and leaves it open (the caller ends it).
void drawOrderPdf(platform::Printer &p, const OrderPdfHeading &h, int lines, const OrderPdfSteps &steps);

// Pieces the order documents share (positions in the 520 x 680 scale).
void setFont(platform::Printer &p, const QString &name, double size, bool bold, bool italic = false,
             bool underline = false);
// "tahoma", bold, 10: the font of the order rows.
void orderLineFont(platform::Printer &p);
// The text at (x, y), ending its line or kept on it.
void printAt(platform::Printer &p, double x, double y, const QString &text, bool lineEnd);
// A box filled light grey, then outlined in the fore colour.
void band(platform::Printer &p, double x1, double y1, double x2, double y2);
// The foot of a page: the rule at `rule` across the page, the order date, "Cliente : " + name, and
// "Pagina  p di N" in `pageNumberSize` points.
void orderFooter(platform::Printer &p, const QString &dataw, const QString &name, double rule, int page, int pages,
                 double pageNumberSize);
// The heading of every further page: the grey band with "Descrizione", "Quantità" and "Tipo".
void orderFurtherHeading(platform::Printer &p);

} // namespace brex::transmission
