#pragma once

#include "domain/school/ClassroomSummary.h"
#include "domain/school/StudentRecord.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;

namespace zoz::classes {

// "Transférer l'élève": the student, his class and level, and the classes of that level to move
// him to; the first one is chosen at first.
class TransferStudentDialog : public QDialog
{
    Q_OBJECT
public:
    TransferStudentDialog(const data::StudentRecord &student, const QString &className, const QString &level,
                          const QList<data::ClassroomSummary> &candidates, QWidget *parent = nullptr);

    data::ClassroomSummary chosen() const;
    QComboBox *classChoice() const { return m_choice; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    QList<data::ClassroomSummary> m_candidates;
    QComboBox *m_choice = nullptr;
    QPushButton *m_confirm = nullptr;
};

} // namespace zoz::classes
