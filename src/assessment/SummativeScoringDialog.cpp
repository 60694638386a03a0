#include "assessment/SummativeScoringDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "app/widgets/OpenLater.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/StudentDialogParts.h"
#include "assessment/StudentPanel.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/marks/MarkRules.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::assessment {

namespace {

QString fixed(double v, int decimals)
{
    return platform::formatFixed(v, decimals);
}

QLabel *chip(const QString &text, const QString &background, const QString &ink, QWidget *parent)
{
    return chipLabel(text, background, ink, parent);
}

QFrame *card(QWidget *parent, QVBoxLayout **layout)
{
    return dialogCard(QStringLiteral("scoringCard"), parent, layout);
}

const QString kGreen = QStringLiteral("#158A3D");
const QString kOrange = QStringLiteral("#FF5A00");

} // namespace

QString SummativeScoringDialog::pointsLabel(double points)
{
    return fixed(points, 2) + (points > 1 ? QStringLiteral(" pts") : QStringLiteral(" pt"));
}

SummativeScoringDialog::SummativeScoringDialog(AssessmentNotifier *notifier,
                                               const data::StudentRecord &student,
                                               PerformanceStopwatch::MonotonicMs clock, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_students(notifier->visibleStudents())
    , m_stopwatch(new PerformanceStopwatch(std::move(clock), this))
{
    setWindowTitle(QStringLiteral("Évaluation Sommative Individuelle"));
    setAccessibleName(windowTitle());
    setMaximumSize(580, 740);
    resize(580, 740);
    const ScoreInputs inputs = notifier->scoreInputs();
    m_criteria = shownCriteria(inputs);
    m_athletics = inputs.kind.athletics;
    m_endurance = inputs.kind.endurance;
    const QString sport = inputs.sportName;
    m_sprint = m_athletics && sport.toLower().trimmed().contains(QStringLiteral("vitesse"));
    m_unit = athletics::performanceUnitFor(sport);
    m_index = positionOf(m_students, student.id);
    m_student = m_students.isEmpty() ? student : m_students.at(m_index);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    layout->addWidget(dialogTitleBar(this, QStringLiteral("🎓 Évaluation Sommative Individuelle"), kGreen));
    layout->addWidget(buildStudentPanel());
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
        cards->addWidget(buildEnduranceCard());
    for (int i = 0; i < m_criteria.size(); ++i)
        cards->addWidget(buildCriterionCard(i));
    cards->addStretch(1);
    m_body->setWidget(content);
    layout->addWidget(m_body, 1);

    auto *done = new QPushButton(QStringLiteral("Terminer"), this);
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800;"
                                       " border-radius: 10px; padding: 10px; }")
                            .arg(kGreen));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 0, 12, 0);
    footer->addWidget(done);
    layout->addLayout(footer);

    connect(m_stopwatch, &PerformanceStopwatch::ticked, this, &SummativeScoringDialog::render);
    connect(notifier, &AssessmentNotifier::changed, this, &SummativeScoringDialog::render);
    connect(notifier->marks(), &AssessmentEvalNotifier::changed, this, &SummativeScoringDialog::render);
    initPerformanceField();
    render();
}

void SummativeScoringDialog::setRunSheetHandler(std::function<void(const data::StudentRecord &)> handler)
{
    m_runSheetHandler = std::move(handler);
    render();
}

QLabel *SummativeScoringDialog::counter() const
{
    return m_panel->counter();
}

QPushButton *SummativeScoringDialog::previousButton() const
{
    return m_panel->previousButton();
}

QPushButton *SummativeScoringDialog::nextButton() const
{
    return m_panel->nextButton();
}

QWidget *SummativeScoringDialog::buildStudentPanel()
{
    const auto fillBox = [this](QVBoxLayout *box, QWidget *panel) {
        m_finalBox = new QLabel(panel);
        m_finalBox->setAccessibleName(QStringLiteral("Note finale"));
        m_finalBox->setStyleSheet(QStringLiteral("background: #ECFDF5; color: %1; border: 1.5px solid %1;"
                                                 " border-radius: 10px; padding: 4px 10px; font-size: 17px;"
                                                 " font-weight: 800;")
                                      .arg(kGreen));
        box->addWidget(m_finalBox, 0, Qt::AlignHCenter);
        m_split = new QLabel(panel);
        m_split->setStyleSheet(
            QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()));
        box->addWidget(m_split, 0, Qt::AlignHCenter);
    };
    m_panel = new StudentPanel({44, 22, 18, kGreen, app::colors::error.name()}, QStringLiteral("NOTE FINALE"),
                               fillBox, this);
    connect(m_panel, &StudentPanel::stepRequested, this, &SummativeScoringDialog::goToStudent);
    return m_panel;
}

