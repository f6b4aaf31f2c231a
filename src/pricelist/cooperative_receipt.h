#pragma once

// The receipts of the cooperative's article files into the article master (`articolo`, `codean`):
//   Articles           - TrxArt: articles with their EAN from the 63-character file named by the settings key
//                        files/variazioni_articoli, and the Telxon variation file `varart.txt` at `pervar`;
//   ArticlesWithoutEan - TrxArt2: articles without EAN from `disco` + "\app\art_vira.txt";
//   Eans               - TrxArt3: EAN codes from `disco` + "\app\codean.txt", given to the article that has
//                        the record's description (a description no article has is skipped).
//
// A receipt is one transaction: a failure leaves the tables as they were. The input file is checked first: a
// missing file, or one without a record, is refused before anything is written. `varart.txt` is written
// under a temporary name while the rows are, and takes the place of the old file only once the rows are
// stored, so the terminals never find half a file, nor one for articles that were not stored.

#include <QString>
#include <functional>

#include "pricelist/cooperative_records.h"

namespace brex::pricelist {

enum class CoopReceiptKind { Articles, ArticlesWithoutEan, Eans };

// The bar of TrxArt runs to 20100; the records share 20000 of it, each moving it by 20000 / records rounded.
inline constexpr int kCoopProgressEnd = 20100;
inline constexpr int kCoopProgressSpan = 20000;

// The settings key naming TrxArt's input file (a Windows path); the variations file listing reads it too.
QString coopArticleFileKey();
QString viraArticlesFile(const QString &disco); // disco + "\app\art_vira.txt"
QString viraEansFile(const QString &disco);     // disco + "\app\codean.txt"

struct CoopReceipt {
    CoopReceiptKind kind = CoopReceiptKind::Articles;
    QString dbPath;     // the main database (Windows path)
    QString inputFile;  // Windows path
    QString varartFile; // Articles: the Telxon variation file (Windows path)

    std::function<void()> started;                   // the file passed its checks and is being received
    std::function<void(const CoopRecord &)> record;  // each record, before it is written
    std::function<void(int)> progress;               // Articles: 0 .. kCoopProgressEnd, never beyond
};

enum class CoopOutcome {
    Completed,
    FileMissing,       // nothing written
    NoRecords,         // an empty file, or blank lines only: nothing written
    Failed,            // the file or the database refused: the tables are as they were
    VarartNotReplaced, // the articles are stored, but varart.txt could not take the old file's place
};

struct CoopResult {
    CoopOutcome outcome = CoopOutcome::Failed;
    QString message; // Italian, ready to show; empty when Completed
    int records = 0;
    int articlesAdded = 0;
    int articlesChanged = 0;
    int eansAdded = 0;
    int eansMoved = 0;
    int skipped = 0; // Eans: records whose description no article has
    int varartLines = 0;
};

CoopResult receiveCoopFile(const CoopReceipt &receipt);

} // namespace brex::pricelist
