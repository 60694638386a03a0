#pragma once

#include "assessment/PerformanceStopwatch.h"
#include "assessment/StudentDialogParts.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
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

namespace zoz::app {
class ChoiceGroup;
}
namespace zoz::assessment {
class StudentPanel;
}

namespace zoz::diagnostic {

class DiagnosticNotifier;

// "Évaluation Diagnostique Individuelle": one student at a time of the screen's visible list, a
// descriptor per criterion, the performance (typed, or timed for a sprint). It saves nothing:
// picks, texts and runs go to the screen's notifier, whose grid follows.
class StudentDiagnosticDialog : public QDialog
{
    Q_OBJECT
public:
    StudentDiagnosticDialog(DiagnosticNotifier *notifier, const data::StudentRecord &student,
                            assessment::PerformanceStopwatch::MonotonicMs clock = {},
                            QWidget *parent = nullptr);

    // The run card's "Fiche Course"; the button stays hidden without one.
    void setRunSheetHandler(std::function<void(const data::StudentRecord &)> handler);

    const data::StudentRecord &currentStudent() const { return m_student; }
    int currentIndex() const { return m_index; }
    const QList<DiagnosticCriterion> &sortedCriteria() const { return m_criteria; }
    bool isSprint() const { return m_sprint; }

    void moveBy(int step);
    void selectLevel(int criterionPosition, const DiagnosticSubCriterion &descriptor);
    void updatePerformanceText(const QString &text);
    void insertColon();
    void startChrono();
    void stopChrono();
    void resetChrono();
    void openRunSheet();
    assessment::PerformanceStopwatch *stopwatch() const { return m_stopwatch; }

    QLabel *counter() const;
    QLabel *statusChip() const;
    QLabel *levelBox() const { return m_levelBox; }
    QPushButton *previousButton() const;
    QPushButton *nextButton() const;
    QLineEdit *performanceField() const { return m_performance; }
    QPushButton *runSheetButton() const { return m_runSheet; }
    QPushButton *resetButton() const { return m_chrono.reset; }
    QLabel *elapsedLabel() const { return m_chrono.elapsed; }
    QScrollArea *body() const { return m_body; }
    QFrame *criterionCard(int position) const { return m_cards.value(position); }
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

    QWidget *buildStudentPanel();
    QWidget *buildSprintCard();
    QWidget *buildPerformanceCard();
    QWidget *buildRunSheetCard();
    QWidget *buildCriterionCard(int position);
    void initPerformanceField();
    void render();
    void scrollToCard(int position);

    QPointer<DiagnosticNotifier> m_notifier;
    QList<data::StudentRecord> m_students;
    int m_index = 0;
    data::StudentRecord m_student;
    QList<DiagnosticCriterion> m_criteria;
    bool m_athletics = false;
    bool m_endurance = false;
    bool m_sprint = false;
    QString m_unit;
    assessment::PerformanceStopwatch *m_stopwatch;
    std::function<void(const data::StudentRecord &)> m_runSheetHandler;

    assessment::StudentPanel *m_panel = nullptr;
    QLabel *m_levelBox = nullptr;
    assessment::SprintControls m_chrono;
    QLineEdit *m_performance = nullptr;
    QPushButton *m_runSheet = nullptr;
    QScrollArea *m_body = nullptr;
    QList<QFrame *> m_cards;
    QList<CardView> m_cardViews;
};

} // namespace zoz::diagnostic
