#include "core/db/upgrade.h"

#include <memory>

#include "core/db/database.h"
#include "core/db/database_p.h"
#include "core/db/set_aside.h"

namespace brex::db {

namespace {

// Names are compared as the engine's catalogue walk did: blanks around them trimmed, case ignored.
QString key(const QString &name)
{
    qsizetype from = 0;
    qsizetype to = name.size();
    while (from < to && name.at(from) == u' ')
        ++from;
    while (to > from && name.at(to - 1) == u' ')
        --to;
    return name.mid(from, to - from).toLower();
}

// The stored name of the listed table, or an empty text when the database has none.
QString findName(const QStringList &names, const QString &wanted)
{
    const QString k = key(wanted);
    for (const QString &name : names) {
        if (key(name) == k)
            return name;
    }
    return {};
}

} // namespace

const std::array<UpgradeEntry, 60> &upgradeList()
{
    static const std::array<UpgradeEntry, 60> list = {{
        {"clienti", "telefono1", "text", "(50)"},
        {"clienti", "telefono2", "text", "(50)"},
        {"unita", "codice", "text", "(2)"},
        {"divuelabo", "dataelaborazione", "date", ""},
        {"divuelabo", "oraelaborazione", "date", ""},
        {"divuelabo", "operatore", "text", "(50)"},
        {"unita", "descrizione", "text", "(20)"},
        {"movimenti", "note", "text", "(255)"},
        {"listini", "datafine", "text", "(10)"},
        {"movimenti", "des50", "text", "(50)"},
        {"reparti", "descrizione", "text", "(30)"},
        {"reparti", "codrep", "long", ""},
        {"sottogruppi", "descrizione", "text", "(30)"},
        {"sottogruppi", "codsot", "long", ""},
        {"sottogruppi", "codgru", "long", ""},
        {"variazioni", "codgru", "long", ""},
        {"variazioni", "codsot", "long", ""},
        {"testa", "ordine_tipo", "text", "(15)"},
        {"testa", "data1", "text", "(10)"},
        {"testa", "data2", "text", "(10)"},
        {"testa", "totale", "single", ""},
        {"testa", "Impon", "single", ""},
        {"testa", "iva", "single", ""},
        {"articolo", "przoff", "single", ""},
        {"articolo", "codsot", "long", ""},
        {"articolo", "desrep", "text", "(20)"},
        {"locmo", "desa100", "text", "(100)"},
        {"clienti", "tiposcarico", "text", "(1)"},
        {"articolo", "przoff", "single", ""},
        {"articolo", "data1", "date", ""},
        {"articolo", "data2", "date", ""},
        {"articolo", "pezzatura", "int", ""},
        {"gruppi", "ricarica", "int", ""},
        {"clienti", "dataagg", "date", ""},
        {"clienti", "flagagg", "text", "(1)"},
        {"clienti", "numord", "long", ""},
        {"clienti", "annord", "long", ""},
        {"clienti", "user", "text", "(50)"},
        {"clienti", "tipobarcode", "text", "(2)"},
        {"clienti", "datord", "date", ""},
        {"clienti", "totord", "single", ""},
        {"clienti", "vara", "text", "(1)"},
        {"variazioni", "codrep", "int", ""},
        {"variazioni", "pezzatura", "int", ""},
        {"variazioni", "przpub", "single", ""},
        {"variazioni", "codvar", "int", ""},
        {"gruppi", "reparto", "int", ""},
        {"variazioni", "sel", "text", "(1)"},
        {"variazioni", "margv", "single", ""},
        {"variazioni", "margn", "single", ""},
        {"articolo", "codgru", "int", ""},
        {"articolo", "umconf", "text", "(2)"},
        {"clienti", "smtp", "long", ""},
        {"clienti", "tipodivu", "text", "(1)"},
        {"articolo", "artvariato", "text", "(1)"},
        {"clienti", "qua", "int", ""},
        {"articolo", "datagg", "date", ""},
        {"articolo", "ora", "date", ""},
        {"articolo", "orauo", "date", ""},
        {"ordine", "tipord", "text", "(1)"},
    }};
    return list;
}

UpgradeError::UpgradeError(const QString &message, const QString &file, const QString &sql, QStringList executed)
    : DbError(message, file, sql), m_executed(std::move(executed))
{
}

QStringList inserisco_nuovi_campi(const QString &perdat)
{
    std::shared_ptr<Database> db = Database::open(perdat);
    QStringList executed;

    // The upgrade only completes a database of this program: on any other file (another program's database,
    // an empty one) it would build a handful of tables and leave a file nothing can use.
    {
        const QStringList tables = db->tableNames();
        QStringList missing;
        for (const char *base : {"clienti", "sedi", "testa", "movimenti", "articolo", "codean"})
            if (findName(tables, QString::fromLatin1(base)).isEmpty())
                missing << QString::fromLatin1(base);
        if (!missing.isEmpty())
            throw DbError(QStringLiteral("Il file non è un database del programma: mancano le tabelle %1")
                              .arg(missing.join(QStringLiteral(", "))),
                          db->windowsPath());
    }

    auto run = [&](const QString &sql) {
        try {
            db->execute(sql);
        } catch (const DbError &e) {
            throw UpgradeError(QStringLiteral("Aggiornamento dell'archivio non riuscito: %1").arg(e.message()),
                               db->windowsPath(), sql, executed);
        }
        executed << sql;
    };

    // First pass: the missing tables, each created with the column of its first row.
    QStringList tables = db->tableNames();
    for (const UpgradeEntry &e : upgradeList()) {
        const QString table = QString::fromUtf8(e.table);
        if (table.isEmpty())
            continue;
        if (!findName(tables, table).isEmpty())
            continue;
        run(QStringLiteral("create table [") + table + QStringLiteral("] ([") + QString::fromUtf8(e.column)
            + QStringLiteral("] ") + QString::fromUtf8(e.type) + QString::fromUtf8(e.size) + QStringLiteral(") "));
        tables = db->tableNames();
    }

    // Second pass: the missing columns. A table created above already has its first column.
    for (const UpgradeEntry &e : upgradeList()) {
        const QString table = QString::fromUtf8(e.table);
        if (table.isEmpty())
            continue;
        const QString stored = findName(tables, table);
        if (stored.isEmpty())
            continue;
        if (!findName(db->columnNames(stored), QString::fromUtf8(e.column)).isEmpty())
            continue;
        run(QStringLiteral("alter table ") + table + QStringLiteral(" add [") + QString::fromUtf8(e.column)
            + QStringLiteral("] ") + QString::fromUtf8(e.type) + QString::fromUtf8(e.size));
    }

    // The program's own tables, beyond the list: the record of imported files that keeps an import from
    // being repeated after a crash.
    if (findName(db->tableNames(), QString::fromLatin1(kImportedFilesTable)).isEmpty())
        run(importedFilesTableDdl());

    // A yes/no field is never Null; databases written by earlier versions hold Null where a line was made
    // without one, which a test such as "bflag3 = 0" never finds. Each such column is mended in place.
    for (const QString &table : db->tableNames()) {
        db->d()->checkSchema();
        const auto info = db->d()->table(table);
        if (!info || info->isView)
            continue;
        for (const detail::ColumnInfo &col : info->columns) {
            if (col.type.kind != detail::ColumnType::YesNo)
                continue;
            const QString column = QStringLiteral("[") + col.name + QStringLiteral("]");
            bool hasNull = false;
            {
                detail::Statement st(db->d(), QStringLiteral("SELECT 1 FROM [") + table + QStringLiteral("] WHERE ")
                                                  + column + QStringLiteral(" IS NULL LIMIT 1"));
                hasNull = st.step();
            }
            if (hasNull)
                run(QStringLiteral("UPDATE [") + table + QStringLiteral("] SET ") + column + QStringLiteral(" = 0 WHERE ")
                    + column + QStringLiteral(" IS NULL"));
        }
    }
    return executed;
}

} // namespace brex::db
