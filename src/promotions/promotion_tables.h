#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "core/db/bulk.h"
#include "core/db/dbtypes.h"

namespace brex::db {
class Database;
}

// Writing the promotion tables: every import stores its headers (`locte`) and lines (`locmo`) through these, so
// each column has one place where it is named. A value left unset is stored as Null.
namespace brex::promotions {

// A promotion header; `codutente` is always 1.
struct PromotionHeader {
    db::Value number;      // numero
    db::Value year;        // anno
    db::Value recordDate;  // dataor, the 8-character date text
    db::Value description; // dsccliente
    db::Value customer;    // cliente
    db::Value start;       // data1
    db::Value end;         // data2
    db::Value kind;        // tipo
    db::Value mark;        // sel
};

class HeaderWriter {
public:
    explicit HeaderWriter(std::shared_ptr<db::Database> database);
    void add(const PromotionHeader &header);

private:
    db::BulkInsert m_insert;
};

// A promotion line. Always stored: `codute` 1, `tipmov` "AR" and 0 packages, quantity, discounts and clerk; the
// quantity the offer window takes (`sel`) and the supplier code `codfor` are never written by an import.
struct PromotionLine {
    db::Value number;           // bnumer
    db::Value year;             // bannoc
    db::Value recordDate;       // bdator, the 8-character date text
    db::Value bns;
    db::Value article;          // articoli
    db::Value pack;             // imballo
    db::Value price;            // prezzo
    db::Value cost;             // costof
    db::Value averageCost;      // cosmp
    db::Value vat;              // iva
    db::Value publicPrice;      // przpub
    db::Value unit;             // unitam
    db::Value ean;              // eanrig
    db::Value supplierCode;     // codafo
    db::Value promotionalPrice; // przpro
    db::Value offerCode;        // codpro
    db::Value description;      // descrizione
    db::Value offerText;        // taglia
    db::Value supplier;         // desfor
    db::Value group;            // desgru
    db::Value flag1 = 0;        // bflag1
    db::Value flag2 = QStringLiteral("."); // bflag2
    db::Value margin;           // marg
    db::Value markUp;           // ric
    db::Value department;       // codrep
    db::Value newEanMark;       // dsccolore
    db::Value longDescription;  // desa100
};

class LineWriter {
public:
    explicit LineWriter(std::shared_ptr<db::Database> database);
    void add(const PromotionLine &line);

private:
    db::BulkInsert m_insert;
};

// Empties both promotion tables.
void emptyPromotions(db::Database &database);

// The shop's offer types (`offtab`, which comes with the database and nothing here writes): the name
// (`descrizione`) of each offer code (`codice`), from the first row of the code that has one.
QHash<qint64, QString> offerTypes(const std::shared_ptr<db::Database> &database);

} // namespace brex::promotions
