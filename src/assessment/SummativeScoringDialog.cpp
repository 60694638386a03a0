/*
 * Fills the shared student dialog with a level choice per criterion, a final mark and the two
 * parts it is split into. The base class provides the frame, the student list and the performance
 * field, and reaches this class through the overridden builders and render(). Data runs in a loop:
 * a chosen level or a typed performance goes to a notifier, and the changed signals of both
 * notifiers are connected to render(), which reads the state again and rewrites the widgets.
 * Nothing shown is a source of truth, so a new display belongs in render().
 */
#include "assessment/SummativeScoringDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "domain/assessment/ScoreGrid.h"
#include "domain/athletics/AthleticsEventRules.h"
#include "domain/marks/MarkRules.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::assessment {

namespace {

QString fixed(double v, int decimals)
{
    return platform::formatFixed(v, decimals);
}

const QString kGreen = QStringLiteral("#158A3D");
const QString kOrange = QStringLiteral("#FF5A00");

} // namespace

// The plural begins above 1, so 0.5 gives "0.50 pt".
QString SummativeScoringDialog::pointsLabel(double points)
{
    return fixed(points, 2) + (points > 1 ? QStringLiteral(" pts") : QStringLiteral(" pt"));
}

// notifier must not be null, since its visible students are read while the base is being
// constructed. Later the QPointer becomes null if the notifier is destroyed first, which is why
// the methods that run afterwards test it.
SummativeScoringDialog::SummativeScoringDialog(AssessmentNotifier *notifier,
                                               const data::StudentRecord &student,
                                               PerformanceStopwatch::MonotonicMs clock, QWidget *parent)
    : EvaluationStudentDialog({.title = QStringLiteral("Évaluation Sommative Individuelle"),
                               .barTitle = QStringLiteral("🎓 Évaluation Sommative Individuelle"),
                               .barColor = kGreen,
                               .green = kGreen,
                               .cardName = QStringLiteral("scoringCard"),
                               .height = 740,
                               .panel = {44, 22, 18, kGreen, app::colors::error.name()},
                               .boxCaption = QStringLiteral("NOTE FINALE")},
                              notifier->visibleStudents(), student, std::move(clock), parent)
    , m_notifier(notifier)
{
    const ScoreInputs inputs = notifier->scoreInputs();
    m_criteria = shownCriteria(inputs);
    m_athletics = inputs.kind.athletics;
    m_endurance = inputs.kind.endurance;
    const QString sport = inputs.sportName;
    // Only an athletics sport whose name contains "vitesse", in any case, is a sprint; the same
    // word in another kind of sport does not count.
    m_sprint = m_athletics && sport.toLower().trimmed().contains(QStringLiteral("vitesse"));
    m_unit = athletics::performanceUnitFor(sport);
    // The criteria, flags and unit come first because the card builders depend on them. Calling
    // this here and not in the base constructor matters too: during base construction, virtual
    // calls would not reach the overrides of this class.
    buildDialog(int(m_criteria.size()));
    connect(notifier, &AssessmentNotifier::changed, this, &SummativeScoringDialog::render);
    connect(notifier->marks(), &AssessmentEvalNotifier::changed, this, &SummativeScoringDialog::render);
    initPerformanceField();
    render();
}

void SummativeScoringDialog::fillPanelBox(QVBoxLayout *box, QWidget *panel)
{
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
}

// The flag decides which member remembers the label, so the sprint card and the performance card
// can each have one. It stays empty until render() writes the score.
QWidget *SummativeScoringDialog::performanceHead(bool sprint, QWidget *card)
{
    auto *product = new QLabel(card);
    (sprint ? m_sprintProduct : m_performanceProduct) = product;
    return product;
}

QLayout *SummativeScoringDialog::buildFooter(QPushButton *done)
{
    done->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800;"
                                       " border-radius: 10px; padding: 10px; }")
                            .arg(kGreen));
    auto *footer = new QHBoxLayout;
    footer->addWidget(done);
    return footer;
}

// Cards must be built once each, in ascending position from 0: the view is appended to m_cardViews
// and later looked up by position, so a skipped or repeated card would tie buttons to the wrong
// criterion.
QWidget *SummativeScoringDialog::buildCriterionCard(int position)
{
    const data::AssessmentCriterion &criterion = m_criteria.at(position);
    // Any type other than "collective", whatever its case, is treated as individual and gets the
    // green tone.
    const bool collective = criterion.type.toLower() == u"collective";
    const QString tone = collective ? kOrange : kGreen;
    QVBoxLayout *layout = nullptr;
    QHBoxLayout *head = nullptr;
    QFrame *frame = criterionFrame(criterion.label, collective, tone, &layout, &head);
    // A maximum of 0 or less is taken as none, and no "Max" label is added.
    if (criterion.maxPoints > 0)
        head->addWidget(new QLabel(
            QStringLiteral("Max ") + fixed(criterion.maxPoints, 1) + QStringLiteral(" pts"), frame));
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
        // Buttons go in the order of view.subs, because the id received from chosen and the index
        // given to setCurrent are both used as positions in that list.
        view.group->addButton(button);
        view.buttons.append(button);
        layout->addWidget(button);
    }
    // The lambda captures the position, not the view: view is a local that is copied into the
    // list, and references into the list could break as later cards are appended.
    connect(view.group, &app::ChoiceGroup::chosen, this, [this, position](int id) {
        const CardView &v = m_cardViews.at(position);
        // An id outside the list, such as -1, stands for no level; render() then selects the
        // stored one again.
        if (id >= 0 && id < v.subs.size())
            chooseSubCriterion(position, v.subs.at(id));
        else
            render(); // a level is never cleared here
    });
    m_cardViews.append(view);
    m_cards.append(frame);
    return frame;
}

