#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "core/platform/ftp.h"
#include "core/platform/settings.h"
#include "core/platform/smtp.h"
#include "support/fixture.h"

namespace {

using namespace brex::platform;

class Settings : public brex::test::BrexTest {
protected:
    void writeFile(const QByteArray &bytes)
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray fileBytes() const
    {
        QFile f(settingsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each case its own file: a file rewritten within the same second keeps its time and size.
    void useFile(int n) { qputenv("BREX_CONFIG", tempPath(QStringLiteral("caso%1.conf").arg(n)).toLocal8Bit()); }
};

TEST_F(Settings, ValuesAreKeptInAPrivateIniFile)
{
    EXPECT_EQ(settingsPath(), configPath());
    EXPECT_FALSE(QFileInfo::exists(configPath()));
    EXPECT_EQ(setting(QStringLiteral("ftp_maker/host"), QStringLiteral("nessuno")).toString(), QStringLiteral("nessuno"));
    EXPECT_FALSE(QFileInfo::exists(configPath())); // reading creates nothing

    ASSERT_TRUE(setSetting(QStringLiteral("ftp_maker/host"), QStringLiteral("ftp.example.invalid")));
    ASSERT_TRUE(setSetting(QStringLiteral("ftp_maker/port"), 2121));
    ASSERT_TRUE(setSetting(QStringLiteral("programs/brexbat"), QStringLiteral("/opt/brex/brexbat")));
    ASSERT_TRUE(setSetting(QStringLiteral("mail/password"), QStringLiteral("sègreto; con = e \"virgolette\"")));

    EXPECT_EQ(fileMode(configPath()), 0600);
    EXPECT_EQ(settingText(QStringLiteral("ftp_maker/host")), QStringLiteral("ftp.example.invalid"));
    EXPECT_EQ(setting(QStringLiteral("ftp_maker/port")).toInt(), 2121);
    EXPECT_EQ(settingText(QStringLiteral("mail/password")), QStringLiteral("sègreto; con = e \"virgolette\""));
    EXPECT_TRUE(hasSetting(QStringLiteral("programs/brexbat")));
    EXPECT_EQ(settingGroups(), (QStringList{QStringLiteral("ftp_maker"), QStringLiteral("mail"), QStringLiteral("programs")}));
    EXPECT_EQ(settingKeys(QStringLiteral("ftp_maker")), (QStringList{QStringLiteral("host"), QStringLiteral("port")}));

    ASSERT_TRUE(removeSetting(QStringLiteral("programs/brexbat")));
    EXPECT_FALSE(hasSetting(QStringLiteral("programs/brexbat")));
    EXPECT_EQ(fileMode(configPath()), 0600);

    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("[ftp_maker]"));
}

// The paths as docs/settings.md shows them, written by hand with single backslashes, and as files written by
// earlier versions hold them (every backslash doubled): both reach the program as the docs write them.
TEST_F(Settings, WindowsPathsReadAsTheDocsWriteThem)
{
    struct Case {
        const char *line;
        const char *value;
    } cases[] = {
        {R"(articoli=C:\Trav\articoli.mdb)", R"(C:\Trav\articoli.mdb)"},
        {R"(articoli = C:\\Trav\\articoli.mdb)", R"(C:\Trav\articoli.mdb)"},
        {R"(articoli=C:\Brex\variazioni.txt)", R"(C:\Brex\variazioni.txt)"},
        {R"(articoli=C:\\Brex\\variazioni.txt)", R"(C:\Brex\variazioni.txt)"},
        {R"(articoli=C:\brex\varart.txt)", R"(C:\brex\varart.txt)"},
        {R"(articoli="C:\Brex\con spazio")", R"(C:\Brex\con spazio)"},
        {"articoli=\tC:\\Brex\\dati.mdb  \r", R"(C:\Brex\dati.mdb)"}, // blanks and a Windows line end around it
    };
    int edit = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("; scritto a mano\n[databases]\n") + c.line + "\n[files]\naltro=x\n");
        // Each edit a minute apart, as a person's are: a file of the same size changed within one millisecond
        // would look unchanged to Qt's settings cache. The text goes to the disk first, or writing it at close
        // would set the time to now again.
        ASSERT_TRUE(f.flush());
        f.setFileTime(QDateTime(QDate(2024, 3, 15), QTime(9, 0)).addSecs(60 * ++edit), QFileDevice::FileModificationTime);
        f.close();
        QString problem;
        EXPECT_EQ(settingText(QStringLiteral("databases/articoli")), QString::fromUtf8(c.value));
        EXPECT_EQ(settingPath(QStringLiteral("databases/articoli"), &problem), QString::fromUtf8(c.value));
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        EXPECT_EQ(settingKeys(QStringLiteral("databases")), QStringList{QStringLiteral("articoli")});
    }
}

