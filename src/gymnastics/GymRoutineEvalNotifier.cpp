/*
 * Holds the entry of one gymnastic routine while it is being marked, and turns it into scores,
 * display texts and a stored evaluation. Each edit copies the entry, changes the copy and hands it
 * to setEntry(), which replaces the old one and emits changed(). Scores are worked out from the
 * entry on request and never kept, so they cannot lag behind it. loadCycleMode() and save() pass
 * their repository work to the hub and take the result back in this object's context before
 * touching the state.
 */
#include "gymnastics/GymRoutineEvalNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/RepositoryHub.h"
#include "data/repositories/EvaluationRepository.h"
#include "domain/gymnastics/GymMaxima.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::gymnastics {

namespace {

// Used when the services bring no mutation port, so save() can notify without a null check.
app::NoLocalMutation g_noMutation;

const QString kSaveFailed = QStringLiteral("❌ Erreur lors de l'enregistrement");

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

QString outOf(double points, double max)
{
    return fixed(points, 2) + QStringLiteral(" / ") + fixed(max, 2) + QStringLiteral(" pts");
}

} // namespace

GymRoutineEvalNotifier::GymRoutineEvalNotifier(GymRoutineRequest request, GymRoutineServices services,
                                               QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_mutations(services.mutations ? services.mutations : &g_noMutation)
    , m_hub(services.hub ? services.hub : &data::RepositoryHub::instance())
{
    // Reads m_request and not the request parameter, which has already been moved from. A stored
    // routine is turned back into an entry, with any notices from that reading put in the state;
    // otherwise a new entry for the level is made.
    m_state.entry = m_request.existing
                        ? gymRoutineEntryFrom(*m_request.existing, m_request.level, &m_state.readNotices)
                        : newGymRoutineEntry(m_request.level);
}

bool GymRoutineEvalNotifier::isLycee() const
{
    return isLyceeLevelCode(m_request.level);
}

GymRoutineScore GymRoutineEvalNotifier::score() const
{
    return gradeGymRoutine(gymRoutinePerformance(m_state.entry, m_request.level));
}

// Emits changed() even when the new entry equals the old one, so a listener that writes back on
// the signal must guard against a loop.
void GymRoutineEvalNotifier::setEntry(GymRoutineEntry entry)
{
    m_state.entry = std::move(entry);
    Q_EMIT changed();
}

// Takes over the execution mode stored for the cycle, for new routines only: an existing routine
// already has its own. Without a valid cycle id there is nothing to ask, and the future is ready
// at once.
QFuture<void> GymRoutineEvalNotifier::loadCycleMode()
{
    if (m_request.existing || m_request.cycleId <= 0)
        return platform::readyFuture();
    // The work captures a copy of the id and not this, so it does not depend on the notifier while
    // it runs.
    const qint64 cycleId = m_request.cycleId;
    QFuture<GymExecutionMode> work = m_hub->run([cycleId](data::RepositoryHub &hub) {
        return hub.evaluationRepository()->getGymExecutionMode(cycleId);
    });
    return platform::onContext(work, this).then([this](QFuture<GymExecutionMode> done) {
        try {
            // result() throws again whatever the work threw, which is why it stands inside the
            // try. After a failure the entry keeps the mode it had.
            const GymExecutionMode mode = done.result();
            // A mode the teacher chose in the meantime stays.
            if (!m_modeChosen && mode != m_state.entry.mode) {
                // Goes through setEntry() and not setMode(), because setMode() would record the
                // loaded mode as the teacher's own choice.
                GymRoutineEntry next = m_state.entry;
                next.mode = mode;
                setEntry(std::move(next));
            }
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error getting gym execution mode: ") +
                                platform::errorText(e));
        }
    });
}

// Classes and labels are parallel lists: the same index means the same element, so both always
// grow together. An element added this way has only its difficulty letter as a label.
void GymRoutineEvalNotifier::addClass(GymDifficulty difficulty)
{
    GymRoutineEntry next = m_state.entry;
    next.classes.append(difficulty);
    next.labels.append(gymDifficultyLetter(difficulty));
    setEntry(std::move(next));
}

