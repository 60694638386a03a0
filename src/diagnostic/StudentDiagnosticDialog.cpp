#include "diagnostic/StudentDiagnosticDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "app/widgets/OpenLater.h"
#include "assessment/StudentDialogParts.h"
#include "assessment/StudentPanel.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/diagnostic/DiagnosticLevelLabels.h"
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

#include <algorithm>

namespace zoz::diagnostic {

namespace {

const QString kAccent = QStringLiteral("#0E7C86");
const QString kGreen = QStringLiteral("#16A34A");
const QString kRed = QStringLiteral("#DC2626");
const QString kOrange = QStringLiteral("#D97706");

QLabel *chip(const QString &text, const QString &background, const QString &ink, QWidget *parent)
{
    return assessment::chipLabel(text, background, ink, parent);
}

QFrame *card(QWidget *parent, QVBoxLayout **layout)
{
    return assessment::dialogCard(QStringLiteral("diagnosticCard"), parent, layout);
}

QString levelChipColor(qint64 practiceLevel)
{
    return practiceLevel == 1 ? kRed : practiceLevel == 2 ? kOrange : kGreen;
}

QString argb(quint32 color)
{
    return QColor::fromRgba(color).name();
}

} // namespace

QString StudentDiagnosticDialog::levelChipText(qint64 practiceLevel)
{
    if (practiceLevel == 1)
        return QStringLiteral("N1 · Faible");
    if (practiceLevel == 2)
        return QStringLiteral("N2 · Moyen");
    return QStringLiteral("N3 · Bien");
}

StudentDiagnosticDialog::StudentDiagnosticDialog(DiagnosticNotifier *notifier,
                                                 const data::StudentRecord &student,
                                                 assessment::PerformanceStopwatch::MonotonicMs clock,
                                                 QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_students(notifier->visibleStudents())
    , m_stopwatch(new assessment::PerformanceStopwatch(std::move(clock), this))
{
    setWindowTitle(QStringLiteral("Évaluation Diagnostique Individuelle"));
    setAccessibleName(windowTitle());
    setMaximumSize(580, 720);
    resize(580, 720);
    const QString sport = notifier->state().sportName();
    m_athletics = assessment::isDiagnosticAthleticsSport(sport);
    m_endurance = assessment::isEnduranceActivity(sport);
    m_sprint = sport.toLower().trimmed().contains(QStringLiteral("vitesse"));
    m_unit = athletics::performanceUnitFor(sport);
    m_criteria = displayedCriteria(notifier->evals()->state().criteria, m_endurance);
    m_index = assessment::positionOf(m_students, student.id);
    m_student = m_students.isEmpty() ? student : m_students.at(m_index);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    layout->addWidget(assessment::dialogTitleBar(
        this, QStringLiteral("🩺 Évaluation Diagnostique Individuelle"), kAccent));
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
        cards->addWidget(buildRunSheetCard());
    for (int i = 0; i < m_criteria.size(); ++i)
        cards->addWidget(buildCriterionCard(i));
    cards->addStretch(1);
    m_body->setWidget(content);
    layout->addWidget(m_body, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 0, 12, 0);
    footer->addWidget(app::plainLabel(
        QStringLiteral("Sélection synchronisée avec la matrice"),
        QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()), this));
    footer->addStretch(1);
    auto *done = new QPushButton(QStringLiteral("Terminer"), this);
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800;"
                                       " border-radius: 10px; padding: 8px 18px; }")
                            .arg(kAccent));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    layout->addLayout(footer);

    connect(m_stopwatch, &assessment::PerformanceStopwatch::ticked, this, &StudentDiagnosticDialog::render);
    connect(notifier, &DiagnosticNotifier::changed, this, &StudentDiagnosticDialog::render);
    connect(notifier->evals(), &DiagnosticEvalNotifier::changed, this, &StudentDiagnosticDialog::render);
    initPerformanceField();
    render();
}

void StudentDiagnosticDialog::setRunSheetHandler(std::function<void(const data::StudentRecord &)> handler)
{
    m_runSheetHandler = std::move(handler);
    render();
}

QLabel *StudentDiagnosticDialog::counter() const
{
    return m_panel->counter();
}

QLabel *StudentDiagnosticDialog::statusChip() const
{
    return m_panel->statusChip();
}

QPushButton *StudentDiagnosticDialog::previousButton() const
{
    return m_panel->previousButton();
}

QPushButton *StudentDiagnosticDialog::nextButton() const
{
    return m_panel->nextButton();
}

QWidget *StudentDiagnosticDialog::buildStudentPanel()
{
    const auto fillBox = [this](QVBoxLayout *box, QWidget *panel) {
        m_levelBox = new QLabel(panel);
        m_levelBox->setTextFormat(Qt::PlainText);
        m_levelBox->setAccessibleName(QStringLiteral("Niveau"));
        box->addWidget(m_levelBox, 0, Qt::AlignHCenter);
    };
    m_panel =
        new assessment::StudentPanel({36, 8, 16, kGreen, kRed}, QStringLiteral("NIVEAU"), fillBox, this);
    m_panel->statusChip()->setAccessibleName(QStringLiteral("Présence"));
    connect(m_panel, &assessment::StudentPanel::stepRequested, this, &StudentDiagnosticDialog::moveBy);
    return m_panel;
}

