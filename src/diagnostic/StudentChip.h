#pragma once

#include "domain/school/StudentRecord.h"

#include <QFrame>
#include <QPoint>

class QMimeData;
class QTimer;

namespace zoz::diagnostic {

// A student of the group formation: a tap asks for the move menu; a press held 500 ms, or a
// press and move, drags him (the chip fades while he is carried).
class StudentChip : public QFrame
{
    Q_OBJECT
public:
    static constexpr const char kMimeType[] = "application/x-zozidore-student-id";
    // The dragged student's id, or none when the data is not a student.
    static std::optional<qint64> draggedStudent(const QMimeData *mime);

    StudentChip(const data::StudentRecord &student, QWidget *parent = nullptr);
    const data::StudentRecord &student() const { return m_student; }

Q_SIGNALS:
    void tapped();
    void dragStarted();
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startDrag();

    data::StudentRecord m_student;
    QTimer *m_hold;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace zoz::diagnostic
