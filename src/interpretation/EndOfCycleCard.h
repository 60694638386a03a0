#pragma once

#include "domain/endurance/CourseDureeEval.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/AssessmentCriterion.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::interpretation {

// The end-of-cycle card of one student, paged through the table's rows as they were shown when
// it opened, without closing. It reads what it is given and writes nothing.
class EndOfCycleCard : public QDialog
{
    Q_OBJECT
public:
    struct Inputs
    {
        StudentProgression initialProgression;
        QList<StudentProgression> progressions;
        QList<data::AssessmentCriterion> criteria;
        QString sportName = QStringLiteral("EPS");
        bool isAthletics = false;
        QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    };

    explicit EndOfCycleCard(Inputs inputs, QWidget *parent = nullptr);

    int index() const { return m_index; }
    const StudentProgression &current() const { return m_current; }
    // Pages by -1 or +1; nothing happens past either end.
    void move(int step);

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QString counterText() const;
    // Every text the card shows for the current student, top to bottom.
    QStringList shownTexts() const;

private:
    void rebuild();

    Inputs m_in;
    int m_index = 0;
    StudentProgression m_current;
    QLabel *m_avatar = nullptr;
    QLabel *m_identity = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_tbBox = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};

} // namespace zoz::interpretation
