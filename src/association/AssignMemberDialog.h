#pragma once

#include "app/widgets/ScrollingBody.h"
#include "domain/association/AssTeam.h"
#include "domain/school/StudentRecord.h"

#include <QDialog>
#include <QFuture>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zoz::association {

class AssTeamsNotifier;
class PositionPicker;

// "Affecter à une équipe ASS ⚽": a student (searched among the screen's students, or given), a
// team, a position, a jersey number and the armband. "Affecter le membre" checks the number
// against the team's other members, then assigns; the dialog closes once it is done.
class AssignMemberDialog : public QDialog
{
    Q_OBJECT
public:
    AssignMemberDialog(AssTeamsNotifier *notifier, const AssTeam &team,
                       const std::optional<data::StudentRecord> &givenStudent, QWidget *parent = nullptr);

    // "name (gender) · class", or " · (ASS)" without a known class.
    static QString studentEntry(const data::StudentRecord &student, const QMap<qint64, QString> &classNames);
    // Whether the student matches the search text (name or Massar code, letter case ignored).
    static bool matchesSearch(const data::StudentRecord &student, const QString &search);

    void setSearchText(const QString &text);
    void chooseTeam(qint64 teamId);
    void chooseStudent(qint64 studentId);
    std::optional<data::StudentRecord> currentStudent() const { return m_student; }
    const AssTeam &currentTeam() const { return m_team; }
    QList<data::StudentRecord> matchingStudents() const;

    QLineEdit *searchField() const { return m_search; }
    QComboBox *studentChoice() const { return m_studentChoice; }
    QComboBox *teamChoice() const { return m_teamChoice; }
    PositionPicker *positions() const { return m_positions; }
    QLineEdit *jerseyField() const { return m_jersey; }
    QCheckBox *captainBox() const { return m_captain; }
    QPushButton *assignButton() const { return m_assign; }

    // Completes with true once the member is assigned; false when refused (the warning shown) or
    // failed (the dialog stays open).
    QFuture<bool> confirmAssign();

Q_SIGNALS:
    // The green message for the screen.
    void assigned(const QString &message);

private:
    app::ScrollingBody m_body;
    void fillStudentChoice();
    void warn(const QString &text);

    AssTeamsNotifier *m_notifier;
    AssTeam m_team;
    std::optional<data::StudentRecord> m_student;
    bool m_studentGiven = false;
    QString m_searchText;
    QList<data::StudentRecord> m_shown;
    QLineEdit *m_search = nullptr;
    QComboBox *m_studentChoice = nullptr;
    QComboBox *m_teamChoice = nullptr;
    PositionPicker *m_positions = nullptr;
    QLineEdit *m_jersey = nullptr;
    QCheckBox *m_captain = nullptr;
    QPushButton *m_assign = nullptr;
    bool m_filling = false;
};

} // namespace zoz::association
