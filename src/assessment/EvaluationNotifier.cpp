/*
 * Carries the behaviour common to the evaluation screens' notifiers without holding their state.
 * Reads go through classState() and changes through editState(), both supplied by the subclass, so
 * the functions here work on whichever state it built on EvaluationClassState. A load starts with
 * markLoading() and ends either in failLoad() or in the subclass's own step, which can copy the
 * class in with takeClass(). The remaining functions change the display choices, store formed
 * groups, or derive lists and routes from the current state.
 */
#include "assessment/EvaluationNotifier.h"

#include "assessment/AssessmentQueries.h"
#include "data/RepositoryHub.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "platform/Log.h"

namespace zoz::assessment {

// A null hub or groups service falls back to the shared instance; mutations is kept exactly as
// passed.
EvaluationNotifier::EvaluationNotifier(qint64 classroomId, std::optional<qint64> routeCycleId,
                                       app::LocalMutationPort *mutations, data::RepositoryHub *hub,
                                       diagnostic::TemporaryGroupsStorageService *groups, Names names,
                                       QObject *parent)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_routeCycleId(routeCycleId)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_groups(groups ? groups : &diagnostic::TemporaryGroupsStorageService::instance())
    , m_names(std::move(names))
{}

// The loaded cycle wins over the route's, which serves until a cycle is loaded or when none is
// found.
std::optional<qint64> EvaluationNotifier::cycleId() const
{
    const EvaluationClassState &s = classState();
    return s.cycle ? std::optional(s.cycle->id) : m_routeCycleId;
}

std::optional<QString> EvaluationNotifier::noCycleMessage() const
{
    const EvaluationClassState &s = classState();
    // While loading or after an error, a missing cycle does not yet mean the class has none, so no
    // message is given.
    if (s.isLoading || s.error || s.cycle)
        return std::nullopt;
    return QStringLiteral("Aucun cycle pour cette classe : créez un cycle pour saisir le ") + m_names.test +
           u'.';
}

// Only the flag and the old error change, so data from an earlier load stays in the state
// meanwhile.
void EvaluationNotifier::markLoading()
{
    editState([](EvaluationClassState &s) {
        s.isLoading = true;
        s.error.reset();
    });
}

void EvaluationNotifier::failLoad(const QString &logLine, const QString &failure)
{
    platform::Log::line(logLine);
    editState([&failure](EvaluationClassState &s) {
        s.isLoading = false;
        s.error = failure;
    });
}

// Of the display, only the attendance codes are replaced: filters, order and groups survive a
// reload. It edits the state it is given and publishes nothing, so call it from within an edit.
void EvaluationNotifier::takeClass(EvaluationClassState &state, const EvaluationClass &loaded)
{
    state.cycle = loaded.cycle;
    state.classroom = loaded.classroom;
    state.level = loaded.level;
    state.students = loaded.students;
    state.display.attendanceCodes = loaded.attendanceCodes;
}

void EvaluationNotifier::setGenderFilter(const QString &filter)
{
    editState([&filter](EvaluationClassState &s) { s.display.genderFilter = filter; });
}

void EvaluationNotifier::setSortMode(const QString &mode)
{
    editState([&mode](EvaluationClassState &s) { s.display.sortMode = mode; });
}

void EvaluationNotifier::togglePhotos()
{
    editState([](EvaluationClassState &s) { s.display.showPhotos = !s.display.showPhotos; });
}

bool EvaluationNotifier::chooseGroupFilter(const QString &value)
{
    // The choice is tried on a copy, so a false answer leaves the state untouched. The
    // assessment:: prefix is needed because this member hides the free function of the same name.
    AssessmentDisplay display = classState().display;
    if (!assessment::chooseGroupFilter(display, value))
        return false;
    editState([&display](EvaluationClassState &s) { s.display = display; });
    return true;
}

void EvaluationNotifier::resetDisplay()
{
    editState([](EvaluationClassState &s) { assessment::resetDisplay(s.display); });
}

void EvaluationNotifier::applyFormedGroups(const QList<diagnostic::TemporaryGroup> &groups)
{
    showGroups(groups);
    // Saving needs the loaded cycle; the route's id is not used as a substitute. Without one the
    // groups are shown but not stored.
    if (const std::optional<data::Cycle> &cycle = classState().cycle)
        m_groups->save(classroomId(), cycle->id, groups, m_names.scope);
    Q_EMIT changed();
}

QList<data::StudentRecord> EvaluationNotifier::availableStudents() const
{
    const EvaluationClassState &s = classState();
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &student : s.students) {
        // A student without an id is looked up as 0; availableGroups() applies the same test, so
        // both lists agree.
        if (!isUnavailable(s.display, student.id.value_or(0)))
            out.append(student);
    }
    return out;
}

QList<diagnostic::TemporaryGroup> EvaluationNotifier::availableGroups() const
{
    const EvaluationClassState &s = classState();
    return diagnostic::keepMembers(s.temporaryGroups, [&s](const data::StudentRecord &student) {
        return !isUnavailable(s.display, student.id.value_or(0));
    });
}

// Compares trimmed text for the keys in entries only. A key with nothing stored reads as empty, so
// a blank entry there is no change; " 12 " equals a stored "12", but "12.0" differs from it.
bool EvaluationNotifier::performancesChanged(const QMap<qint64, QString> &entries) const
{
    const QMap<qint64, QString> &stored = classState().storedPerformances;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().trimmed() != stored.value(it.key()).trimmed())
            return true;
    }
    return false;
}

QString EvaluationNotifier::backLocation() const
{
    QString location = QStringLiteral("/classes/") + QString::number(m_classroomId);
    if (const std::optional<qint64> cycle = cycleId())
        location += QStringLiteral("?cycleId=") + QString::number(*cycle) + QStringLiteral("&view=3");
    return location;
}

// Unlike backLocation(), the query is always present, with 0 when no cycle is known:
// "/classes/4/assessment/interpretation?cycleId=9" becomes "...?cycleId=0".
QString EvaluationNotifier::interpretationLocation() const
{
    return QStringLiteral("/classes/") + QString::number(m_classroomId) + u'/' + m_names.route +
           QStringLiteral("/interpretation?cycleId=") + QString::number(cycleId().value_or(0));
}

} // namespace zoz::assessment
