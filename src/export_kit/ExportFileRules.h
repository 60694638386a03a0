#pragma once

#include <QColor>
#include <QString>

namespace zoz::exportkit {

// The last piece of a path split at every slash or backslash.
QString exportFileName(const QString &path);
// "0.0 Ko", "1024.0 Ko", "1.00 Mo": kilobytes with one decimal up to 1024 Ko, then megabytes.
QString fileSizeLabel(qint64 bytes);
// The length of the file, 0 when it is missing or unreadable.
qint64 fileSizeOf(const QString &path);
// True when the lower-cased path ends with ".pdf"; every other file is shown as a workbook.
bool isPdfPath(const QString &path);
// "Document PDF (.pdf)" or "Classeur Excel (.xlsx)".
QString exportFormatLabel(const QString &path);
// Red for a PDF, green otherwise.
QColor exportAccentColor(const QString &path);
// The MIME type a share announces for the file.
QString mimeTypeForPath(const QString &path);

} // namespace zoz::exportkit
