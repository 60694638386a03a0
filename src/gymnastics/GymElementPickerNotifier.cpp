/*
 * Keeps the picker's state, made of the selection, the search text and the two filters, and
 * answers questions about it. Every setter compares first, returns silently if nothing would
 * change, and otherwise stores the value and emits changed(). That early return is also what ends
 * the round trip between the search field and the query. Filters decide only what is listed and
 * never touch the selection.
 */
#include "gymnastics/GymElementPickerNotifier.h"

#include <algorithm>

namespace zoz::gymnastics {

// Repeated elements are taken once, at their first place: ids a, b, a give a, b. No signal is
// sent, so a listener has to read the initial state itself.
GymElementPickerNotifier::GymElementPickerNotifier(const QList<GymElement> &performed, QObject *parent)
    : QObject(parent)
{
    for (const GymElement &element : performed) {
        if (!isSelected(element))
            m_state.selection.append(element);
    }
}

void GymElementPickerNotifier::setQuery(const QString &query)
{
    if (query == m_state.query)
        return;
    m_state.query = query;
    Q_EMIT changed();
}

void GymElementPickerNotifier::setFamilyFilter(std::optional<GymFamily> family)
{
    if (family == m_state.family)
        return;
    m_state.family = family;
    Q_EMIT changed();
}

void GymElementPickerNotifier::setDifficultyFilter(std::optional<GymDifficulty> difficulty)
{
    if (difficulty == m_state.difficulty)
        return;
    m_state.difficulty = difficulty;
    Q_EMIT changed();
}

// Only the id counts, so a performed copy matches its catalogue element even if other fields
// differ.
bool GymElementPickerNotifier::isSelected(const GymElement &element) const
{
    return std::any_of(m_state.selection.cbegin(), m_state.selection.cend(),
                       [&element](const GymElement &held) { return held.id == element.id; });
}

void GymElementPickerNotifier::toggle(const GymElement &element)
{
    setSelected(element, !isSelected(element));
}

// The early return is what keeps each element in the list once. Unticking and ticking again
// changes the order: from a, b, c, doing so with a gives b, c, a.
void GymElementPickerNotifier::setSelected(const GymElement &element, bool selected)
{
    if (selected == isSelected(element))
        return;
    if (selected)
        m_state.selection.append(element);
    else
        m_state.selection.removeIf([&element](const GymElement &held) { return held.id == element.id; });
    Q_EMIT changed();
}

void GymElementPickerNotifier::clearSelection()
{
    if (m_state.selection.isEmpty())
        return;
    m_state.selection.clear();
    Q_EMIT changed();
}

bool GymElementPickerNotifier::isListed(const GymElement &element) const
{
    if (m_state.family && element.family != *m_state.family)
        return false;
    if (m_state.difficulty && element.difficulty != *m_state.difficulty)
        return false;
    if (m_state.query.isEmpty())
        return true;
    // The query is used as typed, spaces included; only the case is folded.
    const QString query = m_state.query.toLower();
    return gymElementShortLabel(element).toLower().contains(query) ||
           element.name.toLower().contains(query) || element.description.toLower().contains(query);
}

// The pointers refer to the catalogue's own elements and hold only as long as that list does.
QList<const GymElement *> GymElementPickerNotifier::listedElements() const
{
    QList<const GymElement *> listed;
    for (const GymElement &element : gymElementCatalogue()) {
        if (isListed(element))
            listed.append(&element);
    }
    return listed;
}

QString GymElementPickerNotifier::headerCount() const
{
    return QString::number(m_state.selection.size()) + QStringLiteral(" élément(s) sélectionné(s)");
}

QString GymElementPickerNotifier::footerLine() const
{
    return QString::number(m_state.selection.size()) + QStringLiteral(" élément(s) prêt(s) à être ajouté(s)");
}

// With nothing selected the button still confirms, and the result is an empty list.
QString GymElementPickerNotifier::confirmLabel() const
{
    if (m_state.selection.isEmpty())
        return QStringLiteral("Terminer");
    return QStringLiteral("Ajouter (") + QString::number(m_state.selection.size()) +
           QStringLiteral(" éléments)");
}

QString GymElementPickerNotifier::secondLine(const GymElement &element)
{
    return gymFamilyLabel(element.family) + QStringLiteral(" · ") + element.description;
}

} // namespace zoz::gymnastics
