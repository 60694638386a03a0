#pragma once

#include "domain/assessment/AssessmentDisplay.h"
#include "domain/diagnostic/TemporaryGroup.h"
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/StudentRecord.h"
#include "platform/async/Async.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}
namespace zoz::diagnostic {
class TemporaryGroupsStorageService;
}

namespace zoz::assessment {

struct EvaluationClass;

// How "Enregistrer tout" ended.
enum class EvaluationSaveOutcome {
    saved,           // everything written
    savedWithReport, // everything written, the incomplete-evaluation report in the journal
    failed,          // nothing written
    refused,         // no loaded cycle, or a save already running
};

// What every evaluation screen of one class and cycle shows, besides its own columns.
struct EvaluationClassState
{
    bool isLoading = true;
    std::optional<QString> error; // a failed load, in French
    std::optional<data::Cycle> cycle;
    std::optional<data::Classroom> classroom;
    QString level = QStringLiteral("TC"); // the class's level, normalised once
    QList<data::StudentRecord> students;  // not exempted, in class order
    AssessmentDisplay display;            // filters, order, groups and the day's codes
    QList<diagnostic::TemporaryGroup> temporaryGroups;
    QSet<qint64> incompleteStudentIds;
    // The performances as the database holds them (the loaded or last saved ones).
    QMap<qint64, QString> storedPerformances;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    bool isSaving = false; // "Enregistrer tout" runs
};

// The frame of the evaluation screens' notifiers: the class and cycle of the route, the load's
// loading and error states, the toolbar's choices, the formed groups and the routes out. Each
// notifier holds its own state, built on EvaluationClassState, and replaces it whole.
class EvaluationNotifier : public QObject
{
    Q_OBJECT
public:
    // The loaded class's id where it has one of its own, else the route's.
    virtual qint64 classroomId() const { return m_classroomId; }
    // The loaded cycle's id, else the route's.
    std::optional<qint64> cycleId() const;
    // Shown instead of the save when the class has no cycle.
    std::optional<QString> noCycleMessage() const;

    void setGenderFilter(const QString &filter);
    void setSortMode(const QString &mode);
    void togglePhotos();
    // A choice of the group filter; false when the value asks for the two-group picker.
    bool chooseGroupFilter(const QString &value);
    // The whole class in the standard order.
    void resetDisplay();
    // New groups from the group formation: shown in group order and stored for the cycle.
    void applyFormedGroups(const QList<diagnostic::TemporaryGroup> &groups);
    // The students and groups offered to the group formation: the unavailable ones left out.
    QList<data::StudentRecord> availableStudents() const;
    QList<diagnostic::TemporaryGroup> availableGroups() const;

    // "/classes/4?cycleId=9&view=3", without the query when no cycle is known.
    QString backLocation() const;
    QString interpretationLocation() const;

Q_SIGNALS:
    void changed();

protected:
    struct Names
    {
        QString test;  // "Test Bilan"
        QString route; // the interpretation's: "assessment"
        QString scope; // the stored groups'
    };

    EvaluationNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                       app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                       diagnostic::TemporaryGroupsStorageService *groups, Names names, QObject *parent);

    virtual const EvaluationClassState &classState() const = 0;
    // The state edited and replaced whole.
    virtual void editState(const std::function<void(EvaluationClassState &)> &edit) = 0;
    virtual void showGroups(const QList<diagnostic::TemporaryGroup> &groups) = 0;

    // The state loading; then the read's answer goes to apply, or a read that threw ends the
    // load with failure after its log line.
    void markLoading();
    template <class Loaded>
    QFuture<void> whenLoaded(QFuture<Loaded> work, const QString &logLine, const QString &failure,
                             std::function<void(const Loaded &)> apply);
    void failLoad(const QString &logLine, const QString &failure);
    // The loaded cycle, class, level, students and the day's codes into the state.
    static void takeClass(EvaluationClassState &state, const EvaluationClass &loaded);
    // Performances typed that differ from the stored ones.
    bool performancesChanged(const QMap<qint64, QString> &entries) const;

    qint64 m_classroomId;
    std::optional<qint64> m_routeCycleId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    diagnostic::TemporaryGroupsStorageService *m_groups;
    Names m_names;
};

template <class Loaded>
QFuture<void> EvaluationNotifier::whenLoaded(QFuture<Loaded> work, const QString &logLine,
                                             const QString &failure,
                                             std::function<void(const Loaded &)> apply)
{
    return platform::onContext(work, this).then([this, logLine, failure, apply](QFuture<Loaded> finished) {
        Loaded loaded;
        try {
            loaded = finished.result();
        } catch (const std::exception &e) {
            failLoad(logLine + platform::errorText(e), failure);
            return;
        }
        apply(loaded);
    });
}

} // namespace zoz::assessment
