#pragma once

#include "export_kit/pdf/PdfStyle.h"

#include <QFont>
#include <QStringList>

namespace zoz::exportkit::pdf {

// The fonts of a document: the regular and bold faces and the families tried, in order, for a
// character the main face lacks (Arabic, symbols such as "➔").
struct PdfTheme
{
    QString regularFamily = QStringLiteral("Cairo");
    QString boldFamily = QStringLiteral("Cairo");
    QStringList fallbackFamilies;

    QFont font(const TextStyle &style) const;
};

} // namespace zoz::exportkit::pdf