QWidget *StudentDiagnosticDialog::buildSprintCard()
{
    QVBoxLayout *layout = nullptr;
    m_chrono.card = card(this, &layout);
    assessment::addSprintTitle(m_chrono, layout, kGreen);
    layout->addWidget(app::plainLabel(
        QStringLiteral("Chronométrage direct (") + (m_unit.isEmpty() ? QStringLiteral("s") : m_unit) + u')',
        QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), m_chrono.card));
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
    connect(m_performance, &QLineEdit::textEdited, this, &StudentDiagnosticDialog::updatePerformanceText);
    row->addWidget(m_performance);
    layout->addLayout(row);
    assessment::addChronoButtons(m_chrono, layout);
    connect(m_chrono.start, &QPushButton::clicked, this, &StudentDiagnosticDialog::startChrono);
    connect(m_chrono.stop, &QPushButton::clicked, this, &StudentDiagnosticDialog::stopChrono);
    connect(m_chrono.reset, &QPushButton::clicked, this, &StudentDiagnosticDialog::resetChrono);
    return assessment::inDialogMargins(m_chrono.card, this);
}

QWidget *StudentDiagnosticDialog::buildPerformanceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    layout->addWidget(assessment::performanceTitle(m_unit, frame));
    layout->addWidget(app::plainLabel(QStringLiteral("Entrez la valeur mesurée pour calculer le niveau"),
                                      QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), frame));
    const assessment::PerformanceRow row =
        assessment::addPerformanceRow(frame, layout, m_endurance || m_unit == u"min.sec");
    m_performance = row.field;
    connect(m_performance, &QLineEdit::textEdited, this, &StudentDiagnosticDialog::updatePerformanceText);
    connect(row.colon, &QPushButton::clicked, this, &StudentDiagnosticDialog::insertColon);
    return frame;
}

QWidget *StudentDiagnosticDialog::buildRunSheetCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    m_runSheet = assessment::addRunSheetRow(frame, layout);
    // The sheet runs its own loop: the press that asks for it returns first.
    connect(m_runSheet, &QPushButton::clicked, this,
            [this] { app::openLater(this, [this] { openRunSheet(); }); });
    return frame;
}

QWidget *StudentDiagnosticDialog::buildCriterionCard(int position)
{
    const DiagnosticCriterion &criterion = m_criteria.at(position);
    const bool collective = criterion.isCollective();
    const QString tone = collective ? QStringLiteral("#FF5A00") : kAccent;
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
    layout->addLayout(head);
    CardView view;
    view.descriptors = descriptorsOf(m_notifier->evals()->state().subCriteria, criterion.id);
    view.levels = new app::ChoiceGroup(frame);
    for (const DiagnosticSubCriterion &sub : std::as_const(view.descriptors)) {
        auto *button = new QPushButton(frame);
        button->setCheckable(true);
        button->setAccessibleName(criterion.label + QStringLiteral(" : ") + sub.label);
        button->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 8px 10px; background: white;"
                           " border: 1px solid %1; border-radius: 8px; color: #0B0F14; }"
                           "QPushButton:checked { background: #E6F4F5; border-color: %2;"
                           " font-weight: 800; }")
                .arg(app::colors::lineLight.name(), kAccent));
        auto *row = new QHBoxLayout(button);
        row->setContentsMargins(10, 4, 10, 4);
        auto *mark = new QLabel(button);
        mark->setObjectName(QStringLiteral("mark"));
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(mark);
        auto *text = new QLabel(sub.label, button);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(text, 1);
        QLabel *level = chip(levelChipText(sub.practiceLevel), levelChipColor(sub.practiceLevel),
                             QStringLiteral("white"), button);
        level->setObjectName(QStringLiteral("levelChip"));
        level->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(level);
        button->setMinimumHeight(40);
        view.levels->addButton(button);
        view.buttons.append(button);
        layout->addWidget(button);
    }
    connect(view.levels, &app::ChoiceGroup::chosen, this,
            [this, position, descriptors = view.descriptors](int id) {
                if (id >= 0 && id < descriptors.size())
                    selectLevel(position, descriptors.at(id));
            });
    m_cardViews.append(view);
    m_cards.append(frame);
    return frame;
}

QList<QPushButton *> StudentDiagnosticDialog::descriptorButtons(int position) const
{
    return position >= 0 && position < m_cardViews.size() ? m_cardViews[position].buttons
                                                          : QList<QPushButton *>();
}

