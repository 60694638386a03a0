#include "diagnostic/StudentDiagnosticDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/diagnostic/DiagnosticLevelLabels.h"
#include "domain/endurance/RunTimeFormat.h"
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

namespace zoz::diagnostic {

namespace {

const QString kAccent = QStringLiteral("#0E7C86");
const QString kGreen = QStringLiteral("#16A34A");
const QString kRed = QStringLiteral("#DC2626");
const QString kOrange = QStringLiteral("#D97706");

QString chipStyle(const QString &background, const QString &ink)
{
    return QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                          " font-weight: 700; font-size: 11px;")
        .arg(background, ink);
}

QLabel *chip(const QString &text, const QString &background, const QString &ink, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(chipStyle(background, ink));
    return label;
}

QFrame *card(QWidget *parent, QVBoxLayout **layout)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("diagnosticCard"));
    frame->setStyleSheet(
        QStringLiteral("#diagnosticCard { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(app::colors::lineLight.name()));
    *layout = new QVBoxLayout(frame);
    (*layout)->setContentsMargins(12, 10, 12, 10);
    (*layout)->setSpacing(6);
    return frame;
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
    header->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(kAccent));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(app::plainLabel(QStringLiteral("🩺 Évaluation Diagnostique Individuelle"),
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

QWidget *StudentDiagnosticDialog::buildStudentPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 0, 12, 0);
    auto *top = new QHBoxLayout;
    m_avatar = new QLabel(panel);
    m_avatar->setFixedSize(36, 36);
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
    m_statusChip->setAccessibleName(QStringLiteral("Présence"));
    second->addWidget(m_statusChip);
    second->addStretch(1);
    lines->addLayout(second);
    top->addLayout(lines, 1);
    auto *box = new QVBoxLayout;
    box->addWidget(
        app::plainLabel(
            QStringLiteral("NIVEAU"),
            QStringLiteral("font-size: 10px; font-weight: 800; color: %1;").arg(app::colors::inkMuted.name()),
            panel),
        0, Qt::AlignHCenter);
    m_levelBox = new QLabel(panel);
    m_levelBox->setTextFormat(Qt::PlainText);
    m_levelBox->setAccessibleName(QStringLiteral("Niveau"));
    box->addWidget(m_levelBox, 0, Qt::AlignHCenter);
    top->addLayout(box);
    layout->addLayout(top);

    auto *nav = new QHBoxLayout;
    m_previous = new QPushButton(QStringLiteral("← Précédent"), panel);
    m_previous->setAccessibleName(QStringLiteral("Précédent"));
    connect(m_previous, &QPushButton::clicked, this, [this] { moveBy(-1); });
    nav->addWidget(m_previous);
    m_counter = new QLabel(panel);
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setStyleSheet(QStringLiteral("font-weight: 800;"));
    nav->addWidget(m_counter, 1);
    m_next = new QPushButton(QStringLiteral("Suivant →"), panel);
    m_next->setAccessibleName(QStringLiteral("Suivant"));
    connect(m_next, &QPushButton::clicked, this, [this] { moveBy(1); });
    nav->addWidget(m_next);
    layout->addLayout(nav);
    return panel;
}

QWidget *StudentDiagnosticDialog::buildSprintCard()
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
    layout->addWidget(app::plainLabel(
        QStringLiteral("Chronométrage direct (") + (m_unit.isEmpty() ? QStringLiteral("s") : m_unit) + u')',
        QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), m_sprintCard));
    auto *row = new QHBoxLayout;
    m_elapsed = new QLabel(m_sprintCard);
    m_elapsed->setAccessibleName(QStringLiteral("Temps chronométré"));
    row->addWidget(m_elapsed, 1);
    m_performance = new QLineEdit(m_sprintCard);
    m_performance->setPlaceholderText(QStringLiteral("0.00"));
    m_performance->setAccessibleName(QStringLiteral("Temps"));
    m_performance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_performance->setFixedWidth(90);
    m_performance->setAlignment(Qt::AlignCenter);
    connect(m_performance, &QLineEdit::textEdited, this, &StudentDiagnosticDialog::updatePerformanceText);
    row->addWidget(m_performance);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("▶ Démarrer"), m_sprintCard);
    m_start->setAccessibleName(QStringLiteral("Démarrer"));
    connect(m_start, &QPushButton::clicked, this, &StudentDiagnosticDialog::startChrono);
    m_stop = new QPushButton(QStringLiteral("⚑ Arrêter"), m_sprintCard);
    m_stop->setAccessibleName(QStringLiteral("Arrêter"));
    m_stop->setStyleSheet(QStringLiteral("QPushButton:enabled { color: %1; font-weight: 800; }")
                              .arg(app::colors::error.name()));
    connect(m_stop, &QPushButton::clicked, this, &StudentDiagnosticDialog::stopChrono);
    m_reset = new QPushButton(QStringLiteral("↻"), m_sprintCard);
    m_reset->setToolTip(QStringLiteral("Remettre à zéro"));
    m_reset->setAccessibleName(m_reset->toolTip());
    connect(m_reset, &QPushButton::clicked, this, &StudentDiagnosticDialog::resetChrono);
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto *wrap = new QWidget(this);
    auto *outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(12, 0, 12, 0);
    outer->addWidget(m_sprintCard);
    return wrap;
}

