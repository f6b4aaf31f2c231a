/*
 * Tests the process-wide Modulo1 record, the date normaliser controllo_data and the process ender
 * termina_processo. mod() hands out one shared record: tests write its fields and read them back
 * after reset() or after controllo_data, which reads promatt.datinp and writes promatt.datout. The
 * date cases fix the Clock first because the clock's year fills in a missing year, and they clear
 * messages() so each case sees only its own message. The termination tests first check the names
 * handed to the fixture's terminations() recorder. They then clear the terminator and check real
 * child processes.
 */
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/platform/messages.h"
#include "core/platform/processes.h"
#include "core/state/modulo1.h"
#include "core/values/dates.h"
#include "support/fixture.h"

namespace {

using namespace brex;
using platform::MsgIcon;

// Adds nothing of its own; every test here runs under the BrexTest fixture as it is.
class Modulo1State : public brex::test::BrexTest {};

TEST_F(Modulo1State, EveryValueStartsAtZeroAndResetPutsItBack)
{
    Modulo1 &m = mod();
    m.parneg.codcli = 1;
    m.parneg.tipter = QStringLiteral("PDT3100");
    m.parneg.rifcli = QStringLiteral("METEOR EACQ");
    m.perfil.perdat = QStringLiteral("C:\\Brex\\dati.mdb");
    m.artsel.codsel2 = 12.5;
    m.artsel.dessel2 = QStringLiteral("ACQUA");
    m.promatt.datout = QStringLiteral("01/02/2024");
    m.eanapp = QStringLiteral("8001234567890");
    m.artapp = 44;
    m.rigflx = 3;
    m.colflx = 2;

    // A fixed-width field pads an assigned text with blanks, so the seven assigned characters are
    // followed by three blanks.
    EXPECT_EQ(m.parneg.tipter.str(), QStringLiteral("PDT3100   "));
    EXPECT_EQ(m.rigflx.value_or(0), 3);

    m.reset();
    EXPECT_EQ(m.parneg.codcli, 0);
    // reset() fills fixed-width fields with NUL characters of their width, not blanks, so a reset
    // field differs from one assigned an empty text.
    EXPECT_EQ(m.parneg.tipter.str(), QString(10, QChar(u'\0')));
    EXPECT_EQ(m.parneg.dsccli.str(), QString(35, QChar(u'\0')));
    EXPECT_EQ(m.parneg.gesatt.str(), QString(1, QChar(u'\0')));
    // rifcli and perdat compare empty after reset, unlike the fixed-width fields, which hold their
    // width of NULs.
    EXPECT_TRUE(m.parneg.rifcli.isEmpty());
    EXPECT_TRUE(m.perfil.perdat.isEmpty());
    EXPECT_EQ(m.artsel.codsel2, 0.0);
    // isUnset holds for the NUL-filled state that reset() leaves.
    EXPECT_TRUE(m.artsel.dessel2.isUnset());
    EXPECT_TRUE(m.promatt.datinp.isUnset());
    EXPECT_TRUE(m.promatt.datout.isUnset());
    EXPECT_EQ(m.eanapp.str(), QString(13, QChar(u'\0')));
    EXPECT_EQ(m.artapp, 0);
    // rigflx is optional: reset empties it rather than storing 0, while colflx goes back to 0.
    EXPECT_FALSE(m.rigflx.has_value());
    EXPECT_EQ(m.colflx, 0);
    EXPECT_EQ(&mod(), &m); // one instance for the whole process
}

TEST_F(Modulo1State, DateNormaliserCases)
{
    // The rejection message is compared character for character, accented letter included.
    const QString msg = QStringLiteral("La data inserita non è corretta !!!");
    // An accepted date that had to be rebuilt leaves datinp as ten blanks.
    const QString blanks(10, QLatin1Char(' '));
    struct Case {
        // The clock's year for this case: it fills the year when nothing follows the fourth
        // character, and it decides whether 29/02 exists.
        int year;
        QString typed;
        bool accepted;     // datout takes the result, no message
        QString datout;    // after the call (rejected: the earlier value, here "PRIMA")
        QString datinp;    // after the call
    } cases[] = {
        {2024, QStringLiteral("0102"), true, QStringLiteral("01/02/2024"), blanks},
        {2024, QStringLiteral("010221"), true, QStringLiteral("01/02/21  "), blanks},
        {2024, QStringLiteral("01022021"), true, QStringLiteral("01/02/2021"), blanks},
        // Two separators already there: copied unchecked, datinp untouched.
        {2024, QStringLiteral("01/02/2021"), true, QStringLiteral("01/02/2021"), QStringLiteral("01/02/2021")},
        {2024, QStringLiteral("1/2/2021"), true, QStringLiteral("1/2/2021  "), QStringLiteral("1/2/2021  ")},
        {2024, QStringLiteral("31/02/2021"), true, QStringLiteral("31/02/2021"), QStringLiteral("31/02/2021")},
        // Rejected: the message, datout unchanged, datinp the rebuilt text.
        {2024, QStringLiteral("01/02"), false, QString(), QStringLiteral("01//0/2   ")},
        {2024, QStringLiteral("3202"), false, QString(), QStringLiteral("32/02/2024")},
        {2024, QStringLiteral("2902"), true, QStringLiteral("29/02/2024"), blanks},
        {2023, QStringLiteral("2902"), false, QString(), QStringLiteral("29/02/2023")},
        {2024, QString(), false, QString(), QStringLiteral("  /  /2024")},
        {2024, QStringLiteral("    "), false, QString(), QStringLiteral("  /  /2024")},
        {2024, QStringLiteral("011324"), false, QString(), QStringLiteral("01/13/24  ")},
        {2024, QStringLiteral("ab12"), false, QString(), QStringLiteral("ab/12/2024")},
    };
    // Rebuilt text takes two characters as the day and the next two as the month, then whatever
    // follows as the year. For example, "01/02" gives day "01", month "/0" and year "2", that is
    // "01//0/2". The texts "0102", "" and "    " get the clock's year. A rebuilt text that is no
    // valid date is refused: "3202" has no 32nd day, "011324" has no 13th month, and "2902" fails
    // in 2023.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " in " + std::to_string(c.year));
        // The time of day is fixed mid-year so that only the year can change the outcome.
        Clock::setFixed(QDateTime(QDate(c.year, 6, 15), QTime(10, 0)));
        messages().clear();
        // "PRIMA" is five characters, so the ten-wide field holds it with five blanks; that padded
        // form is what a refusal must leave.
        mod().promatt.datout = QStringLiteral("PRIMA");
        mod().promatt.datinp = c.typed;

        controllo_data();

        EXPECT_EQ(mod().promatt.datinp.str(), c.datinp);
        if (c.accepted) {
            EXPECT_EQ(mod().promatt.datout.str(), c.datout);
            // An accepted date produces no message at all.
            EXPECT_TRUE(messages().records().isEmpty());
        } else {
            EXPECT_EQ(mod().promatt.datout.str(), QStringLiteral("PRIMA     "));
            // A refusal produces exactly one message, shown as Information with an empty title.
            ASSERT_EQ(messages().records().size(), 1);
            EXPECT_EQ(messages().records().first().text, msg);
            EXPECT_EQ(messages().records().first().icon, MsgIcon::Information);
            EXPECT_TRUE(messages().records().first().title.isEmpty());
        }
    }
}

