#pragma once

#include "domain/assessment/AssessmentEvalState.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::assessment {

// What a marks write stored: the criteria and marks as they now stand in the database.
struct MarksWrite
{
    QList<data::AssessmentCriterion> criteria;
    QList<data::AssessmentSubCriterion> subCriteria;
    QMap<QString, double> points;
    bool criteriaWritten = false;
};

// The criterion marks of the summative screen: one mark per student and criterion, the sums by
// criterion type, and the save of the class's marks.
class AssessmentEvalNotifier : public QObject
{
    Q_OBJECT
public:
    explicit AssessmentEvalNotifier(app::LocalMutationPort *mutations = nullptr,
                                    data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const AssessmentEvalState &state() const { return m_state; }

    // Criteria that are not the cycle's own rows (the bank's or the built-in stand-ins) come
    // with the maps that write them as the cycle's criteria on the first save.
    void setEvals(qint64 cycleId, QList<data::AssessmentCriterion> criteria,
                  const QList<data::AssessmentEval> &evals, QList<data::AssessmentSubCriterion> subCriteria,
                  std::optional<QList<QVariantMap>> criteriaToWrite = std::nullopt);
    void setPoints(qint64 criterionId, qint64 subCriterionId, qint64 studentId, double points);
    StudentScores scoresOf(qint64 studentId) const;
    // Whether a mark differs from the loaded or last saved ones.
    bool hasUnsavedMarks() const { return m_state.pointsByKey != m_storedPoints; }

    // Replaces the cycle's marks of the given students only (a cycle is shared by the classes of
    // the year), in one transaction with the writing of criteria that are not stored yet; the
    // marks then point at the stored rows. Refused without a cycle. False, with the French
    // error set, when nothing was written.
    QFuture<bool> save(std::optional<qint64> cycleId, const QList<qint64> &studentIds, const QString &level);

    // The write of save() for a larger save: run on the worker inside the caller's transaction,
    // it throws when a write fails. beginSave() and finishSave() frame it on this thread; the
    // local mutation is the caller's to notify.
    std::function<MarksWrite(data::RepositoryHub &)>
    marksWrite(qint64 cycleId, const QList<qint64> &studentIds, const QString &level) const;
    void beginSave();
    // Takes the stored criteria and marks, or the failure (none); whether it was saved.
    bool finishSave(const std::optional<MarksWrite> &written);

Q_SIGNALS:
    void changed();

private:
    void setState(AssessmentEvalState state);

    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    AssessmentEvalState m_state;
    std::optional<QList<QVariantMap>> m_criteriaToWrite;
    QMap<QString, double> m_storedPoints;
};

} // namespace zoz::assessment
