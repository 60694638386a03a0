#pragma once

#include "domain/marks/ConceptualSheetData.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"
#include "marks/CycleSynthesisRow.h"

#include <QDate>
#include <QList>

#include <optional>

namespace zoz::marks {

struct ConceptualEvalState;

// What the synthesis documents are made from: the screen's rows, class and cycle.
struct SynthesisExportSource
{
    QList<CycleSynthesisRow> rows;
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    qint64 routeClassroomId = 0;
    exportkit::ReportHeaderInfo header;
    QString schoolYearLabel;

    QString className() const; // the class name, else "Classe_<id>"
    QString sport() const;     // the cycle's sport, else "Cycle"
    QString title() const;     // "Bilan Final & Synthèse du Cycle (<sport>)"
    // "<prefix><sport>_<class>_<yyyy-MM-dd><suffix>", names made safe.
    QString fileName(const QString &prefix, const QDate &today, const QString &suffix) const;
};

// "Synthese_Generale_….pdf" and "Synthese_Cycle_….xlsx" in the class's synthesis folder.
exportkit::ExportResult writeSynthesisPdf(const SynthesisExportSource &source, const QDate &today);
exportkit::ExportResult writeSynthesisWorkbook(const SynthesisExportSource &source, const QDate &today);

// The conceptual marks as held on screen, saved or not, with the labels of both exports.
ConceptualSheetData conceptualSheetData(const ConceptualEvalState &state);
// "Evaluation_Conceptuelle_….xlsx" in the class's conceptual folder.
exportkit::ExportResult writeConceptualWorkbook(const ConceptualSheetData &data, const QDate &today);

} // namespace zoz::marks
