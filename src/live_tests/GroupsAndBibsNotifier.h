#pragma once

#include "domain/physical_tests/PhysicalGroup.h"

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

using physicaltests::PhysicalGroup;
using physicaltests::PhysicalProfile;

struct GroupsAndBibsState
{
    bool loading = true;
    QString className = QStringLiteral("Classe");
    QList<physicaltests::Student> students;  // exempted ones too
    QHash<qint64, PhysicalProfile> profiles; // the students who are not exempted
    QList<PhysicalProfile> profileOrder;     // the same, in the order they were computed
    QList<PhysicalGroup> groups;
};

// The groups and bibs of one class: read once, edited in memory, saved as the class's custom
// groups (the students' own group is left alone).
class GroupsAndBibsNotifier : public QObject
{
    Q_OBJECT
public:
    GroupsAndBibsNotifier(qint64 classroomId, app::LocalMutationPort *mutations = nullptr,
                          data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const GroupsAndBibsState &state() const { return m_state; }
    qint64 classroomId() const { return m_classroomId; }
    int memberCount() const;

    // The saved groups (members no longer in the class left out, with a notice), else the four
    // quartile groups.
    QFuture<void> loadData();
    void moveMember(qint64 studentId, int targetIndex);
    void applyAssignment(int targetIndex, const QList<qint64> &ticked);
    // The new group's index.
    int addGroup();
    bool deleteGroup(int index);
    void renameGroup(int index, const QString &name);
    void recolourGroup(int index, quint32 colour);
    // The quartile groups of the profiles read at loading.
    void rebuild();
    // Asked before saving when the class's saved groups come from another screen.
    QFuture<std::optional<QString>> replaceQuestion();
    // True when every row was written; tells the sync then.
    QFuture<bool> saveGroups();

Q_SIGNALS:
    void changed();
    // One line for the teacher (saved members left out at loading).
    void notice(const QString &text);

private:
    void setGroups(QList<PhysicalGroup> groups);

    qint64 m_classroomId;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    GroupsAndBibsState m_state;
};

} // namespace zoz::livetests
