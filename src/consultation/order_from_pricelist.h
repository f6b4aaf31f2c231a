#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

// The order made from the packages typed in the price-list consultation (`creo_off` of `art06b`): every
// article of the confirmation's query becomes a line of a new order, or of the order open in the editor, and
// its typed packages are cleared.
//
// dbPath is always the Windows path of the main database; database failures throw brex::db::DbError, and
// then nothing at all is written (header, lines and cleared packages are one transaction).
namespace brex::consultation {

// What a new order's header carries of the store.
struct OrderStore {
    qint32 codcli = 0;  // cliente
    QString dsccli;     // dsccliente, all 35 characters
    QString lisatt;     // codlis, 2 characters
};

struct OrderFromPriceList {
    // No number could be given (the year's highest order number is -1): nothing was written.
    bool numeratorMissing = false;
    qint32 number = 0;   // the order that got the lines
    qint32 lastLine = 0; // bns of the last line written (the order's highest line when none was)
    int written = 0;     // lines written
};

// `gridQuery` is the consultation grid's query of the articles with packages (Codice, Descrizione, Imb, Costo,
// Iva, UM, Colli, przoff, ea1art), read in its order. With `currentNumber` 0 a new order of `year` is made,
// numbered after the year's highest and given its header; otherwise the lines go to that order, whose header
// is left alone. Lines follow the order's highest line; an article of the query missing from `articolo`
// gets no line. Each line: packages as typed, pieces = packages x pieces per package, the offer price when
// above 0 or else the cost as price, amount = pieces x cost (the editor recomputes it when it opens).
OrderFromPriceList creo_off(const QString &dbPath, const QString &gridQuery, qint32 year, qint32 currentNumber,
                            const OrderStore &store, const QDate &today);

// The lines of the second consultation's confirmation for the current order `number` of `year`: its header
// is added when missing (an existing one is left alone); `rowsQuery` reads whole rows of `doppio` with
// packages in code order. One line per article, from its first row (an article has a row per EAN), numbered
// after the order's highest line: packages, pieces = packages x pieces per package, the cost as price,
// amount = packages x pieces per package x cost, the article's own EAN. Every article's packages are cleared.
struct SelectedLines {
    bool headerAdded = false;
    int written = 0;
    qint32 lastLine = 0;
};
SelectedLines writeSelectedArticles(const QString &dbPath, const QString &rowsQuery, qint32 year, qint32 number,
                                    const OrderStore &store, const QDate &today);

// Packages typed against an article of the management type `gesatt`: when the text is a number (Italian
// form), `colli` := the number it begins with (decimal point); otherwise nothing changes. An article that is
// not there, or of another management type, stores nothing: false.
bool storePackages(const QString &dbPath, qint32 article, const QString &gesatt, const QString &text);

// Sets the packages of an article to 0 (false when it is not there).
bool clearPackages(const QString &dbPath, qint32 article);

// The messages for an order that could not be numbered (the price-list consultation's) and for a confirmation
// without a current order (the second consultation's).
QString numeratorMessage();
QString orderNumeratorMessage();

} // namespace brex::consultation