QWidget *SummativeScoringDialog::buildSprintCard()
{
    QVBoxLayout *layout = nullptr;
    m_chrono.card = card(this, &layout);
    addSprintTitle(m_chrono, layout, kGreen);
    m_sprintProduct = new QLabel(m_chrono.card);
    layout->addWidget(m_sprintProduct);
    auto *row = new QHBoxLayout;
    m_chrono.elapsed = new QLabel(m_chrono.card);
    m_chrono.elapsed->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800;"));
    row->addWidget(m_chrono.elapsed, 1);
    m_performance = new QLineEdit(m_chrono.card);
    m_performance->setPlaceholderText(QStringLiteral("0.00"));
    m_performance->setAccessibleName(QStringLiteral("Temps"));
    m_performance->setFixedWidth(90);
    m_performance->setAlignment(Qt::AlignCenter);
    row->addWidget(m_performance);
    layout->addLayout(row);
    addChronoButtons(m_chrono, layout);
    connect(m_chrono.start, &QPushButton::clicked, this, &SummativeScoringDialog::startChrono);
    connect(m_chrono.stop, &QPushButton::clicked, this, &SummativeScoringDialog::stopChrono);
    connect(m_chrono.reset, &QPushButton::clicked, this, &SummativeScoringDialog::resetChrono);
    connect(m_performance, &QLineEdit::textEdited, this, &SummativeScoringDialog::setPerformanceText);
    return inDialogMargins(m_chrono.card, this);
}

QWidget *SummativeScoringDialog::buildPerformanceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    layout->addWidget(performanceTitle(m_unit, frame));
    m_performanceProduct = new QLabel(frame);
    layout->addWidget(m_performanceProduct);
    const PerformanceRow row = addPerformanceRow(frame, layout, m_endurance || m_unit == u"min.sec");
    m_performance = row.field;
    connect(m_performance, &QLineEdit::textEdited, this, &SummativeScoringDialog::setPerformanceText);
    connect(row.colon, &QPushButton::clicked, this, &SummativeScoringDialog::insertColon);
    return frame;
}

QWidget *SummativeScoringDialog::buildEnduranceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    m_runSheet = addRunSheetRow(frame, layout);
    // The sheet runs its own loop: the press that asks for it returns first.
    connect(m_runSheet, &QPushButton::clicked, this, [this] {
        app::openLater(this, [this] {
            if (m_runSheetHandler)
                m_runSheetHandler(m_student);
        });
    });
    return frame;
}

QWidget *SummativeScoringDialog::buildCriterionCard(int position)
{
    const data::AssessmentCriterion &criterion = m_criteria.at(position);
    const bool collective = criterion.type.toLower() == u"collective";
    const QString tone = collective ? kOrange : kGreen;
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    frame->setAccessibleName(criterion.label);
    auto *head = new QHBoxLayout;
    head->addWidget(chip(collective ? QStringLiteral("COLLECTIF") : QStringLiteral("INDIVIDUEL"), tone,
                         QStringLiteral("white"), frame));
    auto *label = new QLabel(criterion.label, frame);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(tone));
    head->addWidget(label, 1);
    if (criterion.maxPoints > 0)
        head->addWidget(new QLabel(
            QStringLiteral("Max ") + fixed(criterion.maxPoints, 1) + QStringLiteral(" pts"), frame));
    layout->addLayout(head);
    CardView view;
    view.group = new app::ChoiceGroup(frame);
    view.subs = subCriteriaOf(m_notifier->scoreInputs(), criterion.id);
    for (const data::AssessmentSubCriterion &sub : std::as_const(view.subs)) {
        auto *button =
            new QPushButton(sub.label + QStringLiteral("   ·   ") + pointsLabel(sub.points), frame);
        button->setAccessibleName(criterion.label + QStringLiteral(" : ") + sub.label);
        button->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; background: white;"
                           " border: 1px solid %1; border-radius: 8px; color: #0B0F14; }"
                           "QPushButton:checked { background: #E3F6E8; border-color: %2;"
                           " color: %2; font-weight: 800; }")
                .arg(app::colors::lineLight.name(), kGreen));
        view.group->addButton(button);
        view.buttons.append(button);
        layout->addWidget(button);
    }
    connect(view.group, &app::ChoiceGroup::chosen, this, [this, position](int id) {
        const CardView &v = m_cardViews.at(position);
        if (id >= 0 && id < v.subs.size())
            chooseSubCriterion(position, v.subs.at(id));
        else
            render(); // a level is never cleared here
    });
    m_cardViews.append(view);
    m_cards.append(frame);
    return frame;
}

QList<QPushButton *> SummativeScoringDialog::levelButtons(int position) const
{
    return position >= 0 && position < m_cardViews.size() ? m_cardViews[position].buttons
                                                          : QList<QPushButton *>();
}

void SummativeScoringDialog::initPerformanceField()
{
    if (!m_athletics || !m_performance || !m_notifier)
        return;
    const qint64 id = m_student.id.value_or(0);
    const AssessmentScreenState &s = m_notifier->state();
    QString text = s.performanceEntries.value(id);
    if (text.trimmed().isEmpty() && m_endurance) {
        const auto result = s.enduranceResults.constFind(id);
        if (result != s.enduranceResults.cend() && result->totalTimeSeconds && *result->totalTimeSeconds > 0)
            text = endurance::formatRunTime(result->totalTimeSeconds, false);
    }
    m_performance->setText(text);
    if (s.performanceEntries.contains(id) && s.performanceEntries.value(id).trimmed().isEmpty() &&
        !text.isEmpty())
        m_notifier->setPerformance(id, text);
}

