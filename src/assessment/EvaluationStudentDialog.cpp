/*
 * Shows one student of a list at a time, with cards for the performance, the run sheet and the
 * criteria, and steps to the previous or next student. The constructor picks the student, and
 * buildDialog then creates the widgets that the other methods work on. Typed text, the inserted
 * colon and a stopped stopwatch all reach storePerformance through setPerformanceText. In the
 * other direction, initPerformanceFrom and renderTools bring the stored entries back into the
 * field. m_index and m_student move together and name the student that every entry belongs to.
 */
#include "assessment/EvaluationStudentDialog.h"

#include "app/widgets/OpenLater.h"
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/endurance/RunTimeFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zoz::assessment {

EvaluationStudentDialog::EvaluationStudentDialog(const Look &look, QList<data::StudentRecord> students,
                                                 const data::StudentRecord &student,
                                                 PerformanceStopwatch::MonotonicMs clock, QWidget *parent)
    : QDialog(parent)
    , m_students(std::move(students))
    , m_stopwatch(new PerformanceStopwatch(std::move(clock), this))
    , m_look(look)
{
    setWindowTitle(look.title);
    setAccessibleName(windowTitle());
    setMaximumSize(580, look.height);
    resize(580, look.height);
    m_index = positionOf(m_students, student.id);
    // The list's own record is preferred to the one passed in, so that stepping and showing use
    // the same data. An empty list has no element to read, so the passed record is kept.
    m_student = m_students.isEmpty() ? student : m_students.at(m_index);
}

// Reads m_athletics, m_sprint and m_endurance to choose the cards, so they must be set before this
// call. The accessors that go through m_panel also work only after it.
void EvaluationStudentDialog::buildDialog(int criterionCount)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    layout->addWidget(dialogTitleBar(this, m_look.barTitle, m_look.barColor));
    layout->addWidget(buildStudentPanel());
    // The sprint card sits outside the scroll area, so the stopwatch stays in view while the
    // criteria scroll. Other athletics performances get their card inside it.
    if (m_athletics && m_sprint)
        layout->addWidget(buildSprintCard());

    m_body = new QScrollArea(this);
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(m_body);
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(12, 0, 12, 0);
    cards->setSpacing(10);
    if (m_athletics && !m_sprint)
        cards->addWidget(buildPerformanceCard());
    if (m_endurance)
        cards->addWidget(buildRunSheetCard());
    for (int i = 0; i < criterionCount; ++i)
        cards->addWidget(buildCriterionCard(i));
    // The stretch takes the spare height, which keeps a few cards at the top instead of spreading
    // them.
    cards->addStretch(1);
    m_body->setWidget(content);
    layout->addWidget(m_body, 1);

    auto *done = new QPushButton(QStringLiteral("Terminer"), this);
    // Closing has nothing to collect from the performance field, because its text is stored at
    // each edit.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    QLayout *footer = buildFooter(done);
    footer->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(footer);

    // Each tick renders the dialog again, which is how the running time stays current on screen.
    connect(m_stopwatch, &PerformanceStopwatch::ticked, this, [this] { render(); });
}

void EvaluationStudentDialog::setRunSheetHandler(std::function<void(const data::StudentRecord &)> handler)
{
    m_runSheetHandler = std::move(handler);
    render();
}

QLabel *EvaluationStudentDialog::counter() const
{
    return m_panel->counter();
}

QLabel *EvaluationStudentDialog::statusChip() const
{
    return m_panel->statusChip();
}

QPushButton *EvaluationStudentDialog::previousButton() const
{
    return m_panel->previousButton();
}

QPushButton *EvaluationStudentDialog::nextButton() const
{
    return m_panel->nextButton();
}

QWidget *EvaluationStudentDialog::buildStudentPanel()
{
    m_panel = new StudentPanel(
        m_look.panel, m_look.boxCaption,
        [this](QVBoxLayout *box, QWidget *panel) { fillPanelBox(box, panel); }, this);
    m_panel->statusChip()->setAccessibleName(QStringLiteral("Présence"));
    connect(m_panel, &StudentPanel::stepRequested, this, &EvaluationStudentDialog::goToStudent);
    return m_panel;
}

