#pragma once

#include <QColor>
#include <QIcon>

namespace zoz::exportkit {

// The few icons of the export dialogs, drawn in code in a given colour.
enum class KitIcon { pdfDocument, table, file, share, openInNew, analytics, hub };

QIcon kitIcon(KitIcon icon, const QColor &color, int size = 24);

} // namespace zoz::exportkit
