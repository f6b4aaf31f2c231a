#pragma once

#include <QList>
#include <QString>

// The two article pickers: `art01` searches the program's own articles and opens the article card on the
// chosen one; `Ord01A` searches the external article table `articoli` for the stock-taking windows. Both hand
// the choice over in the process-wide record `artsel`.
namespace brex::shop {

// The pickers' record sources.
QString art01Source();
QString ord01aSource();

// Settings key holding the Windows path of the external article database (table `articoli`): the program has
// no fixed place for it.
inline constexpr const char *kExternalArticlesKey = "databases/articoli";
// Its value; empty when not configured or when the value is no path (it holds a control character).
QString externalArticlesDatabase();
// Why the value is empty: the key is missing, or it holds no path (the key named either way).
QString externalArticlesMissingText();

// One row of a picker's list: the code the row puts into the code box and the description the list shows.
struct PickerRow {
    QString code;
    QString description;
};

// The rows of a record source, in its order. DbError when the database or the query fails.
QList<PickerRow> pickerRows(const QString &databasePath, const QString &sql, const QString &codeColumn,
                            const QString &descriptionColumn);

// art01: opening clears the choice; "OK" with a code hands code and description to the article card (false,
// nothing changed, for an empty code box); "Annulla" clears the choice.
void art01Open();
bool art01Choose(const QString &codeText, const QString &description);
void art01Cancel();

// Ord01A: "OK" hands code (0 when the box holds no number) and description to the stock-taking window;
// "Annulla" gives 0 and blanks.
void ord01aChoose(const QString &codeText, const QString &description);
void ord01aCancel();

} // namespace brex::shop