QWidget *StudentDiagnosticDialog::buildPerformanceCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    layout->addWidget(app::plainLabel(QStringLiteral("⏱ Performance (") +
                                          (m_unit.isEmpty() ? QStringLiteral("valeur") : m_unit) + u')',
                                      QStringLiteral("font-weight: 800;"), frame));
    layout->addWidget(app::plainLabel(QStringLiteral("Entrez la valeur mesurée pour calculer le niveau"),
                                      QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), frame));
    auto *row = new QHBoxLayout;
    m_performance = new QLineEdit(frame);
    m_performance->setAlignment(Qt::AlignCenter);
    m_performance->setAccessibleName(QStringLiteral("Performance"));
    if (m_endurance || m_unit == u"min.sec")
        m_performance->setPlaceholderText(QStringLiteral("mm:ss"));
    connect(m_performance, &QLineEdit::textEdited, this, &StudentDiagnosticDialog::updatePerformanceText);
    row->addWidget(m_performance, 1);
    auto *colon = new QPushButton(QStringLiteral(":"), frame);
    colon->setAccessibleName(QStringLiteral("Insérer deux-points"));
    colon->setFixedWidth(36);
    colon->setFocusPolicy(Qt::NoFocus); // the field keeps its selection
    connect(colon, &QPushButton::clicked, this, &StudentDiagnosticDialog::insertColon);
    row->addWidget(colon);
    layout->addLayout(row);
    return frame;
}

QWidget *StudentDiagnosticDialog::buildRunSheetCard()
{
    QVBoxLayout *layout = nullptr;
    QFrame *frame = card(this, &layout);
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(QStringLiteral("🏃 Course en Durée (Tours & Allures)"),
                                   QStringLiteral("font-weight: 800;"), frame),
                   1);
    m_runSheet = new QPushButton(QStringLiteral("Fiche Course"), frame);
    connect(m_runSheet, &QPushButton::clicked, this, &StudentDiagnosticDialog::openRunSheet);
    row->addWidget(m_runSheet);
    layout->addLayout(row);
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
                           " border: 1px solid %1; border-radius: 8px; }"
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
    const QString name = m_student.name.trimmed();
    const bool girl = m_student.gender.value_or(QString()).toUpper() == u"F";
    m_avatar->setText(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper());
    m_avatar->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 8px; font-size: 16px;"
                       " font-weight: 800;")
            .arg(girl ? QStringLiteral("#DB2777") : QStringLiteral("#2563EB")));
    const QString number = m_student.numero.value_or(QString());
    m_numberChip->setText(QStringLiteral("N° ") + number);
    m_numberChip->setVisible(!number.isEmpty());
    m_name->setText(m_student.name);
    const auto group = std::find_if(s.temporaryGroups.cbegin(), s.temporaryGroups.cend(),
                                    [id](const TemporaryGroup &g) { return g.studentIds().contains(id); });
    m_groupChip->setVisible(group != s.temporaryGroups.cend());
    if (group != s.temporaryGroups.cend()) {
        m_groupChip->setText(group->name);
        m_groupChip->setStyleSheet(chipStyle(argb(group->color), QStringLiteral("white")));
    }
    const QString stored = s.display.attendanceCodes.value(id).trimmed().toUpper();
    const QString code = stored.isEmpty() ? QStringLiteral("P") : stored;
    const bool present = code == u"P";
    m_statusChip->setText(present ? QStringLiteral("Présent") : code);
    m_statusChip->setStyleSheet(chipStyle(present ? kGreen : kRed, QStringLiteral("white")));
    const QString label = m_notifier->studentLevelLabel(id);
    const QString tone = argb(levelLabelColor(label));
    m_levelBox->setText(label);
    m_levelBox->setStyleSheet(QStringLiteral("color: %1; border: 1.5px solid %1; border-radius: 10px;"
                                             " padding: 4px 10px; font-size: 13px; font-weight: 800;")
                                  .arg(tone));
    m_counter->setText(QString::number(m_index + 1) + QStringLiteral(" / ") +
                       QString::number(m_students.size()));
    m_previous->setEnabled(m_index >= 1);
    m_next->setEnabled(m_index < m_students.size() - 1);

    if (m_sprintCard) {
        const bool running = m_stopwatch->isRunning();
        const double elapsed = m_stopwatch->elapsedSeconds();
        m_sprintBadge->setVisible(running);
        m_elapsed->setText(platform::formatFixed(elapsed, 2) + u's');
        m_elapsed->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: %1;")
                                     .arg(running ? kGreen : app::colors::ink.name()));
        m_start->setEnabled(!running);
        m_stop->setEnabled(running);
        m_reset->setVisible(elapsed > 0);
        m_sprintCard->setStyleSheet(
            QStringLiteral(
                "#diagnosticCard { background: white; border: %1px solid %2; border-radius: 12px; }")
                .arg(running ? 3 : 1)
                .arg(running ? kGreen : app::colors::lineLight.name()));
    }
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

void StudentDiagnosticDialog::updatePerformanceText(const QString &text)
{
    if (m_notifier)
        m_notifier->setPerformance(m_student.id.value_or(0), text);
}

void StudentDiagnosticDialog::insertColon()
{
    if (!m_performance)
        return;
    const int start =
        m_performance->hasSelectedText() ? m_performance->selectionStart() : m_performance->cursorPosition();
    const int end = m_performance->hasSelectedText() ? m_performance->selectionEnd() : start;
    const assessment::PerformanceStopwatch::Edit edit =
        assessment::PerformanceStopwatch::insertColon(m_performance->text(), start, end);
    m_performance->setText(edit.text);
    m_performance->setCursorPosition(edit.caret);
    updatePerformanceText(edit.text);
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
