#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/interpretation/StudentInterpretation.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zoz::interpretation {

// The diagnostic reading of one student, stepped through the table's rows as they were shown when
// it opened, without closing. It reads what it is given and writes nothing.
class IndividualDiagnosticSheet : public QDialog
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

    int position() const { return m_position; }
    const StudentInterpretation &current() const { return m_current; }
    // By -1 or +1; nothing happens past either end.
    void step(int delta);

    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QString counterText() const;
    // Every text the sheet shows for the current student, top to bottom.
    QStringList shownTexts() const;

private:
    void rebuild();

    Inputs m_in;
    int m_position = 0;
    StudentInterpretation m_current;
    QLabel *m_avatar = nullptr;
    QLabel *m_identity = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_levelBox = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};

} // namespace zoz::interpretation
