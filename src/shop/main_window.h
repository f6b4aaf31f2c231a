#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

#include "core/busy_button.h"

class QAbstractButton;

namespace Ui {
class Main;
}

namespace brex::shop {

// ---- Work of the main window, without the window ----------------------------------------------------------

// How "Acquisizione" treats the store's terminal-type key: which readings file must be there, the message
// when it is not, and the reader window to open.
struct AcquisitionPlan {
    QString key;           // the matching key; empty when no key matches (nothing happens)
    QString readingsFile;  // Windows path or pattern ("*") to test; empty when there is none to test
    QString missingText;   // message when the readings file is missing
    QString window;        // reader to open; empty when the program has none for this key
    bool setsPermet = false; // the Meteor readers take their readings file from perfil.permet
};

// The plan for a store: `tipter` (terminal-type key), `rifter` (transfer kind), `codpdv` (store code) and the
// program drive and install folder.
AcquisitionPlan acquisitionPlan(const QString &tipter, const QString &rifter, qint32 codpdv, const QString &disco,
                                const QString &cartel);

// True when the readings file exists; for a pattern, when some file of its folder matches it.
bool readingsFilePresent(const QString &windowsPathOrPattern);

// The window "Divulgazioni" opens for the store's `tipdiv`: the newer distribution package when its leading
// number is 1, the older distribution files otherwise.
QString divulgazioniWindow(const QString &tipdiv);

// Deletes the Meteor "eacq" readings left in the program drive's \meteor\ folder before a new reception,
// except for the one store (110917) whose readings belong to an outside program. Failures are ignored.
void deleteEacqReadings(const QString &disco, qint32 codpdv);

// The empty order sheet: a new workbook with the worksheet "Foglio1" saved under `windowsPath` (xlsx content,
// whatever the name). False with an Italian *error when it cannot be written.
bool creo_xls(const QString &windowsPath, QString *error = nullptr);

inline constexpr const char *kOrderSheet = "c:\\brex\\ordine.xls";

// Prepares the order sheet for stores that order through a spreadsheet: any earlier sheet is replaced by an
// empty one, which is checked to have its worksheet "Foglio1" and opened with the desktop's spreadsheet
// program. False with an Italian *error when the sheet cannot be made or read back.
bool prepareOrderSheet(const QString &windowsPath, QString *error);

// Called by the price-list windows when they close: gives the main window's "Listino" button back its
// caption and colour, when the main window is open.
void restoreListinoButton();

// The caption of the terminal article-file windows, set just before the main window opens one of them.
QString &titcfg();

// ---- The window ---------------------------------------------------------------------------------------------

// The main window `Main`: its load step is the program's start-up; its buttons and menus open every other
// window by name through the window registry.
class Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Main(QWidget *parent = nullptr);
    ~Main() override;

    // The load step failed (message already shown): the window must not be shown and the program ends.
    bool startupFailed() const { return m_startupFailed; }

    // Buttons.
    void Command1_Click();  // "Ricezione"
    void Command2_Click();  // "Acquisizione"
    void Command3_Click();  // "Gestione"
    void Command9_Click();  // "Listino"
    void Command10_Click(); // "Variazioni Prezzi"
    void Command4_Click();  // "Offerte"
    void Command7_Click();  // "Divulgazioni"
    void Command6_Click();  // "Aggiorna  Listino via Internet"
    void Command5_Click();  // "Aggiorna Software"

    // Menu items with work of their own.
    void mnuins_Click();   // "&Gestione Listino"
    void mnuext_Click();   // "&Uscita"
    void mnudb_Click();    // "&Crea File x Term.MemorX3 per Ordini"
    void creamet_Click();  // "&Crea file per terminalino METEOR Ordini"

private:
    void load();
    void restoreListino(); // "Listino" back from "Attendere" when the price list it opened goes
    void connectActions();
    void centreOnScreen();
    static void openWindow(const QString &name);

    std::unique_ptr<Ui::Main> ui;
    bool m_startupFailed = false;
};

} // namespace brex::shop
