#pragma once

#include "domain/interpretation/DiagnosticReadingRules.h"
#include "interpretation/DiagnosticInterpretationQueries.h"

#include <QFuture>
#include <QObject>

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
    DiagnosticTableFilter filter; // kept across loads
    // The need-group dialog's mode and size, last saved.
    QString groupMode = QStringLiteral("homogeneous");
    int groupSize = 5;
};

// The diagnostic interpretation of one class and cycle, read in one unit of work on the database
// worker of its hub. The one write is the need groups' save.
class DiagnosticInterpretationNotifier : public QObject
{
    Q_OBJECT
public:
    DiagnosticInterpretationNotifier(qint64 classroomId, std::optional<qint64> cycleId,
                                     app::LocalMutationPort *mutations = nullptr, QObject *parent = nullptr,
                                     data::RepositoryHub *hub = nullptr);

    const DiagnosticInterpretationState &state() const { return m_state; }
    QFuture<void> load();

    // "Classe" for a class without a name.
    QString className() const;
    // The cycle's sport name; "EPS" without a cycle.
    QString sportOrEps() const;
    std::optional<QString> noCycleMessage() const;
    // Endurance, gym, athletics, criteria: the first that holds.
    DiagnosticSportKind sportKind() const;
    bool isAthletics() const;
    bool isEndurance() const;
    bool ready() const;

    void setSearchText(const QString &text);
    void setSortKey(const QString &key);
    void toggleAscending();
    void setGenderFilter(const QString &filter);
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

Q_SIGNALS:
    void changed();

private:
    void setState(DiagnosticInterpretationState state);
    void setFilter(const DiagnosticTableFilter &filter);

    qint64 m_classroomId;
    std::optional<qint64> m_cycleId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    DiagnosticInterpretationState m_state;
};

} // namespace zoz::interpretation
