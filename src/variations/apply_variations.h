#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace brex {
struct Promatt;
}

// Applying the ticked variations ("Aggiorna" of the variations browser): each row of `variazioni` ticked "X"
// goes into the shop's own article and EAN tables, and, when the store program's database is there, its EAN
// rows and article rows get the new price, after the article it lacks has been created there (creo_art_nuovo).
//
// Unlike the old program, both databases are written in one transaction with one commit: a failure or the
// program dying at any point leaves both as they were or both with the whole run.
namespace brex::variations {

struct ApplyRun {
    QString mainDb;   // Windows path of the main database (perdat)
    QString storeDb;  // Windows path of the store program's database (permer); absent: only the own tables
    QString flgtut;   // "S" rewrites every EAN row of an article; anything else only those at another price
    QDate today;
    // Called with (rows done, rows in all) before the first row and after each one.
    std::function<void(int, int)> progress;
};

struct ApplyResult {
    int ticked = 0;         // ticked rows read
    bool storePresent = false;
    int created = 0;        // articles created in the store program's database
    int pricedEans = 0;     // store EAN rows given the new price
};

// The text shown when an article gets no code in the store program's database (nothing is created for it).
QString zeroArticleCodeText();

// Runs the whole application. `promo` gives the supplier description (`fordes`) written into new store
// rows and receives the affiliate's supplier code (`forafi`, from user 1) and `tippro` 1. Database failures
// throw brex::db::DbError after rolling both databases back.
ApplyResult applyVariations(const ApplyRun &run, Promatt &promo);

} // namespace brex::variations
