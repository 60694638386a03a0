#pragma once

#include "domain/marks/ConceptualSheetData.h"
#include "export_kit/xlsx/Workbook.h"
#include "marks/SynthesisExport.h"

#include <QDate>

namespace zoz::marks {

// Sheet "Synthèse Finale": title rows, the column keys, one row per student (marks as numbers,
// identity as text) and the class summary row.
exportkit::Workbook buildSynthesisWorkbook(const QList<SynthesisExportRow> &rows, const QString &className,
                                           const QString &title, const QString &schoolYearLabel,
                                           const QDate &today);

// Sheet "Évaluation Conceptuelle": the register of the conceptual marks with the appreciation
// and the summary of the students whose total is above 0.
exportkit::Workbook buildConceptualWorkbook(const ConceptualSheetData &data, const QDate &today);

} // namespace zoz::marks
