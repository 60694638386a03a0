#include "assessment/SummativeScoringDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/marks/MarkRules.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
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
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                        " font-weight: 700; font-size: 11px;")
                             .arg(background, ink));
    return label;
}

QFrame *card(QWidget *parent, QVBoxLayout **layout)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("scoringCard"));
    frame->setStyleSheet(
        QStringLiteral("#scoringCard { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(app::colors::lineLight.name()));
    *layout = new QVBoxLayout(frame);
    (*layout)->setContentsMargins(12, 10, 12, 10);
    (*layout)->setSpacing(6);
    return frame;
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
    for (int i = 0; i < m_students.size(); ++i) {
        if (m_students[i].id == student.id) {
            m_index = i;
            break;
        }
    }
    m_student = m_students.isEmpty() ? student : m_students.at(m_index);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(8);
    auto *header = new QFrame(this);
    header->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(kGreen));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(app::plainLabel(QStringLiteral("🎓 Évaluation Sommative Individuelle"),
                                         QStringLiteral("color: white; font-size: 16px; font-weight: 800;"),
                                         header),
                         1);
    auto *close = new QToolButton(header);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setStyleSheet(QStringLiteral("color: white; font-weight: 800;"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    layout->addWidget(header);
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

QWidget *SummativeScoringDialog::buildStudentPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 0, 12, 0);
    auto *top = new QHBoxLayout;
    m_avatar = new QLabel(panel);
    m_avatar->setFixedSize(44, 44);
    m_avatar->setAlignment(Qt::AlignCenter);
    top->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    auto *first = new QHBoxLayout;
    m_numberChip = chip(QString(), QStringLiteral("#E0E7FF"), QStringLiteral("#1E3A8A"), panel);
    first->addWidget(m_numberChip);
    m_name = new QLabel(panel);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
    first->addWidget(m_name, 1);
    lines->addLayout(first);
    auto *second = new QHBoxLayout;
    m_groupChip = chip(QString(), QStringLiteral("#6B7280"), QStringLiteral("white"), panel);
    second->addWidget(m_groupChip);
    m_statusChip = chip(QString(), kGreen, QStringLiteral("white"), panel);
    second->addWidget(m_statusChip);
    second->addStretch(1);
    lines->addLayout(second);
    top->addLayout(lines, 1);
    auto *box = new QVBoxLayout;
    box->addWidget(
        app::plainLabel(
            QStringLiteral("NOTE FINALE"),
            QStringLiteral("font-size: 10px; font-weight: 800; color: %1;").arg(app::colors::inkMuted.name()),
            panel),
        0, Qt::AlignHCenter);
    m_finalBox = new QLabel(panel);
    m_finalBox->setAccessibleName(QStringLiteral("Note finale"));
    m_finalBox->setStyleSheet(QStringLiteral("background: #ECFDF5; color: %1; border: 1.5px solid %1;"
                                             " border-radius: 10px; padding: 4px 10px; font-size: 17px;"
                                             " font-weight: 800;")
                                  .arg(kGreen));
    box->addWidget(m_finalBox, 0, Qt::AlignHCenter);
    m_split = new QLabel(panel);
    m_split->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()));
    box->addWidget(m_split, 0, Qt::AlignHCenter);
    top->addLayout(box);
    layout->addLayout(top);

    auto *nav = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("← Précédent"), panel);
    m_previous->setAccessibleName(QStringLiteral("Précédent"));
    connect(m_previous, &QPushButton::clicked, this, [this] { goToStudent(-1); });
    nav->addWidget(m_previous);
    m_counter = new QLabel(panel);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setStyleSheet(QStringLiteral("font-weight: 800;"));
    nav->addWidget(m_counter, 1);
    m_next = new QPushButton(QStringLiteral("Suivant →"), panel);
    m_next->setAccessibleName(QStringLiteral("Suivant"));
    connect(m_next, &QPushButton::clicked, this, [this] { goToStudent(1); });
    nav->addWidget(m_next);
    layout->addLayout(nav);
    return panel;
}

