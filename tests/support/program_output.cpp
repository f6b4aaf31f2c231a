/*
 * Runs command-line readers and turns their output into text for assertions. The PDF helpers go
 * through runProgram to pdftotext or pdfinfo, then reduce the layout text to non-blank, simplified
 * lines, split into pages at form feeds.
 */
#include "support/program_output.h"

#include <QProcess>
#include <QRegularExpression>

namespace brex::test {

QString runProgram(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // A run longer than 60 seconds gives empty text, the same as a program that printed nothing.
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfLayoutText(const QString &pdf)
{
    return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

namespace {

QStringList filledLines(const QString &text)
{
    QStringList lines;
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty())
            lines << l.simplified();
    return lines;
}

} // namespace

QStringList pdfLayoutLines(const QString &pdf)
{
    return filledLines(pdfLayoutText(pdf));
}

QList<QStringList> pdfLayoutPages(const QString &pdf)
{
    // pdftotext ends every page with a form feed.
    QStringList pages = pdfLayoutText(pdf).split(QLatin1Char('\f'));
    // The form feed after the last page leaves a blank trailing piece, which would otherwise count
    // as an extra, empty page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> result;
    for (const QString &page : pages)
        result << filledLines(page);
    return result;
}

QString pdfPageSize(const QString &pdf)
{
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+)"));
    // The capture is empty when pdfinfo prints no size line or cannot run.
    return size.match(runProgram(QStringLiteral("pdfinfo"), {pdf})).captured(1);
}

} // namespace brex::test
