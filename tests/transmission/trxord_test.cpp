// The transmission window: what it shows of the handed-over order, its buttons, the dispatch by transmission
// mode (routes recorded), the mail-client route, its closing, and the transmission program's start.

#include "transmission/trxord.h"
#include "transmission/transmission_program.h"

#include "core/platform/paths.h"
#include "transmission_fixture.h"

#include <QFile>
#include <QShortcut>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace brex::transmission::test {
namespace {

using platform::MsgIcon;

// Adds route recording: ran collects route names in the order they run.
class TrxordTest : public TransmissionTest {
protected:
    Trxord *open()
    {
        auto *w = platform::windows().open<Trxord>(QStringLiteral("trxord"));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Replaces every route of the window by one that notes its name.
    void record(Trxord *w)
    {
        // The routes are replaced through the reference from routes(), so the open window's own
        // dispatch calls the recorders. This must happen after open and before any click.
        TrxordRoutes &r = w->routes();
        r.unico = [this] { ran << QStringLiteral("unico"); };
        r.unico_2 = [this] { ran << QStringLiteral("unico_2"); };
        r.sendmail2 = [this] { ran << QStringLiteral("sendmail2"); };
        r.sendBat = [this] { ran << QStringLiteral("sendBat"); };
        r.tramite_out = [this] { ran << QStringLiteral("tramite_out"); };
    }
    // The PDF the window expects, present on disk.
    void putPdf(Trxord *w, const QString &windowsPath = QStringLiteral("C:\\brex\\ORDINE.PDF"))
    {
        // The path is put in nomefile before the file is written, so the box names the file that
        // exists. The file holds only a PDF header line.
        child<QLineEdit>(w, QStringLiteral("nomefile"))->setText(windowsPath);
        QFile f(platform::hostPathForWrite(windowsPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    QStringList ran;
};

// The cases cover a fruit order with every header date, a leaflet with null header fields, an
// order with no header (empty type and dates) and a blank kind, which falls back to GENERICO as
// "1" does. The total is shown with Italian grouping, e.g. 98765.25 as "98.765,25".
TEST_F(TrxordTest, LoadShowsTheHandedOverOrderWithItsKindTotalAndValidity)
{
    struct Case {
        const char *name;
        double total;
        QString tipatt;
        bool header;
        QVariant ordineTipo, data1, data2;
        QString totalText, kind;
    };
    const Case cases[] = {
        {"fruit", 1234.5, QStringLiteral("O"), true, QStringLiteral("PROMO"), QStringLiteral("01/03/2024"),
         QStringLiteral("31/03/2024"), QStringLiteral("1.234,50"), QStringLiteral("ORTOFRUTTA")},
        {"leaflet", 0, QStringLiteral("V"), true, QVariant(), QVariant(), QVariant(), QStringLiteral("0,00"),
         QStringLiteral("VOLANTINO")},
        {"dry goods", 98765.25, QStringLiteral("1"), false, {}, {}, {}, QStringLiteral("98.765,25"),
         QStringLiteral("GENERICO")},
        {"blank kind", 7, QStringLiteral(" "), true, QStringLiteral("SETTIMANALE"), QVariant(), QVariant(),
         QStringLiteral("7,00"), QStringLiteral("GENERICO")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only clienti and testa are emptied, so each case opens on one store and at most one
        // header.
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM clienti; DELETE FROM testa;"));
        addHandedOverStore(12, 2024, {{QStringLiteral("totord"), c.total}});
        if (c.header)
            addHeader(12, 2024, {{QStringLiteral("ordine_tipo"), c.ordineTipo},
                                 {QStringLiteral("data1"), c.data1},
                                 {QStringLiteral("data2"), c.data2}});
        // tipatt is set before open because the kind label is read at load: "O" gives ORTOFRUTTA,
        // "V" gives VOLANTINO, "1" and " " give GENERICO.
        mod().ordatt.tipatt = c.tipatt;
        Trxord *w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Trasferimento ordine "));
        EXPECT_EQ(text(w, QStringLiteral("numerw")), QStringLiteral("12"));
        EXPECT_EQ(text(w, QStringLiteral("annow")), QStringLiteral("2024"));
        EXPECT_EQ(text(w, QStringLiteral("dataw")), QStringLiteral("14/03/2024"));
        // dataw shows the order date 14/03/2024, while datcow shows the fixed clock date
        // 15/03/2024.
        EXPECT_EQ(text(w, QStringLiteral("datcow")), QStringLiteral("15/03/2024"));
        EXPECT_EQ(text(w, QStringLiteral("totordw")), c.totalText);
        EXPECT_EQ(child<QLabel>(w, QStringLiteral("Label9"))->text(), c.kind);
        EXPECT_TRUE(child<QRadioButton>(w, QStringLiteral("uni"))->isChecked());
        // QVariant().toString() is empty, so a missing header or null fields expect empty boxes.
        EXPECT_EQ(text(w, QStringLiteral("tipoordinew")), c.ordineTipo.toString());
        EXPECT_EQ(text(w, QStringLiteral("data1w")), c.data1.toString());
        EXPECT_EQ(text(w, QStringLiteral("data2w")), c.data2.toString());
        EXPECT_TRUE(statusLines(w).isEmpty());
        EXPECT_EQ(mod().ordatt.totatt.toDouble(), c.total);
        // Opening the window also sets filord to the ord prefix in C:\Brex\, independent of the
        // case.
        EXPECT_EQ(mod().perfil.filord, QStringLiteral("C:\\Brex\\ord"));
        EXPECT_FALSE(child<QTimer>(w, QStringLiteral("Timer1"))->isActive());
        // The reset makes the next case open a fresh window instead of finding this one.
        platform::windows().reset();
    }
}

// modinv follows cash, porsmt follows smtp and the window's limit follows qua. Null smtp gives 25,
// and null qua gives 0.
TEST_F(TrxordTest, TheStoresModeSettingsAndLimitAreTaken)
{
    struct Case {
        QVariant cash, smtp, qua;
        int modinv, porsmt, limit;
    };
    const Case cases[] = {
        {0, 587, 5, 0, 587, 5},
        {QVariant(), QVariant(), QVariant(), 1, 25, 0}, // a null cash sends through the batch route
        {2, 0, 0, 2, 0, 0},
    };
    for (const Case &c : cases) {
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM clienti;"));
        addHandedOverStore(12, 2024, {{QStringLiteral("cash"), c.cash}, {QStringLiteral("smtp"), c.smtp},
                                      {QStringLiteral("qua"), c.qua}});
        // The 99 presets show that both values are read from the store on open, not left over from
        // before.
        mod().parneg.porsmt = 99;
        mod().trasm.modinv = 99;
        Trxord *w = open();
        EXPECT_EQ(mod().trasm.modinv, c.modinv);
        EXPECT_EQ(mod().parneg.porsmt, c.porsmt);
        EXPECT_EQ(w->quantityLimit(), c.limit);
        platform::windows().reset();
    }
}

// Command1 is enabled only when number and year are both present and nonzero; otherwise the
// warning line is written. Command3 always starts disabled, and Command2 always starts enabled.
TEST_F(TrxordTest, ButtonsFollowTheHandedOverOrder)
{
    const QString none = QStringLiteral("Attenzione !!! Nessun ordine da trasmettere.");
    struct Case {
        const char *name;
        QVariant number, year;
        bool crea;
        QStringList lines;
    };
    const Case cases[] = {
        {"handed over", 12, 2024, true, {}},
        {"never handed over", QVariant(), QVariant(), false, {none}},
        {"number 0", 0, 2024, false, {none}},
        {"year 0", 12, 0, false, {none}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM clienti;"));
        addStore({{QStringLiteral("numord"), c.number}, {QStringLiteral("annord"), c.year}});
        Trxord *w = open();
        EXPECT_EQ(button(w, QStringLiteral("Command1"))->isEnabled(), c.crea);
        EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
        EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
        EXPECT_EQ(statusLines(w), c.lines);
        // With null order values, dataw is expected empty.
        if (!c.number.isValid()) {
            EXPECT_EQ(text(w, QStringLiteral("dataw")), QString());
        }
        platform::windows().reset();
    }

    // No store record: the current order keeps what it had.
    brex::test::execRaw(kDb, QStringLiteral("DELETE FROM clienti;"));
    // With no clienti row at all, the values already in mod().ordatt are shown unchanged, and
    // Command1 stays enabled for order 7 of 2023.
    mod().ordatt.numatt = 7;
    mod().ordatt.annatt = 2023;
    mod().ordatt.datatt = QDate(2023, 12, 1);
    Trxord *w = open();
    EXPECT_EQ(text(w, QStringLiteral("numerw")), QStringLiteral("7"));
    EXPECT_EQ(text(w, QStringLiteral("annow")), QStringLiteral("2023"));
    EXPECT_EQ(text(w, QStringLiteral("dataw")), QStringLiteral("01/12/2023"));
    EXPECT_TRUE(button(w, QStringLiteral("Command1"))->isEnabled());
    EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
}

TEST_F(TrxordTest, WithoutADatabasePathTheProgramFolderDatabaseIsRead)
{
    addHandedOverStore(31);
    // A perdat of blanks only is replaced by the database in the program's folder, spelled with
    // the lower-case folder name.
    mod().perfil.perdat = QStringLiteral("  ");
    Trxord *w = open();
    EXPECT_EQ(mod().perfil.perdat, QStringLiteral("C:\\brex\\dati.mdb"));
    EXPECT_EQ(text(w, QStringLiteral("numerw")), QStringLiteral("31"));
}

// Command1 runs unico in every mode except mode 2, which runs unico_2. In mode 0, Command3 runs
// sendmail2 when cash is 0 and sendBat when cash is 1 or null. Mode 1 runs tramite_out whatever
// cash holds. Modes 2 and 3 run no route.
TEST_F(TrxordTest, EachModeDispatchesBothButtonsToItsProcedure)
{
    struct Case {
        qint16 modmail;
        QVariant cash;
        QString crea, invia;
    };
    const Case cases[] = {
        {0, 0, QStringLiteral("unico"), QStringLiteral("sendmail2")},
        {0, 1, QStringLiteral("unico"), QStringLiteral("sendBat")},
        {0, QVariant(), QStringLiteral("unico"), QStringLiteral("sendBat")},
        {1, 1, QStringLiteral("unico"), QStringLiteral("tramite_out")},
        {1, 0, QStringLiteral("unico"), QStringLiteral("tramite_out")},
        {2, 2, QStringLiteral("unico_2"), QString()},
        {3, 3, QStringLiteral("unico"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modmail);
        brex::test::execRaw(kDb, QStringLiteral("DELETE FROM clienti;"));
        addHandedOverStore(12, 2024, {{QStringLiteral("cash"), c.cash}});
        mod().parneg.modmail = c.modmail;
        Trxord *w = open();
        // Recorders go in before any click so no real route runs; ran is cleared just after.
        record(w);
        ran.clear();
        button(w, QStringLiteral("Command1"))->click();
        EXPECT_EQ(ran, QStringList{c.crea});

        ran.clear();
        // The PDF is written so its existence check passes and only the dispatch is tested.
        // Command3 is enabled by hand because it starts disabled.
        putPdf(w);
        button(w, QStringLiteral("Command3"))->setEnabled(true);
        button(w, QStringLiteral("Command3"))->click();
        EXPECT_EQ(ran, c.invia.isEmpty() ? QStringList() : QStringList{c.invia});
        // After a send, Command3 is disabled again and Command2 stays enabled, with no message box
        // in any mode.
        EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
        EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
        EXPECT_TRUE(messages().records().isEmpty());
        platform::windows().reset();
    }
}

TEST_F(TrxordTest, AMissingPdfIsNotSent)
{
    addHandedOverStore(12, 2024, {{QStringLiteral("cash"), 0}});
    Trxord *w = open();
    record(w);
    // The name is set but no file is written, so the existence check fails before any route runs.
    child<QLineEdit>(w, QStringLiteral("nomefile"))->setText(QStringLiteral("C:\\brex\\ORDINE.PDF"));
    button(w, QStringLiteral("Command3"))->setEnabled(true);
    button(w, QStringLiteral("Command3"))->click();
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_EQ(messages().records().at(0).text,
              QStringLiteral("File PDF C:\\brex\\ORDINE.PDF non esiste e non si può inviare al CEDI !!!"));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    // The failed send still disables Command3 but leaves the window visible.
    EXPECT_FALSE(button(w, QStringLiteral("Command3"))->isEnabled());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(TrxordTest, TheMailClientOpensANewMessageWithThePdf)
{
    addHandedOverStore();
    Trxord *w = open();
    const QString pdf = QStringLiteral("C:\\brex\\Ordine del giorno.pdf");

    // PDF missing, then the client missing: their lines, nothing started.
    child<QLineEdit>(w, QStringLiteral("nomefile"))->setText(pdf);
    // The first call stops at the missing PDF. Then the PDF is written and xdg-email is marked
    // missing, so the second call stops at the client check; each stop adds one status line and
    // starts nothing.
    w->tramite_out();
    launches().setMissing(QStringLiteral("xdg-email"));
    putPdf(w, pdf);
    w->tramite_out();
    EXPECT_EQ(statusLines(w), (QStringList{QStringLiteral("Il file ") + pdf + QStringLiteral(" non esiste !!!"),
                                           QStringLiteral("Il file xdg-email non esiste !!!")}));
    EXPECT_TRUE(launches().starts().isEmpty());

    launches().setMissing(QStringLiteral("xdg-email"), false);
    // Once the client is present, it is started exactly once with --attach and the PDF's host
    // path. The spaces stay inside one argument, and no further status line is added: the count
    // stays 2.
    w->tramite_out();
    ASSERT_EQ(launches().starts().size(), 1);
    const platform::LaunchRecord &start = launches().starts().at(0);
    EXPECT_EQ(start.program, QStringLiteral("xdg-email"));
    EXPECT_EQ(start.args, (QStringList{QStringLiteral("--attach"), hostPath(QStringLiteral("c/Brex/Ordine del giorno.pdf"))}));
    EXPECT_EQ(statusLines(w).size(), 2);
}

TEST_F(TrxordTest, ClosingByEsciOrEscSetsTheListModeBack)
{
    addHandedOverStore();
    // Both the Esc shortcut and Command2 close the window and set modges from 1 back to 0.
    for (bool byEsc : {false, true}) {
        mod().ordatt.modges = 1;
        Trxord *w = open();
        EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
        if (byEsc) {
            // The window's Esc key (offscreen windows get no key focus from the platform).
            QShortcut *esc = nullptr;
            // The last shortcut bound to Escape is used; the ASSERT fails if there is none.
            for (QShortcut *s : w->findChildren<QShortcut *>())
                if (s->key() == QKeySequence(Qt::Key_Escape))
                    esc = s;
            ASSERT_NE(esc, nullptr);
            Q_EMIT esc->activated();
        } else {
            button(w, QStringLiteral("Command2"))->click();
        }
        // The registry is checked only after settle has run the deferred deletion.
        settle();
        EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord")));
        EXPECT_EQ(mod().ordatt.modges, 0);
    }

    // While a print or a send runs the window stays.
    Trxord *w = open();
    {
        // Busy is a scope guard: while it lives, Command2 is disabled and close() returns false;
        // when it goes, both are restored.
        Trxord::Busy busy(*w);
        EXPECT_FALSE(button(w, QStringLiteral("Command2"))->isEnabled());
        EXPECT_FALSE(w->close());
    }
    EXPECT_TRUE(button(w, QStringLiteral("Command2"))->isEnabled());
    EXPECT_TRUE(w->close());
}

// --- the program's start ----------------------------------------------------------------------------------

TEST_F(TrxordTest, TheProgramStartsOnTheHandedOverOrder)
{
    // The reset makes every checked value come from the database. cash 2 gives modmail 2, codfat
    // "4321" gives codpdv 4321 and cedi 1 gives flgcedi 1.
    mod().reset();
    brex::test::addRow(kDb, QStringLiteral("sedi"),
                       {{QStringLiteral("codcliente"), 1}, {QStringLiteral("codsede"), 3},
                        {QStringLiteral("dscsede"), QStringLiteral("MAGAZZINO NORD")}});
    addHandedOverStore(12, 2024, {{QStringLiteral("cash"), 2}, {QStringLiteral("cedi"), 1},
                                  {QStringLiteral("codfat"), QStringLiteral("4321")}});
    // The header's codsede 3 and its dscsede are expected in sedatt and dscsed, rather than the
    // sedi row's "MAGAZZINO NORD".
    addHeader(12, 2024, {{QStringLiteral("fl1ts"), 1}, {QStringLiteral("codsede"), 3},
                         {QStringLiteral("dscsede"), QStringLiteral("SEDE DELL'ORDINE")}});

    // A successful start returns true and leaves trxord registered, with no message and no
    // termination recorded.
    ASSERT_TRUE(startTransmissionProgram(mod()));
    EXPECT_EQ(mod().perfil.perdat, QStringLiteral("C:\\Brex\\dati.mdb"));
    EXPECT_EQ(mod().parneg.modmail, 2);
    EXPECT_EQ(mod().parneg.codpdv, 4321);
    EXPECT_EQ(mod().parneg.flgcedi, 1);
    EXPECT_EQ(mod().parneg.codcli, 1);
    EXPECT_EQ(mod().ordatt.tipatt.trimmedRight(), QStringLiteral("1"));
    EXPECT_EQ(mod().parneg.sedatt, 3);
    EXPECT_EQ(mod().parneg.dscsed.trimmedRight(), QStringLiteral("SEDE DELL'ORDINE"));
    Trxord *w = openWindow<Trxord>(QStringLiteral("trxord"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(text(w, QStringLiteral("numerw")), QStringLiteral("12"));
    EXPECT_TRUE(messages().records().isEmpty());
    EXPECT_TRUE(terminations().names().isEmpty());
}

TEST_F(TrxordTest, WithoutADatabaseTheProgramSaysSoAndOpensNothing)
{
    // With the database file removed, the start returns false, shows one critical message starting
    // with the database path, and opens no window.
    QFile::remove(hostPath(QStringLiteral("c/Brex/dati.mdb")));
    mod().reset();
    EXPECT_FALSE(startTransmissionProgram(mod()));
    ASSERT_EQ(messages().records().size(), 1);
    EXPECT_TRUE(messages().records().at(0).text.startsWith(QStringLiteral("Impossibile leggere il database C:\\Brex\\dati.mdb.")));
    EXPECT_EQ(messages().records().at(0).icon, MsgIcon::Critical);
    EXPECT_FALSE(platform::windows().isOpen(QStringLiteral("trxord")));
}

} // namespace
} // namespace brex::transmission::test
