#pragma once

#include "domain/gymnastics/GymElement.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zoz::gymnastics {

struct GymElementPickerState
{
    QList<GymElement> selection; // each element once, in the order it was added
    QString query;               // as typed
    std::optional<GymFamily> family;
    std::optional<GymDifficulty> difficulty;
};

// The ticking of a routine's performed elements in the catalogue. The selection survives every
// search and filter; the picker writes nothing, its caller takes the returned list.
class GymElementPickerNotifier : public QObject
{
    Q_OBJECT
public:
    explicit GymElementPickerNotifier(const QList<GymElement> &performed, QObject *parent = nullptr);

    const GymElementPickerState &state() const { return m_state; }
    const QList<GymElement> &selection() const { return m_state.selection; }

    void setQuery(const QString &query);
    void setFamilyFilter(std::optional<GymFamily> family);
    void setDifficultyFilter(std::optional<GymDifficulty> difficulty);

    bool isSelected(const GymElement &element) const;
    // A selected element leaves the selection; any other joins it at the end.
    void toggle(const GymElement &element);
    void setSelected(const GymElement &element, bool selected);
    void clearSelection();

    // Family, then class, then the query in the short label, name or description, ignoring case.
    bool isListed(const GymElement &element) const;
    QList<const GymElement *> listedElements() const;

    // The counts cover the whole selection, hidden elements included.
    QString headerCount() const;
    QString footerLine() const;
    QString confirmLabel() const;
    // The family label, " · " and the description.
    static QString secondLine(const GymElement &element);

Q_SIGNALS:
    void changed();

private:
    GymElementPickerState m_state;
};

} // namespace zoz::gymnastics
