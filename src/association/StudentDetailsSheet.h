#pragma once

#include "domain/association/AssTeam.h"

#include <QMap>
#include <QWidget>

#include <optional>

class QPushButton;

namespace zoz::association {

// A student's details in a bottom sheet: his identity, the information lines, his team status
// and the member actions. Every action closes the sheet before it is reported.
class StudentDetailsSheet : public QWidget
{
    Q_OBJECT
public:
    static StudentDetailsSheet *open(QWidget *anchor, const data::StudentRecord &student,
                                     const QMap<qint64, QString> &classNames,
                                     const std::optional<AssTeamMember> &membership,
                                     const std::optional<AssTeam> &team);

    // "Biométrie & IMC": "165.0 cm · 52.5 kg (IMC: 19.3)", "N/A" for what is unknown.
    static QString biometryText(const data::StudentRecord &student);

    QList<QPushButton *> actions() const { return m_actions; }

Q_SIGNALS:
    void assignRequested(const data::StudentRecord &student);
    void editRequested(const association::AssTeamMember &member);
    void removeRequested(const association::AssTeamMember &member);

private:
    StudentDetailsSheet(const data::StudentRecord &student, const QMap<qint64, QString> &classNames,
                        const std::optional<AssTeamMember> &membership, const std::optional<AssTeam> &team);
    QPushButton *action(const QString &text, bool destructive);
    void closeSheet();

    QList<QPushButton *> m_actions;
};

} // namespace zoz::association
