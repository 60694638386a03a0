#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "export_kit/ExportResult.h"

#include <QList>
#include <QString>

#include <memory>

class QDate;

namespace zoz::exportkit {
class Workbook;
}

namespace zoz::interpretation {

// What the diagnostic interpretation workbook is written from: the screen's values.
struct DiagnosticWorkbookInputs
{
    QString className;
    QList<diagnostic::DiagnosticCriterion> criteria;
    QList<StudentInterpretation> rows;
    QString sportName;
};

inline constexpr int kDiagnosticWorkbookHeaderRow = 3;
inline const QString kDiagnosticWorkbookSheet = QStringLiteral("Interprétation Diagnostique");

// The column headers, laid out by the sport family: criteria columns for a sport with criteria
// and for athletics, none for floor gymnastics.
QStringList diagnosticWorkbookHeaders(const DiagnosticWorkbookInputs &in);

// One sheet: the title rows, a row per student with his stored group, the class synthesis over
// the students with a global level, and the criteria table (two fixed rows without criteria).
std::unique_ptr<exportkit::Workbook> diagnosticInterpretationWorkbook(const DiagnosticWorkbookInputs &in);

} // namespace zoz::interpretation
