/*
 * Holds the working ratings and filters of one student's sheet, answers what to show, and passes
 * level changes on to a callback. The setters store a value and emit changed only if it differs,
 * which lets a view write the state back into its widgets without starting a loop. A level change
 * is shown first and saved afterwards: setElementLevel edits the ratings, emits, calls the
 * callback, and on failure restores the earlier level and emits again with an error text.
 */
#include "gymnastics/GymDiagnosticElementsNotifier.h"

#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::gymnastics {

namespace {

// The first two must equal the initial filter texts in GymDiagnosticElementsState; otherwise a
// fresh sheet would match no element.
const QString kAll = QStringLiteral("Tous");
const QString kAllClasses = QStringLiteral("Toutes");
const QString kOthers = QStringLiteral("Autres");

} // namespace

QString masteryWord(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N1:
        return QStringLiteral("Faible");
    case MasteryLevel::N2:
        return QStringLiteral("Moyen");
    case MasteryLevel::N3:
        return QStringLiteral("Bien");
    }
    return {};
}

GymDiagnosticElementsNotifier::GymDiagnosticElementsNotifier(data::StudentRecord student, GymRatings ratings,
                                                             GymElementChange onChange, QObject *parent)
    : QObject(parent)
    , m_student(std::move(student))
    , m_onChange(std::move(onChange))
{
    m_state.ratings = std::move(ratings);
}

// "Tous" must stay first, because the dialog selects position 0 at the start. The texts are also
// the filter values that isShown compares, so they must come from the same label function.
QStringList GymDiagnosticElementsNotifier::familyChips()
{
    return {kAll,
            gymFamilyLabel(GymFamily::roulements),
            gymFamilyLabel(GymFamily::renversements),
            gymFamilyLabel(GymFamily::rotations),
            gymFamilyLabel(GymFamily::attitudes),
            kOthers};
}

QStringList GymDiagnosticElementsNotifier::difficultyChips()
{
    QStringList chips{kAllClasses};
    for (GymDifficulty d : kGymDifficulties)
        chips << gymDifficultyLetter(d);
    return chips;
}

QString GymDiagnosticElementsNotifier::difficultyChipLabel(const QString &value)
{
    return value == kAllClasses ? QStringLiteral("Toutes diff.") : QStringLiteral("Diff ") + value;
}

void GymDiagnosticElementsNotifier::setQuery(const QString &query)
{
    if (query == m_state.query)
        return;
    m_state.query = query;
    Q_EMIT changed();
}

void GymDiagnosticElementsNotifier::setFamilyFilter(const QString &filter)
{
    // An empty value means that the chosen chip was given up.
    const QString value = filter.isEmpty() ? kAll : filter;
    if (value == m_state.familyFilter)
        return;
    m_state.familyFilter = value;
    Q_EMIT changed();
}

void GymDiagnosticElementsNotifier::setDifficultyFilter(const QString &filter)
{
    const QString value = filter.isEmpty() ? kAllClasses : filter;
    if (value == m_state.difficultyFilter)
        return;
    m_state.difficultyFilter = value;
    Q_EMIT changed();
}

// An element must pass all three filters. The query ignores case and may match the name or the
// short label: "RAV" finds a label "Rav-g", but "rav " with a trailing space does not.
bool GymDiagnosticElementsNotifier::isShown(const GymElement &element) const
{
    const QString &query = m_state.query;
    if (!query.isEmpty() && !element.name.toLower().contains(query.toLower()) &&
        !gymElementShortLabel(element).toLower().contains(query.toLower()))
        return false;
    const QString &family = m_state.familyFilter;
    // "Autres" is no family's own label but a group, so it needs its own test before the
    // comparison by label or name.
    if (family == kOthers) {
        if (!isOtherGymFamily(element.family))
            return false;
    } else if (family != kAll && family != gymFamilyLabel(element.family) &&
               family != gymFamilyName(element.family)) {
        return false;
    }
    const QString &difficulty = m_state.difficultyFilter;
    return difficulty == kAllClasses || difficulty == gymDifficultyLetter(element.difficulty);
}

