#pragma once

#include "domain/endurance/CourseDureeEval.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/AssessmentCriterion.h"
#include "interpretation/StudentSheetDialog.h"

#include <QList>
#include <QMap>

class QVBoxLayout;

namespace zoz::interpretation {

// The end-of-cycle card of one student, paged through the table's rows as they were shown when
// it opened, without closing. It reads what it is given and writes nothing.
class EndOfCycleCard : public StudentSheetDialog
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

    const StudentProgression &current() const;
    // Every text the card shows for the current student, top to bottom.
    QStringList shownTexts() const;

protected:
    void fillBody(QVBoxLayout *body) override;

private:
    Inputs m_in;
};

} // namespace zoz::interpretation
