/*
 * Answers the class and sport questions from loadedClass() and turns each toolbar change into a
 * new filter for setFilter(). Nothing is stored here: the subclass supplies the loaded class and
 * the current filter and takes the changed one. Each setter works on a copy and alters a single
 * field, so the rest of the toolbar's choices survive.
 */
#include "interpretation/InterpretationNotifier.h"

#include "domain/assessment/SportClassifiers.h"
#include "interpretation/InterpretationQueries.h"

namespace zoz::interpretation {

QString InterpretationNotifier::className() const
{
    const InterpretationClass &c = loadedClass();
    // A missing classroom gives an empty name here, so it shares the fallback of a classroom whose
    // name is empty.
    const QString name = c.classroom ? c.classroom->name : QString();
    return name.isEmpty() ? QStringLiteral("Classe") : name;
}

QString InterpretationNotifier::sportOrEps() const
{
    const InterpretationClass &c = loadedClass();
    return c.cycle ? c.cycle->sportName : QStringLiteral("EPS");
}

bool InterpretationNotifier::isEndurance() const
{
    const InterpretationClass &c = loadedClass();
    return c.cycle && assessment::isEnduranceActivity(c.cycle->sportName);
}

bool InterpretationNotifier::isAthletics() const
{
    const InterpretationClass &c = loadedClass();
    return c.cycle && assessment::isAthleticsActivity(c.cycle->sportName);
}

void InterpretationNotifier::setSearchText(const QString &text)
{
    InterpretationFilter f = filter();
    f.searchText = text;
    setFilter(f);
}

void InterpretationNotifier::setSortKey(const QString &key)
{
    InterpretationFilter f = filter();
    f.sortKey = key;
    setFilter(f);
}

void InterpretationNotifier::toggleAscending()
{
    InterpretationFilter f = filter();
    f.ascending = !f.ascending;
    setFilter(f);
}

void InterpretationNotifier::setGenderFilter(const QString &filter)
{
    // The parameter hides the method of the same name, hence this->.
    InterpretationFilter f = this->filter();
    f.genderFilter = filter;
    setFilter(f);
}

} // namespace zoz::interpretation
