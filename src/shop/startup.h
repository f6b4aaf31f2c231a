#pragma once

#include <QString>
#include <QStringList>

#include "core/state/modulo1.h"

// The load step of the main window, which is the program's start-up: find the program drive and the install
// folder, build the paths, bring the database schema up to date, copy the store record into the process-wide
// settings, read the current delivery site, and gather what the main window shows. It runs every time the
// main window is loaded (at start, after the store settings are saved, when the update is cancelled), so
// each run reads everything afresh.
//
// Each step is a plain function taking its inputs explicitly, so it is tested without the window.
namespace brex::shop {

inline constexpr const char *kVersionText = "V.5.0.1 del 13/06/2021";
inline constexpr const char *kInstallFolderFile = "\\windows\\Brex.txt"; // on the program drive
inline constexpr const char *kDefaultInstallFolder = "\\Brex\\";
inline constexpr const char *kTransmissionProgram = "TrasmissioneBrex.exe";
inline constexpr const char *kBadStoreCodeText = "Attenzione... Codice Punto vendita non corretto";
inline constexpr const char *kOrderFilesPattern = "ord*.*";

// The install folder, with a backslash before and after ("\Brex\"), from the install-folder file on the
// program drive. A missing file is created holding the line "Brex". The last line of the file decides: a line
// that is not empty names the folder (blanks around it dropped), an empty one gives the default "\Brex\".
struct InstallFolder {
    bool ok = false;
    QString cartel;
    QString error; // Italian, when the file can be neither created nor read
};
InstallFolder readInstallFolder(const QString &disco);

// Every path of `perfil` from the program drive and the install folder. The main database, the store
// program's database, the price-list prefix and the eacq readings file lie on the program drive; the
// stock-taking database, its record file, the Telxon files and the batch files always lie on C:.
void buildPaths(Perfil &perfil, const QString &disco, const QString &cartel);

// The texts of the main window's store boxes: the design texts until a store record fills them.
struct StoreBoxes {
    QString codazw = QStringLiteral("codazi");
    QString desazw = QStringLiteral("ragione sociale");
};

// Copies the store record (row codcliente = parneg.codcli of `clienti`) into `parneg` and the boxes. False
// when there is no such row: then nothing is copied and nothing is said. A store code that is not a number
// is reported ("Attenzione... Codice Punto vendita non corretto") and the rest still loads.
// Throws db::DbError when the database cannot be read.
bool loadStoreRecord(const QString &perdat, Parneg &parneg, StoreBoxes &boxes);

// The description of the current delivery site (codcli, sedatt); without such a site sedatt becomes 0 and
// dscsed blanks. Throws db::DbError when the database cannot be read.
void loadCurrentSite(const QString &perdat, Parneg &parneg);

// True when the agent is the maker itself: the main window then shows the plain picture instead of the logo.
bool isMakerAgent(const QString &disage);

// The order files waiting in the install folder, names as they lie on disk, whatever their letter case.
QStringList orderFiles(const QString &disco, const QString &cartel);

// What a whole load step leaves for the window to show.
struct StartupOutcome {
    bool ok = false;
    QString failure;        // the Italian message already shown, when !ok
    StoreBoxes boxes;
    bool showLogo = true;   // `tobiel` visible; otherwise `Picture1` shown in its place
    QStringList orderFiles;
    QString version;
};

// The load step on the process-wide records: every step above in order, then the store code text `codpvt`,
// the current directory set to the install folder, and any transmission program still running terminated.
// A missing or unreadable database, a failed upgrade statement or an install-folder file that cannot be
// created is shown to the user (naming the file and the statement) and ends the step with ok = false; what
// was done before stays done.
StartupOutcome runStartup(Modulo1 &m, const StoreBoxes &designBoxes = {});

// The start-up failed: the program has to end with this exit code. When the event loop is running it is
// asked to quit; before it runs the caller (main) returns the code itself.
inline constexpr int kStartupFailureExitCode = 1;
void endProgramAfterStartupFailure();

} // namespace brex::shop
