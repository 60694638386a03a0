#pragma once

#include "domain/association/AssTeam.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::association {

class AssTeamsNotifier;
class MemberRow;

// A team's members in a bottom sheet 85 % of the window high, by student name with the captain
// marked; rebuilt from the notifier after every change, closed when the team is gone.
class TeamSheet : public QWidget
{
    Q_OBJECT
public:
    static TeamSheet *open(QWidget *anchor, AssTeamsNotifier *notifier, const AssTeam &team);

    TeamSheet(AssTeamsNotifier *notifier, const AssTeam &team, QWidget *parent = nullptr);

    QList<MemberRow *> rows() const { return m_rows; }
    QPushButton *addButton() const { return m_add; }
    QLabel *summary() const { return m_summary; }
    QToolButton *exportButton() const { return m_export; }

Q_SIGNALS:
    // The sheet closes first.
    void addPlayerRequested(const association::AssTeam &team);
    void editRequested(const association::AssTeamMember &member);
    void removeRequested(const association::AssTeamMember &member);
    void detailsRequested(const association::AssTeamMember &member, const association::AssTeam &team);
    // The team's members as listed, by student name.
    void exportRequested(const association::AssTeam &team, const QList<association::AssTeamMember> &members);

private:
    void render();
    void closeSheet();

    QPointer<AssTeamsNotifier> m_notifier;
    AssTeam m_team;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QPushButton *m_add = nullptr;
    QToolButton *m_export = nullptr;
    QList<AssTeamMember> m_members;
    QVBoxLayout *m_list = nullptr;
    QList<MemberRow *> m_rows;
};

} // namespace zoz::association
