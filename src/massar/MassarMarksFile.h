#pragma once

#include "export_kit/ExportResult.h"

#include <QByteArray>
#include <QString>

namespace zoz::massar {

// The file name of the filled copy of a template for one class and semester, safe for a path.
QString filledCopyName(const QString &templateName, const QString &className, int semester);
// Whether the "Massar Notes" folder already holds a file of that name.
bool filledCopyExists(const QString &fileName);
// Writes the filled copy under that name into the "Massar Notes" folder of the export tree,
// whole (a temporary file, then a rename). The template itself is never touched.
exportkit::ExportResult writeFilledTemplate(const QByteArray &bytes, const QString &fileName);

} // namespace zoz::massar