QWidget *SummativeScoringDialog::buildSprintCard()
{
    QVBoxLayout *layout = nullptr;
    m_sprintCard = card(this, &layout);
    auto *title = new QHBoxLayout;
    title->addWidget(app::plainLabel(QStringLiteral("⏱ Course de vitesse"),
                                     QStringLiteral("font-weight: 800;"), m_sprintCard),
                     1);
    m_sprintBadge = chip(QStringLiteral("EN COURS"), kGreen, QStringLiteral("white"), m_sprintCard);
    title->addWidget(m_sprintBadge);
    layout->addLayout(title);
    m_sprintProduct = new QLabel(m_sprintCard);
    layout->addWidget(m_sprintProduct);
    auto *row = new QHBoxLayout;
    m_elapsed = new QLabel(m_sprintCard);
    m_elapsed->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800;"));
    row->addWidget(m_elapsed, 1);
    m_performance = new QLineEdit(m_sprintCard);
    m_performance->setPlaceholderText(QStringLiteral("0.00"));
    m_performance->setAccessibleName(QStringLiteral("Temps"));
    m_performance->setFixedWidth(90);
    m_performance->setAlignment(Qt::AlignCenter);
    row->addWidget(m_performance);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("▶ Démarrer"), m_sprintCard);
    m_start->setAccessibleName(QStringLiteral("Démarrer"));
    connect(m_start, &QPushButton::clicked, this, &SummativeScoringDialog::startChrono);
    m_stop = new QPushButton(QStringLiteral("⚑ Arrêter"), m_sprintCard);
    m_stop->setAccessibleName(QStringLiteral("Arrêter"));
    m_stop->setStyleSheet(QStringLiteral("QPushButton:enabled { color: %1; font-weight: 800; }")
                              .arg(app::colors::error.name()));
    connect(m_stop, &QPushButton::clicked, this, &SummativeScoringDialog::stopChrono);
    m_reset = new QPushButton(QStringLiteral("↻"), m_sprintCard);
    m_reset->setToolTip(QStringLiteral("Remettre à zéro"));
    m_reset->setAccessibleName(m_reset->toolTip());
    connect(m_reset, &QPushButton::clicked, this, &SummativeScoringDialog::resetChrono);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(m_performance, &QLineEdit::textEdited, this, &SummativeScoringDialog::setPerformanceText);
    auto *wrap = new QWidget(this);
    auto *outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(12, 0, 12, 0);
    outer->addWidget(m_sprintCard);
    return wrap;
}

QWidget *SummativeScoringDialog::buildPerformanceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    layout->addWidget(app::plainLabel(QStringLiteral("⏱ Performance (") +
                                          (m_unit.isEmpty() ? QStringLiteral("valeur") : m_unit) + u')',
                                      QStringLiteral("font-weight: 800;"), frame));
    m_performanceProduct = new QLabel(frame);
    layout->addWidget(m_performanceProduct);
    auto *row = new QHBoxLayout;
    m_performance = new QLineEdit(frame);
    m_performance->setAlignment(Qt::AlignCenter);
    m_performance->setAccessibleName(QStringLiteral("Performance"));
    if (m_endurance || m_unit == u"min.sec")
        m_performance->setPlaceholderText(QStringLiteral("mm:ss"));
    connect(m_performance, &QLineEdit::textEdited, this, &SummativeScoringDialog::setPerformanceText);
    row->addWidget(m_performance, 1);
    auto *colon = new QPushButton(QStringLiteral(":"), frame);
    colon->setAccessibleName(QStringLiteral("Insérer deux-points"));
    colon->setFixedWidth(36);
    colon->setFocusPolicy(Qt::NoFocus); // the field keeps its selection
    connect(colon, &QPushButton::clicked, this, &SummativeScoringDialog::insertColon);
    row->addWidget(colon);
    layout->addLayout(row);
    return frame;
}

