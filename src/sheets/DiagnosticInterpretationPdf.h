#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QList>
#include <QMap>
#include <QString>

#include <array>

namespace zoz::reports {

// What the diagnostic interpretation screen hands its official report: the values it shows.
struct DiagnosticInterpretationPdfInputs
{
    QString className = QStringLiteral("Classe");
    QList<diagnostic::DiagnosticCriterion> criteria;
    QString level = QStringLiteral("TC");
    QList<interpretation::StudentInterpretation> rows;
    QString sportName = QStringLiteral("EPS");
};

// The report's pages are built from this, prepared once from the inputs.
struct DiagnosticInterpretationReportData
{
    QString className;
    QList<interpretation::StudentInterpretation> rows;
    QString sport;
    exportkit::ReportHeaderInfo headerInfo;
    QMap<qint64, QString> groupNameByStudentId;
    QList<interpretation::CriterionProgressionStats> criterionStats; // in the criteria's order
    std::array<int, 4> levelCounts{0, 0, 0, 0};                      // global levels 1 to 4
};

} // namespace zoz::reports
