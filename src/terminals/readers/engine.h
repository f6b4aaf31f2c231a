#pragma once

#include <QDate>
#include <QDateTime>
#include <QSize>
#include <QVector>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "shop/store_record.h"
#include "terminals/readers/lookups.h"
#include "terminals/readers/notfound.h"
#include "terminals/readers/records.h"

namespace brex::platform {
class Printer;
}

// The reader engine: every terminal reader turns its readings file into an order through runReader(). A
// terminal is a Profile - its window's texts, where its file is, how a line is cut into readings, which lookup
// chain finds the article, how a reading not found is listed, what its lines carry - and nothing else.
namespace brex::readers {

// Where the readings file is, on the program drive.
struct FileRule {
    QString folder;  // "\PDT3100\" (after the drive)
    QString name;    // "dati.txt", or a pattern ("38676*.*": the first matching file by name)
    // The message when it is missing; "%1" stands for the path looked for.
    QString missingText = QStringLiteral("File Dati Terminalino non esiste ...");
    bool inInstallFolder = false; // the folder follows the install folder (`cartel`) rather than the drive
    // The path the main window hands over in `permet` (it knows which file the store's terminal leaves);
    // folder and name then only say where leftovers of an earlier run are settled.
    bool handedOver = false;
    // A file missing at load leaves the window open with "Annulla" only, instead of opening no window.
    bool missingKeepsWindow = false;
};

struct ProgressRule {
    enum class Kind {
        PerLine,       // the step (numerator / lines, halves to even) added for each reading
        OnePerReading, // 1 for each reading
        Fractional     // the step (numerator / lines) kept with its fraction; the counter is rounded after each
                       // reading, and the bar shows 0 once the counter is past its end
    };
    Kind kind = Kind::PerLine;
    int maximum = 1200;     // the bar's range is 0 to maximum
    int numerator = 1000;
    bool wrap = false;      // the counter goes back to the step when it would pass the maximum
    int restartAbove = 0;   // when not 0, the counter starts again from 0 once it is past this value
};

// Extras of the lines and the header.
struct LineRule {
    bool todayAsLineDate = false;  // bdator: the day of the run instead of the order date
    bool articleType = false;      // bflag1: the numeric value of the article's tipart
    bool skipZeroQuantity = false; // a found article read with quantity 0 gives no line (and no entry)
    qint16 headerKind = 0;         // fl1ts of the header; 0 = not written
    // Every reading gives a line: one not found gives the placeholder line (article 999999, or the code the
    // reading carried when `placeholderKeepsCode`, "Articolo non Trovato !!!!!!!", unit "00", zeros).
    bool placeholders = false;
    bool placeholderKeepsCode = false;
    bool groupDescription = false; // desgru: the article's group description
    bool headerSite = false;       // codsede and dscsede of the header: the current delivery site
    bool noLineDate = false;       // bdator is left empty
    bool promotions = false;       // the price of a found article: its promotion of the order date, if any
};

// What happens to the readings file once the order is stored.
struct EndRule {
    // Files removed besides it after the commit, a pattern after the drive ("\meteor\eacq*.*"); a file that
    // cannot be removed is left, the order being stored.
    QString companions;
    // The store whose readings are an outside program's data file: its file is kept and nothing is removed.
    bool outsideStoreKeeps = false;
    bool keepReadings = false; // the file is the terminal's own and stays where it is
    bool goneIsFine = false;   // a file gone by the end of the run (another program took it) is no failure
};

// "Aggiunge a Ordine": how the window whose "Ultimo ordine" can be ticked reads and looks up its readings when
// they go to the year's last order. Members left empty are the profile's own.
struct AppendRule {
    bool enabled = false;
    ParseFn parse = nullptr;
    RecordLayout layout;  // with `parse`
    LookupFn lookup = nullptr;
    EntryFn notFound = nullptr;
    QString companions;   // as EndRule's, for this run
};

struct RunContext;
// Work a profile does after the lines, inside the run's transaction (the split of an order by article type).
using FinishFn = void (*)(RunContext &run);

struct Profile {
    QString window;      // the window's name, "trxpdt3100"
    QString caption;     // the window's title
    QString title;       // the title label
    QString description; // the preset description box
    bool typeFrame = false; // the frame "Tipo Articolo letti"
    bool showsPath = false; // the locked box with the readings file's path
    bool centred = false;

    QString exitCaption = QStringLiteral("Uscita");
    QString background;     // the window's colour ("#c0ffff"), empty for the system's
    // Places of controls that differ from the shared window (twips: left, top, width, height).
    struct Place {
        const char *control;
        int left, top, width, height;
    };
    QVector<Place> places;
    QSize sizeTwips;        // the window's size when it differs