void StudentDiagnosticDialog::initPerformanceField()
{
    if (!m_athletics || !m_performance || !m_notifier)
        return;
    const qint64 id = m_student.id.value_or(0);
    const DiagnosticScreenState &s = m_notifier->state();
    QString text = s.performanceFields.value(id);
    if (text.trimmed().isEmpty() && m_endurance) {
        const auto run = s.diagnosticRuns.constFind(id);
        if (run != s.diagnosticRuns.cend() && run->totalTimeSeconds && *run->totalTimeSeconds > 0)
            text = endurance::formatRunTime(run->totalTimeSeconds, false);
    }
    m_performance->setText(text);
    if (s.performanceFields.contains(id) && s.performanceFields.value(id).trimmed().isEmpty() &&
        !text.isEmpty())
        m_notifier->setPerformance(id, text);
}

void StudentDiagnosticDialog::render()
{
    if (!m_notifier)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    const qint64 id = m_student.id.value_or(0);
    m_panel->showStudent(m_student, m_student.gender.value_or(QString()).toUpper() == u"F");
    const auto group = std::find_if(s.temporaryGroups.cbegin(), s.temporaryGroups.cend(),
                                    [id](const TemporaryGroup &g) { return g.studentIds().contains(id); });
    const bool grouped = group != s.temporaryGroups.cend();
    m_panel->showGroup(grouped, grouped ? group->name : QString(), grouped ? argb(group->color) : QString());
    m_panel->showPresence(s.display.attendanceCodes.value(id));
    const QString label = m_notifier->studentLevelLabel(id);
    const QString tone = argb(levelLabelColor(label));
    m_levelBox->setText(label);
    m_levelBox->setStyleSheet(QStringLiteral("color: %1; border: 1.5px solid %1; border-radius: 10px;"
                                             " padding: 4px 10px; font-size: 13px; font-weight: 800;")
                                  .arg(tone));
    m_panel->showPosition(m_index, int(m_students.size()));

    if (m_chrono.card)
        assessment::renderSprint(m_chrono, *m_stopwatch, kGreen);
    // A run read again after the run sheet replaces the field's text.
    if (m_performance && !m_performance->hasFocus() && s.performanceFields.contains(id)) {
        const QString entry = s.performanceFields.value(id);
        if (m_performance->text() != entry)
            m_performance->setText(entry);
    }
    if (m_runSheet)
        m_runSheet->setVisible(bool(m_runSheetHandler));

    const QMap<QString, QString> &levels = m_notifier->evals()->state().levels;
    for (const CardView &view : std::as_const(m_cardViews)) {
        int current = -1;
        for (int i = 0; i < view.descriptors.size(); ++i) {
            const bool chosen = levels.contains(levelKey(id, view.descriptors[i].id));
            if (chosen && current < 0)
                current = i;
            if (auto *mark = view.buttons[i]->findChild<QLabel *>(QStringLiteral("mark")))
                mark->setText(chosen ? QStringLiteral("●") : QStringLiteral("○"));
        }
        view.levels->setCurrent(current);
    }
}

void StudentDiagnosticDialog::moveBy(int step)
{
    const int next = m_index + step;
    if (next < 0 || next >= m_students.size())
        return;
    m_stopwatch->reset(); // a timing in progress is dropped
    m_index = next;
    m_student = m_students.at(next);
    initPerformanceField();
    render();
    m_body->verticalScrollBar()->setValue(0);
}

void StudentDiagnosticDialog::selectLevel(int position, const DiagnosticSubCriterion &descriptor)
{
    if (!m_notifier)
        return;
    m_notifier->evals()->setLevel(descriptor.criterionId, levelForPracticeLevel(descriptor.practiceLevel),
                                  descriptor.id, m_student.id.value_or(0));
    render();
    if (position + 1 < m_cards.size())
        QTimer::singleShot(0, this, [this, position] { scrollToCard(position + 1); });
}

void StudentDiagnosticDialog::scrollToCard(int position)
{
    assessment::animateScrollTo(m_body, m_cards.value(position), this);
}

void StudentDiagnosticDialog::updatePerformanceText(const QString &text)
{
    if (m_notifier)
        m_notifier->setPerformance(m_student.id.value_or(0), text);
}

void StudentDiagnosticDialog::insertColon()
{
    if (!m_performance)
        return;
    updatePerformanceText(assessment::insertColonInto(m_performance));
}

void StudentDiagnosticDialog::startChrono()
{
    m_stopwatch->start();
    render();
}

void StudentDiagnosticDialog::stopChrono()
{
    m_stopwatch->stop();
    const QString text = m_stopwatch->elapsedText();
    if (m_performance)
        m_performance->setText(text);
    updatePerformanceText(text);
    render();
}

void StudentDiagnosticDialog::resetChrono()
{
    m_stopwatch->reset();
    render();
}

void StudentDiagnosticDialog::openRunSheet()
{
    if (m_runSheetHandler)
        m_runSheetHandler(m_student);
}

} // namespace zoz::diagnostic