TEST_F(Settings, TheProgramWritesPathsAsTheDocsShowThemAndKeepsHandWrittenOnes)
{
    {
        QFile f(configPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[databases]\narticoli=C:\\Trav\\articoli.mdb\n");
    }
    // Writing another key leaves the hand-written path as it was meant.
    ASSERT_TRUE(setSetting(QStringLiteral("files/variazioni_articoli"), QStringLiteral("C:\\Brex\\variazioni.txt")));
    ASSERT_TRUE(setSetting(QStringLiteral("mail/password"), QStringLiteral(" a\\\\b\\\"c\" ")));
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, QByteArray("[databases]\narticoli=C:\\Trav\\articoli.mdb\n\n"
                                  "[files]\nvariazioni_articoli=C:\\Brex\\variazioni.txt\n\n"
                                  "[mail]\npassword=\" a\\\\\\b\\\\\\\"c\\\" \"\n"));
    EXPECT_EQ(settingText(QStringLiteral("databases/articoli")), QStringLiteral("C:\\Trav\\articoli.mdb"));
    EXPECT_EQ(settingText(QStringLiteral("files/variazioni_articoli")), QStringLiteral("C:\\Brex\\variazioni.txt"));
    EXPECT_EQ(settingText(QStringLiteral("mail/password")), QStringLiteral(" a\\\\b\\\"c\" "));
    EXPECT_EQ(fileMode(configPath()), 0600);

    // A line end would break the file: refused, the file unchanged.
    EXPECT_FALSE(setSetting(QStringLiteral("files/variazioni_articoli"), QStringLiteral("C:\\Brex\nx=1")));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
}

