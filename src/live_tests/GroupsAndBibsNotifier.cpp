/*
 * Holds the groups of one class in memory between a load and a save, and signals each change so
 * that a view can redraw from the state. Loading reads the database through the hub, fills the
 * students and profiles, then takes the saved groups or builds new ones from the profiles. Edits
 * work on a copy of the group list, which then replaces the old one, and nothing reaches the
 * database until a save is asked for. The edits and the rebuild use the students and profiles of
 * the last load, so they need a finished load to have something to work on.
 */
#include "live_tests/GroupsAndBibsNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CustomGroupRepository.h"
#include "domain/live_tests/BibGroups.h"
#include "domain/live_tests/GroupEdits.h"
#include "live_tests/GroupProfiles.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::livetests {

// Without a hub the shared instance is used. The mutation port may stay null, in which case a save
// simply notifies nobody.
GroupsAndBibsNotifier::GroupsAndBibsNotifier(qint64 classroomId, app::LocalMutationPort *mutations,
                                             data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// Counts places in groups, so a student listed in two groups would count twice.
int GroupsAndBibsNotifier::memberCount() const
{
    int count = 0;
    for (const PhysicalGroup &g : m_state.groups)
        count += int(g.members.size());
    return count;
}

// The edits all end here, so no replaced list goes without its signal. loadData() sets the groups
// directly, because it signals once when everything is in place.
void GroupsAndBibsNotifier::setGroups(QList<PhysicalGroup> groups)
{
    m_state.groups = std::move(groups);
    Q_EMIT changed();
}

QFuture<void> GroupsAndBibsNotifier::loadData()
{
    m_state.loading = true;
    Q_EMIT changed();
    // The worker gets its own copy of the id and never touches this object.
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id](data::RepositoryHub &hub) {
               return loadClassProfiles(hub, id, physicaltests::defaultQualityWeights(), true);
           }),
                               this)
        .then([this](QFuture<ClassProfiles> done) {
            // Taking the future rather than its value makes this step run after a failed read too.
            // result() then throws before any field is changed, so the earlier state survives.
            try {
                const ClassProfiles loaded = done.result();
                // Without a class row the former name stays, which is "Classe" on a first load.
                if (loaded.className)
                    m_state.className = *loaded.className;
                m_state.students = loaded.students;
                m_state.profileOrder = loaded.profiles;
                // Emptied first, so that a second load does not keep profiles of students who have
                // left.
                m_state.profiles.clear();
                for (const PhysicalProfile &p : loaded.profiles)
                    m_state.profiles.insert(p.student.id, p);
                // Needs the profile map filled just above.
                const RestoredGroups back =
                    restoreSavedGroups(loaded.savedGroups, loaded.students, m_state.profiles);
                m_state.groups = back.groups.isEmpty()
                                     ? buildGroupsFromProfiles(loaded.profiles, loaded.students)
                                     : back.groups;
                if (back.leftOut > 0)
                    Q_EMIT notice(leftOutNotice(back.leftOut));
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading classroom groups: ") +
                                    QString::fromUtf8(e.what()));
            }
            // Placed after the try block so that a failed read also ends the loading display.
            m_state.loading = false;
            Q_EMIT changed();
        });
}

void GroupsAndBibsNotifier::moveMember(qint64 studentId, int targetIndex)
{
    QList<PhysicalGroup> groups = m_state.groups;
    // The namespace is required: the member function of the same name hides the free one.
    livetests::moveMember(groups, studentId, targetIndex);
    setGroups(groups);
}

void GroupsAndBibsNotifier::applyAssignment(int targetIndex, const QList<qint64> &ticked)
{
    QList<PhysicalGroup> groups = m_state.groups;
    // ticked holds bare ids, so the students and profiles go along to supply the rest.
    livetests::applyAssignment(groups, targetIndex, ticked, m_state.students, m_state.profiles,
                               m_classroomId);
    setGroups(groups);
}

int GroupsAndBibsNotifier::addGroup()
{
    QList<PhysicalGroup> groups = m_state.groups;
    const int index = livetests::addGroup(groups);
    setGroups(groups);
    return index;
}

// A refusal returns false with the state unchanged and no signal, so views keep what they show.
bool GroupsAndBibsNotifier::deleteGroup(int index)
{
    QList<PhysicalGroup> groups = m_state.groups;
    if (!livetests::deleteGroup(groups, index))
        return false;
    setGroups(groups);
    return true;
}

void GroupsAndBibsNotifier::renameGroup(int index, const QString &name)
{
    // Works on a copy, so a refused name leaves the state as it was.
    QList<PhysicalGroup> groups = m_state.groups;
    if (livetests::renameGroup(groups, index, name))
        setGroups(groups);
}

void GroupsAndBibsNotifier::recolourGroup(int index, quint32 colour)
{
    QList<PhysicalGroup> groups = m_state.groups;
    livetests::recolourGroup(groups, index, colour);
    setGroups(groups);
}

// Uses the ordered list, since a QHash has no stable order to build from. Unsaved edits are lost,
// while the saved groups stay until the next save.
void GroupsAndBibsNotifier::rebuild()
{
    setGroups(buildGroupsFromProfiles(m_state.profileOrder, m_state.students));
}

// A failed read is not caught here: it stays in the future for the caller to handle.
QFuture<std::optional<QString>> GroupsAndBibsNotifier::replaceQuestion()
{
    const qint64 id = m_classroomId;
    return m_hub->run([id](data::RepositoryHub &hub) {
        return data::replaceGroupsQuestion(data::kBibGroupsSource,
                                           hub.customGroupRepository()->getCustomGroupsSource(id));
    });
}

QFuture<bool> GroupsAndBibsNotifier::saveGroups()
{
    // The rows are taken before the work is queued, so edits made during the save are not part of
    // it.
    const QList<data::CustomGroupMember> rows = groupsToRows(m_state.groups);
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id, rows](data::RepositoryHub &hub) {
               return hub.customGroupRepository()->saveCustomGroups(id, rows, data::kBibGroupsSource);
           }),
                               this)
        .then([this](QFuture<bool> done) {
            bool saved = false;
            try {
                // A failure becomes a logged false, so callers need only test one value.
                saved = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving classroom groups: ") +
                                    QString::fromUtf8(e.what()));
            }
            // Notified only once the rows are written, so a failed save announces no change.
            if (saved && m_mutations)
                m_mutations->notifyLocalMutation();
            return saved;
        });
}

} // namespace zoz::livetests
