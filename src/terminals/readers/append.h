#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

#include "core/db/datasource.h"
#include "terminals/readers/lookups.h"

namespace brex::db {
class Database;
}

// "Aggiunge a Ordine": readings added to the year's last order instead of a new one. A reading whose EAN
// already stands on a line of the order adds to that line; any other becomes a new line numbered after the
// order's highest line number, and a second reading of that EAN adds to the line just made. A reading without
// an EAN never matches a line (a blank EAN names no article). The header is left as it is.
namespace brex::readers {

// Line numbers are 16-bit: a line past 32767 cannot be written (DbError, the run gives up whole).
void checkLineRoom(int lastLine);

// Whether the order can take the readings.
enum class AppendTarget {
    Open,    // an order of the year, not yet transmitted
    Missing, // the year has no order (number 0), or that order is gone
    Sent,    // transmitted: lines added now would never reach the distribution centre
};
AppendTarget appendTarget(const QString &dbPath, qint32 year, qint32 number);

// The lines of the target order while a run adds to them, inside the run's transaction.
class AppendLines {
public:
    AppendLines(const QString &dbPath, qint32 year, qint32 number);

    // The highest line number of the order (0 without lines), and then of the lines added.
    int lastLine() const { return m_lastLine; }
    // Adds a reading: `article` the article found or the placeholder, `ean` the line EAN (13 characters).
    // Pack and price are the article's present ones, also for a line already there: its amount is worked out
    // again on the whole quantity; its stored pack and price stay.
    void add(double quantity, const Article &article, const QString &ean);
    // Stores the changed lines and the new ones. DbError when the database refuses.
    void write(const std::shared_ptr<db::Database> &database);
    int added() const { return int(m_new.size()); }

private:
    struct Sum {
        int row = -1;   // the row of the order's lines; -1 for a new line
        double quantity = 0;
        double pieces = 0;
        double pack = 0;
        Currency price;
        bool changed = false;
    };
    struct NewLine {
        int bns = 0;
        Article article;
        QString ean;
    };

    qint32 m_year;
    qint32 m_number;
    db::DataSource m_lines;
    QVector<Sum> m_sums;          // every line of the order that a reading reached, and every new one
    QVector<NewLine> m_new;       // parallel to the new sums, in order
    QVector<int> m_newSum;        // index in m_sums of each new line
    QHash<QString, int> m_byEan;  // line EAN -> index in m_sums of the first line with it
    int m_lastLine = 0;
};

} // namespace brex::readers
