#pragma once

#include "export_kit/ExportResult.h"

#include <QByteArray>
#include <QString>

namespace zoz::massar {

// Writes the filled copy of a Massar marks template as "<template>_rempli.xlsx" into the
// "Massar Notes" folder of the export tree, whole (a temporary file, then a rename). The
// template itself is never touched.
exportkit::ExportResult writeFilledTemplate(const QByteArray &bytes, const QString &templateName);

} // namespace zoz::massar
