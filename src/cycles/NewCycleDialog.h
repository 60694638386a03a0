#pragma once

#include "domain/school/Cycle.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::cycles {

// What the teacher asked for: the number, the semester, the sport (trimmed) and its type.
struct NewCycleChoice
{
    int cycleNumber = 1;
    int semester = 1;
    QString sportName;
    QString sportType;
};

// "Nouveau Cycle d'Apprentissage": refuses a number or a sport already used by the listed
// cycles of the school year. It stays open until the caller closes it after a creation.
class NewCycleDialog : public QDialog
{
    Q_OBJECT
public:
    NewCycleDialog(const QList<data::Cycle> &cycles, QWidget *parent = nullptr);

    app::ChoiceGroup *numberGroup() const { return m_numbers; }
    app::ChoiceGroup *semesterGroup() const { return m_semesters; }
    app::ChoiceGroup *familyGroup() const { return m_families; }
    QComboBox *sportBox() const { return m_sport; }
    QLineEdit *customName() const { return m_custom; }
    QPushButton *createButton() const { return m_create; }
    QLabel *errorLabel() const { return m_error; }

    // Checks every field; the first refusals are shown and nothing is emitted when one fails.
    void submit();

Q_SIGNALS:
    void submitted(const NewCycleChoice &choice);

private:
    void fillSports();

    QList<data::Cycle> m_cycles;
    app::ChoiceGroup *m_numbers = nullptr;
    app::ChoiceGroup *m_semesters = nullptr;
    app::ChoiceGroup *m_families = nullptr;
    QComboBox *m_sport = nullptr;
    QLabel *m_customLabel = nullptr;
    QLineEdit *m_custom = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_create = nullptr;
};

} // namespace zoz::cycles
