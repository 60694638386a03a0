#pragma once

#include "app/widgets/ClickableCard.h"
#include "domain/association/AssTeam.h"

class QToolButton;

namespace zoz::association {

// One team of the teams tab: name, sport, member count, and its two actions. A click on the card
// opens the team.
class TeamCard : public app::ClickableCard
{
    Q_OBJECT
public:
    explicit TeamCard(const AssTeam &team, QWidget *parent = nullptr);

    const AssTeam &team() const { return m_team; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    void addPlayerRequested();
    void deleteRequested();

private:
    AssTeam m_team;
    QToolButton *m_add = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace zoz::association
