#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "export_kit/ReportHeaderInfo.h"
#include "domain/school/DiagnosticEval.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::marks {

struct ConceptualEvalState
{
    std::optional<qint64> cycleId;     // the loaded cycle; none: nothing may be saved or exported
    QList<data::ConceptualEval> evals; // one per listed student, in list order
    bool isSaving = false;
    std::optional<QString> error; // the last failed save

    // What the screen shows besides the marks.
    bool isLoading = false;
    std::optional<QString> loadError;
    qint64 routeClassroomId = 0;
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    exportkit::ReportHeaderInfo header; // the exports' page footer
    QList<data::StudentRecord> students;
    QSet<qint64> absentStudentIds;

    // The record of a student, none when he is not listed.
    const data::ConceptualEval *record(qint64 studentId) const;
    // True when every record's total is within the cap.
    bool allTotalsValid() const;
};

// The conceptual marks of one class in one cycle: loaded, edited in memory and saved whole.
class ConceptualEvalNotifier : public QObject
{
    Q_OBJECT
public:
    static const QString kCapError;
    static const QString kCapWarning;
    static const QString kSaveError;
    static const QString kNoCycleError;

    explicit ConceptualEvalNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                                    app::LocalMutationPort *mutations = nullptr);

    const ConceptualEvalState &state() const { return m_state; }

    // Resolves the class and cycle of the route, then its students, stored marks and absences.
    QFuture<void> load(qint64 classroomId, std::optional<qint64> routeCycleId);
    // One record per student who is not exempted (zeros), the stored ones in their place.
    void setEvals(qint64 cycleId, const QList<data::ConceptualEval> &stored,
                  const QList<data::StudentRecord> &students);
    // A value below 0 becomes 0; a student without a record is ignored.
    void setNotebookScore(qint64 studentId, double value);
    void setOralScore(qint64 studentId, double value);
    // Writes every record of the loaded cycle in one transaction; false (with the state's error)
    // when a total is over the cap, no cycle is loaded or a write failed.
    QFuture<bool> save();

Q_SIGNALS:
    void changed();

private:
    void setState(ConceptualEvalState state);
    void setPart(qint64 studentId, double value, bool notebook);

    data::RepositoryHub *m_hub;
    app::LocalMutationPort *m_mutations;
    ConceptualEvalState m_state;
};

} // namespace zoz::marks
