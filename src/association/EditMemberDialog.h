#pragma once

#include "domain/association/AssTeam.h"

#include <QDialog>
#include <QFuture>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zoz::association {

class AssTeamsNotifier;
class PositionPicker;

// "Éditer Joueur · <name>": the member's position, jersey number and armband; the team stays.
// An empty or unreadable number keeps the stored one.
class EditMemberDialog : public QDialog
{
    Q_OBJECT
public:
    EditMemberDialog(AssTeamsNotifier *notifier, const AssTeamMember &member, QWidget *parent = nullptr);

    const AssTeam &team() const { return m_team; }
    PositionPicker *positions() const { return m_positions; }
    QLineEdit *jerseyField() const { return m_jersey; }
    QCheckBox *captainBox() const { return m_captain; }
    QPushButton *saveButton() const { return m_save; }

    QFuture<bool> confirmMemberEdit();

Q_SIGNALS:
    void saved(const QString &message);

private:
    AssTeamsNotifier *m_notifier;
    AssTeamMember m_member;
    AssTeam m_team;
    PositionPicker *m_positions = nullptr;
    QLineEdit *m_jersey = nullptr;
    QCheckBox *m_captain = nullptr;
    QPushButton *m_save = nullptr;
};

} // namespace zoz::association
