/*
 * Database work for delivery sites, all on table `sedi`, keyed by store code codcliente and site
 * code codsede, opened through db::openSource on the database path perdat. SQL is built as text,
 * numbers passed through db::sqlNumber and text through db::sqlText or db::sqlLikePattern.
 * loadSite reads one site into SiteFields, saveSite checks the fields and then adds or edits that
 * row, and chooseSite copies a loaded site's description and mark-up into the shared Parneg state
 * that the windows read. The search functions only build queries; the windows run them.
 */
#include "shop/sites.h"

#include <QRegularExpression>

#include "core/db/open_source.h"
#include "core/db/sqlquote.h"
#include "shop/record_text.h"
#include "core/values/numbers.h"

namespace brex::shop {

namespace {

QString siteQuery(qint32 codcli, qint16 sedatt)
{
    // The row of one store and site code; loadSite and saveSite share this query, so both reach
    // the same row.
    return QStringLiteral("SELECT * FROM sedi WHERE codcliente= ") + db::sqlNumber(codcli)
           + QStringLiteral("  and codsede= ") + db::sqlNumber(sedatt) + QStringLiteral(" ORDER BY [codsede]");
}

// Column list shared by the four search queries; each appends the store code, then its own filter
// and order.
const QString kSearchColumns = QStringLiteral(
    "SELECT [codsede] as Codice,[Dscsede] as Descrizione,[Indirizzo],[citta] as Città FROM sedi WHERE codcliente = ");

} // namespace

QString siteListQuery(qint32 codcli)
{
    // The fifth column, codcliente, keeps its own name; the list window gives it the last of its
    // five widths.
    return QStringLiteral("SELECT [codsede] as Codice,[Dscsede] as Descrizione,[Indirizzo],[citta] as Città,"
                          "[codcliente] FROM sedi WHERE CODCLIENTE= ")
           + db::sqlNumber(codcli) + QStringLiteral(" ORDER BY [dscsede]");
}

db::DataSource openSiteList(const QString &perdat, qint32 codcli)
{
    return db::openSource(perdat, siteListQuery(codcli));
}

qint16 nextSiteCode(const QString &perdat, qint32 codcli)
{
    db::DataSource data = db::openSource(perdat, QStringLiteral("SELECT * FROM sedi WHERE codcliente= ")
                                                 + db::sqlNumber(codcli) + QStringLiteral("   ORDER BY [codsede]"));
    // A store without sites starts its numbering at 1.
    if (data.recordCount() == 0)
        return 1;
    // Rows are in codsede order, so the last holds the highest code: codes 1, 2 and 5 give 6.
    data.moveLast();
    return toInt16(data.field(QStringLiteral("codsede")).toDouble() + 1);
}

std::optional<SiteFields> loadSite(const QString &perdat, qint32 codcli, qint16 sedatt)
{
    db::DataSource data = db::openSource(perdat, siteQuery(codcli, sedatt));
    if (data.recordCount() == 0)
        return std::nullopt;
    data.moveFirst();
    // Every column goes through the same fieldText conversion.
    auto field = [&data](const char *name) { return fieldText(data.field(QLatin1String(name))); };
    SiteFields f;
    f.dscsede = field("dscsede");
    f.indirizzo = field("indirizzo");
    f.cap = field("cap");
    f.citta = field("citta");
    f.provincia = field("provincia");
    f.telefono1 = field("telefono1");
    f.telefono2 = field("telefono2");
    f.fax = field("fax");
    // The stored note is converted by linesFromRecord to the editor's "\n" line ends; saveSite
    // converts it back with linesForRecord.
    f.note = linesFromRecord(field("note"));
    f.codfat = field("codfat");
    f.ric = field("ric");
    return f;
}

qint16 markupOnLoad(QString &ricw)
{
    // An empty box is itself rewritten as "10", so the editor shows the default.
    if (ricw.isEmpty())
        ricw = QString::number(kDefaultMarkup);
    qint16 markup = toInt16(leadingNumber(ricw));
    // A box reading 0, such as "0", also gets the default: mark-up 10 and box text "10".
    if (markup == 0) {
        markup = kDefaultMarkup;
        ricw = QString::number(kDefaultMarkup);
    }
    return markup;
}

SiteSaveResult saveSite(const QString &perdat, qint32 codcli, qint16 sedatt, const QString &desclw,
                        const SiteFields &fields)
{
    SiteSaveResult result;
    // The checks run in order and stop at the first failure; box names the widget to paint, while
    // a bad mark-up names none.
    if (desclw.isEmpty()) {
        result.message = QString::fromUtf8(kStoreNameRequiredText);
        result.box = QStringLiteral("desclw");
        return result;
    }
    if (fields.dscsede.isEmpty()) {
        result.message = QString::fromUtf8(kSiteNameRequiredText);
        result.box = QStringLiteral("desedew");
        return result;
    }
    // An empty "Codice Cedi" is stored as the text "0".
    const QString codfat = fields.codfat.isEmpty() ? QStringLiteral("0") : fields.codfat;
    const QString ricText = fields.ric.isEmpty() ? QString::number(kDefaultMarkup) : fields.ric.trimmed();
    // The mark-up is a number column: anything but a whole number is refused before the row is touched.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,4}$"));
    if (!whole.match(ricText).hasMatch()) {
        result.message = QString::fromUtf8(kBadMarkupText);
        return result;
    }

    db::DataSource data = db::openSource(perdat, siteQuery(codcli, sedatt));
    // With no row yet, a new one is added with its two key columns set; otherwise the found row is
    // opened for editing. Both paths then write the same columns.
    if (data.recordCount() == 0) {
        data.addNew();
        data.setField(QStringLiteral("codcliente"), codcli);
        data.setField(QStringLiteral("codsede"), sedatt);
    } else {
        data.moveFirst();
        data.edit();
    }
    try {
        // ricText has passed the whole-number check above, so it converts to an int; codpagamento
        // is always written as 1.
        auto set = [&data](const char *column, const db::Value &v) { data.setField(QLatin1String(column), v); };
        set("indirizzo", fields.indirizzo);
        set("dscsede", fields.dscsede);
        set("note", linesForRecord(fields.note));
        set("cap", fields.cap);
        set("citta", fields.citta);
        set("provincia", fields.provincia);
        set("telefono1", fields.telefono1);
        set("telefono2", fields.telefono2);
        set("fax", fields.fax);
        set("codpagamento", 1);
        set("ric", ricText.toInt());
        set("codfat", codfat);
        data.update();
    } catch (...) {
        data.cancelUpdate();
        throw;
    }
    result.written = true;
    return result;
}

bool deleteSite(const QString &perdat, qint32 codcli, qint16 sedatt)
{
    try {
        // The site is sought among the list's own rows with findFirst and deleted through that
        // same data source.
        db::DataSource list = openSiteList(perdat, codcli);
        list.findFirst(QStringLiteral("codcliente= ") + db::sqlNumber(codcli) + QStringLiteral(" and codice = ")
                       + db::sqlNumber(sedatt));
        // No match or no current row: nothing is deleted and the caller shows its not-deleted
        // message.
        if (list.noMatch() || list.currentRow() < 0)
            return false;
        list.deleteCurrent();
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

void chooseSite(const QString &perdat, Parneg &pn, qint16 code)
{
    // sedatt is set before the lookup, so a code with no site still becomes current, with a blank
    // description.
    pn.sedatt = code;
    const std::optional<SiteFields> site = loadSite(perdat, pn.codcli, code);
    if (!site) {
        pn.dscsed = QString();
        pn.ricsed = 0;
        return;
    }
    pn.dscsed = site->dscsede;
    // markupOnLoad rewrites its argument, so it gets a copy and the loaded fields stay as read.
    QString ric = site->ric;
    pn.ricsed = markupOnLoad(ric);
}

QString siteSearchAll(qint32 codcli)
{
    return kSearchColumns + db::sqlNumber(codcli) + QStringLiteral(" ORDER BY [dscsede]");
}

QString siteSearchFromCode(qint32 codcli, qint16 code)
{
    // From a code on: typing 3 lists sites 3, 4 and so on, in code order.
    return kSearchColumns + db::sqlNumber(codcli) + QStringLiteral(" and codsede >= ") + db::sqlNumber(code)
           + QStringLiteral(" ORDER BY [codsede]");
}

QString siteSearchFromText(qint32 codcli, const QString &text)
{
    // A comparison on the description: "B" lists the descriptions sorting at or after "B".
    return kSearchColumns + db::sqlNumber(codcli) + QStringLiteral(" and dscsede >= ") + db::sqlText(text)
           + QStringLiteral(" ORDER BY [dscsede]");
}

QString siteSearchContaining(qint32 codcli, const QString &text)
{
    // The text, passed through sqlLikePattern, sits between two "*" characters in the LIKE
    // pattern.
    return kSearchColumns + db::sqlNumber(codcli) + QStringLiteral(" and dscsede like '*")
           + db::sqlLikePattern(text) + QStringLiteral("*' ORDER BY [dscsede]");
}

void refreshStoreName(const QString &perdat, Parneg &pn)
{
    // All stores are opened, and the one with codcli is found with findFirst.
    db::DataSource data = db::openSource(perdat, QStringLiteral("SELECT * FROM clienti ORDER BY [dsccliente]"));
    data.findFirst(QStringLiteral("codcliente = ") + db::sqlNumber(pn.codcli) + QLatin1Char(' '));
    // An unknown store code leaves dsccli as it was.
    if (data.noMatch() || data.currentRow() < 0)
        return;
    pn.dsccli = fieldText(data.field(QStringLiteral("dsccliente")));
}

} // namespace brex::shop
