/*
 * Fills the shared student dialog with the diagnostic content: a card per criterion, a level box
 * and a performance field. The constructor reads the sport and the criteria from the notifier,
 * then lets the base class build the widgets through the overrides below. Picks and performance
 * texts are written to the notifier and not kept here, and render() reads the whole view back from
 * it whenever it or its evaluation part reports a change. The notifier is held by a guarded
 * pointer, so later calls do nothing once it is gone.
 */
#include "diagnostic/StudentDiagnosticDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "assessment/StudentDialogParts.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/diagnostic/DiagnosticLevelLabels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

// Level 1 is red and 2 is orange; any other value is green, matching the fallback to N3 in
// levelChipText().
QString levelChipColor(qint64 practiceLevel)
{
    return practiceLevel == 1 ? kRed : practiceLevel == 2 ? kOrange : kGreen;
}

QString argb(quint32 color)
{
    // name() writes the colour as #rrggbb and drops the alpha, so 0xFF16A34A becomes "#16a34a", a
    // form that style sheets accept.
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

// The notifier must not be null here: its visible students go to the base class before any check.
StudentDiagnosticDialog::StudentDiagnosticDialog(DiagnosticNotifier *notifier,
                                                 const data::StudentRecord &student,
                                                 assessment::PerformanceStopwatch::MonotonicMs clock,
                                                 QWidget *parent)
    : assessment::EvaluationStudentDialog(
          {.title = QStringLiteral("Évaluation Diagnostique Individuelle"),
           .barTitle = QStringLiteral("🩺 Évaluation Diagnostique Individuelle"),
           .barColor = kAccent,
           .green = kGreen,
           .cardName = QStringLiteral("diagnosticCard"),
           .height = 720,
           .panel = {36, 8, 16, kGreen, kRed},
           .boxCaption = QStringLiteral("NIVEAU")},
          notifier->visibleStudents(), student, std::move(clock), parent)
    , m_notifier(notifier)
{
    const QString sport = notifier->state().sportName();
    m_athletics = assessment::isDiagnosticAthleticsSport(sport);
    m_endurance = assessment::isEnduranceActivity(sport);
    // Case and surrounding spaces do not matter, and the word may stand anywhere: "Course de
    // Vitesse" counts as a sprint.
    m_sprint = sport.toLower().trimmed().contains(QStringLiteral("vitesse"));
    m_unit = athletics::performanceUnitFor(sport);
    // Must come before buildDialog(), because buildCriterionCard() looks up its criterion in this
    // list by position. The list is not read again later, so the cards keep the criteria of the
    // moment of opening.
    m_criteria = displayedCriteria(notifier->evals()->state().criteria, m_endurance);
    // Called from this constructor and not the base one, since virtual calls reach the overrides
    // of this class only once the base part is complete.
    buildDialog(int(m_criteria.size()));
    // Two sources feed the view: the screen's state (groups, attendance, performances) and the
    // chosen levels, which live in the evaluation notifier.
    connect(notifier, &DiagnosticNotifier::changed, this, &StudentDiagnosticDialog::render);
    connect(notifier->evals(), &DiagnosticEvalNotifier::changed, this, &StudentDiagnosticDialog::render);
    initPerformanceField();
    render();
}

// Creates the box empty; render() gives it its text and colour, so this must have run before the
// first render().
void StudentDiagnosticDialog::fillPanelBox(QVBoxLayout *box, QWidget *panel)
{
    m_levelBox = new QLabel(panel);
    m_levelBox->setTextFormat(Qt::PlainText);
    m_levelBox->setAccessibleName(QStringLiteral("Niveau"));
    box->addWidget(m_levelBox, 0, Qt::AlignHCenter);
}

QWidget *StudentDiagnosticDialog::performanceHead(bool sprint, QWidget *card)
{
    const QString muted = QStringLiteral("color: %1;").arg(app::colors::inkMuted.name());
    // A sprint without a known unit falls back to seconds and reads "Chronométrage direct (s)".
    if (sprint)
        return app::plainLabel(QStringLiteral("Chronométrage direct (") +
                                   (m_unit.isEmpty() ? QStringLiteral("s") : m_unit) + u')',
                               muted, card);
    return app::plainLabel(QStringLiteral("Entrez la valeur mesurée pour calculer le niveau"), muted, card);
}

QLayout *StudentDiagnosticDialog::buildFooter(QPushButton *done)
{
    auto *footer = new QHBoxLayout;
    footer->addWidget(app::plainLabel(
        QStringLiteral("Sélection synchronisée avec la matrice"),
        QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()), this));
    footer->addStretch(1);
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800;"
                                       " border-radius: 10px; padding: 8px 18px; }")
                            .arg(kAccent));
    footer->addWidget(done);
    return footer;
}

