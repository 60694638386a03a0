#pragma once

#include "domain/school/DiagnosticEval.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::diagnostic {

// One criterion of a cycle's diagnostic test.
struct DiagnosticCriterion
{
    qint64 id = 1;
    QString label = QStringLiteral("Critère");
    QString type = QStringLiteral("individual"); // any type but "collective" counts as individual

    bool isCollective() const { return type.toLower() == u"collective"; }
    bool operator==(const DiagnosticCriterion &) const = default;
};

// One level descriptor of a criterion; its practice level (1 to 4) gives the stored level key.
struct DiagnosticSubCriterion
{
    qint64 id = 1;
    qint64 criterionId = 0;
    QString label = QStringLiteral("Niveau");
    double weight = 0;
    qint64 practiceLevel = 2;

    bool operator==(const DiagnosticSubCriterion &) const = default;
};

// The picks of one cycle. A level is stored under "<student id>_<sub-criterion id>"; a pick
// made here leaves one key per student and criterion, stored data may hold more.
struct DiagnosticEvalState
{
    std::optional<qint64> cycleId;
    QList<DiagnosticCriterion> criteria;
    QList<DiagnosticSubCriterion> subCriteria;
    QMap<QString, QString> levels;
    bool isSaving = false;
    std::optional<QString> errorMessage;
    bool saved = false;

    bool operator==(const DiagnosticEvalState &) const = default;
};

QString levelKey(qint64 studentId, qint64 subCriterionId);
// The picks read back by the keys levelKey writes: student id -> (sub-criterion id -> level 1 to
// 4). A key that is not two whole numbers is skipped; "weak" … "very_strong" are 1 to 4, another
// text its whole number, else 2. A later entry replaces an earlier one.
QMap<qint64, QMap<qint64, int>> studentSubCriterionLevels(const QMap<QString, QString> &levels);

// 1 "weak", 2 "medium", anything else "strong".
QString levelForPracticeLevel(qint64 practiceLevel);

// A freshly loaded test: a later eval of the same key replaces an earlier one.
DiagnosticEvalState loadedDiagnosticState(qint64 cycleId, QList<DiagnosticCriterion> criteria,
                                          const QList<data::DiagnosticEval> &evals,
                                          QList<DiagnosticSubCriterion> subCriteria);

// The student's pick of the criterion becomes the given descriptor alone; not saved, no error.
DiagnosticEvalState withLevel(const DiagnosticEvalState &state, qint64 criterionId, const QString &level,
                              qint64 subCriterionId, qint64 studentId);

// "unassessed" without a pick; "weak" or "strong" ("confirmed" counts as strong) for more than
// half of the picks, else "medium".
QString studentProfile(const DiagnosticEvalState &state, qint64 studentId);

// The grid's criteria: individual before collective, then by id; for an endurance run without
// the criteria the run scores itself.
QList<DiagnosticCriterion> displayedCriteria(const QList<DiagnosticCriterion> &criteria, bool endurance);
// The criterion's descriptors by practice level.
QList<DiagnosticSubCriterion> descriptorsOf(const QList<DiagnosticSubCriterion> &subCriteria,
                                            qint64 criterionId);
// The first of the criterion's descriptors the student is placed on.
std::optional<qint64> pickedDescriptor(const DiagnosticEvalState &state, qint64 criterionId,
                                       qint64 studentId);

// The test of a cycle without criteria: two criteria of four descriptors each (ids 1, 2 and
// 1 to 8 stand in until the save writes them as the cycle's own).
QList<DiagnosticCriterion> defaultDiagnosticCriteria();
QList<DiagnosticSubCriterion> defaultDiagnosticSubCriteria();
// Criterion maps ("label", "type", "max_points", "sub_criteria") that write a test as a
// cycle's criteria. The criteria are shared with the summative grid, so each descriptor carries
// 1.25 points a practice level, out of 5, as the summative stand-ins do.
QList<QVariantMap> criteriaMaps(const QList<DiagnosticCriterion> &criteria,
                                const QList<DiagnosticSubCriterion> &subCriteria);
// Criteria rows as the criteria repository gives them: a missing id is 1, label "Critère"
// ("Niveau"), type "individual", practice level 2; a sub-criterion that is not a map is skipped.
void readDiagnosticRows(const QList<QVariantMap> &rows, QList<DiagnosticCriterion> *criteria,
                        QList<DiagnosticSubCriterion> *subCriteria);
// The picks moved to the descriptors written in their place: same criterion label, same
// practice level. None when a pick has nothing to point at.
std::optional<QMap<QString, QString>> remapLevels(const QMap<QString, QString> &levels,
                                                  const QList<DiagnosticCriterion> &fromCriteria,
                                                  const QList<DiagnosticSubCriterion> &fromSubs,
                                                  const QList<DiagnosticCriterion> &toCriteria,
                                                  const QList<DiagnosticSubCriterion> &toSubs);

} // namespace zoz::diagnostic