TEST_F(Modulo1State, ProcessTerminationGoesThroughTheTerminator)
{
    // An empty name ends nothing and records nothing.
    termina_processo(QString());
    EXPECT_TRUE(terminations().names().isEmpty());
    termina_processo(QStringLiteral("TrasmissioneBrex.exe"));
    // The name reaches the terminator once, exactly as passed.
    EXPECT_EQ(terminations().names(), QStringList{QStringLiteral("TrasmissioneBrex.exe")});
}

// The real terminator on processes this test starts, under names no other process has.
TEST_F(Modulo1State, TerminatesOwnProcessesWhoseNameEndsWithTheGivenOne)
{
    platform::setTerminator(nullptr);
    // The process id makes the name unique to this run, so only this test's children can match.
    const QString unique = QStringLiteral("Zq%1_TrasmissioneBrex.exe").arg(::getpid());
    struct Child {
        QString name;
        bool ends;
    } children[] = {
        {unique, true},
        {QStringLiteral("xx") + unique.toLower().replace(QStringLiteral(".exe"), QStringLiteral(".EXE")), true},
        {unique + QStringLiteral(".bak"), false},
        {unique.left(unique.size() - 1), false},
    };
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const Child &c : children) {
        const QString exe = tempPath(c.name);
        // Copying the sleep program under each name makes that name the running process's name.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
        auto p = std::make_unique<QProcess>();
        // Sixty seconds keeps every child alive well past the checks.
        p->start(exe, {QStringLiteral("60")});
        ASSERT_TRUE(p->waitForStarted(5000)) << c.name.toStdString();
        procs.push_back(std::move(p));
    }

    // The name is passed upper-cased, so the match on name endings must ignore case.
    termina_processo(unique.toUpper());

    for (size_t i = 0; i < procs.size(); ++i) {
        SCOPED_TRACE(children[i].name.toStdString());
        if (children[i].ends) {
            ASSERT_TRUE(procs[i]->waitForFinished(5000));
            // A child ended by a signal reports a crash exit, not a normal one.
            EXPECT_EQ(procs[i]->exitStatus(), QProcess::CrashExit); // ended by the signal
        } else {
            // The short wait is expected to time out, which shows the child was left running.
            EXPECT_FALSE(procs[i]->waitForFinished(300));
            EXPECT_EQ(procs[i]->state(), QProcess::Running);
        }
    }
    // Survivors are killed and reaped so that no child outlives the test.
    for (auto &p : procs) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

} // namespace
