#pragma once

#include "domain/interpretation/InterpretationFilter.h"

#include <QObject>
#include <QString>

namespace zoz::interpretation {

struct InterpretationClass;

// What the bilan and the diagnostic interpretation notifiers hold alike: the class and cycle
// they read, and the toolbar's filter, kept across loads.
class InterpretationNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // "Classe" for a class without a name.
    QString className() const;
    // The cycle's sport name; "EPS" without a cycle.
    QString sportOrEps() const;
    bool isEndurance() const;
    bool isAthletics() const;

    // The toolbar: each change rebuilds the table from the same rows.
    void setSearchText(const QString &text);
    void setSortKey(const QString &key);
    void toggleAscending();
    void setGenderFilter(const QString &filter);

Q_SIGNALS:
    void changed();

protected:
    virtual const InterpretationClass &loadedClass() const = 0;
    virtual const InterpretationFilter &filter() const = 0;
    // The state with that filter, and changed(); the same filter changes nothing.
    virtual void setFilter(const InterpretationFilter &filter) = 0;
};

} // namespace zoz::interpretation
