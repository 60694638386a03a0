#pragma once

#include "assessment/PerformanceStopwatch.h"
#include "assessment/StudentDialogParts.h"
#include "domain/school/AssessmentCriterion.h"
#include "domain/school/StudentRecord.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::assessment {

class AssessmentNotifier;
class StudentPanel;

// "Évaluation Sommative Individuelle": one student at a time of the screen's visible list, a
// level per criterion, the performance (typed, or timed for a sprint) and the marks recomputed
// at every change. It saves nothing: choices and texts go to the screen's notifier.
class SummativeScoringDialog : public QDialog
{
    Q_OBJECT
public:
    SummativeScoringDialog(AssessmentNotifier *notifier, const data::StudentRecord &student,
                           PerformanceStopwatch::MonotonicMs clock = {}, QWidget *parent = nullptr);

    // The endurance card's "Fiche Course"; the button stays hidden without one.
    void setRunSheetHandler(std::function<void(const data::StudentRecord &)> handler);

    const data::StudentRecord &currentStudent() const { return m_student; }
    int currentIndex() const { return m_index; }
    const QList<data::AssessmentCriterion> &sortedCriteria() const { return m_criteria; }
    // The texts of the final-mark box and of the split line under it.
    QString finalMarkText() const;
    QString splitText() const;
    double productScore() const;

    void goToStudent(int step);
    void chooseSubCriterion(int criterionPosition, const data::AssessmentSubCriterion &sub);
    void setPerformanceText(const QString &text);
    void insertColon();
    void startChrono();
    void stopChrono();
    void resetChrono();
    PerformanceStopwatch *stopwatch() const { return m_stopwatch; }

    QLabel *counter() const;
    QPushButton *previousButton() const;
    QPushButton *nextButton() const;
    QLineEdit *performanceField() const { return m_performance; }
    QPushButton *runSheetButton() const { return m_runSheet; }
    QPushButton *resetButton() const { return m_chrono.reset; }
    QLabel *elapsedLabel() const { return m_chrono.elapsed; }
    QScrollArea *body() const { return m_body; }
    // The card of a sorted criterion and its level buttons, in practice-level order.
    QFrame *criterionCard(int position) const { return m_cards.value(position); }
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

    QWidget *buildStudentPanel();
    QWidget *buildSprintCard();
    QWidget *buildPerformanceCard();
    QWidget *buildEnduranceCard();
    QWidget *buildCriterionCard(int position);
    void initPerformanceField();
    void render();
    void scrollToCard(int position);

    QPointer<AssessmentNotifier> m_notifier;
    QList<data::StudentRecord> m_students;
    int m_index = 0;
    data::StudentRecord m_student;
    QList<data::AssessmentCriterion> m_criteria;
    bool m_athletics = false;
    bool m_endurance = false;
    bool m_sprint = false;
    QString m_unit;
    PerformanceStopwatch *m_stopwatch;
    std::function<void(const data::StudentRecord &)> m_runSheetHandler;

    StudentPanel *m_panel = nullptr;
    QLabel *m_finalBox = nullptr;
    QLabel *m_split = nullptr;
    SprintControls m_chrono;
    QLabel *m_sprintProduct = nullptr;
    QLabel *m_performanceProduct = nullptr;
    QLineEdit *m_performance = nullptr;
    QPushButton *m_runSheet = nullptr;
    QScrollArea *m_body = nullptr;
    QList<QFrame *> m_cards;
    QList<CardView> m_cardViews;
};

} // namespace zoz::assessment