TEST_F(Settings, APathHoldingAControlCharacterIsReportedWithItsKey)
{
    QFile f(configPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[databases]\narticoli=C:\\Trav\x07rticoli.mdb\n");
    f.close();
    QString problem;
    EXPECT_EQ(settingPath(QStringLiteral("databases/articoli"), &problem), QString());
    EXPECT_EQ(problem, QStringLiteral("Il valore della chiave databases/articoli nel file delle impostazioni %1 contiene "
                                      "un carattere di controllo e non è un percorso: scriverlo come "
                                      "C:\\Brex\\variazioni.txt, con barre rovesciate singole.")
                           .arg(configPath()));
    EXPECT_EQ(settingPath(QStringLiteral("databases/mancante"), &problem), QString()); // missing: no problem of its own
}

TEST_F(Settings, MissingFoldersAreCreatedPrivateAndTheDefaultIsInTheHome)
{
    const QString nested = tempPath(QStringLiteral("cfg/brex/settings.conf"));
    qputenv("BREX_CONFIG", nested.toLocal8Bit());
    ASSERT_TRUE(setSetting(QStringLiteral("a/b"), 1));
    EXPECT_EQ(fileMode(tempPath(QStringLiteral("cfg"))), 0700);
    EXPECT_EQ(fileMode(nested), 0600);

    // A folder where the file should be, a file where its folder should be: the write is refused, not taken
    // for done, and says why in Italian.
    const QString blocked = tempPath(QStringLiteral("blocked.conf"));
    QDir().mkpath(blocked);
    const QString plainFile = tempPath(QStringLiteral("un-file"));
    QFile(plainFile).open(QIODevice::WriteOnly);
    const struct {
        QString config;
        QString error;
    } refused[] = {
        {blocked, QStringLiteral("Impossibile scrivere %1: esiste una cartella con questo nome").arg(blocked)},
        {plainFile + QStringLiteral("/settings.conf"),
         QStringLiteral("Impossibile creare la cartella %1: esiste già un file con questo nome").arg(plainFile)},
    };
    for (const auto &c : refused) {
        qputenv("BREX_CONFIG", c.config.toLocal8Bit());
        QString error;
        EXPECT_FALSE(setSetting(QStringLiteral("a/b"), 1, &error));
        EXPECT_EQ(error, c.error);
    }

    qunsetenv("BREX_CONFIG");
    EXPECT_EQ(settingsPath(), QDir::homePath() + QStringLiteral("/.config/brex/settings.conf"));
}

// Settings files as people write them, a comment after a group line or a value, names in capitals, Notepad's
// Windows-1252: each key reads as the person meant it (nullptr: the key is missing).
TEST_F(Settings, HandWrittenFilesReadAsThePersonMeantThem)
{
    struct Expect {
        const char *key;
        const char *value;
    };
    struct Case {
        const char *file;
        std::vector<Expect> expect;
    } cases[] = {
        {"[ftp_group]\nhost = gruppo.example\n[smtp] ; posta\ntls = required\n",
         {{"smtp/tls", "required"}, {"ftp_group/host", "gruppo.example"}, {"ftp_group/tls", nullptr}}},
        {"[ftp_maker]\nhost = produttore.example\npassword = segreta1\n[ftp_group]   # server del gruppo\n"
         "host = gruppo.example\npassword = segreta2\n",
         {{"ftp_maker/host", "produttore.example"},
          {"ftp_maker/password", "segreta1"},
          {"ftp_group/host", "gruppo.example"},
          {"ftp_group/password", "segreta2"}}},
        {"[ftp_maker]\npassive = false ; dietro il firewall\nport = 2121 ; porta\n",
         {{"ftp_maker/passive", "false"}, {"ftp_maker/port", "2121"}}},
        {"[SMTP]\nTLS = required\n", {{"smtp/tls", "required"}, {"SMTP/TLS", "required"}}},
        {"[negozio]\nlocalita = Citt\xe0 di Castello\nprezzo = 5 \x80\n",
         {{"negozio/localita", "Citt\xc3\xa0 di Castello"}, {"negozio/prezzo", "5 \xe2\x82\xac"}}},
        {"[negozio]\nsede = Forl\xec", {{"negozio/sede", "Forl\xc3\xac"}}}, // its only other byte the last one
        // The edges of the same rules: a ";" without a blank before it, or inside quotes, is the value's.
        {"[Mail]\nPassword = ab;cd\nutente = x\t; dopo un tab\nvuoto = ; niente\nfrase = \"a ; b\" ; tra virgolette\n"
         "segno = # non commento\nvia = C:\\Trav\\articoli.mdb ; archivio\n",
         {{"mail/password", "ab;cd"},
          {"mail/utente", "x"},
          {"mail/vuoto", ""},
          {"mail/frase", "a ; b"},
          {"mail/segno", "# non commento"},
          {"mail/via", "C:\\Trav\\articoli.mdb"}}},
        // UTF-8 with the mark Notepad puts before it, Windows line ends.
        {"\xef\xbb\xbf[smtp]\r\ntls = required\r\nnota = Citt\xc3\xa0\r\n",
         {{"smtp/tls", "required"}, {"smtp/nota", "Citt\xc3\xa0"}}},
        // The same mark before Windows-1252 text.
        {"\xef\xbb\xbf[smtp]\ntls = required\n[negozio]\nlocalita = Citt\xe0\n",
         {{"smtp/tls", "required"}, {"negozio/localita", "Citt\xc3\xa0"}}},
        // A group line missing its "]": its keys belong to no group, not to the one before it.
        {"[ftp_maker]\nhost = produttore.example\npassword = segreta1\n[ftp_group\nhost = gruppo.example\n"
         "password = segreta2\n",
         {{"ftp_maker/host", "produttore.example"},
          {"ftp_maker/password", "segreta1"},
          {"ftp_group/host", nullptr},
          {"host", nullptr}}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        useFile(++n);
        writeFile(c.file);
        for (const Expect &e : c.expect) {
            SCOPED_TRACE(e.key);
            const QString key = QString::fromUtf8(e.key);
            EXPECT_EQ(hasSetting(key), e.value != nullptr);
            EXPECT_EQ(settingText(key, QStringLiteral("<manca>")),
                      e.value ? QString::fromUtf8(e.value) : QStringLiteral("<manca>"));
        }
    }
}

// The mail login and the FTP profiles, found through the lists of groups and keys, follow such a file.
TEST_F(Settings, ProfilesAndTheMailLoginFollowAHandWrittenFile)
{
    writeFile("[SMTP] ; posta\nTLS = required ; il server la offre\n"
              "[FTP_Negozio]   # secondo server\nHost = negozio.example\nPort = 2121 ; porta\nPassive = false ; firewall\n"
              "[ftp_maker]\nhost = produttore.example\n");
    EXPECT_TRUE(smtpTlsRequired());
    EXPECT_EQ(settingGroups(), (QStringList{QStringLiteral("ftp_maker"), QStringLiteral("ftp_negozio"), QStringLiteral("smtp")}));
    EXPECT_EQ(settingKeys(QStringLiteral("FTP_Negozio")),
              (QStringList{QStringLiteral("host"), QStringLiteral("passive"), QStringLiteral("port")}));
    EXPECT_TRUE(ftpProfiles().contains(QStringLiteral("negozio")));
    const FtpServerSettings shop = loadFtpServer(QStringLiteral("negozio"));
    EXPECT_EQ(shop.host, QStringLiteral("negozio.example"));
    EXPECT_EQ(shop.port, 2121);
    EXPECT_FALSE(shop.passive);
    EXPECT_EQ(loadFtpServer(QStringLiteral("maker")).host, QStringLiteral("produttore.example"));
}

// Every value the program writes reads back whole: a ";" with or without a blank before it, "#", quotes and
// backslashes, blanks at the ends. The line it replaces keeps the person's name, blanks and comment, and the
// value goes under a new key too.
TEST_F(Settings, WrittenValuesReadBackWholeBesideAPersonsComment)
{
    const char *values[] = {
        "ab;cd", "a ; b", ";inizio", "fine ;", " ; ", "#1 # due", "\"tra virgolette\"", "a\"b ; c\"d",
        R"(C:\Trav\articoli.mdb)", R"(C:\Brex\)", R"(a\\b)", R"(a\"b)", R"(\" ;\\)", R"( C:\Brex\ )", " spazi ",
        "", "s\xc3\xa8greto = \xe2\x82\xac",
    };
    const QByteArray before = "; posta del negozio\n[Mail]\nPassword = vecchia ; cambiata a marzo\nutente = negozio\n";
    for (const char *v : values) {
        SCOPED_TRACE(v);
        const QString value = QString::fromUtf8(v);
        writeFile(before);
        ASSERT_TRUE(setSetting(QStringLiteral("mail/password"), value));
        EXPECT_EQ(settingText(QStringLiteral("mail/password")), value);
        const QByteArray after = fileBytes();
        EXPECT_TRUE(after.startsWith("; posta del negozio\n[Mail]\nPassword = ")) << after.constData();
        EXPECT_TRUE(after.endsWith(" ; cambiata a marzo\nutente = negozio\n")) << after.constData();
        ASSERT_TRUE(setSetting(QStringLiteral("mail/copia"), value));
        EXPECT_EQ(settingText(QStringLiteral("mail/copia")), value);
        EXPECT_EQ(settingText(QStringLiteral("mail/password")), value);
    }
}

// A write into a person's file (comments, capitals, blank lines, Windows-1252, Windows line ends, a last line
// without line end) changes only the line it must; the rest stays byte for byte, and so does the code page
// until a value has no form in it.
TEST_F(Settings, AWriteLeavesThePersonsOtherLinesByteForByte)
{
    QByteArray expected = "; Impostazioni del negozio, scritte a mano\r\n"
                          "[Negozio]   # dati del punto vendita\r\n"
                          "Localita = Citt\xe0 di Castello\r\n"
                          "\r\n"
                          "[SMTP] ; posta\r\n"
                          "TLS = required ; il server la offre\r\n"
                          "\r\n"
                          "[Programs]\r\n"
                          "; il server del produttore\r\n"
                          "[ftp_maker]\r\n"
                          "Host = produttore.example";
    writeFile(expected);
    ::chmod(QFile::encodeName(settingsPath()).constData(), 0644);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(settingsPath()).constData(), &st), 0);
    const ino_t inode = st.st_ino;

    const auto step = [&](bool written, const char *what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(written);
        EXPECT_EQ(fileBytes(), expected);
        EXPECT_EQ(fileMode(settingsPath()), 0600);
    };
    expected.replace("[Programs]\r\n", "[Programs]\r\nbrexbat=/opt/brex/brexbat\r\n");
    step(setSetting(QStringLiteral("programs/brexbat"), QStringLiteral("/opt/brex/brexbat")), "chiave mancante");
    ASSERT_EQ(::stat(QFile::encodeName(settingsPath()).constData(), &st), 0);
    EXPECT_NE(st.st_ino, inode); // written beside it, then renamed

    expected.replace("TLS = required ;", "TLS = try ;");
    step(setSetting(QStringLiteral("smtp/tls"), QStringLiteral("try")), "valore cambiato");

    expected += "\r\nport=2121\r\n";
    step(setSetting(QStringLiteral("ftp_maker/port"), 2121), "dopo l'ultima riga senza fine riga");

    expected += "\r\n[files]\r\nvariazioni_articoli=C:\\Brex\\variazioni.txt\r\n";
    step(setSetting(QStringLiteral("files/variazioni_articoli"), QStringLiteral("C:\\Brex\\variazioni.txt")), "gruppo nuovo");

    expected.replace("di Castello\r\n", "di Castello\r\ninsegna=Caff\xe8 \x80\r\n");
    step(setSetting(QStringLiteral("negozio/insegna"), QString::fromUtf8("Caff\xc3\xa8 \xe2\x82\xac")), "Windows-1252");

    expected.replace("TLS = try ; il server la offre\r\n", "");
    step(removeSetting(QStringLiteral("SMTP/TLS")), "chiave tolta");

    // A value Windows-1252 cannot hold: the whole file becomes UTF-8, with the same text.
    expected.replace("Citt\xe0", "Citt\xc3\xa0").replace("insegna=Caff\xe8 \x80", "insegna=Bar \xc5\x81\xc3\xb3" "d\xc5\xba");
    step(setSetting(QStringLiteral("negozio/insegna"), QString::fromUtf8("Bar \xc5\x81\xc3\xb3" "d\xc5\xba")), "UTF-8");
    EXPECT_EQ(settingText(QStringLiteral("negozio/localita")), QString::fromUtf8("Citt\xc3\xa0 di Castello"));
    EXPECT_EQ(settingText(QStringLiteral("ftp_maker/host")), QStringLiteral("produttore.example"));
}

