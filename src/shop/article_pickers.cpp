/*
 * Supplies the two article pickers with their SQL, the configured path of the external article
 * database and the rows of their lists, and stores a picker's choice in mod().artsel: art01 writes
 * codsel and dessel, Ord01A writes codsel2 and dessel2.
 */
#include "shop/article_pickers.h"

#include "core/db/datasource.h"
#include "core/db/open_source.h"
#include "core/platform/settings.h"
#include "core/state/modulo1.h"
#include "core/values/numbers.h"

namespace brex::shop {

QString art01Source()
{
    return QStringLiteral("SELECT * FROM articolo ORDER BY [desart]");
}

QString ord01aSource()
{
    return QStringLiteral("SELECT * FROM articoli ORDER BY descrizione");
}

QString externalArticlesDatabase()
{
    return platform::settingPath(QLatin1String(kExternalArticlesKey));
}

// settingPath reports through its second argument why the key gives no path; when it reports
// nothing, the key is taken as missing and the message names the key and the settings file.
QString externalArticlesMissingText()
{
    QString problem;
    platform::settingPath(QLatin1String(kExternalArticlesKey), &problem);
    if (!problem.isEmpty())
        return problem;
    return QStringLiteral("L'archivio articoli esterno non è configurato: manca la chiave %1 nel file delle "
                          "impostazioni %2.")
        .arg(QLatin1String(kExternalArticlesKey), platform::settingsPath());
}

QList<PickerRow> pickerRows(const QString &databasePath, const QString &sql, const QString &codeColumn,
                            const QString &descriptionColumn)
{
    const db::DataSource source = db::openSource(databasePath, sql);
    QList<PickerRow> rows;
    rows.reserve(source.rowCount());
    // Each row takes the display text of the two named columns; an empty source gives an empty
    // list.
    for (int i = 0; i < source.rowCount(); ++i)
        rows.append(
            {db::displayText(source.value(i, codeColumn)), db::displayText(source.value(i, descriptionColumn))});
    return rows;
}

void art01Open()
{
    Artsel &a = mod().artsel;
    a.codsel = 0;
    a.dessel = QString();
}

bool art01Choose(const QString &codeText, const QString &description)
{
    // An empty code box leaves codsel and dessel as they were.
    if (codeText.isEmpty())
        return false;
    Artsel &a = mod().artsel;
    // The box is read as the old dialog read it: the number it begins with, 0 when it begins with none.
    a.codsel = toInt32(leadingNumber(codeText));
    a.dessel = description;
    return true;
}

void art01Cancel()
{
    art01Open();
}

void ord01aChoose(const QString &codeText, const QString &description)
{
    Artsel &a = mod().artsel;
    // Unlike art01Choose, the leading number is stored as leadingNumber gives it, without toInt32.
    a.codsel2 = leadingNumber(codeText);
    a.dessel2 = description;
}

void ord01aCancel()
{
    Artsel &a = mod().artsel;
    a.dessel2 = QString();
    a.codsel2 = 0;
}

} // namespace brex::shop
