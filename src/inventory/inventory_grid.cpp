/*
 * Builds the SQL that loads or searches one month of `inventario`, checks and fills each grid row
 * before it is written, sums the rows shown and deletes a month. installInventoryRowCheck hooks
 * checkRow into the model's before-write step. checkRow looks the Ean cell up in the store
 * program's `articoli` or in the program's own `codean`/`articolo`, fills the cells from the
 * article and refuses incomplete rows. Only a row that passes every check advances the shared line
 * counter mod().ordatt.numrig and takes the year and month in work. The load and the two searches
 * share monthSelection.
 */
#include "inventory/inventory_grid.h"

#include "core/db/database.h"
#include "core/db/recordset.h"
#include "core/db/sqlquote.h"
#include "core/db/transaction.h"
#include "core/platform/messages.h"
#include "core/record_grid.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"
#include "core/values/textfile.h"
#include "inventory/inventory_records.h"
#include "shop/article_pickers.h"

namespace brex::inventory {

using core::RecordGridModel;
using platform::MsgIcon;

namespace {

QString monthSelection(int anno, int mese)
{
    // The selection ends in its WHERE clause with no ordering, so callers can append " and ..."
    // conditions and their own ORDER BY.
    return QStringLiteral("SELECT [Quantita],[Ean],[Descrizione],[UnitaM],[Imballo],[Prezzo],[Iva],[totrig],"
                          "[Colli]as Pezzi,[Anno],[Mese],[ns] FROM inventario ") +
           QStringLiteral(" WHERE anno = ") + db::sqlNumber(anno) + QStringLiteral(" AND mese =") +
           db::sqlNumber(mese);
}

// A number as the row's text: a decimal point, no grouping, no exponent, no trailing zeros.
QString numberText(double v)
{
    // Ten fixed decimals, then trailing zeros and a bare point are trimmed: 2.5 gives
    // "2.5000000000" and then "2.5", and 3 gives "3".
    QString s = QString::number(v, 'f', 10);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative value rounds to "-0.0000000000" and trims to "-0", so it is shown as "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// Null becomes empty text, so the emptiness checks in checkRow refuse a Null description, unit or
// EAN.
QString valueText(const db::Value &v) { return db::isNull(v) ? QString() : db::displayText(v); }

// What the row takes from the article it names.
struct ArticleFill {
    QString descrizione;
    QString unitam;
    QString iva;
    QString ean;
    double prezzo = 0;
};

// ord08b: the store program's `articoli`, by IDArticolo = the Ean cell.
std::optional<ArticleFill> storeArticle(const QString &key)
{
    const QString database = shop::externalArticlesDatabase();
    // With no external database configured, the user is told and no article is returned, so
    // checkRow refuses the row.
    if (database.isEmpty()) {
        platform::msgBox(shop::externalArticlesMissingText(), MsgIcon::Critical);
        return std::nullopt;
    }
    db::Recordset art = db::Database::open(database)->openTable(QStringLiteral("articoli"));
    art.setIndex(QStringLiteral("IDArticolo"));
    art.seek(QStringLiteral("="), key);
    if (art.noMatch()) {
        platform::msgBox(QLatin1String(kArticleNotFoundText));
        return std::nullopt;
    }
    ArticleFill f;
    // The description is fitted to 30 characters and the EAN to 13, the widths the grid and the
    // printout use.
    f.descrizione = fitLeft(valueText(art.field(QStringLiteral("descrizione"))), 30);
    f.unitam = valueText(art.field(QStringLiteral("unità_misura")));
    f.iva = valueText(art.field(QStringLiteral("iva")));
    f.ean = fitLeft(valueText(art.field(QStringLiteral("codice"))), 13);
    // The price is the net cost that netCost derives from `costo`, `scontoa` and the four numbered
    // discounts.
    f.prezzo = netCost({art.field(QStringLiteral("costo")), art.field(QStringLiteral("scontoa")),
                        art.field(QStringLiteral("sconto1")), art.field(QStringLiteral("sconto2")),
                        art.field(QStringLiteral("sconto3")), art.field(QStringLiteral("sconto4"))});
    return f;
}

// ord08a: the program's own EAN map and articles. An EAN the map lacks is refused like a missing article:
// written as typed, the row would carry no year, month or number and vanish from the month.
std::optional<ArticleFill> ownArticle(const QString &ean)
{
    // Both the EAN map and the articles are read from the same data file, mod().perfil.perdat.
    const std::shared_ptr<db::Database> data = db::Database::open(mod().perfil.perdat);
    db::Recordset codean = data->openTable(QStringLiteral("codean"));
    codean.setIndex(QStringLiteral("keyean"));
    codean.seek(QStringLiteral("="), ean);
    db::Recordset art = data->openTable(QStringLiteral("articolo"));
    // `articolo` is positioned only when the EAN matched; the test below checks `codean` first, so
    // an unpositioned `articolo` is never consulted.
    if (!codean.noMatch()) {
        art.setIndex(QStringLiteral("primary"));
        art.seek(QStringLiteral("="), codean.field(QStringLiteral("codare")));
    }
    if (codean.noMatch() || art.noMatch()) {
        platform::msgBox(QLatin1String(kArticleNotFoundText));
        return std::nullopt;
    }
    ArticleFill f;
    f.descrizione = fitLeft(valueText(art.field(QStringLiteral("desart"))), 30);
    f.unitam = valueText(art.field(QStringLiteral("umart")));
    f.iva = valueText(art.field(QStringLiteral("ivart")));
    // Unlike the store lookup, the EAN is taken as stored, without fitting to 13 characters.
    f.ean = valueText(art.field(QStringLiteral("ea1art")));
    f.prezzo = art.field(QStringLiteral("przart")).toDouble();
    return f;
}

bool checkRow(RecordGridModel::RowEdit &row, GridKind kind)
{
    std::optional<ArticleFill> article;
    try {
        const QString key = row.text(kColEan);
        article = kind == GridKind::Store ? storeArticle(key) : ownArticle(key);
    } catch (const db::DbError &e) {
        platform::msgBox(QStringLiteral("Errore nell'accesso all'archivio articoli:\n") + e.text(), MsgIcon::Critical);
        return false;
    }
    if (!article)
        return false;

    // The row is consistent when written: the price is the article's, the pieces are pack times quantity,
    // the value is pieces times price as a currency amount.
    row.setText(kColDescrizione, article->descrizione);
    row.setText(kColUnitaM, article->unitam);
    // The pack is always 1, so below the pieces equal the quantity.
    row.setText(kColImballo, QStringLiteral("1"));
    row.setText(kColIva, article->iva);
    row.setText(kColEan, article->ean);
    row.setText(kColPrezzo, numberText(article->prezzo));
    const QString quantityText = row.text(kColQuantita).trimmed();
    double quantity = 0;
    // Empty or unparsable quantity text leaves hasQuantity false; the cells are still filled with
    // quantity 0, and the row is refused further down.
    const bool hasQuantity = !quantityText.isEmpty() && parseItalianNumber(quantityText, &quantity);
    const Currency pieces = Currency::fromDouble(1 * quantity);
    // For example, quantity 3 at price 2.5 gives 3 pieces and a value of 7.5, written as "3" and
    // "7.5".
    const Currency value = pieces * Currency::fromDouble(article->prezzo);
    row.setText(kColTotrig, numberText(value.toDouble()));
    row.setText(kColPezzi, numberText(pieces.toDouble()));

    // These checks run on the cells just filled, so they test the article's data, not what the
    // user typed.
    if (row.text(kColDescrizione).isEmpty()) {
        platform::msgBox(QLatin1String(kNoDescriptionText));
        return false;
    }
    if (row.text(kColUnitaM).isEmpty()) {
        platform::msgBox(QLatin1String(kNoUnitText));
        return false;
    }
    if (row.text(kColEan).isEmpty()) {
        platform::msgBox(QLatin1String(kNoEanText));
        return false;
    }
    if (!hasQuantity) {
        platform::msgBox(QLatin1String(kNoQuantityText), MsgIcon::Critical);
        return false;
    }

    Ordatt &o = mod().ordatt;
    // The counter moves only after every check has passed, so a refused row uses no line number.
    o.numrig = qint16(o.numrig + 1);
    row.setText(kColNs, QString::number(o.numrig));
    row.setText(kColAnno, QString::number(o.annsel));
    row.setText(kColMese, QString::number(o.messel));
    return true;
}

} // namespace

// Rows come in line-number order, the order in which they were written.
QString inventoryLoadSql(int anno, int mese) { return monthSelection(anno, mese) + QStringLiteral(" ORDER BY [ns] "); }

QString inventoryEanSearchSql(int anno, int mese, const QString &typed)
{
    // Typed text is quoted by sqlText; rows sort by the column searched, starting from the typed
    // value.
    return monthSelection(anno, mese) + QStringLiteral(" and ean >= ") + db::sqlText(typed) +
           QStringLiteral(" ORDER BY [ean] ");
}

QString inventoryDescriptionSearchSql(int anno, int mese, const QString &typed)
{
    return monthSelection(anno, mese) + QStringLiteral("  and descrizione >= ") + db::sqlText(typed) +
           QStringLiteral(" ORDER BY [descrizione] ");
}

QString inventoryHeading(GridKind kind, int column)
{
    static const char *const headings[] = {"Quantita", "Ean",    "Descrizione", "UM",   "Imballo", "Prezzo ",
                                           "Iva",      "totrig", "Pezzi",       "Anno", "Mese",    "ns"};
    // The Own grid heads the quantity column "Colli"; every other column has the same heading in
    // both grids.
    if (column == kColQuantita && kind == GridKind::Own)
        return QStringLiteral("Colli");
    // Any column outside 0 to kColNs has no heading.
    return column >= 0 && column <= kColNs ? QLatin1String(headings[column]) : QString();
}

bool inventoryColumnLocked(int column)
{
    // Locked: unit, pack, value, pieces and year. The row check overwrites these from the article
    // and the month in work.
    return column == kColUnitaM || column == kColImballo || column == kColTotrig || column == kColPezzi ||
           column == kColAnno;
}

void installInventoryRowCheck(RecordGridModel &model, GridKind kind)
{
    // The kind is captured by value, so each model keeps the lookup it was installed with.
    model.setBeforeWrite([kind](RecordGridModel::RowEdit &row) { return checkRow(row, kind); });
}

InventoryTotals inventoryTotals(const RecordGridModel &model)
{
    InventoryTotals t;
    const db::DataSource &rows = model.source();
    for (int r = 0; r < rows.rowCount(); ++r) {
        const db::Value totrig = rows.value(r, QStringLiteral("totrig"));
        // A row with Null value is neither summed nor counted among the rows without article.
        if (db::isNull(totrig))
            continue;
        t.total = t.total + db::toCurrency(totrig);
        if (isNotFoundDescription(rows.value(r, QStringLiteral("Descrizione")).toString()))
            ++t.notFound;
    }
    return t;
}

// Grouped with two decimals, so 1234.5 prints with a thousands separator and ".50" decimals as
// formatNumber renders that pattern.
QString totalText(const InventoryTotals &t) { return formatNumber(t.total.toDouble(), QStringLiteral("###,###,##0.00")); }

QString notFoundText(const InventoryTotals &t) { return formatNumber(t.notFound, QStringLiteral("###,###")); }

void deleteInventoryMonth(const QString &perinv, int anno, int mese)
{
    const std::shared_ptr<db::Database> inv = db::Database::open(perinv);
    db::Transaction guard(inv);
    // An exception from execute skips the commit, so the month's rows are deleted only as a whole.
    inv->execute(QStringLiteral("DELETE FROM inventario WHERE anno = ") + db::sqlNumber(anno) +
                 QStringLiteral(" AND mese = ") + db::sqlNumber(mese));
    guard.commit();
}

} // namespace brex::inventory
