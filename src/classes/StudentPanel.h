#pragma once

#include "domain/school/StudentRecord.h"

#include <QWidget>

class QVBoxLayout;

namespace zoz::classes {

class ClassManageNotifier;
struct StudentCycleCard;

// The student panel of the class management screen: identity, biometrics with the BMI, and the
// attendance and marks of every cycle. Drawn from the student as he was when it opened. Its
// buttons close the panel, then ask for the action.
class StudentPanel : public QWidget
{
    Q_OBJECT
public:
    // With withMedicalRecord, a "🩺 Carnet Médical" button asks for the student's record.
    StudentPanel(const data::StudentRecord &student, ClassManageNotifier *notifier, QWidget *parent = nullptr,
                 bool withMedicalRecord = false);

    const data::StudentRecord &student() const { return m_student; }

    // One cycle's card: counts of the seven roll-call states and the cycle marks.
    static QWidget *cycleSummaryCard(const StudentCycleCard &card, QWidget *parent = nullptr);

Q_SIGNALS:
    void editRequested(const data::StudentRecord &student);
    void transferRequested(const data::StudentRecord &student);
    void deleteRequested(const data::StudentRecord &student);
    void medicalRecordRequested(const data::StudentRecord &student);

private:
    void showCycles(const QList<StudentCycleCard> &cards);

    data::StudentRecord m_student;
    QVBoxLayout *m_cycles = nullptr;
};

} // namespace zoz::classes
