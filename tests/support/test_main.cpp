// Shared main of every test program: offscreen Qt, one QApplication, the Italian locale.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "support/registration.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    brex::test::registerAllLibraries();
    return RUN_ALL_TESTS();
}
