/*
 * Keeps the editable state of a session's groups and passes its edits to the domain functions. An
 * action copies the current state, lets a free function or a field assignment alter the copy, and
 * hands it to setState(), so listeners see a finished state and not a half-made one. Some actions,
 * such as a refused move, return without a signal when there is nothing to do. Reading the saved
 * groups is the asynchronous path: it raises a fetching flag first, then ends by replacing the
 * state and sending a message for the user.
 */
#include "diagnostic/GroupFormationNotifier.h"

#include "data/RepositoryHub.h"
#include "data/repositories/CustomGroupRepository.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QDateTime>

namespace zoz::diagnostic {

// Absent services are filled in before the first state is built, because openGroupFormation() is
// already given the random draw.
GroupFormationNotifier::GroupFormationNotifier(qint64 classroomId, const QList<data::StudentRecord> &students,
                                               const QList<TemporaryGroup> &initialGroups,
                                               GroupFormationServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.draw)
        m_services.draw = systemRandomDraw();
    if (!m_services.nowMs)
        m_services.nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (!m_services.readCustomGroups) {
        // The lambda keeps this bare pointer, so a hub passed in by the caller must still exist
        // whenever a read is started.
        data::RepositoryHub *hub = m_services.hub ? m_services.hub : &data::RepositoryHub::instance();
        m_services.readCustomGroups = [hub](qint64 classId) {
            return hub->run([classId](data::RepositoryHub &h) {
                return h.customGroupRepository()->getCustomGroups(classId);
            });
        };
    }
    m_state = openGroupFormation(classroomId, students, initialGroups, m_services.draw);
}

// The state is stored before the signal goes out, so a slot that calls state() from changed()
// reads the new values.
void GroupFormationNotifier::setState(GroupFormationState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void GroupFormationNotifier::stepGroupSize(int delta)
{
    GroupFormationState next = m_state;
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function. A false result drops the copy and emits nothing.
    if (diagnostic::stepGroupSize(next, delta, m_services.draw))
        setState(std::move(next));
}

void GroupFormationNotifier::chooseMode(const QString &mode)
{
    GroupFormationState next = m_state;
    // The mode must be in the copy before resplit(), which receives nothing but the state and the
    // draw.
    next.mode = mode;
    resplit(next, m_services.draw);
    setState(std::move(next));
}

void GroupFormationNotifier::shuffle()
{
    GroupFormationState next = m_state;
    resplit(next, m_services.draw);
    setState(std::move(next));
}

QFuture<void> GroupFormationNotifier::fetchExistingGroups()
{
    // A call during a read starts no second one. Its future is already finished, so it does not
    // tell when the running read ends.
    if (m_state.fetching)
        return platform::readyFuture();
    GroupFormationState next = m_state;
    next.fetching = true;
    setState(std::move(next));
    const QFuture<QList<data::CustomGroupMember>> read = m_services.readCustomGroups(m_state.classroomId);
    // The continuation takes the future itself, not the list, so that a failed read reaches the
    // catch below: result() rethrows the stored exception.
    return platform::onContext(read, this).then([this](QFuture<QList<data::CustomGroupMember>> done) {
        // Copied again on arrival, so edits made while the read was running are kept, unless
        // groups are found and replace the list.
        GroupFormationState after = m_state;
        after.fetching = false;
        QString text;
        MessageKind kind = MessageKind::success;
        try {
            const QList<data::CustomGroupMember> rows = done.result();
            if (!rows.isEmpty()) {
                after.groups = groupsFromCustomGroups(rows, after.students, after.classroomId);
                text = QStringLiteral("✅ ") + QString::number(after.groups.size()) +
                       QStringLiteral(" groupes de classe / dossards récupérés en mémoire !");
            } else if (QList<TemporaryGroup> own = groupsFromStudentField(after.students); !own.isEmpty()) {
                after.groups = std::move(own);
                text = QStringLiteral("✅ ") + QString::number(after.groups.size()) +
                       QStringLiteral(" groupes d'élèves récupérés avec succès !");
            } else {
                kind = MessageKind::info;
                text = QStringLiteral("ℹ️ Aucun groupe physiologique ou dossard enregistré pour cette "
                                      "classe. Utilisez la génération automatique.");
            }
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error fetching existing groups: ") + platform::errorText(e));
            kind = MessageKind::error;
            text = QStringLiteral("Erreur de lecture des groupes enregistrés.");
        }
        setState(std::move(after));
        Q_EMIT message(text, kind);
    });
}

void GroupFormationNotifier::moveStudent(const data::StudentRecord &student, qsizetype position)
{
    // The range is tested first because the second test indexes the list with position.
    if (position < 0 || position >= m_state.groups.size() ||
        !acceptsStudent(m_state.groups[position], student.id.value_or(0)))
        return;
    GroupFormationState next = m_state;
    moveStudentToGroup(next, student, position);
    setState(std::move(next));
}

void GroupFormationNotifier::removeStudent(qint64 studentId)
{
    GroupFormationState next = m_state;
    removeStudentFromGroups(next, studentId);
    if (next != m_state)
        setState(std::move(next));
}

void GroupFormationNotifier::distributeAll()
{
    GroupFormationState next = m_state;
    diagnostic::distributeAll(next);
    setState(std::move(next));
}

void GroupFormationNotifier::addGroup()
{
    GroupFormationState next = m_state;
    diagnostic::addGroup(next, m_services.nowMs());
    setState(std::move(next));
}

void GroupFormationNotifier::deleteGroup(qsizetype position)
{
    GroupFormationState next = m_state;
    diagnostic::deleteGroup(next, position);
    setState(std::move(next));
}

void GroupFormationNotifier::renameGroup(qsizetype position, const QString &name)
{
    GroupFormationState next = m_state;
    diagnostic::renameGroup(next, position, name);
    setState(std::move(next));
}

void GroupFormationNotifier::recolourGroup(qsizetype position, quint32 color)
{
    GroupFormationState next = m_state;
    diagnostic::recolourGroup(next, position, color);
    setState(std::move(next));
}

void GroupFormationNotifier::setDragging(bool dragging)
{
    if (m_state.dragging == dragging)
        return;
    GroupFormationState next = m_state;
    next.dragging = dragging;
    setState(std::move(next));
}

} // namespace zoz::diagnostic
