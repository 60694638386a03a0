#pragma once

#include "domain/interpretation/DiagnosticReadingRules.h"
#include "interpretation/DiagnosticInterpretationQueries.h"
#include "interpretation/InterpretationNotifier.h"

#include <QFuture>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

enum class DiagnosticSportKind { endurance, gym, athletics, criteria };

struct DiagnosticInterpretationState : DiagnosticInterpretationData
{
    bool isLoading = true;
    InterpretationFilter filter; // kept across loads
    // The need-group dialog's mode and size, last saved.
    QString groupMode = QStringLiteral("homogeneous");
    int groupSize = 5;
};

// The diagnostic interpretation of one class and cycle, read in one unit of work on the database
// worker of its hub. The one write is the need groups' save.
class DiagnosticInterpretationNotifier : public InterpretationNotifier
{
    Q_OBJECT
public:
    DiagnosticInterpretationNotifier(qint64 classroomId, std::optional<qint64> cycleId,
                                     app::LocalMutationPort *mutations = nullptr, QObject *parent = nullptr,
                                     data::RepositoryHub *hub = nullptr);

    const DiagnosticInterpretationState &state() const { return m_state; }
    QFuture<void> load();

    std::optional<QString> noCycleMessage() const;
    // Endurance, gym, athletics, criteria: the first that holds.
    DiagnosticSportKind sportKind() const;
    bool ready() const;

    QList<StudentInterpretation> visibleInterpretations() const;

    // One profile per student, in class order, from his gym ratings.
    QList<gymnastics::GymStudentProfile> gymProfiles() const;
    DiagnosticStatistics statistics() const;
    GymStatistics gymStatistics() const;

    NeedGroupSetup prepareNeedGroups() const;
    struct SaveOutcome
    {
        bool saved = false;
        QString message; // the success text, or the French failure sentence
    };
    // Asked before saving when the class's saved groups come from another screen; none otherwise.
    QFuture<std::optional<QString>> replaceQuestion() const;
    // Every member's "groupe" and the class's custom groups in one transaction. After success the
    // mode and size are kept, the sync is told and the rows are read again.
    QFuture<SaveOutcome> saveNeedGroups(const QList<NeedGroup> &groups, const QString &mode, int size);

protected:
    const InterpretationClass &loadedClass() const override { return m_state; }
    const InterpretationFilter &filter() const override { return m_state.filter; }
    void setFilter(const InterpretationFilter &filter) override;

private:
    void setState(DiagnosticInterpretationState state);

    qint64 m_classroomId;
    std::optional<qint64> m_cycleId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    DiagnosticInterpretationState m_state;
};

} // namespace zoz::interpretation
