#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"

#include <QFuture>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::diagnostic {

// What a picks write stored: the criteria and picks as they now stand in the database.
struct LevelsWrite
{
    QList<DiagnosticCriterion> criteria;
    QList<DiagnosticSubCriterion> subCriteria;
    QMap<QString, QString> levels;
    bool criteriaWritten = false;
};

// The level picks of the diagnostic screen: one descriptor per student and criterion, the
// student's profile, and the save of the class's picks.
class DiagnosticEvalNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DiagnosticEvalNotifier(data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const DiagnosticEvalState &state() const { return m_state; }

    // A test that is not the cycle's own rows (the bank's or the default one) comes with the
    // criterion maps that write it as the cycle's criteria before the first picks are saved.
    void setEvals(const QList<DiagnosticCriterion> &criteria, qint64 cycleId,
                  const QList<data::DiagnosticEval> &evals, const QList<DiagnosticSubCriterion> &subCriteria,
                  std::optional<QList<QVariantMap>> criteriaToWrite = std::nullopt);
    void setLevel(qint64 criterionId, const QString &level, qint64 subCriterionId, qint64 studentId);
    QString studentProfile(qint64 studentId) const;
    // Whether a pick differs from the loaded or last saved ones.
    bool hasUnsavedLevels() const { return m_state.levels != m_storedLevels; }
    // Whether the picks are the stand-ins that the next save writes first.
    bool writesCriteriaFirst() const { return m_criteriaToWrite.has_value(); }

    // Replaces the cycle's picks of the given students only (a cycle is shared by the classes of
    // the year), with the writing of a test that is not stored yet, in one transaction.
    QFuture<bool> save(qint64 cycleId, const QList<qint64> &studentIds, const QString &level);

    // The write of save() for a larger save: run on the worker inside the caller's transaction,
    // it throws when a write fails. beginSave() and finishSave() frame it on this thread.
    std::function<LevelsWrite(data::RepositoryHub &)>
    levelsWrite(qint64 cycleId, const QList<qint64> &studentIds, const QString &level) const;
    void beginSave();
    // Takes what was stored, or the failure (none: the picks stay for another try, with a French
    // error); whether it was saved.
    bool finishSave(const std::optional<LevelsWrite> &written);

Q_SIGNALS:
    void changed();

private:
    void setState(DiagnosticEvalState state);

    data::RepositoryHub *m_hub;
    DiagnosticEvalState m_state;
    std::optional<QList<QVariantMap>> m_criteriaToWrite;
    QMap<QString, QString> m_storedLevels;
};

} // namespace zoz::diagnostic
