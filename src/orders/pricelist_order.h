#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/values/currency.h"

// The work of the price-list ordering grid `art07`: the grid's SQL pieces (kept in sqlgri.sqlsel2, sqlwhe2,
// sqlord2), the marks of the articles already ordered, the packages typed against the articles (held in
// `articolo.colli` until confirmed), and the confirmation that turns them into lines of the open order.
//
// dbPath is always the Windows path of the main database; database failures throw brex::db::DbError. Typed
// texts enter SQL only through the quoting helpers.
namespace brex::orders {

// The grid's SELECT piece over the article table or query `tabatt`.
QString pricelistSelect(const QString &tabatt);
// WHERE pieces: the articles of a management type; the search by description (a part of it, as typed);
// the one article found by an EAN search (none: no article at all); the articles with packages typed.
QString pricelistWhere(const QString &gesatt);
QString pricelistDescriptionWhere(const QString &typed, const QString &gesatt);
QString pricelistEanWhere(std::optional<qint32> article, const QString &gesatt);
QString pricelistSelectedWhere();
// ORDER BY pieces: articles with packages first, then by description; by description; by EAN; by price.
QString pricelistOpeningOrder();
QString pricelistDescriptionOrder();
QString pricelistEanOrder();
QString pricelistPriceOrder(const QString &direction);
// The price sort's next direction: "ASC " after "DESC", "DESC" after anything else (so the first is "DESC").
QString nextPriceDirection(const QString &verord);

// The marks of the last orders: every article's `quantiuo` is cleared, then each article of an unsent line
// (bflag3 = 0) of that year, or of any year when none is given, gets the line's packages (of the line met
// last, when several). One transaction.
void markOrderedArticles(const QString &dbPath, std::optional<qint32> year);

// Description of the price list `lisatt` (listini.dsclistino); empty when the code is not there.
QString priceListDescription(const QString &dbPath, const QString &lisatt);

// The article of the first EAN-map row whose EAN contains the typed text; none when no row does or the
// text is empty.
std::optional<qint32> articleByEanPart(const QString &dbPath, const QString &typed);

// Packages typed against an article: when the text is a number (Italian form), `colli` := the number it
// begins with (decimal point); otherwise nothing changes. False when the article is not there.
bool setTypedPackages(const QString &dbPath, qint32 article, const QString &text);

// The price of an ordered line: the list price with the site's mark-up in percent; the offer price instead
// when above 0.
Currency orderedPrice(Currency listPrice, qint32 markupPercent, double offerPrice);

// An article with packages typed, as the confirmation meets it.
struct TypedArticle {
    qint32 code = 0;
    QString description;
    QString marchio;
};
// The articles with packages typed (any management type), in the grid source's order.
QList<TypedArticle> typedArticles(const QString &dbPath, const QString &select);
// The warning for an article that may not be available ("N" in `marchio`); the line is written all the same.
QString marchioWarning(const QString &description);

struct ConfirmedLines {
    int written = 0;
    qint32 lastLine = 0; // bns of the last line written (the highest line of the order when none)
};
// One line per article with packages typed, appended after the highest line of the order, each priced by
// orderedPrice(); the article's packages are cleared (Null). One transaction.
ConfirmedLines writeTypedArticles(const QString &dbPath, const QString &select, qint32 year, qint32 number,
                                  qint32 markupPercent, const QDate &today);

} // namespace brex::orders