QFrame *EvaluationStudentDialog::card(QVBoxLayout **layout)
{
    return dialogCard(m_look.cardName, this, layout);
}

QWidget *EvaluationStudentDialog::buildSprintCard()
{
    QVBoxLayout *layout = nullptr;
    m_chrono.card = card(&layout);
    addSprintTitle(m_chrono, layout, m_look.green);
    layout->addWidget(performanceHead(true, m_chrono.card));
    auto *row = new QHBoxLayout;
    m_chrono.elapsed = new QLabel(m_chrono.card);
    m_chrono.elapsed->setAccessibleName(QStringLiteral("Temps chronométré"));
    row->addWidget(m_chrono.elapsed, 1);
    m_performance = new QLineEdit(m_chrono.card);
    m_performance->setPlaceholderText(QStringLiteral("0.00"));
    m_performance->setAccessibleName(QStringLiteral("Temps"));
    m_performance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_performance->setFixedWidth(90);
    m_performance->setAlignment(Qt::AlignCenter);
    // textEdited reports typing but not setText, so filling the field from code stores nothing by
    // itself. Code that needs the text stored has to call storePerformance or setPerformanceText.
    connect(m_performance, &QLineEdit::textEdited, this, &EvaluationStudentDialog::setPerformanceText);
    row->addWidget(m_performance);
    layout->addLayout(row);
    addChronoButtons(m_chrono, layout);
    connect(m_chrono.start, &QPushButton::clicked, this, &EvaluationStudentDialog::startChrono);
    connect(m_chrono.stop, &QPushButton::clicked, this, &EvaluationStudentDialog::stopChrono);
    connect(m_chrono.reset, &QPushButton::clicked, this, &EvaluationStudentDialog::resetChrono);
    // The dialog's own layout has no side margins, unlike the scrolled cards' layout with its 12
    // pixels, so this card needs a wrapper.
    return inDialogMargins(m_chrono.card, this);
}

QWidget *EvaluationStudentDialog::buildPerformanceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(&layout);
    layout->addWidget(performanceTitle(m_unit, frame));
    layout->addWidget(performanceHead(false, frame));
    const PerformanceRow row = addPerformanceRow(frame, layout, m_endurance || m_unit == u"min.sec");
    m_performance = row.field;
    connect(m_performance, &QLineEdit::textEdited, this, &EvaluationStudentDialog::setPerformanceText);
    connect(row.colon, &QPushButton::clicked, this, &EvaluationStudentDialog::insertColon);
    return frame;
}

QWidget *EvaluationStudentDialog::buildRunSheetCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(&layout);
    m_runSheet = addRunSheetRow(frame, layout);
    // The sheet runs its own loop: the press that asks for it returns first.
    connect(m_runSheet, &QPushButton::clicked, this,
            [this] { app::openLater(this, [this] { openRunSheet(); }); });
    return frame;
}

// Returns the frame and hands back its layout and its head row through the pointers. The label
// takes the row's stretch, so what a caller appends to head ends up at the right edge.
QFrame *EvaluationStudentDialog::criterionFrame(const QString &label, bool collective, const QString &tone,
                                                QVBoxLayout **layout, QHBoxLayout **head)
{
    QFrame *frame = card(layout);
    frame->setAccessibleName(label);
    *head = new QHBoxLayout;
    (*head)->addWidget(chipLabel(collective ? QStringLiteral("COLLECTIF") : QStringLiteral("INDIVIDUEL"),
                                 tone, QStringLiteral("white"), frame));
    auto *text = new QLabel(label, frame);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(tone));
    (*head)->addWidget(text, 1);
    (*layout)->addLayout(*head);
    return frame;
}