// A value Windows-1252 cannot hold, written into a file that has the byte-order mark before Windows-1252 text:
// the file becomes UTF-8 behind the same mark, and its first group still reads.
TEST_F(Settings, AFileWithTheMarkBeforeWindows1252TextBecomesUtf8BehindTheMark)
{
    writeFile("\xef\xbb\xbf[smtp]\ntls = required\n[negozio]\nlocalita = Citt\xe0\n");
    ASSERT_TRUE(setSetting(QStringLiteral("negozio/insegna"), QString::fromUtf8("Bar \xc5\x81\xc3\xb3" "d\xc5\xba")));
    EXPECT_EQ(fileBytes(), QByteArray("\xef\xbb\xbf[smtp]\ntls = required\n[negozio]\nlocalita = Citt\xc3\xa0\n"
                                      "insegna=Bar \xc5\x81\xc3\xb3" "d\xc5\xba\n"));
    EXPECT_EQ(settingText(QStringLiteral("smtp/tls")), QStringLiteral("required"));
    EXPECT_EQ(settingText(QStringLiteral("negozio/localita")), QString::fromUtf8("Citt\xc3\xa0"));
}

// A file that is there but cannot be read is never replaced by one holding only the key written: every
// password in it would be lost. The write fails and the file stays as it was. (As root every file can be read,
// so the write is made by the "nobody" user then.)
TEST_F(Settings, AFileThatCannotBeReadIsNotOverwritten)
{
    QTemporaryDir folder(QStringLiteral("/tmp/brex-settings-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    qputenv("BREX_CONFIG", (folder.path() + QStringLiteral("/settings.conf")).toLocal8Bit());
    const QByteArray person = "[ftp_maker]\nhost = produttore.example\npassword = segreta\n";
    writeFile(person);
    ::chmod(QFile::encodeName(settingsPath()).constData(), 0200);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const bool written = setSetting(QStringLiteral("programs/brexbat"), QStringLiteral("/opt/brex/brexbat"));
        const bool removed = removeSetting(QStringLiteral("ftp_maker/password"));
        ::_exit(written || removed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write was reported done, 3: no user to write as";
    ::chmod(QFile::encodeName(settingsPath()).constData(), 0600);
    EXPECT_EQ(fileBytes(), person);
}

} // namespace
