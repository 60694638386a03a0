#pragma once

#include "assessment/EvaluationStudentDialog.h"
#include "domain/diagnostic/DiagnosticEvalState.h"

#include <QPointer>

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::diagnostic {

class DiagnosticNotifier;

// "Évaluation Diagnostique Individuelle": one student at a time of the screen's visible list, a
// descriptor per criterion, the performance (typed, or timed for a sprint). It saves nothing:
// picks, texts and runs go to the screen's notifier, whose grid follows.
class StudentDiagnosticDialog : public assessment::EvaluationStudentDialog
{
    Q_OBJECT
public:
    StudentDiagnosticDialog(DiagnosticNotifier *notifier, const data::StudentRecord &student,
                            assessment::PerformanceStopwatch::MonotonicMs clock = {},
                            QWidget *parent = nullptr);

    const QList<DiagnosticCriterion> &sortedCriteria() const { return m_criteria; }

    void selectLevel(int criterionPosition, const DiagnosticSubCriterion &descriptor);

    QLabel *levelBox() const { return m_levelBox; }
    // A card's descriptor rows, by practice level, and the chip text of each.
    QList<QPushButton *> descriptorButtons(int position) const;
    static QString levelChipText(qint64 practiceLevel);

private:
    struct CardView
    {
        QList<DiagnosticSubCriterion> descriptors;
        QList<QPushButton *> buttons;
        app::ChoiceGroup *levels = nullptr; // one level per criterion
    };

    void fillPanelBox(QVBoxLayout *box, QWidget *panel) override;
    QWidget *performanceHead(bool sprint, QWidget *card) override;
    QWidget *buildCriterionCard(int position) override;
    QLayout *buildFooter(QPushButton *done) override;
    void initPerformanceField() override;
    void render() override;
    void storePerformance(qint64 studentId, const QString &text) override;

    QPointer<DiagnosticNotifier> m_notifier;
    QList<DiagnosticCriterion> m_criteria;
    QLabel *m_levelBox = nullptr;
    QList<CardView> m_cardViews;
};

} // namespace zoz::diagnostic
