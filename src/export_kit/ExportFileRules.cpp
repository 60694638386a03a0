/*
 * Derives a file's displayed name, format, colour and MIME type from the path text alone; only the
 * size is read from disk.
 */
#include "export_kit/ExportFileRules.h"

#include "platform/text/DecimalFormat.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace zoz::exportkit {

using platform::formatFixed;

QString exportFileName(const QString &path)
{
    // Both separators count on every platform, so "C:\out/notes.pdf" gives "notes.pdf". A trailing
    // slash gives an empty name.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList pieces = path.split(separators);
    return pieces.isEmpty() ? QString() : pieces.last();
}

QString fileSizeLabel(qint64 bytes)
{
    // A negative size counts as 0. 1536 bytes give "1.5 Ko"; 1572864 bytes are 1536 Ko and give
    // "1.50 Mo".
    const double kilobytes = double(std::max<qint64>(0, bytes)) / 1024.0;
    if (kilobytes > 1024.0)
        return formatFixed(kilobytes / 1024.0, 2) + QStringLiteral(" Mo");
    return formatFixed(kilobytes, 1) + QStringLiteral(" Ko");
}

qint64 fileSizeOf(const QString &path)
{
    const QFileInfo info(path);
    // A directory gives 0, and so does an empty file, so 0 does not prove that the file is
    // missing.
    return info.exists() && info.isFile() ? info.size() : 0;
}

bool isPdfPath(const QString &path)
{
    return path.toLower().endsWith(QStringLiteral(".pdf"));
}

QString exportFormatLabel(const QString &path)
{
    return isPdfPath(path) ? QStringLiteral("Document PDF (.pdf)") : QStringLiteral("Classeur Excel (.xlsx)");
}

QColor exportAccentColor(const QString &path)
{
    return isPdfPath(path) ? QColor(0xD3, 0x2F, 0x2F) : QColor(0x15, 0x8A, 0x3D);
}

QString mimeTypeForPath(const QString &path)
{
    // Tested apart from isPdfPath(): "Notes.CSV" announces text/csv although exportFormatLabel()
    // shows it as a workbook.
    const QString lower = path.toLower();
    if (lower.endsWith(QStringLiteral(".xlsx")))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (lower.endsWith(QStringLiteral(".pdf")))
        return QStringLiteral("application/pdf");
    if (lower.endsWith(QStringLiteral(".csv")))
        return QStringLiteral("text/csv");
    return QStringLiteral("application/octet-stream");
}

} // namespace zoz::exportkit