    FileRule file;
    RecordLayout layout;
    // A store whose terminal writes another layout (0: none).
    qint32 layoutStore = 0;
    RecordLayout storeLayout;
    ParseFn parse = nullptr;
    LookupFn lookup = nullptr;
    EntryFn notFound = nullptr;
    bool notFoundFile = false; // the entries go to the not-found file instead of the printer
    QString notFoundFolder;    // its folder (the request may name another)
    bool notFoundFileWhenEmpty = true; // the file is made (empty) also when every reading was found
    ProgressRule progress;
    LineRule line;
    EndRule end;
    AppendRule append;
    FinishFn finish = nullptr;
    bool readsStoreProgram = false; // the not-found entries name the store program's description of an EAN
};

using shop::store::kOutsideProgramStore;

// Texts of the run's checks (plain boxes, OK only).
inline constexpr const char *kDateMissingText = " Attenzione !!     Devi Inserire la data dell' Ordine ";
inline constexpr const char *kNumberMissingText = " Attenzione !!     Devi Inserire il numero dell' Ordine ";

// The folder of the profile's readings file: the drive, the install folder when the profile says so, then the
// profile's folder.
QString readingsFolder(const Profile &profile, const QString &disco, const QString &cartel = {});
// The readings file of the profile on the drive: its Windows path, or empty when there is none.
QString findReadingsFile(const Profile &profile, const QString &disco, const QString &cartel = {});
// The profile's message for a missing readings file.
QString missingFileText(const Profile &profile, const QString &disco, const QString &cartel = {});

struct RunRequest {
    QString dbPath;       // main database (Windows path)
    QString readingsPath; // the readings file (Windows path)
    qint32 year = 0;      // of the order
    QString dateText;     // the order date as typed
    QString numberText;   // the number proposed by the window
    bool firstFree = true; // "Primo Libero": a new order with its header; cleared: lines added to that number
    // "Aggiunge a Ordine": the readings go to the order `target` (the year's last), summed into its lines.
    bool append = false;
    qint32 target = 0;
    QString disco;        // the program drive, for the files removed with the readings
    qint32 codpdv = 0;    // the store code (layouts and files of particular stores)
    QString storeDb;      // the store program's database (`permer`), only read
    QString notFoundFolder; // where the not-found file goes, when not the profile's folder
    qint32 codcli = 0;
    QString dsccli;
    QString lisatt;
    qint16 sedatt = 0;    // the current delivery site
    QString dscsed;
    qint16 stpnot = 0;
    QDateTime now;        // the moment of the run (today's date, not-found file name)
};

struct RunResult {
    enum class Status { Done, DateMissing, NumberMissing, NoOrderToAddTo, OrderSent, Failed };
    Status status = Status::Failed;
    QString error;         // Failed: the message for the user (nothing was written)
    qint32 number = 0;     // the order written
    QDate date;            // its date
    int lines = 0;         // order lines written
    int lastLine = 0;      // bns of the order's last line
    int readings = 0;      // readings met
    int notFound = 0;      // readings listed as not found
    int progress = 0;      // where the bar was left
    QString printError;    // the printer's text when the not-found list could not be printed (order kept)
    QString fileError;     // the same for the not-found file
    QString notFoundPath;  // the not-found file written
    QString message;       // a notice to show after the run (information icon), empty when none
};

// The article code of a placeholder line (a reading whose article is not found).
inline constexpr qint32 kPlaceholderCode = 999999;
// The article of a placeholder line: that code, "Articolo non Trovato !!!!!!!", unit "00", no pack, price or VAT.
Article placeholderArticle(qint64 code);

// Texts of the append's refusals.
QString noOrderToAddToText();
QString orderSentText();

// The state of a run that a profile's finishing work reads and changes.
struct RunContext {
    const Profile &profile;
    const RunRequest &request;
    std::shared_ptr<db::Database> database;
    RunResult &result;
    QDate date;
    int lastLine = 0;
};

// Checks the date and the number, then reads the file and writes the order in one transaction: the header
// (when "Primo Libero"), a line per reading found (or per reading, with placeholders), the profile's finishing
// work; the readings file is set aside before the commit and removed after it, and put back when anything
// fails, so a failure leaves no row and the file in place. With `append` the readings go to the target order
// instead (append.h), which is refused when the year has none or it has been transmitted. After the commit
// the profile's companion files are removed, and the not-found entries are printed on `printer` as one
// document (or written to the not-found file). `progress` receives the bar's value (within its range).
RunResult runReader(const Profile &profile, const RunRequest &request, platform::Printer &printer,
                    const std::function<void(int)> &progress = {});

// Finishing work: the lines of article type 2, then those of type 3, move from the order into new orders of
// their own (numbered the year's highest + 1 inside the run's transaction, with a header even when the first
// order has none; lines numbered from 1 in their order, dated the day of the run, pieces and amount worked out
// afresh). The result's message tells how many orders there are and their numbers.
void splitByArticleType(RunContext &run);

// The bar's step for a file of that many lines: numerator / lines, halves to even; 0 for no line.
int progressStep(int numerator, int lines);

} // namespace brex::readers
