#pragma once

#include "domain/live_tests/PhysicalGroupFormation.h"
#include "domain/school/Classroom.h"
#include "domain/school/PhysicalTest.h"
#include "physical_tests/PhysicalTestsController.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::livetests {

struct PhysicalGroupsState
{
    bool loading = true;
    QString className;
    QList<data::PhysicalTest> tests;
    QList<physicaltests::Student> students; // the non-exempted students, in order
    QList<PhysicalProfile> profiles;
    QList<PhysicalGroup> groups;
    GroupingMode mode = GroupingMode::homogeneousMixed;
    QString criterion = QStringLiteral("COMPOSITE");
    int groupCount = 4;
    QList<physicaltests::QualityWeight> weights = physicaltests::defaultQualityWeights();
    QHash<int, quint32> customColors; // by group position
    std::optional<qint64> selectedStudentId;
    bool showClassAverage = true;
    QList<data::Classroom> classrooms;
    std::optional<qint64> comparisonClassId;
    QList<PhysicalProfile> comparisonProfiles;
    std::optional<QString> comparisonClassName;
};

// The physical groups of one class: profiles, formation, saved groups, analysis comparison.
class PhysicalGroupsNotifier : public QObject
{
    Q_OBJECT
public:
    PhysicalGroupsNotifier(qint64 classroomId, app::LocalMutationPort *mutations = nullptr,
                           data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const PhysicalGroupsState &state() const { return m_state; }
    qint64 classroomId() const { return m_classroomId; }

    // Reads the class and its profiles with the current weights, then restores the saved groups
    // (members no longer loaded left out, with a notice) or forms new ones. A failure is logged and only ends
    // the loading.
    QFuture<void> loadData();
    void regroup();
    void setMode(GroupingMode mode);
    void setCriterion(const QString &criterion);
    void setGroupCount(int count);
    // Custom colour of the position, else the palette's.
    quint32 colourOfPosition(int position) const;
    void setCustomColor(int position, quint32 colour);
    // Stores the weights and reloads: the profiles follow them.
    QFuture<void> applyWeights(const QList<physicaltests::QualityWeight> &weights);
    void selectStudent(qint64 studentId);
    void setShowClassAverage(bool show);
    QFuture<void> loadComparisonClass(qint64 classroomId);
    // The analytic report's rows of this class, or of every class when none is given.
    QFuture<physicaltests::AnalyticReportInput> loadAnalyticReport(std::optional<qint64> classroomId,
                                                                   const QString &classLabel);

    // "Voulez-vous enregistrer cette affectation de 3 groupes pour les 25 élèves …".
    QString saveQuestion() const;
    // The warning added to it when the class's saved groups come from another screen.
    QFuture<std::optional<QString>> replaceQuestion();
    struct SaveOutcome
    {
        bool saved = false;
        int members = 0;
    };
    // The members' "groupe" and the class's custom groups, in one transaction; tells the sync on
    // success.
    QFuture<SaveOutcome> saveGroups();

Q_SIGNALS:
    void changed();
    // One line for the teacher (saved members left out at a restore).
    void notice(const QString &text);

private:
    void setState(PhysicalGroupsState state);

    qint64 m_classroomId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    PhysicalGroupsState m_state;
};

} // namespace zoz::livetests