QWidget *SummativeScoringDialog::buildEnduranceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(QStringLiteral("🏃 Course en Durée (Tours & Allures)"),
                                   QStringLiteral("font-weight: 800;"), frame),
                   1);
    m_runSheet = new QPushButton(QStringLiteral("Fiche Course"), frame);
    connect(m_runSheet, &QPushButton::clicked, this, [this] {
        if (m_runSheetHandler)
            m_runSheetHandler(m_student);
    });
    row->addWidget(m_runSheet);
    layout->addLayout(row);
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
                           " border: 1px solid %1; border-radius: 8px; }"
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
    const QString name = m_student.name.trimmed();
    const bool girl = data::isGirl(m_student.gender.value_or(QString()));
    m_avatar->setText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    m_avatar->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 22px; font-size: 18px;"
                       " font-weight: 800;")
            .arg(girl ? QStringLiteral("#DB2777") : QStringLiteral("#2563EB")));
    const QString number = m_student.numero.value_or(QString());
    m_numberChip->setText(QStringLiteral("N° ") + number);
    m_numberChip->setVisible(!number.isEmpty());
    m_name->setText(m_student.name);
    const QString group = s.display.groupOfStudent.value(id);
    m_groupChip->setText(group);
    m_groupChip->setVisible(!group.isEmpty());
    const QString code = s.display.attendanceCodes.value(id).trimmed().toUpper();
    const bool present = code.isEmpty() || code == u"P";
    m_statusChip->setText(present ? QStringLiteral("Présent") : code);
    m_statusChip->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 8px;"
                                               " padding: 2px 8px; font-weight: 700; font-size: 11px;")
                                    .arg(present ? kGreen : app::colors::error.name()));
    m_finalBox->setText(finalMarkText());
    m_split->setText(splitText());
    m_counter->setText(QString::number(m_index + 1) + QStringLiteral(" / ") +
                       QString::number(std::max<qsizetype>(1, m_students.size())));
    m_previous->setEnabled(m_index >= 1);
    m_next->setEnabled(m_index < m_students.size() - 1);

    const QString product =
        QStringLiteral("Score Produit : ") + fixed(productScore(), 2) + QStringLiteral(" pts");
    if (m_sprintProduct)
        m_sprintProduct->setText(product);
    if (m_performanceProduct)
        m_performanceProduct->setText(product);
    if (m_sprintCard) {
        const bool running = m_stopwatch->isRunning();
        m_sprintBadge->setVisible(running);
        m_elapsed->setText(fixed(m_stopwatch->elapsedSeconds(), 2) + u's');
        m_elapsed->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: %1;")
                                     .arg(running ? kGreen : app::colors::ink.name()));
        m_start->setEnabled(!running);
        m_stop->setEnabled(running);
        m_reset->setVisible(m_stopwatch->elapsedSeconds() > 0);
        m_sprintCard->setStyleSheet(
            QStringLiteral("#scoringCard { background: white; border: %1px solid %2; border-radius: 12px; }")
                .arg(running ? 3 : 1)
                .arg(running ? kGreen : app::colors::lineLight.name()));
    }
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
    QFrame *target = m_cards.value(position);
    if (!target)
        return;
    QScrollBar *bar = m_body->verticalScrollBar();
    const int top = target->mapTo(m_body->widget(), QPoint(0, 0)).y() - m_body->viewport()->height() / 20;
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(350);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    animation->setEasingCurve(curve);
    animation->setStartValue(bar->value());
    animation->setEndValue(std::clamp(top, bar->minimum(), bar->maximum()));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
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
    const int start =
        m_performance->hasSelectedText() ? m_performance->selectionStart() : m_performance->cursorPosition();
    const int end = m_performance->hasSelectedText() ? m_performance->selectionEnd() : start;
    const PerformanceStopwatch::Edit edit =
        PerformanceStopwatch::insertColon(m_performance->text(), start, end);
    m_performance->setText(edit.text);
    m_performance->setCursorPosition(edit.caret);
    setPerformanceText(edit.text);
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
