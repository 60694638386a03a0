#pragma once

#include "app/widgets/ClickableCard.h"
#include "domain/association/AssTeam.h"

#include <QMap>

#include <optional>

class QAbstractButton;

namespace zoz::association {

// One student of the students tab: avatar, name, class and category chips, his team (or "Non
// affecté(e)"), and "Affecter" or the member edit icon. A press anywhere else opens his details.
class StudentCard : public app::ClickableCard
{
    Q_OBJECT
public:
    StudentCard(const data::StudentRecord &student, const QMap<qint64, QString> &classNames,
                const std::optional<AssTeamMember> &membership, const std::optional<AssTeam> &team,
                QWidget *parent = nullptr);

    const data::StudentRecord &student() const { return m_student; }
    // "Affecter" without membership, the edit icon with one.
    QAbstractButton *actionButton() const { return m_action; }
    QString teamLine() const { return m_teamLine; }

    // "ASS Direct" without a class key or with one that names no class.
    static QString classChipText(const data::StudentRecord &student, const QMap<qint64, QString> &classNames);
    // "Seniors A · Gardien de but (N°1) CAPITAINE ⭐", or "Non affecté(e)" when the team is unknown.
    static QString teamLineText(const std::optional<AssTeamMember> &membership,
                                const std::optional<AssTeam> &team);

Q_SIGNALS:
    void assignRequested();
    void editRequested();

private:
    data::StudentRecord m_student;
    QAbstractButton *m_action = nullptr;
    QString m_teamLine;
};

} // namespace zoz::association