// The pointers refer to the catalogue's own entries, so callers must not delete them.
QList<const GymElement *> GymDiagnosticElementsNotifier::shownElements() const
{
    QList<const GymElement *> shown;
    for (const GymElement &element : gymElementCatalogue()) {
        if (isShown(element))
            shown.append(&element);
    }
    return shown;
}

std::optional<MasteryLevel> GymDiagnosticElementsNotifier::ratingOf(const GymElement &element) const
{
    const auto byId = m_state.ratings.constFind(element.id);
    if (byId != m_state.ratings.cend())
        return *byId;
    const auto byLabel = m_state.ratings.constFind(gymElementShortLabel(element));
    if (byLabel != m_state.ratings.cend())
        return *byLabel;
    return std::nullopt;
}

QString GymDiagnosticElementsNotifier::badgeText() const
{
    // A number " 7 " gives "7"; a missing or blank one falls back to the record id, and without an
    // id the badge stays empty.
    const QString number = m_student.numero.value_or(QString()).trimmed();
    if (!number.isEmpty())
        return number;
    return m_student.id ? QString::number(*m_student.id) : QString();
}

QString GymDiagnosticElementsNotifier::massarLine() const
{
    const QString code = m_student.massarCode.value_or(QString()).trimmed();
    return QStringLiteral("Code Massar: ") + (code.isEmpty() ? QStringLiteral("-") : code) +
           QStringLiteral(" · ") + QString::number(ratedCount()) + QStringLiteral(" élément(s) évalué(s)");
}

QString GymDiagnosticElementsNotifier::totalLine() const
{
    return QStringLiteral("Total : ") + QString::number(ratedCount()) + QStringLiteral(" éléments validés");
}

// Emits nothing, so that callers can update the error text too and signal both changes at once.
void GymDiagnosticElementsNotifier::setRating(const QString &elementId, std::optional<MasteryLevel> level)
{
    if (level)
        m_state.ratings.insert(elementId, *level);
    else
        m_state.ratings.remove(elementId);
}

QFuture<void> GymDiagnosticElementsNotifier::setElementLevel(const QString &elementId, MasteryLevel tapped)
{
    // Copied into an optional before the edit, because inserting or removing would invalidate the
    // iterator.
    const auto stored = m_state.ratings.constFind(elementId);
    const std::optional<MasteryLevel> before =
        stored == m_state.ratings.cend() ? std::nullopt : std::optional<MasteryLevel>(*stored);
    // With N2 stored, tapping N2 gives nothing and tapping N3 gives N3. With nothing stored, a tap
    // always gives the tapped level.
    const std::optional<MasteryLevel> next =
        before == tapped ? std::nullopt : std::optional<MasteryLevel>(tapped);
    setRating(elementId, next);
    m_state.error.clear();
    Q_EMIT changed();

    // Without a callback the change counts as saved and stays in the working ratings.
    QFuture<void> saved = m_onChange ? m_onChange(elementId, next) : platform::readyFuture();
    // Takes the future itself, not its result, so that a failure arrives here and waitForFinished
    // throws it. The exception is caught inside, so the caller learns of a failed save from the
    // state's error, not from the returned future.
    return platform::onContext(saved, this).then([this, elementId, before, next](QFuture<void> done) {
        try {
            done.waitForFinished();
            return;
        } catch (...) {
            platform::Log::line(QStringLiteral("Gym element change not saved: ") +
                                platform::errorText(std::current_exception()));
        }
        // Not saved: show the stored level again, unless a later tap has replaced it since.
        const auto now = m_state.ratings.constFind(elementId);
        const std::optional<MasteryLevel> current =
            now == m_state.ratings.cend() ? std::nullopt : std::optional<MasteryLevel>(*now);
        // Say N1 is stored and N2 is tapped. If that save fails while N2 is still shown, N1 comes
        // back; if N3 was tapped meanwhile, N3 stays. The error is shown in both cases.
        if (current == next)
            setRating(elementId, before);
        m_state.error = QStringLiteral("❌ Erreur lors de l'enregistrement");
        Q_EMIT changed();
    });
}

} // namespace zoz::gymnastics
