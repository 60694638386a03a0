#pragma once

#include "domain/association/AssTeam.h"

#include "app/widgets/ClickableCard.h"

class QToolButton;

namespace zoz::association {

// One member in the team sheet: jersey number, name, the captain's badge, position, and the
// edit and removal actions. A press elsewhere on the row opens the student's details.
class MemberRow : public app::ClickableCard
{
    Q_OBJECT
public:
    explicit MemberRow(const AssTeamMember &member, QWidget *parent = nullptr);

    const AssTeamMember &member() const { return m_member; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void editRequested();
    void removeRequested();

private:
    AssTeamMember m_member;
    QToolButton *m_edit = nullptr;
    QToolButton *m_remove = nullptr;
};

} // namespace zoz::association
