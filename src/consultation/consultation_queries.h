#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/db/dbtypes.h"

// The SQL pieces and the plain work shared by the two price-list consultation windows (`art06b` on the
// article master, `art09` on the article-and-EAN query `doppio`): the grid and tree SELECTs, the WHERE pieces
// of their searches and tree clicks, the caption, and the group tree worked out from the rows.
//
// Every text typed by the user or read from the tree (description, supplier, EAN part, group and subgroup
// names) enters SQL only through the quoting helpers, so an apostrophe or a wildcard character is searched for
// as it is. Management types come from the store settings and are quoted the same way.
namespace brex::consultation {

// Which window a WHERE piece is for: `doppio` has one row per article and EAN row, and its pieces join the
// two ("codare=codart") as the window always wrote them.
enum class Source { Articles, ArticlesAndEans };

// --- SELECT pieces ---

// The grid of `art06b` over `tabatt` (columns Codice, Descrizione, Prz_Ven, Gruppo, Sottogruppo, UM, Imb,
// Costo, Iva, Fornitore, Colli, Ord, off, przoff, ea1art).
QString articleGridSelect(const QString &tabatt);
// The tree set of `art06b` (every article of the management type, by group and subgroup).
QString articleTreeSelect(const QString &tabatt);
// `art09`: the tree, the list (Colli, Codice, Gruppo, Sottogruppo, Ean, Descrizione, UM, Imb, Prezzo, Iva,
// Fornitore, CEDI), the subgroup and group lists (ten columns) and the confirmation's whole rows.
QString doubleTreeSelect();
QString doubleListSelect();
QString doubleSubgroupSelect();
QString doubleGroupSelect();
QString doubleConfirmationSelect();

// --- WHERE pieces ---

// The articles of a management type.
QString managementWhere(const QString &gesatt, Source source);
// From an article code upwards (the code as the caller read it from the box).
QString codeWhere(double code, const QString &gesatt, Source source);

// What the other boxes add to a description or supplier search, each only when it holds text.
struct ExtraFilters {
    QString group;       // deslisw
    QString subgroup;    // Deslisw2
    QString description; // ricw (supplier search only)
    QString supplier;    // forw (description search only)
};
// Descriptions containing `typed`, narrowed by the supplier box (art06b) or by group, subgroup and supplier
// (art09). The caller decides what an empty description box means.
QString descriptionWhere(const QString &typed, const QString &gesatt, Source source, const ExtraFilters &extra);
// Suppliers containing `typed` (an empty box matches every supplier), narrowed by group, subgroup and
// description.
QString supplierWhere(const QString &typed, const QString &gesatt, Source source, const ExtraFilters &extra);
// The one article an EAN search found (art06b).
QString articleWhere(qint32 code);
// The rows whose EAN contains `typed` (art09).
QString eanPartWhere(const QString &typed, const QString &gesatt);
// A group or a subgroup of the tree, as stored (the subgroup alone, not its group: a subgroup name used under
// two groups lists the articles of both).
QString groupWhere(const QString &group, const QString &gesatt);
QString subgroupWhere(const QString &subgroup, const QString &gesatt);

// The article of an EAN (index keyean of codean); none when the EAN is not there. DbError on failure.
std::optional<qint32> articleOfEan(const QString &dbPath, const QString &ean);

// --- the caption and the price list ---

struct PriceListRow {
    bool found = false;
    QString dsclistino;
    QString note;     // the list's date text
    QString datafine; // its end date text
};
// The `listini` row of the price-list code; found = false (every text empty) when there is none.
// DbError on a failure of the database.
PriceListRow readPriceList(const QString &dbPath, const QString &lisatt);

// The list description followed by " Magazzino " ("M") or " Delivery " ("D"); empty for any other type.
QString managementSuffix(const PriceListRow &list, const QString &gesatt);

// --- the group tree ---

struct SubgroupNode {
    QString text; // the subgroup as stored
};
struct GroupNode {
    QString text; // the group as stored (its key and its tag too)
    QList<SubgroupNode> subgroups;
};
// One row of a tree set: group and subgroup as read (Null = invalid value).
struct GroupRow {
    db::Value group;
    db::Value subgroup;
};
// The tree of a set read by group and subgroup. A row whose group differs from the previous group (compared
// trimmed of blanks when `trimGroups`, exactly otherwise) starts a group node; a subgroup differing from the
// previous subgroup, compared exactly and not reset when the group changes, adds a child to the current group
// node: two groups whose boundary subgroups share a name give the second no node for it. A Null group or
// subgroup adds no node for its row; a group met again after another one adds to its first node.
QList<GroupNode> groupTree(const QList<GroupRow> &rows, bool trimGroups);

// The tree set's rows read from the database (columns Gruppo and Sottogruppo). DbError on failure.
QList<GroupRow> readGroupRows(const QString &dbPath, const QString &sql);

} // namespace brex::consultation