// Builds a criterion's card with a checkable button per descriptor. The descriptors, the buttons
// and the entries of the choice group are filled in the same order, and both the pick handler and
// render() rely on it, using one index for all three. The marks stay blank until render() fills
// them.
QWidget *StudentDiagnosticDialog::buildCriterionCard(int position)
{
    const DiagnosticCriterion &criterion = m_criteria.at(position);
    const bool collective = criterion.isCollective();
    const QString tone = collective ? QStringLiteral("#FF5A00") : kAccent;
    QVBoxLayout *layout = nullptr;
    QHBoxLayout *head = nullptr;
    QFrame *frame = criterionFrame(criterion.label, collective, tone, &layout, &head);
    CardView view;
    view.descriptors = descriptorsOf(m_notifier->evals()->state().subCriteria, criterion.id);
    view.levels = new app::ChoiceGroup(frame);
    for (const DiagnosticSubCriterion &sub : std::as_const(view.descriptors)) {
        auto *button = new QPushButton(frame);
        button->setCheckable(true);
        // The button has no text of its own, as its labels are separate widgets, so assistive
        // tools need this name.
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
        // render() finds the label again by this object name; renaming it here alone would leave
        // the marks blank.
        mark->setObjectName(QStringLiteral("mark"));
        // The labels cover the button, so they let mouse events through; otherwise a click on the
        // text would not land on the button itself.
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
                // The id serves as an index into the descriptors, so one outside the list is
                // ignored.
                if (id >= 0 && id < descriptors.size())
                    selectLevel(position, descriptors.at(id));
            });
    // Views are appended in build order, and descriptorButtons() looks them up by position, so
    // cards have to be built from position 0 upwards.
    m_cardViews.append(view);
    m_cards.append(frame);
    return frame;
}

QList<QPushButton *> StudentDiagnosticDialog::descriptorButtons(int position) const
{
    // A position without a card gives an empty list instead of an invalid access.
    return position >= 0 && position < m_cardViews.size() ? m_cardViews[position].buttons
                                                          : QList<QPushButton *>();
}

void StudentDiagnosticDialog::initPerformanceField()
{
    if (!m_notifier)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    // The run is looked up by student id, with 0 standing in for a record without one. When there
    // is no run, the base class receives no time at all, which stays distinct from a time of zero.
    const auto run = s.diagnosticRuns.constFind(m_student.id.value_or(0));
    initPerformanceFrom(s.performanceFields,
                        run != s.diagnosticRuns.cend() ? run->totalTimeSeconds : std::nullopt);
}

void StudentDiagnosticDialog::storePerformance(qint64 studentId, const QString &text)
{
    if (m_notifier)
        m_notifier->setPerformance(studentId, text);
}

// Redraws everything for the current student from the notifier's state. It builds no widgets, so
// the cards and the panel must exist before the first call.
void StudentDiagnosticDialog::render()
{
    if (!m_notifier)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    const qint64 id = m_student.id.value_or(0);
    // The gender is put in capitals first, so "f" and "F" both count; a missing one does not.
    m_panel->showStudent(m_student, m_student.gender.value_or(QString()).toUpper() == u"F");
    // Takes the first group that contains the student. The group's name and colour are read only
    // when one was found, since the end iterator must not be dereferenced.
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

    renderTools(s.performanceFields);

    const QMap<QString, QString> &levels = m_notifier->evals()->state().levels;
    for (const CardView &view : std::as_const(m_cardViews)) {
        // Stays -1 when the student has no level for this criterion. With three descriptors and a
        // level stored for the second, the marks read ○ ● ○ and current becomes 1. If several are
        // stored, each gets a filled mark, but the first one is made current.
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

void StudentDiagnosticDialog::selectLevel(int position, const DiagnosticSubCriterion &descriptor)
{
    if (!m_notifier)
        return;
    // The level is filed under the criterion, the descriptor and the student now shown. Nothing is
    // redrawn directly here: render() follows from the evaluation notifier's changed() signal.
    m_notifier->evals()->setLevel(descriptor.criterionId, levelForPracticeLevel(descriptor.practiceLevel),
                                  descriptor.id, m_student.id.value_or(0));
    // Comes after the level is stored, so the pick is already recorded when the view moves on.
    showNextCard(position);
}

} // namespace zoz::diagnostic
