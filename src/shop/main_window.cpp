/*
 * Holds the hub window's work and the window itself. Free functions match the stored terminal key
 * against a fixed table to plan a terminal's readings acquisition: the file to test, the message
 * when it is missing and the reader window. Other free functions prepare the spreadsheet order
 * sheet and give back the "Listino" button. The Main constructor builds the UI, wires buttons and
 * menu items, runs start-up through load and centres the window. Each handler then sets any shared
 * state in mod() it needs and opens another window by name through the window registry. A failed
 * start-up is recorded in m_startupFailed for the caller to check.
 */
#include "shop/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QScreen>
#include <QToolButton>

#include "core/platform/launcher.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/platform/window_registry.h"
#include "core/platform/workbook.h"
#include "shop/startup.h"
#include "core/state/modulo1.h"
#include "shop/store_record.h"
#include "core/values/numbers.h"
#include "ui_Main.h"

namespace brex::shop {

namespace {

using store::kOutsideProgramStore;
// That store's readings file, as its reader opens it (always on C:).
constexpr const char *kOutsideProgramReadings = "C:\\acuclient\\ordini\\dati.dat";

// Picks one of three wordings in missingText: A names no file, while B and C put the resolved path
// in different places in the sentence.
enum class Missing { A, B, C };

// One row per terminal key. An empty file means there is no readings file to test, and an empty
// window means the program has no reader for that key.
struct AcquisitionRow {
    const char *key;
    const char *file; // relative to the program drive; "@" stands for the install folder
    Missing message;
    const char *window;
};

// In the order of the tests; no two keys can match the same stored key. Every reader opens its readings file
// on the program drive, so that is where the file is looked for (ECO486 is handled apart).
// clang-format off
constexpr AcquisitionRow kAcquisition[] = {
    {"EXCE",      "",                                    Missing::A, "lis06d"},
    {"ECO486",    "",                                    Missing::A, ""},
    {"MEMORX3",   "\\prova\\letture.csv",                Missing::B, "trxmemorx3"},
    {"PDT3100",   "\\PDT3100\\dati.txt",                 Missing::A, "trxpdt3100"},
    {"VESPARINO", "\\mc-controller\\38676*.*",           Missing::A, "trxvespari"},
    {"HYPER",     "\\PDT3100\\dati.txt",                 Missing::A, "trxpdt3100HY"},
    {"PDT630",    "\\archivio.txt",                      Missing::A, "trxpdt630"},
    {"DLWCE",     "\\term\\movim.txt",                   Missing::A, "trxwce"},
    {"C8000",     "\\cipherlab\\dati.txt",               Missing::A, "trxc8000"},
    {"C8001",     "\\cipherlab\\8001\\prova.txt",        Missing::A, "trxc8001"},
    {"DL764",     "\\foltains\\dati.dat",                Missing::B, "trxdl764"},
    {"SORVEL",    "\\ordini\\ordine.txt",                Missing::A, "sorvel"},
    {"FALCON",    "\\KRTerminal\\ordini.txt",            Missing::A, "trxfalcon"},
    {"DOLPHIN",   "@coe*.*",                             Missing::A, "trxdolphin"},
    {"HONEY",     "\\documents and settings\\administrator\\documenti\\id12197D00D3 my documents"
                  "\\downloadscanning\\ordi.dat",        Missing::C, "trxhoney"},
    {"BHONEY",    "\\krordini\\ordini.txt",              Missing::C, "trxhoney2"},
    {"NOLVE",     "\\pv\\batch\\dolphin7600\\salva\\*.*", Missing::C, ""},
    {"XXXXX",     "\\pralo\\ordine.txt",                 Missing::C, "trxpdtxxx"},
    {"PDT6100",   "\\pralo\\filedati.001",               Missing::C, "trxpdt6100"},
    {"ALLEGRO",   "\\MC3000\\dati\\*.txt",               Missing::C, "trxALLEGRO"},
};
// clang-format on

QString missingText(Missing kind, const QString &path)
{
    // Every enumerator returns here; the empty return after the switch is reached only by a value
    // outside the enum.
    switch (kind) {
    case Missing::A:
        return QStringLiteral("File Dati Terminalino non esiste ...");
    case Missing::B:
        return QStringLiteral("File Dati Terminalino ") + path + QStringLiteral(" non esiste ...");
    case Missing::C:
        return QStringLiteral("File ") + path + QStringLiteral(" dati terminalino non esiste ...");
    }
    return {};
}

// Splits a Windows path at its last backslash: folder (with the backslash) and name.
std::pair<QString, QString> splitPath(const QString &path)
{
    // For example, "C:\\x\\dati.txt" gives ("C:\\x\\", "dati.txt"); a path with no backslash gives
    // an empty folder and the whole path as the name.
    const qsizetype i = path.lastIndexOf(QLatin1Char('\\'));
    if (i < 0)
        return {QString(), path};
    return {path.left(i + 1), path.mid(i + 1)};
}

// Shared by restoreListinoButton and Main::restoreListino, so both paths put back the same
// caption.
const QString kListinoCaption = QStringLiteral("Listino");

} // namespace

// ---- Work ---------------------------------------------------------------------------------------------------

AcquisitionPlan acquisitionPlan(const QString &tipter, const QString &rifter, qint32 codpdv, const QString &disco,
                                const QString &cartel)
{
    // The table is walked in order and the first key that store::keyMatches accepts wins; the
    // break stops the search there. When nothing matches, plan.key stays empty and every other
    // field keeps its default.
    AcquisitionPlan plan;
    for (const AcquisitionRow &row : kAcquisition) {
        const QString key = QLatin1String(row.key);
        if (!store::keyMatches(tipter, key))
            continue;
        plan.key = key;
        // ECO486 has no file in the table because its file depends on rifter. "EACQ" transfers
        // read eacq.dat, or the outside program's fixed file for that one store, with trxmetex.
        // Any other transfer reads dati1.dat with trxmete2. setsPermet tells Command2 to copy the
        // path into perfil.permet.
        if (key == QLatin1String("ECO486")) {
            plan.setsPermet = true;
            if (rifter.startsWith(QLatin1String("EACQ"))) {
                plan.readingsFile = codpdv == kOutsideProgramStore ? QLatin1String(kOutsideProgramReadings)
                                                                   : disco + QStringLiteral("\\meteor\\eacq.dat");
                plan.window = QStringLiteral("trxmetex");
            } else {
                plan.readingsFile = disco + QStringLiteral("\\meteor\\dati1.dat");
                plan.window = QStringLiteral("trxmete2");
            }
        } else {
            const QString file = QLatin1String(row.file);
            // The "@" is dropped and the rest is appended to disco + cartel with no separator
            // added. A plain row is appended to the drive, so disco "D:" and
            // "\\prova\\letture.csv" give "D:\\prova\\letture.csv". An empty row file (EXCE)
            // leaves readingsFile empty, so no presence test is made.
            if (file.startsWith(QLatin1Char('@')))
                plan.readingsFile = disco + cartel + file.mid(1);
            else if (!file.isEmpty())
                plan.readingsFile = disco + file;
            plan.window = QLatin1String(row.window);
        }
        // The message is built after the path so that kinds B and C quote the resolved file, or an
        // empty path when the row has none.
        plan.missingText = missingText(row.message, plan.readingsFile);
        break;
    }
    return plan;
}

// A wildcard in the name part marks a pattern, which counts as present when listFiles finds at
// least one match in the folder. Wildcards in the folder part get no special treatment and fall to
// the plain file test.
bool readingsFilePresent(const QString &path)
{
    const auto [folder, name] = splitPath(path);
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return !platform::listFiles(folder, name).isEmpty();
    return platform::isFile(path);
}

QString divulgazioniWindow(const QString &tipdiv)
{
    // A tipdiv whose leading number is 1 opens lis06c; any other value opens lis06a.
    return leadingNumber(tipdiv) == 1 ? QStringLiteral("lis06c") : QStringLiteral("lis06a");
}

void deleteEacqReadings(const QString &disco, qint32 codpdv)
{
    // The outside program's store keeps its readings, since that program owns them.
    if (codpdv == kOutsideProgramStore)
        return;
    const QString folder = disco + QStringLiteral("\\meteor\\");
    for (const QString &name : platform::listFiles(folder, QStringLiteral("eacq*.*")))
        platform::removeFile(folder + name);
}

// The workbook is saved to the host path translated from the Windows path. The error text is
// copied only on failure and only when a pointer is given, and the book is closed in both cases.
bool creo_xls(const QString &windowsPath, QString *error)
{
    platform::Workbook book = platform::Workbook::create();
    const bool ok = book.saveAs(platform::hostPathForWrite(windowsPath));
    if (!ok && error)
        *error = book.errorText();
    book.close();
    return ok;
}

bool prepareOrderSheet(const QString &windowsPath, QString *error)
{
    // If the old file could not be removed it still exists, so creation is skipped and that file
    // is the one opened and checked below.
    if (platform::exists(windowsPath))
        platform::removeFile(windowsPath);
    if (!platform::exists(windowsPath) && !creo_xls(windowsPath, error))
        return false;

    platform::Workbook book;
    // Reopening the file and finding "Foglio1" confirms that the saved file reads back as a
    // workbook; a failure in either step reports the book's error text.
    if (!book.open(platform::hostPath(windowsPath)) || !book.worksheet(QStringLiteral("Foglio1"))) {
        if (error)
            *error = book.errorText();
        return false;
    }
    // The book is closed before the launch so this process no longer holds the file the
    // spreadsheet program opens.
    book.close();
    // The user fills the sheet in the desktop's spreadsheet program, saves it and imports it later.
    platform::launcher().start(QStringLiteral("xdg-open"), {platform::hostPath(windowsPath)},
                               platform::WindowStyle::MaximizedFocus);
    return true;
}

void restoreListinoButton()
{
    // Nothing happens when no window is registered as "Main" or it has no Command9 button.
    if (QWidget *main = platform::windows().find(QStringLiteral("Main")))
        core::restoreBusy(main->findChild<QAbstractButton *>(QStringLiteral("Command9")), kListinoCaption);
}

QString &titcfg()
{
    return mod().titcfg;
}

// ---- The window ---------------------------------------------------------------------------------------------

Main::Main(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::Main>())
{
    // setupUi must run first because connectActions and load use the ui widgets. load fills the
    // boxes before centreOnScreen, so adjustSize measures the filled window.
    ui->setupUi(this);
    // Neither maximised nor minimised: the hub keeps its designed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Closing the hub, as mnuext_Click does, also destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    connectActions();
    load();
    centreOnScreen();
}

Main::~Main() = default;

void Main::connectActions()
{
    connect(ui->Command1, &QAbstractButton::clicked, this, &Main::Command1_Click);
    connect(ui->Command2, &QAbstractButton::clicked, this, &Main::Command2_Click);
    connect(ui->Command3, &QAbstractButton::clicked, this, &Main::Command3_Click);
    connect(ui->Command9, &QAbstractButton::clicked, this, &Main::Command9_Click);
    connect(ui->Command10, &QAbstractButton::clicked, this, &Main::Command10_Click);
    connect(ui->Command4, &QAbstractButton::clicked, this, &Main::Command4_Click);
    connect(ui->Command7, &QAbstractButton::clicked, this, &Main::Command7_Click);
    connect(ui->Command6, &QAbstractButton::clicked, this, &Main::Command6_Click);
    connect(ui->Command5, &QAbstractButton::clicked, this, &Main::Command5_Click);

    connect(ui->mnuins, &QAction::triggered, this, &Main::mnuins_Click);
    connect(ui->mnuext, &QAction::triggered, this, &Main::mnuext_Click);
    // These menu items reuse button handlers: mnugestord acts as "Gestione" and agsw as "Aggiorna
    // Software".
    connect(ui->mnugestord, &QAction::triggered, this, &Main::Command3_Click);
    connect(ui->agsw, &QAction::triggered, this, &Main::Command5_Click);
    connect(ui->mnudb, &QAction::triggered, this, &Main::mnudb_Click);
    connect(ui->creamet, &QAction::triggered, this, &Main::creamet_Click);

    // Items that only open a window.
    const std::pair<QAction *, const char *> opens[] = {
        {ui->mnustlis, "prt02"},    {ui->mnurot, "Ord06"},       {ui->trxtlx, "Trxtelex"},
        {ui->ctrord, "arc03"},      {ui->imp_ord_ex, "lis06d"},  {ui->imp_pan, "lis06c"},
        {ui->cancord, "ord04"},     {ui->ges_tab_fil, "ali01"},  {ui->mnupcsart, "lis06b"},
        {ui->sca_vaku, "trxManuale"}, {ui->nmuruinr, "Ord07"},   {ui->mnacqconinv, "Trxinvent"},
        {ui->mnstna, "Ord09"},      {ui->mnuinvst, "prt01a"},    {ui->mnuven, "arc04"},
        {ui->ricr_fat, "Trxfat"},   {ui->mnubak, "back01"},      {ui->datiazi, "cli01"},
        {ui->mnuctrtra, "Trxvar"},
    };
    // Each lambda holds its own copy of the name. With `this` as the context, the connections end
    // when Main is destroyed.
    for (const auto &[action, window] : opens) {
        const QString name = QLatin1String(window);
        connect(action, &QAction::triggered, this, [name] { openWindow(name); });
    }
}

void Main::load()
{
    // The boxes' designed text goes in as the starting values, and start-up returns the values to
    // show.
    const StartupOutcome out = runStartup(mod(), StoreBoxes{ui->codazw->text(), ui->desazw->text()});
    // On failure nothing else is filled; the caller reads startupFailed and does not show the
    // window.
    if (!out.ok) {
        m_startupFailed = true;
        return;
    }
    ui->codazw->setText(out.boxes.codazw);
    ui->desazw->setText(out.boxes.desazw);
    // The logo or Picture1 is shown, depending on start-up's showLogo.
    ui->tobiel->setVisible(out.showLogo);
    if (!out.showLogo)
        ui->Picture1->setVisible(true);
    // Nothing enables the stock-taking menu again: its windows stay out of reach.
    ui->mnuinv->setEnabled(false);
    ui->mnuinv->menuAction()->setEnabled(false);
    // File1 lists the order files found by start-up, and Drive1 offers only the program drive.
    ui->File1->clear();
    ui->File1->addItems(out.orderFiles);
    ui->indirw->setText(out.version);
    ui->Drive1->clear();
    ui->Drive1->addItem(mod().perfil.disco);
}

void Main::centreOnScreen()
{
    adjustSize();
    // Without a primary screen the window stays where it was placed; frameGeometry includes the
    // title bar, so the whole frame is centred.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Main::openWindow(const QString &name)
{
    platform::windows().open(name);
}

void Main::Command1_Click()
{
    // Old eacq readings are deleted for every terminal type before either path. Stores whose
    // tipter starts with EXCE get the spreadsheet order sheet instead of Ord06, and both paths end
    // here.
    const Modulo1 &m = mod();
    deleteEacqReadings(m.perfil.disco, m.parneg.codpdv);
    if (m.parneg.tipter.startsWith(QStringLiteral("EXCE"))) {
        QString error;
        if (!prepareOrderSheet(QLatin1String(kOrderSheet), &error))
            platform::msgBox(QStringLiteral("Impossibile preparare il foglio d'ordine %1:\n%2")
                                 .arg(QLatin1String(kOrderSheet), error),
                             platform::MsgIcon::Critical);
        return;
    }
    openWindow(QStringLiteral("Ord06"));
}

void Main::Command2_Click()
{
    Modulo1 &m = mod();
    // The readers open their files themselves; nothing of this window is held open here.
    const AcquisitionPlan plan = acquisitionPlan(m.parneg.tipter, m.parneg.rifter, m.parneg.codpdv,
                                                 m.perfil.disco, m.perfil.cartel);
    // No matching key: the button does nothing and shows no message.
    if (plan.key.isEmpty())
        return;
    // permet is set before the presence test, so it changes even when the file turns out to be
    // missing.
    if (plan.setsPermet)
        m.perfil.permet = plan.readingsFile;
    if (!plan.readingsFile.isEmpty() && !readingsFilePresent(plan.readingsFile)) {
        platform::msgBox(plan.missingText, platform::MsgIcon::Critical);
        return;
    }
    // Reached, for example, by NOLVE: its file is tested first, then this message is shown because
    // it has no reader window.
    if (plan.window.isEmpty()) {
        platform::msgBox(QStringLiteral("L'acquisizione dei dati del terminalino %1 non è gestita da questo programma.")
                             .arg(plan.key),
                         platform::MsgIcon::Information);
        return;
    }
    openWindow(plan.window);
}

void Main::Command3_Click()
{
    // The shared order mode is reset to 0 before Ord03 opens.
    mod().ordatt.modges = 0;
    openWindow(QStringLiteral("Ord03"));
}

void Main::Command9_Click()
{
    core::showBusy(ui->Command9);
    // An order made in the price list from here is a new one.
    mod().ordatt.numatt = 0;
    // The button waits on yellow while the price list is open and comes back when that window goes.
    QWidget *w = platform::windows().open(QStringLiteral("art06b"));
    // If the registry opens nothing, the button is restored at once. Otherwise it is restored when
    // that window is destroyed, and UniqueConnection keeps a repeated click on an already open
    // price list from adding a second connection.
    if (!w)
        restoreListinoButton();
    else
        connect(w, &QObject::destroyed, this, &Main::restoreListino, Qt::UniqueConnection);
}

void Main::restoreListino()
{
    core::restoreBusy(ui->Command9, kListinoCaption);
}

void Main::Command10_Click()
{
    openWindow(QStringLiteral("art08"));
}

void Main::Command4_Click()
{
    openWindow(QStringLiteral("art16t"));
}

void Main::Command7_Click()
{
    openWindow(divulgazioniWindow(mod().parneg.tipdiv));
}

void Main::Command6_Click()
{
    openWindow(QStringLiteral("TrxLis"));
}

void Main::Command5_Click()
{
    // The update window works while the main window is closed, so that the update can replace the program.
    openWindow(QStringLiteral("agg_software"));
    // The update window is opened first, then the hub closes through the same path as "Uscita".
    mnuext_Click();
}

void Main::mnuins_Click()
{
    platform::msgBox(QStringLiteral("La gestione del listino non è disponibile in questo programma."),
                     platform::MsgIcon::Information);
}

void Main::mnuext_Click()
{
    // With WA_DeleteOnClose, close() destroys the hub; the named session windows are then closed
    // through the registry.
    close();
    // Windows that belong to the main window's session; any other open window keeps the program running.
    for (const char *name : {"TrxArt", "Trxtelex", "trxord", "Ord01"})
        platform::windows().close(QLatin1String(name));
}

void Main::mnudb_Click()
{
    // Any existing articoli.dat is removed, and titcfg is set, before Ord06a opens.
    const QString file = QStringLiteral("c:\\Telxon\\dati\\articoli.dat");
    if (platform::isFile(file))
        platform::removeFile(file);
    titcfg() = QStringLiteral("Configurazione del terminalino per la Gestione Ordini..");
    openWindow(QStringLiteral("Ord06a"));
}

void Main::creamet_Click()
{
    // Any existing articoli.dat in c:\meteor is removed before Ord06b opens.
    const QString file = QStringLiteral("c:\\meteor\\articoli.dat");
    if (platform::isFile(file))
        platform::removeFile(file);
    openWindow(QStringLiteral("Ord06b"));
}

} // namespace brex::shop
