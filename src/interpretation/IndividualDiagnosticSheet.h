#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "interpretation/StudentSheetDialog.h"

class QVBoxLayout;

namespace zoz::interpretation {

using DiagnosticSheet = StudentSheet<StudentInterpretation, diagnostic::DiagnosticCriterion>;

// The diagnostic reading of one student, stepped through the table's rows as they were shown when
// it opened, without closing. It reads what it is given and writes nothing.
class IndividualDiagnosticSheet : public DiagnosticSheet
{
    Q_OBJECT
public:
    explicit IndividualDiagnosticSheet(Inputs inputs, QWidget *parent = nullptr);

protected:
    void fillBody(QVBoxLayout *body) override;
};

} // namespace zoz::interpretation
