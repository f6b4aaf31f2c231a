#pragma once

#include <QStringList>
#include <memory>
#include <optional>

#include "core/platform/printer_current.h"
#include "core/platform/printer_recording.h"
#include "core/values/ean.h"
#include "core/values/textfile.h"
#include "orders/orders_fixture.h"
#include "terminals/readers/engine.h"

namespace brex::readers::test {

using orders::test::kDb;

// The font a test leaves the printer in before a run whose entries print in the printer's current font.
inline const QString kShopFont = QStringLiteral("tahoma");
// The text the printed entries of the create-or-append readers begin with.
inline const QString kLead = QStringLiteral("Articolo non Trovato !!!!!!!  ->>");

// A shop on 15/03/2024 at 10:30 with its store record, an empty main database and a recording printer as the
// current printer. Readings files are written as the terminals write them: Windows-1252, CR LF.
class ReadersTest : public orders::test::OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        platform::resetPrinters();
        auto recorder = std::make_unique<platform::RecordingPrinter>();
        printer = recorder.get();
        platform::setCurrentPrinter(std::move(recorder));
        Modulo1 &m = mod();
        m.perfil.disco = QStringLiteral("C:");
        m.perfil.perdat2 = kDb;
        m.parneg.lisatt = QStringLiteral("01");
        addStoreRecord();
    }
    void TearDown() override
    {
        platform::resetPrinters();
        OrdersTest::TearDown();
    }

    // Writes the lines into the file at a Windows path on drive C: ("\PDT3100\dati.txt").
    void writeReadings(const QString &path, const QStringList &lines)
    {
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += toWin1252(l) + "\r\n";
        writeHostFile(QStringLiteral("c") + QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')), bytes);
    }
    bool readingsExist(const QString &path) const
    {
        return QFileInfo::exists(hostPath(QStringLiteral("c") + QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    }

    void addEan(const QString &ean, int article)
    {
        brex::test::addRow(kDb, QStringLiteral("codean"), {{"eanare", ean}, {"codare", article}});
    }
    void addArticleRow(const brex::test::Fields &fields) { brex::test::addRow(kDb, QStringLiteral("articolo"), fields); }
    // The article most tests read: 123456 "ACQUA", 6 pieces a package at 2,50, VAT 22, EAN 8001234567897.
    void addAcqua(const QString &description = QStringLiteral("ACQUA"))
    {
        addArticleRow({{"codart", 123456}, {"desart", description}, {"umart", "CT"}, {"imbart", 6}, {"przart", 2.5},
                       {"ivart", 22}});
        addEan(QStringLiteral("8001234567897"), 123456);
    }

    // A run as the window starts it: today's date, the proposed number, "Primo Libero" ticked.
    RunRequest request(const QString &readingsPath) const
    {
        RunRequest r;
        r.dbPath = kDb;
        r.readingsPath = QStringLiteral("C:") + readingsPath;
        r.year = 2024;
        r.dateText = QStringLiteral("15/03/2024");
        r.numberText = QStringLiteral("1");
        r.codcli = 1;
        r.dsccli = QStringLiteral("MARKET ROSSI");
        r.lisatt = QStringLiteral("01");
        r.now = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
        return r;
    }
    RunResult run(const Profile &profile, const RunRequest &r)
    {
        return runReader(profile, r, platform::currentPrinter());
    }

    // The texts of the not-found list as printed, with their fonts: "C12|text|" (courier new 12, no line end) or
    // "B24|text|E" (bar-code font 24, line end). A text is the whole of the entry's, also the end of it that the
    // sheet's edge cut off.
    QStringList printedRuns() const
    {
        QStringList runs;
        for (const auto &t : printer->texts())
            runs << QStringLiteral("%1%2|%3|%4")
                        .arg(QString(t.font.name.compare(QLatin1String("Code EAN13"), Qt::CaseInsensitive) == 0 ? QLatin1Char('B') : QLatin1Char('C')))
                        .arg(t.font.size)
                        .arg(t.text + t.cutOff, t.lineEnd ? QStringLiteral("E") : QString());
        return runs;
    }

    // The texts printed, in order, whatever their font.
    QStringList printedTexts() const
    {
        QStringList texts;
        for (const auto &t : printer->texts())
            texts << t.text;
        return texts;
    }
    // The texts printed, each checked to be in the font the printer was left in by the test (kShopFont) at that
    // size: the readers that print in the printer's current font.
    QStringList printedTexts(double size) const
    {
        QStringList texts;
        for (const auto &t : printer->texts()) {
            EXPECT_EQ(t.font.name, kShopFont);
            EXPECT_EQ(t.font.size, size);
            texts << t.text;
        }
        return texts;
    }
    // Leaves the printer in the shop's font at that size, as another program might.
    void leaveShopFont(double size)
    {
        printer->setFontName(kShopFont);
        printer->setFontSize(size);
    }

    // The lines an order of 2024 holds, in line order: article, quantity, EAN and, where given, pieces and
    // amount; every line dated 15/03/2024.
    struct Written {
        int article;
        double quantity;
        const char *ean;
        std::optional<double> pieces = std::nullopt;
        std::optional<double> amount = std::nullopt;
    };
    void expectLines(int number, const QVector<Written> &lines)
    {
        ASSERT_EQ(lineCount(2024, number), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const Written &w = lines.at(i);
            EXPECT_EQ(lineNumber(number, i + 1, "articoli"), w.article);
            EXPECT_EQ(lineNumber(number, i + 1, "quantita"), w.quantity);
            EXPECT_EQ(lineText(number, i + 1, "eanrig"), QLatin1String(w.ean));
            if (w.pieces) {
                EXPECT_EQ(lineNumber(number, i + 1, "Colli"), *w.pieces);
            }
            if (w.amount) {
                EXPECT_EQ(lineNumber(number, i + 1, "totrig"), *w.amount);
            }
            EXPECT_EQ(lineField(2024, number, i + 1, "bdator").toDate(), QDate(2024, 3, 15));
        }
    }

    // A field of an order line of 2024, as a number or as text.
    static double lineNumber(int number, int bns, const char *field)
    {
        return lineField(2024, number, bns, QLatin1String(field)).toDouble();
    }
    static QString lineText(int number, int bns, const char *field)
    {
        return lineField(2024, number, bns, QLatin1String(field)).toString();
    }
    // A control of a window.
    template <class T = QWidget>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    platform::RecordingPrinter *printer = nullptr;
};

// An EACQ record: code in columns 1-13, quantity in 36-40.
inline QString eacq(const QString &code, const QString &quantity)
{
    return fitLeft(code, 35) + quantity;
}

// Bar-code texts of a code, as the entries print them.
inline QString bars13(const QString &twelve)
{
    QString code = twelve;
    return ean13(code);
}
inline QString bars8(const QString &seven)
{
    QString code = seven;
    return ean8(code);
}

} // namespace brex::readers::test