// An index out of range is ignored. Both lists lose the same place, and the ticked families stay
// as they are.
void GymRoutineEvalNotifier::removeEntry(int index)
{
    if (index < 0 || index >= m_state.entry.labels.size())
        return;
    GymRoutineEntry next = m_state.entry;
    next.classes.removeAt(index);
    next.labels.removeAt(index);
    setEntry(std::move(next));
}

GymElement GymRoutineEvalNotifier::entryElement(int index) const
{
    // value() returns an empty label and a default class for an index out of range, where at()
    // would be an error.
    return gymElementForEntry(m_state.entry.labels.value(index), m_state.entry.classes.value(index));
}

QList<GymElement> GymRoutineEvalNotifier::pickerSelection() const
{
    QList<GymElement> out;
    for (int i = 0; i < m_state.entry.labels.size(); ++i)
        out.append(entryElement(i));
    return out;
}

// The picked elements replace the whole list, but families are only added: the list starts from
// those already ticked. Dropping an element in the picker therefore leaves its family ticked until
// setFamily() removes it.
void GymRoutineEvalNotifier::takePicked(const QList<GymElement> &picked)
{
    GymRoutineEntry next = m_state.entry;
    next.classes.clear();
    next.labels.clear();
    QList<GymFamily> families = next.families;
    for (const GymElement &element : picked) {
        next.classes.append(element.difficulty);
        next.labels.append(gymElementShortLabel(element));
        families.append(element.family);
    }
    next.families = gymFamiliesFromNames(gymFamilyNames(families));
    setEntry(std::move(next));
}

void GymRoutineEvalNotifier::setFamily(GymFamily family, bool ticked)
{
    GymRoutineEntry next = m_state.entry;
    // Removing first means that ticking a family twice does not add it twice.
    next.families.removeAll(family);
    if (ticked)
        next.families.append(family);
    next.families = gymFamiliesFromNames(gymFamilyNames(next.families));
    setEntry(std::move(next));
}

void GymRoutineEvalNotifier::setFlow(double flow)
{
    GymRoutineEntry next = m_state.entry;
    // The finite check has to come before the clamp, since comparisons with NaN are false and the
    // clamp would let it through. An infinite value also becomes 0, not the maximum.
    next.flow = std::isfinite(flow) ? std::clamp(flow, 0.0, gymFlowScoreMax(m_request.level)) : 0.0;
    setEntry(std::move(next));
}

void GymRoutineEvalNotifier::setSeries(bool validated)
{
    GymRoutineEntry next = m_state.entry;
    next.series = validated;
    setEntry(std::move(next));
}

int GymRoutineEvalNotifier::faults(GymFault fault) const
{
    switch (fault) {
    case GymFault::small:
        return m_state.entry.smallFaults;
    case GymFault::medium:
        return m_state.entry.mediumFaults;
    case GymFault::gross:
        return m_state.entry.grossFaults;
    case GymFault::fall:
        break;
    }
    return m_state.entry.falls;
}

// The pointer selects a counter inside the copy, with falls as the default. A count stops at zero,
// so a step of -1 from 0 stays 0; there is no upper limit.
void GymRoutineEvalNotifier::stepFault(GymFault fault, int delta)
{
    GymRoutineEntry next = m_state.entry;
    int *count = &next.falls;
    if (fault == GymFault::small)
        count = &next.smallFaults;
    else if (fault == GymFault::medium)
        count = &next.mediumFaults;
    else if (fault == GymFault::gross)
        count = &next.grossFaults;
    *count = std::max(0, *count + delta);
    setEntry(std::move(next));
}

void GymRoutineEvalNotifier::setMode(GymExecutionMode mode)
{
    // Set even when the mode is the same as before, so a cycle mode that arrives late cannot
    // replace a deliberate choice.
    m_modeChosen = true;
    GymRoutineEntry next = m_state.entry;
    next.mode = mode;
    setEntry(std::move(next));
}

void GymRoutineEvalNotifier::setTier(GymGlobalExecution tier)
{
    GymRoutineEntry next = m_state.entry;
    next.tier = tier;
    setEntry(std::move(next));
}

