#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/interpretation/StudentInterpretation.h"
#include "interpretation/StudentSheetDialog.h"

#include <QList>
#include <QMap>

class QVBoxLayout;

namespace zoz::interpretation {

// The diagnostic reading of one student, stepped through the table's rows as they were shown when
// it opened, without closing. It reads what it is given and writes nothing.
class IndividualDiagnosticSheet : public StudentSheetDialog
{
    Q_OBJECT
public:
    struct Inputs
    {
        StudentInterpretation initialRow;
        QList<StudentInterpretation> rows;
        QList<diagnostic::DiagnosticCriterion> criteria;
        QString sportName = QStringLiteral("EPS");
        bool isAthletics = false;
        QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    };

    explicit IndividualDiagnosticSheet(Inputs inputs, QWidget *parent = nullptr);

    const StudentInterpretation &current() const;
    // Every text the sheet shows for the current student, top to bottom.
    QStringList shownTexts() const;

protected:
    void fillBody(QVBoxLayout *body) override;

private:
    Inputs m_in;
};

} // namespace zoz::interpretation
