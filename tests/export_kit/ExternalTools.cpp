/*
 * Starts external programs and collects their exit code and both output streams. The PDF helpers
 * build an argument list, go through runTool and decode its standard output as UTF-8.
 */
#include "ExternalTools.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10000))
        return run;
    // A program that reads its input gets end of file instead of waiting for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A crash gives -1, the same value as a program that never started.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString pythonProgram()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

QString pdfText(const QString &pdfPath, int page)
{
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The dash sends the text to standard output, where runTool collects it.
    args << pdfPath << QStringLiteral("-");
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out);
}

int pdfPageCount(const QString &pdfPath)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdfPath}).out);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(info);
    // -1 stands for output without a page count, which includes a failed start.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString normalizedExtract(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    out.remove(marks);
    return out;
}