// Stores the routine and gives it back with its id, or gives back nothing when the save was
// refused or failed. A call during a running save returns empty at once and leaves the state
// alone. A missing cycle or student sets the error text without starting any work.
QFuture<std::optional<data::GymRoutineEval>> GymRoutineEvalNotifier::save()
{
    using Saved = std::optional<data::GymRoutineEval>;
    if (m_state.isSaving)
        return platform::readyFuture(Saved());
    if (m_request.cycleId <= 0 || !m_request.student.id) {
        m_state.saveError =
            QStringLiteral("❌ Cycle ou élève introuvable : la prestation n'est pas enregistrée.");
        Q_EMIT changed();
        return platform::readyFuture(Saved());
    }
    const std::optional<qint64> id = m_request.existing ? m_request.existing->id : std::nullopt;
    // A snapshot of the entry and its score is taken before the work starts, so edits made during
    // the save do not get into it.
    const data::GymRoutineEval routine =
        gymRoutineEvalFrom(m_state.entry, score(), id, m_request.cycleId, *m_request.student.id);
    m_state.isSaving = true;
    m_state.saveError.reset();
    Q_EMIT changed();
    QFuture<Saved> work = m_hub->run([routine](data::RepositoryHub &hub) -> Saved {
        if (!hub.evaluationRepository()->saveGymRoutineEval(routine))
            return std::nullopt;
        data::GymRoutineEval out = routine;
        // Reads the cycle's routines again and looks up this student to learn the id in the store,
        // which a new routine does not have yet. If none comes back, the id it was saved with
        // stays.
        const data::GymRoutineEval back =
            hub.evaluationRepository()->getGymRoutineEvals(routine.cycleId).value(routine.studentId);
        if (back.id)
            out.id = back.id;
        return out;
    });
    return platform::onContext(work, this).then([this](QFuture<Saved> done) {
        // Stays empty both when the repository reports failure and when the work throws, so the
        // two cases end in the same error text.
        Saved saved;
        try {
            saved = done.result();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error saving routine eval: ") + platform::errorText(e));
        }
        // Cleared before changed() is emitted, so listeners see the save as finished and may start
        // another. The mutation port is told afterwards, and only after a success.
        m_state.isSaving = false;
        if (!saved)
            m_state.saveError = kSaveFailed;
        Q_EMIT changed();
        if (saved)
            m_mutations->notifyLocalMutation();
        return saved;
    });
}

QList<GymFamily> GymRoutineEvalNotifier::chipFamilies()
{
    return {GymFamily::roulements, GymFamily::renversements, GymFamily::rotations, GymFamily::attitudes,
            GymFamily::autresGiratoires};
}

QString GymRoutineEvalNotifier::familyChipLabel(GymFamily family)
{
    switch (family) {
    case GymFamily::roulements:
        return QStringLiteral("Roulements");
    case GymFamily::renversements:
        return QStringLiteral("Renversements");
    case GymFamily::rotations:
        return QStringLiteral("Rotations");
    case GymFamily::autresGiratoires:
        return QStringLiteral("Autres");
    default:
        break;
    }
    return gymFamilyLabel(family);
}

int GymRoutineEvalNotifier::flowSteps() const
{
    // Four steps to a point, so each step is 0.25; a maximum of 1.5 would give 6 steps. Rounding
    // guards against a product that lands just below a whole number.
    return int(std::lround(4 * gymFlowScoreMax(m_request.level)));
}

QString GymRoutineEvalNotifier::title() const
{
    return QStringLiteral("Prestation Gymnique · ") + m_request.student.name;
}

QString GymRoutineEvalNotifier::subtitle() const
{
    return QStringLiteral("Niveau ") + m_request.level + QStringLiteral(" · OP ") +
           (isLycee() ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)")) +
           QStringLiteral(" · Note Motrice sur ") + fixed(motorScoreMaxForLevel(m_request.level), 1) +
           QStringLiteral(" pts");
}

