// Shared main of every test program: offscreen Qt, no system printer, one QApplication, the Italian locale.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/registration.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test prints on the machine's own printers: the print system is one nobody answers at, unless a test
    // starts its private scheduler (support/cups_scheduler.h).
    qputenv("CUPS_SERVER", "/nonexistent/brex-tests-no-print-scheduler.sock");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    brex::test::registerAllLibraries();
    return RUN_ALL_TESTS();
}
