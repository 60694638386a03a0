/*
 * Keeps the state behind the physical groups screen and announces each new version through
 * changed. Reads and writes run as tasks on the repository hub, and those that touch the state
 * come back to this object's context first. A load either restores the groups saved for the class
 * or forms new ones, and a change of mode, criterion, count or colour forms them again. Groups
 * stay in memory until saveGroups writes them.
 */
#include "live_tests/PhysicalGroupsNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CustomGroupRepository.h"
#include "domain/live_tests/BibGroups.h"
#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ReportHeaderInfo.h"
#include "physical_tests/PhysicalTestsQueries.h"
#include "live_tests/GroupProfiles.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::livetests {

namespace {

// Carries the result of one hub task, so profiles and class list arrive together.
struct Loaded
{
    ClassProfiles data;
    QList<data::Classroom> classrooms;
};

} // namespace

// A null hub means the shared instance. The mutation port may stay null, which is why saveGroups
// tests it.
PhysicalGroupsNotifier::PhysicalGroupsNotifier(qint64 classroomId, app::LocalMutationPort *mutations,
                                               data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// Swaps the whole state before emitting, so a listener that reads it during changed sees the new
// values.
void PhysicalGroupsNotifier::setState(PhysicalGroupsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Reads the class in a task, then fills a copy of the state. Saved groups win over computed ones:
// new groups are formed only when none can be restored.
QFuture<void> PhysicalGroupsNotifier::loadData()
{
    // Id and weights are copied first so that the task never reads members that may change
    // meanwhile.
    const qint64 id = m_classroomId;
    const QList<physicaltests::QualityWeight> weights = m_state.weights;
    return platform::onContext(m_hub->run([id, weights](data::RepositoryHub &hub) {
               Loaded out;
               out.data = loadClassProfiles(hub, id, weights, false);
               out.classrooms = hub.classroomRepository()->getAllClassrooms();
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> done) {
            PhysicalGroupsState next = m_state;
            try {
                const Loaded loaded = done.result();
                next.className = loaded.data.className.value_or(QStringLiteral("Classe ") +
                                                                QString::number(m_classroomId));
                next.tests = loaded.data.tests;
                next.students.clear();
                // Exempted students are dropped here, so the restoring step below works only with
                // those who take part.
                for (const physicaltests::Student &s : loaded.data.students) {
                    if (!s.isExempted)
                        next.students.append(s);
                }
                next.profiles = loaded.data.profiles;
                next.classrooms = loaded.classrooms;
                // Each load moves the selection back to the first profile, or clears it when there
                // is none.
                next.selectedStudentId = next.profiles.isEmpty()
                                             ? std::nullopt
                                             : std::optional<qint64>(next.profiles.first().student.id);
                next.loading = false;
                // Stored before the groups are settled, because regroup works from m_state and not
                // from this local copy.
                m_state = next;
                QHash<qint64, PhysicalProfile> byId;
                for (const PhysicalProfile &p : std::as_const(next.profiles))
                    byId.insert(p.student.id, p);
                const RestoredGroups back = restoreSavedGroups(loaded.data.savedGroups, next.students, byId);
                const QList<PhysicalGroup> &restored = back.groups;
                if (back.leftOut > 0)
                    Q_EMIT notice(leftOutNotice(back.leftOut));
                if (restored.isEmpty()) {
                    // regroup returns without a signal when there are no profiles, so this case
                    // has to emit changed itself; otherwise the screen would not learn that
                    // loading has ended.
                    if (next.profiles.isEmpty())
                        Q_EMIT changed();
                    else
                        regroup();
                    return;
                }
                next.groups = restored;
                // Keeps the count in step with what was restored: five saved groups set it to 5,
                // and the next regrouping starts from there.
                next.groupCount = int(restored.size());
                setState(next);
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading physical groups data: ") +
                                    QString::fromUtf8(e.what()));
                // When the read itself fails, the earlier data stays and only the loading flag is
                // cleared.
                next.loading = false;
                setState(next);
            }
        });
}

// A colour chosen by the user for a position wins over the palette.
quint32 PhysicalGroupsNotifier::colourOfPosition(int position) const
{
    const auto custom = m_state.customColors.constFind(position);
    return custom != m_state.customColors.constEnd() ? *custom : paletteColour(position);
}

// Forms the groups again from the current profiles and settings, replacing the ones on screen,
// restored groups included. Without profiles it changes nothing.
void PhysicalGroupsNotifier::regroup()
{
    if (m_state.profiles.isEmpty())
        return;
    QList<quint32> colours;
    // One colour per group position: a count of 4 asks for positions 0 to 3, and a count of 0 or
    // less still yields one colour.
    for (int j = 0; j < std::max(m_state.groupCount, 1); ++j)
        colours.append(colourOfPosition(j));
    PhysicalGroupsState next = m_state;
    next.groups = formPhysicalGroups(next.criterion, colours, next.mode, next.groupCount, next.profiles);
    setState(next);
}

// The setting is written straight into m_state because regroup reads it there; the signal then
// comes from regroup. The next three methods follow the same order.
void PhysicalGroupsNotifier::setMode(GroupingMode mode)
{
    m_state.mode = mode;
    regroup();
}

void PhysicalGroupsNotifier::setCriterion(const QString &criterion)
{
    m_state.criterion = criterion;
    regroup();
}

void PhysicalGroupsNotifier::setGroupCount(int count)
{
    m_state.groupCount = count;
    regroup();
}

void PhysicalGroupsNotifier::setCustomColor(int position, quint32 colour)
{
    m_state.customColors.insert(position, colour);
    regroup();
}

// Weights affect the profiles themselves, so regrouping is not enough and the class is loaded
// again.
QFuture<void> PhysicalGroupsNotifier::applyWeights(const QList<physicaltests::QualityWeight> &weights)
{
    m_state.weights = weights;
    return loadData();
}

void PhysicalGroupsNotifier::selectStudent(qint64 studentId)
{
    PhysicalGroupsState next = m_state;
    next.selectedStudentId = studentId;
    setState(next);
}

void PhysicalGroupsNotifier::setShowClassAverage(bool show)
{
    PhysicalGroupsState next = m_state;
    next.showClassAverage = show;
    setState(next);
}

// Loads another class beside the current one, whose own profiles and groups stay untouched.
QFuture<void> PhysicalGroupsNotifier::loadComparisonClass(qint64 classroomId)
{
    return platform::onContext(m_hub->run([classroomId](data::RepositoryHub &hub) {
               return loadClassProfiles(hub, classroomId, physicaltests::defaultQualityWeights(), false);
           }),
                               this)
        .then([this, classroomId](QFuture<ClassProfiles> done) {
            try {
                const ClassProfiles loaded = done.result();
                // The state is copied only now, after the read, so choices made while it was
                // running are not overwritten.
                PhysicalGroupsState next = m_state;
                next.comparisonClassId = classroomId;
                next.comparisonClassName =
                    loaded.className.value_or(QStringLiteral("Classe ") + QString::number(classroomId));
                next.comparisonProfiles = loaded.profiles;
                setState(next);
            } catch (const std::exception &e) {
                // A failed read is only logged; the comparison shown before stays in place.
                platform::Log::line(QStringLiteral("Error loading comparison class: ") +
                                    QString::fromUtf8(e.what()));
            }
        });
}

// Source and header are read in the same task. Nothing is caught here, so a failure travels in the
// returned future and the caller must handle it.
QFuture<physicaltests::AnalyticReportInput>
PhysicalGroupsNotifier::loadAnalyticReport(std::optional<qint64> classroomId, const QString &classLabel)
{
    const QString schoolYear = data::currentSchoolYearLabel();
    return m_hub->run([classroomId, classLabel, schoolYear](data::RepositoryHub &hub) {
        data::Database &db = *hub.databaseHelper().database();
        physicaltests::AnalyticReportInput out;
        out.source = physicaltests::analyticReportSource(db, classroomId, classLabel);
        out.header = exportkit::readReportHeaderInfo(db, schoolYear);
        return out;
    });
}

// The counts come from the state: 4 groups and 28 profiles ask about "4 groupes pour les 28
// élèves".
QString PhysicalGroupsNotifier::saveQuestion() const
{
    return QStringLiteral("Voulez-vous enregistrer cette affectation de ") +
           QString::number(m_state.groups.size()) + QStringLiteral(" groupes pour les ") +
           QString::number(m_state.profiles.size()) + QStringLiteral(" élèves dans la base de données ?");
}

// Looks up where the stored groups came from and lets replaceGroupsQuestion decide on the text. It
// writes nothing, so it can be asked before saveGroups.
QFuture<std::optional<QString>> PhysicalGroupsNotifier::replaceQuestion()
{
    const qint64 id = m_classroomId;
    return m_hub->run([id](data::RepositoryHub &hub) {
        return data::replaceGroupsQuestion(data::kPhysicalGroupsSource,
                                           hub.customGroupRepository()->getCustomGroupsSource(id));
    });
}

QFuture<PhysicalGroupsNotifier::SaveOutcome> PhysicalGroupsNotifier::saveGroups()
{
    // The rows are fixed at the time of the call; regrouping during the write does not alter what
    // is saved.
    const QList<data::CustomGroupMember> rows = groupsToRows(m_state.groups);
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id, rows](data::RepositoryHub &hub) {
               return hub.customGroupRepository()->saveCustomGroupsWithStudentGroups(
                   id, rows, data::kPhysicalGroupsSource);
           }),
                               this)
        .then([this, count = int(rows.size())](QFuture<bool> done) {
            SaveOutcome out;
            try {
                out.saved = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving physical groups: ") +
                                    QString::fromUtf8(e.what()));
            }
            // The member count is reported only for a successful save. A false result and an
            // exception both give 0, and neither notifies the mutation port.
            out.members = out.saved ? count : 0;
            if (out.saved && m_mutations)
                m_mutations->notifyLocalMutation();
            return out;
        });
}

} // namespace zoz::livetests
