#pragma once

#include "assessment/PerformanceStopwatch.h"
#include "assessment/StudentDialogParts.h"
#include "assessment/StudentPanel.h"
#include "domain/school/StudentRecord.h"

#include <QDialog>
#include <QList>
#include <QMap>

#include <functional>
#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zoz::assessment {

// The frame of the per-student evaluation dialogs: one student at a time of the screen's visible
// list, the student panel, the sprint card (a stopwatch), the performance and run sheet cards,
// one card per criterion in a scrolling body, and the footer's "Terminer". Each dialog builds its
// panel's box, its criterion cards and its footer, and renders its notifier's state; the texts
// and choices go to that notifier.
class EvaluationStudentDialog : public QDialog
{
    Q_OBJECT
public:
    // The endurance card's "Fiche Course"; the button stays hidden without one.
    void setRunSheetHandler(std::function<void(const data::StudentRecord &)> handler);

    const data::StudentRecord &currentStudent() const { return m_student; }
    int currentIndex() const { return m_index; }
    bool isSprint() const { return m_sprint; }

    // −1 for "Précédent", +1 for "Suivant"; a step out of the list is ignored. A timing in
    // progress is dropped.
    void goToStudent(int step);
    // An edit of the performance field, to the notifier.
    void setPerformanceText(const QString &text);
    void insertColon();
    void startChrono();
    void stopChrono();
    void resetChrono();
    void openRunSheet();
    PerformanceStopwatch *stopwatch() const { return m_stopwatch; }

    QLabel *counter() const;
    QLabel *statusChip() const;
    QPushButton *previousButton() const;
    QPushButton *nextButton() const;
    QLineEdit *performanceField() const { return m_performance; }
    QPushButton *runSheetButton() const { return m_runSheet; }
    QPushButton *resetButton() const { return m_chrono.reset; }
    QLabel *elapsedLabel() const { return m_chrono.elapsed; }
    QScrollArea *body() const { return m_body; }
    // The card of a sorted criterion.
    QFrame *criterionCard(int position) const { return m_cards.value(position); }

protected:
    struct Look
    {
        QString title;    // the window's
        QString barTitle; // the coloured title row's
        QString barColor;
        QString green;    // the running sprint card's
        QString cardName; // the cards' object name
        int height = 740;
        StudentPanel::Look panel;
        QString boxCaption; // the panel's box
    };

    EvaluationStudentDialog(const Look &look, QList<data::StudentRecord> students,
                            const data::StudentRecord &student, PerformanceStopwatch::MonotonicMs clock,
                            QWidget *parent);

    // Lays the dialog out once the sport and the criteria are known.
    void buildDialog(int criterionCount);
    // The panel's own box under the student's name.
    virtual void fillPanelBox(QVBoxLayout *box, QWidget *panel) = 0;
    // The line under the title of the sprint card (sprint) or of the performance card.
    virtual QWidget *performanceHead(bool sprint, QWidget *card) = 0;
    virtual QWidget *buildCriterionCard(int position) = 0;
    // The footer's row, which holds done.
    virtual QLayout *buildFooter(QPushButton *done) = 0;
    virtual void initPerformanceField() = 0;
    virtual void render() = 0;
    // The notifier takes the current student's performance text.
    virtual void storePerformance(qint64 studentId, const QString &text) = 0;

    // A white card of the dialog and its column.
    QFrame *card(QVBoxLayout **layout);
    // A criterion card with its "COLLECTIF" or "INDIVIDUEL" chip and its label in tone; head
    // takes the row for what follows the label.
    QFrame *criterionFrame(const QString &label, bool collective, const QString &tone, QVBoxLayout **layout,
                           QHBoxLayout **head);
    // The field's text for the current student: his entry, or his stored run's time for a run;
    // an entry left empty takes that time.
    void initPerformanceFrom(const QMap<qint64, QString> &entries, std::optional<double> runSeconds);
    // The stopwatch, the performance field (unless it is being typed in) and the run sheet button.
    void renderTools(const QMap<qint64, QString> &entries);
    // After a choice on a card: the next card comes into view.
    void showNextCard(int position);

    QList<data::StudentRecord> m_students;
    int m_index = 0;
    data::StudentRecord m_student;
    bool m_athletics = false;
    bool m_endurance = false;
    bool m_sprint = false;
    QString m_unit;
    PerformanceStopwatch *m_stopwatch;
    std::function<void(const data::StudentRecord &)> m_runSheetHandler;
    StudentPanel *m_panel = nullptr;
    QList<QFrame *> m_cards;

private:
    QWidget *buildStudentPanel();
    QWidget *buildSprintCard();
    QWidget *buildPerformanceCard();
    QWidget *buildRunSheetCard();

    Look m_look;
    SprintControls m_chrono;
    QLineEdit *m_performance = nullptr;
    QPushButton *m_runSheet = nullptr;
    QScrollArea *m_body = nullptr;
};

} // namespace zoz::assessment
