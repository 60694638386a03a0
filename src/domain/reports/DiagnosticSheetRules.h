#pragma once

#include "domain/reports/EnduranceRunLevels.h"

#include "domain/diagnostic/DiagnosticEvalState.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::reports {

// One descriptor column of the diagnostic sheet. A criterion without descriptors gets one
// placeholder: the criterion's id and label, weight 1, practice level 2.
struct DescriptorColumn
{
    diagnostic::DiagnosticCriterion criterion;
    diagnostic::DiagnosticSubCriterion descriptor;
    bool placeholder = false;
};

// The criteria whose type is exactly the given one, in order.
QList<diagnostic::DiagnosticCriterion> criteriaOfType(const QList<diagnostic::DiagnosticCriterion> &criteria,
                                                      const QString &type);
// The criteria in order, each with its descriptors in the given order (or its placeholder).
QList<DescriptorColumn> descriptorColumns(const QList<diagnostic::DiagnosticCriterion> &criteria,
                                          const QList<diagnostic::DiagnosticSubCriterion> &subCriteria);

// Whether the student's selection marks the column's descriptor. The level map and the raw
// selections are probed by descriptor id; the criterion's own level marks only a placeholder,
// since criterion and descriptor ids share their numbers.
bool isDescriptorMarked(const DescriptorColumn &column, const QMap<qint64, QMap<qint64, int>> &levelMap,
                        const QMap<QString, QString> &selections, qint64 studentId);
// "N<practice level>\n<label>", a label of more than 22 characters cut to 20 and "..".
QString descriptorColumnLabel(const DescriptorColumn &column);
// What a marked descriptor adds to the mean: its weight when above 0, else its practice level.
double descriptorValue(const diagnostic::DiagnosticSubCriterion &descriptor);
// The collective level of a mean of marked descriptors: 3.5, 2.5 and 1.5 open levels 4, 3, 2.
int collectiveDiagnosticLevel(double mean);

// The workbook's level of a criterion: the first of its sub-criteria the student has a level on,
// else a level under the criterion's own id; none below 1.
std::optional<int> criterionDiagnosticLevel(const diagnostic::DiagnosticCriterion &criterion,
                                            const QList<diagnostic::DiagnosticSubCriterion> &subs,
                                            const QMap<qint64, int> &studentLevels);
// The global level of a mean of levels: none at 0 or less, then below 1.75, 2.75, 3.5, else 4.
std::optional<int> diagnosticGlobalLevel(double mean);
// "A (Débutant)" … "D (Confirmé)" for levels 1 to 4; "-" otherwise.
QString diagnosticProfileText(std::optional<int> level);

// The endurance levels of a diagnostic run.
// The sheet's global level of (product + regularity) / 2: below 1.75, 2.75, 3.5, else 4.
int enduranceSheetGlobalLevel(int productLevel, int regularityLevel);
// The grid's process level: the regularity level, one less from 3 stops on, within 1 to 4.
int enduranceProcessLevel(int regularityLevel, qint64 stops);
// The grid's global level: (performance + process) / 2 rounded half up, within 1 to 4.
int enduranceGridGlobalLevel(int performanceLevel, int processLevel);

} // namespace zoz::reports
