#pragma once

#include "domain/diagnostic/GroupFormation.h"

#include <QFuture>
#include <QObject>

#include <functional>

namespace zoz::data {
class RepositoryHub;
} // namespace zoz::data

namespace zoz::diagnostic {

struct GroupFormationServices
{
    data::RepositoryHub *hub = nullptr; // the program's hub when empty
    RandomDraw draw = {};               // the system's generator when empty
    std::function<qint64()> nowMs = {}; // the wall clock when empty
    // The class's saved custom groups; the hub's repository when empty.
    std::function<QFuture<QList<data::CustomGroupMember>>(qint64 classroomId)> readCustomGroups = {};
};

// The group formation being edited: every action replaces the state and emits changed(); a
// move during a drag only marks the state, so the dragged chip outlives its drop.
class GroupFormationNotifier : public QObject
{
    Q_OBJECT
public:
    enum class MessageKind { success, info, error };
    Q_ENUM(MessageKind)

    GroupFormationNotifier(qint64 classroomId, const QList<data::StudentRecord> &students,
                           const QList<TemporaryGroup> &initialGroups, GroupFormationServices services = {},
                           QObject *parent = nullptr);

    const GroupFormationState &state() const { return m_state; }

    void stepGroupSize(int delta);
    void chooseMode(const QString &mode);
    void shuffle();
    // The class's saved groups, else the students' own group field.
    QFuture<void> fetchExistingGroups();
    // Refused when the student is already in that group.
    void moveStudent(const data::StudentRecord &student, qsizetype position);
    void removeStudent(qint64 studentId);
    void distributeAll();
    void addGroup();
    void deleteGroup(qsizetype position);
    void renameGroup(qsizetype position, const QString &name);
    void recolourGroup(qsizetype position, quint32 color);
    void setDragging(bool dragging);

Q_SIGNALS:
    void changed();
    void message(const QString &text, zoz::diagnostic::GroupFormationNotifier::MessageKind kind);

private:
    void setState(GroupFormationState state);

    GroupFormationServices m_services;
    GroupFormationState m_state;
};

} // namespace zoz::diagnostic