QString GymRoutineEvalNotifier::requiredLine() const
{
    QStringList parts;
    // The map is walked in key order, so the parts follow the order of the difficulties: 2 of A
    // and 3 of B read "Requis : 2A + 3B".
    const QMap<GymDifficulty, int> counts = gymRequiredElementCountsForLevel(m_request.level);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts.append(QString::number(it.value()) + gymDifficultyLetter(it.key()));
    return QStringLiteral("Requis : ") + parts.join(QStringLiteral(" + "));
}

// The numbers must agree with the maxima in sectionPoints(): 4 families at 0.40 make 1.6, and 3 at
// 0.50 make 1.5.
QString GymRoutineEvalNotifier::familiesRule() const
{
    return QStringLiteral("Au moins ") + (isLycee() ? QStringLiteral("4") : QStringLiteral("3")) +
           QStringLiteral(" familles distinctes (") +
           (isLycee() ? QStringLiteral("0.40") : QStringLiteral("0.50")) + QStringLiteral(" pt / fam)");
}

QString GymRoutineEvalNotifier::chipText(int index) const
{
    return QString::number(index + 1) + QStringLiteral(". ") + m_state.entry.labels.value(index) +
           QStringLiteral(" (") + gymDifficultyLetter(m_state.entry.classes.value(index)) + u')';
}

QString GymRoutineEvalNotifier::deductionBadge() const
{
    const GymRoutineEntry &e = m_state.entry;
    if (e.mode == GymExecutionMode::Global)
        return QStringLiteral("Palier: ") + gymGlobalExecutionLabel(e.tier);
    // Two small faults, one medium and one fall give 0.2 + 0.2 + 0.5, shown as -0.90. This is the
    // plain sum of the counts, not limited to the points available for execution. In global mode
    // the tier is shown instead.
    const double deduction = 0.1 * e.smallFaults + 0.2 * e.mediumFaults + 0.3 * e.grossFaults + 0.5 * e.falls;
    return QStringLiteral("Déductions: -") + fixed(deduction, 2) + QStringLiteral(" pt");
}

QString GymRoutineEvalNotifier::summaryLine() const
{
    const GymRoutineScore s = score();
    const QString dot = QStringLiteral("  ·  ");
    if (isLycee())
        return QStringLiteral("Diff: ") + fixed(s.difficultyScore, 2) + dot + QStringLiteral("Exig: ") +
               fixed(s.familiesScore, 2) + dot + QStringLiteral("Série: ") + fixed(s.seriesBonus, 2) + dot +
               QStringLiteral("Exéc: ") + fixed(s.executionScore, 2);
    return QStringLiteral("Diff: ") + fixed(s.difficultyScore, 2) + dot + QStringLiteral("Fam: ") +
           fixed(s.familiesScore, 1) + dot + QStringLiteral("Ench: ") + fixed(s.flowScore, 1) + dot +
           QStringLiteral("Exéc: ") + fixed(s.executionScore, 2);
}

QString GymRoutineEvalNotifier::totalBadge() const
{
    return fixed(score().totalMotorScore, 2) + QStringLiteral(" / ") +
           fixed(motorScoreMaxForLevel(m_request.level), 1) + QStringLiteral(" pts");
}

// Sections 1 to 3 are difficulty, families, and series or flow; any other number gives execution.
// At lycée level the third section is the series bonus out of 0.40, otherwise the flow score.
QString GymRoutineEvalNotifier::sectionPoints(int section) const
{
    const GymRoutineScore s = score();
    const QString &level = m_request.level;
    switch (section) {
    case 1:
        return outOf(s.difficultyScore, gymDifficultyScoreMax(level));
    case 2:
        return outOf(s.familiesScore, isLycee() ? 1.6 : 1.5);
    case 3:
        if (isLycee())
            return fixed(s.seriesBonus, 2) + QStringLiteral(" / 0.40 pt");
        return outOf(s.flowScore, gymFlowScoreMax(level));
    default:
        break;
    }
    return outOf(s.executionScore, gymExecutionScoreMax(level));
}

QString GymRoutineEvalNotifier::flowValueText() const
{
    return fixed(m_state.entry.flow, 2);
}

} // namespace zoz::gymnastics
