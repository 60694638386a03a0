#pragma once

#include "classes/MedicalRecordOpener.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::classes {

class StudentProfileNotifier;

// The read-only file of one student: portrait, name, number, exemption, identity, height, weight
// and BMI class, and his attendance in every cycle of his class.
class StudentProfileSheet : public QWidget
{
    Q_OBJECT
public:
    StudentProfileSheet(const data::StudentRecord &student, const std::optional<data::Classroom> &classroom,
                        const std::optional<QString> &className, const std::optional<QString> &level,
                        QWidget *parent = nullptr, data::RepositoryHub *hub = nullptr,
                        MedicalRecordOpener openMedicalRecord = {});

    const data::StudentRecord &student() const { return m_student; }
    // The given class name, else none ("Non assignée" on screen).
    const std::optional<QString> &className() const { return m_className; }
    const std::optional<QString> &level() const { return m_level; }
    StudentProfileNotifier *notifier() const { return m_notifier; }

private:
    void renderAttendance();

    data::StudentRecord m_student;
    std::optional<data::Classroom> m_classroom;
    std::optional<QString> m_className;
    std::optional<QString> m_level;
    StudentProfileNotifier *m_notifier = nullptr;
    QVBoxLayout *m_attendance = nullptr;
};

// Opens the student's file in a bottom sheet; the class name and level default to the
// classroom's. Completes when the sheet closes. With an opener, its "🩺 Carnet Médical" chip
// closes the sheet and opens the student's medical record.
QFuture<void> showStudentProfileSheet(QWidget *anchor, const std::optional<data::Classroom> &classroom,
                                      const data::StudentRecord &student,
                                      const std::optional<QString> &className = std::nullopt,
                                      const std::optional<QString> &level = std::nullopt,
                                      MedicalRecordOpener openMedicalRecord = {});

} // namespace zoz::classes
