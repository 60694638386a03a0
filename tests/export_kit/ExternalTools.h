#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The programs the tests read produced files with (poppler-utils, python3-openpyxl).
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return exitCode == 0; }
};

ToolRun runTool(const QString &program, const QStringList &arguments);
// The Debian python, which has openpyxl, before any other on the PATH.
QString pythonProgram();
// pdftotext -layout of the whole file, or of one page.
QString pdfText(const QString &pdfPath, int page = 0);
// The page count pdfinfo reports.
int pdfPageCount(const QString &pdfPath);
// Text as extracted, with the direction marks poppler adds removed and the Arabic
// presentation forms folded back to letters (NFKC), so it can be compared in logical order.
QString normalizedExtract(const QString &text);
