#include "support/program_output.h"

#include <QProcess>

namespace brex::test {

QString runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfLayoutText(const QString &pdf)
{
    return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList pdfLayoutLines(const QString &pdf)
{
    QStringList lines;
    for (const QString &l : pdfLayoutText(pdf).split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

} // namespace brex::test