void EvaluationStudentDialog::initPerformanceFrom(const QMap<qint64, QString> &entries,
                                                  std::optional<double> runSeconds)
{
    // There is no field to fill outside athletics or before a performance card has been built.
    if (!m_athletics || !m_performance)
        return;
    const qint64 id = m_student.id.value_or(0);
    QString text = entries.value(id);
    // A blank entry in endurance falls back to the measured run, provided its time is above zero.
    // An entry with text is kept as it is.
    if (text.trimmed().isEmpty() && m_endurance && runSeconds && *runSeconds > 0)
        text = endurance::formatRunTime(runSeconds, false);
    m_performance->setText(text);
    // The fallback is stored only when the map already has a blank entry for this student. With no
    // entry at all, the field shows the run's time and nothing is stored.
    if (entries.contains(id) && entries.value(id).trimmed().isEmpty() && !text.isEmpty())
        storePerformance(id, text);
}

void EvaluationStudentDialog::renderTools(const QMap<qint64, QString> &entries)
{
    const qint64 id = m_student.id.value_or(0);
    if (m_chrono.card)
        renderSprint(m_chrono, *m_stopwatch, m_look.green);
    // A run read again after the run sheet replaces the field's text.
    if (m_performance && !m_performance->hasFocus() && entries.contains(id)) {
        // A focused field is left alone so that typing is not overwritten. The comparison avoids a
        // needless setText, which would move the cursor to the end.
        const QString entry = entries.value(id);
        if (m_performance->text() != entry)
            m_performance->setText(entry);
    }
    if (m_runSheet)
        m_runSheet->setVisible(bool(m_runSheetHandler));
}

void EvaluationStudentDialog::goToStudent(int step)
{
    // Both ends stop the step before anything is changed: from index 0 a step of -1 gives -1, and
    // in a list of 25 a step of 1 from 24 gives 25. The stopwatch then keeps its time.
    const int next = m_index + step;
    if (next < 0 || next >= m_students.size())
        return;
    m_body->verticalScrollBar()->setValue(0);
    // The stopwatch is cleared so that one student's time cannot be stored for the next.
    m_stopwatch->reset();
    m_index = next;
    // The student has to change before the field is filled and the dialog rendered, since both
    // work from m_student.
    m_student = m_students.at(next);
    initPerformanceField();
    render();
}

void EvaluationStudentDialog::showNextCard(int position)
{
    render();
    // The zero timer scrolls after the pending events, once the cards have taken their size from
    // render. With 4 cards, position 2 scrolls to card 3, and position 3 stays where it is.
    if (position + 1 < m_cards.size())
        QTimer::singleShot(0, this,
                           [this, position] { animateScrollTo(m_body, m_cards.value(position + 1), this); });
}

void EvaluationStudentDialog::setPerformanceText(const QString &text)
{
    storePerformance(m_student.id.value_or(0), text);
}

void EvaluationStudentDialog::insertColon()
{
    if (!m_performance)
        return;
    // The text with the colon takes the same path to storage as typed text.
    setPerformanceText(insertColonInto(m_performance));
}

void EvaluationStudentDialog::startChrono()
{
    m_stopwatch->start();
    render();
}

void EvaluationStudentDialog::stopChrono()
{
    // The stopwatch is stopped before its text is read, so the field and the stored entry get the
    // same final time. The field is set directly because renderTools passes over it while it has
    // focus.
    m_stopwatch->stop();
    const QString text = m_stopwatch->elapsedText();
    if (m_performance)
        m_performance->setText(text);
    setPerformanceText(text);
    render();
}

void EvaluationStudentDialog::resetChrono()
{
    // Only the stopwatch is cleared here; a time already stored for the student is not erased.
    m_stopwatch->reset();
    render();
}

void EvaluationStudentDialog::openRunSheet()
{
    // The press reaches this method later through openLater, so the handler and the student are
    // those in force when it runs.
    if (m_runSheetHandler)
        m_runSheetHandler(m_student);
}

} // namespace zoz::assessment
