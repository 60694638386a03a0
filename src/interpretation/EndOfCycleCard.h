#pragma once

#include "domain/interpretation/StudentInterpretation.h"
#include "domain/school/AssessmentCriterion.h"
#include "interpretation/StudentSheetDialog.h"

class QVBoxLayout;

namespace zoz::interpretation {

using EndOfCycleSheet = StudentSheet<StudentProgression, data::AssessmentCriterion>;

// The end-of-cycle card of one student, paged through the table's rows as they were shown when
// it opened, without closing. It reads what it is given and writes nothing.
class EndOfCycleCard : public EndOfCycleSheet
{
    Q_OBJECT
public:
    explicit EndOfCycleCard(Inputs inputs, QWidget *parent = nullptr);

protected:
    void fillBody(QVBoxLayout *body) override;
};

} // namespace zoz::interpretation