double SummativeScoringDialog::productScore() const
{
    return m_notifier && m_athletics ? m_notifier->athleticsScoreOf(m_student) : 0.0;
}

QString SummativeScoringDialog::finalMarkText() const
{
    if (!m_notifier)
        return QString();
    const ScoreInputs inputs = m_notifier->scoreInputs();
    const QString max = QString::number(qRound(marks::motorMaxForLevel(inputs.level)));
    const double final = m_athletics ? scoreRow(inputs, m_student).total
                                     : m_notifier->marks()->scoresOf(m_student.id.value_or(0)).total;
    return fixed(final, 2) + QStringLiteral(" / ") + max;
}

QString SummativeScoringDialog::splitText() const
{
    if (!m_notifier)
        return QString();
    if (m_athletics) {
        const ScoreRow row = scoreRow(m_notifier->scoreInputs(), m_student);
        return QStringLiteral("Prod ") + fixed(row.first, 1) + QStringLiteral(" | Proc ") +
               fixed(row.second, 1);
    }
    const StudentScores scores = m_notifier->marks()->scoresOf(m_student.id.value_or(0));
    return QStringLiteral("Ind ") + fixed(scores.individual, 1) + QStringLiteral(" | Coll ") +
           fixed(scores.collective, 1);
}

void SummativeScoringDialog::render()
{
    if (!m_notifier)
        return;
    const AssessmentScreenState &s = m_notifier->state();
    const qint64 id = m_student.id.value_or(0);
    m_panel->showStudent(m_student, data::isGirl(m_student.gender.value_or(QString())));
    const QString group = s.display.groupOfStudent.value(id);
    m_panel->showGroup(!group.isEmpty(), group);
    m_panel->showPresence(s.display.attendanceCodes.value(id));
    m_finalBox->setText(finalMarkText());
    m_split->setText(splitText());
    m_panel->showPosition(m_index, int(std::max<qsizetype>(1, m_students.size())));

    const QString product =
        QStringLiteral("Score Produit : ") + fixed(productScore(), 2) + QStringLiteral(" pts");
    if (m_sprintProduct)
        m_sprintProduct->setText(product);
    if (m_performanceProduct)
        m_performanceProduct->setText(product);
    if (m_chrono.card)
        renderSprint(m_chrono, *m_stopwatch, kGreen);
    if (m_performance && !m_performance->hasFocus()) {
        const QString entry = s.performanceEntries.value(id);
        if (m_performance->text() != entry && s.performanceEntries.contains(id))
            m_performance->setText(entry);
    }
    if (m_runSheet)
        m_runSheet->setVisible(bool(m_runSheetHandler));

    const QMap<QString, double> &points = m_notifier->marks()->state().pointsByKey;
    for (const CardView &view : std::as_const(m_cardViews)) {
        int chosen = -1;
        for (int i = 0; i < view.subs.size() && chosen < 0; ++i) {
            if (points.contains(markKey(id, view.subs[i].id)))
                chosen = i;
        }
        view.group->setCurrent(chosen);
    }
}

void SummativeScoringDialog::goToStudent(int step)
{
    const int next = m_index + step;
    if (next < 0 || next >= m_students.size())
        return;
    m_body->verticalScrollBar()->setValue(0);
    m_stopwatch->reset();
    m_index = next;
    m_student = m_students.at(next);
    initPerformanceField();
    render();
}

void SummativeScoringDialog::chooseSubCriterion(int position, const data::AssessmentSubCriterion &sub)
{
    if (!m_notifier)
        return;
    m_notifier->marks()->setPoints(sub.criterionId, sub.id, m_student.id.value_or(0), sub.points);
    render();
    if (position + 1 < m_cards.size())
        QTimer::singleShot(0, this, [this, position] { scrollToCard(position + 1); });
}

void SummativeScoringDialog::scrollToCard(int position)
{
    animateScrollTo(m_body, m_cards.value(position), this);
}

void SummativeScoringDialog::setPerformanceText(const QString &text)
{
    if (!m_notifier)
        return;
    m_notifier->setPerformance(m_student.id.value_or(0), text);
}

void SummativeScoringDialog::insertColon()
{
    if (!m_performance)
        return;
    setPerformanceText(insertColonInto(m_performance));
}

void SummativeScoringDialog::startChrono()
{
    m_stopwatch->start();
    render();
}

void SummativeScoringDialog::stopChrono()
{
    m_stopwatch->stop();
    const QString text = m_stopwatch->elapsedText();
    if (m_performance)
        m_performance->setText(text);
    setPerformanceText(text);
    render();
}

void SummativeScoringDialog::resetChrono()
{
    m_stopwatch->reset();
    render();
}

} // namespace zoz::assessment
