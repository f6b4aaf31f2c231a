#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// The import of an order file written for another point of sale (records of 49 columns, Windows-1252, CR LF):
//
//   column 1      record kind: "A" header, "B" line by EAN, "C" line by internal article code
//   A  2-7        day and month of the order date, "dd/mm/" (the year is the current one)
//   A 10-14       customer code of the shop that wrote the file
//   A 15-16       delivery-site code
//   B  2-14       EAN code of the article
//   C 10-14       internal article code (the last five characters of columns 2-14)
//   B, C 15-19    quantity in packages
//
// One file is one order: an "A" record first, then its lines. The file becomes a new order of this shop
// with state "I"; lines whose article is not found are still written, as article 999999 "Articolo non
// Trovato !!!!!!!" carrying the file's code, so the shop sees what was asked for.
namespace brex::orders {

inline constexpr int kShopOrderRecordWidth = 49;
inline constexpr int kShopOrderProgressMax = 1200;
inline constexpr qint32 kArticleNotFound = 999999;
inline constexpr const char *kArticleNotFoundText = "Articolo non Trovato !!!!!!!";

// Folder and pattern of the files waiting to be imported, on the program drive.
QString shopOrderFolder(const QString &disco); // disco + "\programmi\vaku\"
inline QString shopOrderPattern() { return QStringLiteral("ord*.*"); }

// The file as read and checked, before anything is written.
struct ShopOrderFile {
    QDate orderDate;      // columns 2-7 of the "A" record with the given year
    qint32 customer = 0;  // columns 10-14
    qint16 site = 0;      // columns 15-16
    QStringList lines;    // the records after the "A" record, each padded or cut to 49 characters
    int recordCount = 0;  // every line of the file, the header included (the progress step is taken on it)
};

// Reads the file at a Windows path and checks its shape: a file that cannot be read, an empty file, one that
// does not begin with an "A" record, one holding a second "A" record (two orders would share one number) or a
// header whose day and month are no date of `year`: false with an Italian message for the user.
bool readShopOrderFile(const QString &windowsPath, qint32 year, ShopOrderFile *out, QString *error);

// Bar step per line: 1000 / number of records, rounded half to even (4 records: 250; 3: 333; 2000: 0).
int shopOrderProgressStep(int recordCount);

struct ShopOrderImport {
    QString dbPath;      // main database (Windows path)
    QString filePath;    // the chosen order file (Windows path)
    qint32 year = 0;     // year of the new order
    QString lisatt;      // price-list code of the shop, written into the header
};

struct ShopOrderResult {
    bool done = false;   // false: error holds the message and nothing was written
    QString error;
    qint32 number = 0;   // number given to the new order
    QDate orderDate;
    qint32 customer = 0;
    qint16 site = 0;
    int lines = 0;       // lines written
    int progress = 0;    // where the bar was left (never above kShopOrderProgressMax)
};

// Imports the file as a new order of `year` and removes the file. The order number is taken inside the
// write transaction (highest of the year + 1), so an import never reuses a number another order took since
// the window proposed it. Header and lines are one transaction: all of them or none. The file is moved aside
// before the commit, removed after it and put back when the commit fails, so one file never makes two
// orders, even when the program dies between the commit and the removal (db::SetAsideFile; the window runs
// db::restoreSetAsideFiles before it lists the folder). `progress` is called with the bar's value after each
// line.
// A database failure is thrown as brex::db::DbError after everything was undone and the file put back.
ShopOrderResult importShopOrder(const ShopOrderImport &import, const std::function<void(int)> &progress = {});

} // namespace brex::orders
