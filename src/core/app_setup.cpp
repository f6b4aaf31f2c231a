#include "core/app_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace brex::core {

void prepareItalianApplication()
{
    QApplication::setApplicationName(QStringLiteral("Brex"));
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    // Lives as long as the application: the installed translator is used until the program ends.
    static QTranslator qtItalian;
    if (qtItalian.isEmpty()
        && qtItalian.load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtItalian);
}

} // namespace brex::core