// An invalid position gives an empty list, where indexing directly would be out of bounds.
QList<QPushButton *> SummativeScoringDialog::levelButtons(int position) const
{
    return position >= 0 && position < m_cardViews.size() ? m_cardViews[position].buttons
                                                          : QList<QPushButton *>();
}

void SummativeScoringDialog::initPerformanceField()
{
    if (!m_notifier)
        return;
    const AssessmentScreenState &s = m_notifier->state();
    // constFind tells a student without an endurance result from one with a result, without adding
    // an entry. Only an existing result passes on its total time; otherwise initPerformanceFrom
    // gets no time.
    const auto result = s.enduranceResults.constFind(m_student.id.value_or(0));
    initPerformanceFrom(s.performanceEntries,
                        result != s.enduranceResults.cend() ? result->totalTimeSeconds : std::nullopt);
}

void SummativeScoringDialog::storePerformance(qint64 studentId, const QString &text)
{
    if (m_notifier)
        m_notifier->setPerformance(studentId, text);
}

// Outside athletics there is no product score, so the result is 0.
double SummativeScoringDialog::productScore() const
{
    return m_notifier && m_athletics ? m_notifier->athleticsScoreOf(m_student) : 0.0;
}

QString SummativeScoringDialog::finalMarkText() const
{
    if (!m_notifier)
        return QString();
    const ScoreInputs inputs = m_notifier->scoreInputs();
    // The maximum depends on the school level and is shown as a whole number: a total of 9.5 with
    // a maximum of 12 reads "9.50 / 12".
    const QString max = QString::number(qRound(marks::motorMaxForLevel(inputs.level)));
    // Athletics takes the total from the score row, which is computed from the inputs; other
    // sports take it from the marks notifier. splitText() makes the same choice, so the mark and
    // its parts come from one source.
    const double final = m_athletics ? scoreRow(inputs, m_student).total
                                     : m_notifier->marks()->scoresOf(m_student.id.value_or(0)).total;
    return fixed(final, 2) + QStringLiteral(" / ") + max;
}

QString SummativeScoringDialog::splitText() const
{
    if (!m_notifier)
        return QString();
    if (m_athletics) {
        // The parts have one decimal where the final mark has two, so as displayed they need not
        // add up to it exactly.
        const ScoreRow row = scoreRow(m_notifier->scoreInputs(), m_student);
        return QStringLiteral("Prod ") + fixed(row.first, 1) + QStringLiteral(" | Proc ") +
               fixed(row.second, 1);
    }
    const StudentScores scores = m_notifier->marks()->scoresOf(m_student.id.value_or(0));
    return QStringLiteral("Ind ") + fixed(scores.individual, 1) + QStringLiteral(" | Coll ") +
           fixed(scores.collective, 1);
}

// Refreshes existing widgets and builds none, so it can run at any change. It must not run before
// buildDialog() has created the panel and its box, whose pointers are used without a test.
void SummativeScoringDialog::render()
{
    if (!m_notifier)
        return;
    const AssessmentScreenState &s = m_notifier->state();
    const qint64 id = m_student.id.value_or(0);
    m_panel->showStudent(m_student, data::isGirl(m_student.gender.value_or(QString())));
    // A student without an entry yields an empty string, which hides the group chip here and reads
    // as present for the attendance code below.
    const QString group = s.display.groupOfStudent.value(id);
    m_panel->showGroup(!group.isEmpty(), group);
    m_panel->showPresence(s.display.attendanceCodes.value(id));
    m_finalBox->setText(finalMarkText());
    m_split->setText(splitText());
    // The count is at least 1, so an empty list at index 0 reads "1 / 1" with both buttons off,
    // not "1 / 0".
    m_panel->showPosition(m_index, int(std::max<qsizetype>(1, m_students.size())));

    const QString product =
        QStringLiteral("Score Produit : ") + fixed(productScore(), 2) + QStringLiteral(" pts");
    // The product labels exist only if performanceHead() was called for their card, hence the
    // tests.
    if (m_sprintProduct)
        m_sprintProduct->setText(product);
    if (m_performanceProduct)
        m_performanceProduct->setText(product);
    renderTools(s.performanceEntries);

    const QMap<QString, double> &points = m_notifier->marks()->state().pointsByKey;
    // Each card selects the first level that has a mark for this student: if only the second of
    // three levels has a key, chosen is 1. The key's presence is tested and not its points, so a
    // level worth 0 still shows as chosen. Without a mark, -1 is passed.
    for (const CardView &view : std::as_const(m_cardViews)) {
        int chosen = -1;
        for (int i = 0; i < view.subs.size() && chosen < 0; ++i) {
            if (points.contains(markKey(id, view.subs[i].id)))
                chosen = i;
        }
        view.group->setCurrent(chosen);
    }
}

// The mark is stored under the criterion id held by sub, while position only tells showNextCard()
// where to continue. The two must belong together, or the dialog would move on from a card other
// than the one just marked.
void SummativeScoringDialog::chooseSubCriterion(int position, const data::AssessmentSubCriterion &sub)
{
    if (!m_notifier)
        return;
    m_notifier->marks()->setPoints(sub.criterionId, sub.id, m_student.id.value_or(0), sub.points);
    showNextCard(position);
}

} // namespace zoz::assessment
