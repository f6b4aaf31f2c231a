/*
 * Test fixture for the order print, built on the orders fixture. SetUp makes order 7 of 2024,
 * dated 01/03/2024, the current order, with a store site. Printers are reset both before and after
 * each test so none carries over from an earlier one. A test picks a printer with recorder() or
 * printPdf(), adds lines with addOrderSeven() or addLines(), then inspects the recording or reads
 * the PDF back with pdftotext and pdfinfo.
 */
#pragma once

#include <QFileInfo>
#include <QRegularExpression>

#include "core/platform/printer_current.h"
#include "core/platform/printer_pdf.h"
#include "core/platform/printer_recording.h"
#include "orders/order_print.h"
#include "orders_fixture.h"
#include "support/program_output.h"
#include "support/pdf_target.h"

namespace brex::orders::test {

// The order print's tests: order 7 of 2024 as the current order, its lines, the recording printer or the PDF
// printer as the current printer, and the PDF read back.
class OrderPrintTest : public OrdersTest {
protected:
    void SetUp() override
    {
        OrdersTest::SetUp();
        platform::resetPrinters();
        mod().parneg.dscsed = QStringLiteral("SEDE CENTRALE");
        mod().ordatt.annatt = 2024;
        mod().ordatt.numatt = 7;
        mod().ordatt.datsel = QStringLiteral("01/03/2024");
    }
    void TearDown() override
    {
        platform::resetPrinters();
        OrdersTest::TearDown();
    }

    platform::RecordingPrinter *recorder()
    {
        // Ownership passes to setCurrentPrinter through the unique_ptr; the raw pointer returned
        // is not owned by the caller.
        auto printer = std::make_unique<platform::RecordingPrinter>();
        platform::RecordingPrinter *rec = printer.get();
        platform::setCurrentPrinter(std::move(printer));
        return rec;
    }

    void addOrderSeven()
    {
        // addLine stores Colli as packages × size, so this line gets 2 × 6 = 12 and the next gets
        // 0 × 1 = 0; the amounts 100 and 50 make a taxable total of 150.
        addLine(2024, 7, {.bns = 1, .article = 123, .unit = "CT", .price = 2.5, .packages = 2, .size = 6, .amount = 100,
                          .vat = 22, .ean = "8001234567890", .description = "ACQUA NATURALE"});
        addLine(2024, 7, {.bns = 2, .article = 456, .unit = "PZ", .price = 1234.5, .packages = 0, .size = 1, .amount = 50,
                          .vat = 4, .ean = "8000000000456", .description = "OLIO EXTRA VERGINE DI OLIVA ITALIANO"});
        // Rows in variazioni are keyed by article code: 456 gets a 12.4 rise, and 123 gets a row
        // with 0.
        variation(456, 12.4);
        variation(123, 0);
    }
    static void variation(int code, double perc)
    {
        brex::test::addRow(kDb, QStringLiteral("variazioni"), {{"codart", code}, {"perc", perc}});
    }
    void addLines(int count)
    {
        // Lines are numbered from 1 with article 1000 + i and amount 1 each; a count of 0 adds
        // nothing.
        for (int i = 1; i <= count; ++i)
            addLine(2024, 7, {.bns = i, .article = 1000 + i, .unit = "CT", .price = 1, .packages = 1, .size = 1,
                              .amount = 1, .description = QStringLiteral("RIGA %1").arg(i)});
    }

    // Prints order 7 on the PDF printer, as the current printer after the price-list print selected it.
    QString printPdf()
    {
        // EXPECT rather than ASSERT, so the print still runs and the file check below reports too.
        EXPECT_TRUE(brex::test::selectPdfPrinterWritingTo(QStringLiteral("C:\\Brex"), QStringLiteral("ordine")));
        printCurrentOrder();
        const QString pdf = hostPath(QStringLiteral("c/Brex/ordine.pdf"));
        EXPECT_TRUE(QFileInfo::exists(pdf));
        return pdf;
    }
    static QStringList pdfLines(const QString &pdf, int page)
    {
        // Extracts one page, in layout mode, to standard output; blank lines and lone form feeds
        // are dropped, so the size counts only printed rows.
        const QString text = brex::test::runProgram(QStringLiteral("pdftotext"),
                                        {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        QStringList lines;
        for (const QString &l : text.split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty() && l != QStringLiteral("\f"))
                lines << l;
        return lines;
    }
    static int pdfPages(const QString &pdf)
    {
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(brex::test::runProgram(QStringLiteral("pdfinfo"), {pdf}));
        // -1 when pdfinfo's output has no Pages line, so a page-count check fails instead of
        // matching.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
};

} // namespace brex::orders::test
