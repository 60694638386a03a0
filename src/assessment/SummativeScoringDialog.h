#pragma once

#include "assessment/EvaluationStudentDialog.h"
#include "domain/school/AssessmentCriterion.h"

#include <QPointer>

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::assessment {

class AssessmentNotifier;

// "Évaluation Sommative Individuelle": one student at a time of the screen's visible list, a
// level per criterion, the performance (typed, or timed for a sprint) and the marks recomputed
// at every change. It saves nothing: choices and texts go to the screen's notifier.
class SummativeScoringDialog : public EvaluationStudentDialog
{
    Q_OBJECT
public:
    SummativeScoringDialog(AssessmentNotifier *notifier, const data::StudentRecord &student,
                           PerformanceStopwatch::MonotonicMs clock = {}, QWidget *parent = nullptr);

    const QList<data::AssessmentCriterion> &sortedCriteria() const { return m_criteria; }
    // The texts of the final-mark box and of the split line under it.
    QString finalMarkText() const;
    QString splitText() const;
    double productScore() const;

    void chooseSubCriterion(int criterionPosition, const data::AssessmentSubCriterion &sub);
    // A sorted criterion's level buttons, in practice-level order.
    QList<QPushButton *> levelButtons(int position) const;

    // The label of a level's points chip: "1.00 pt", "1.50 pts".
    static QString pointsLabel(double points);

private:
    struct CardView
    {
        app::ChoiceGroup *group = nullptr;
        QList<data::AssessmentSubCriterion> subs;
        QList<QPushButton *> buttons;
    };

    void fillPanelBox(QVBoxLayout *box, QWidget *panel) override;
    QWidget *performanceHead(bool sprint, QWidget *card) override;
    QWidget *buildCriterionCard(int position) override;
    QLayout *buildFooter(QPushButton *done) override;
    void initPerformanceField() override;
    void render() override;
    void storePerformance(qint64 studentId, const QString &text) override;

    QPointer<AssessmentNotifier> m_notifier;
    QList<data::AssessmentCriterion> m_criteria;
    QLabel *m_finalBox = nullptr;
    QLabel *m_split = nullptr;
    QLabel *m_sprintProduct = nullptr;
    QLabel *m_performanceProduct = nullptr;
    QList<CardView> m_cardViews;
};

} // namespace zoz::assessment
