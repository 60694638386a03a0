#pragma once

#include "domain/health/BodyZone.h"

#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class FlowLayout;
} // namespace zoz::app

namespace zoz::health {

class InjuryEditorDialog;
class BodyMapCanvas;

// The front and back body map: a silhouette with one tap zone per body zone, coloured by the
// kind of its injury, and the injuries as removable chips under it. It keeps no data: every
// change hands a new list to onChanged, and setInjuries() shows the list it is given.
class BodyMapEditor : public QWidget
{
    Q_OBJECT
public:
    BodyMapEditor(const QList<BodyInjury> &injuries, std::function<void(const QList<BodyInjury> &)> onChanged,
                  const QString &gender, QWidget *parent = nullptr);

    void setInjuries(const QList<BodyInjury> &injuries);
    const QList<BodyInjury> &injuries() const { return m_injuries; }

    QString side() const { return m_side; }
    void setSide(const QString &side);
    bool isFemale() const { return m_female; }
    BodyMapCanvas *canvas() const { return m_canvas; }

    // The sheet for one zone of the current side (a tap on it).
    InjuryEditorDialog *openZone(const QString &zoneId);
    // A chip's remove cross.
    void removeChip(const QString &zoneId);

private:
    void render();

    QList<BodyInjury> m_injuries;
    std::function<void(const QList<BodyInjury> &)> m_onChanged;
    bool m_female;
    QString m_side = QStringLiteral("front");
    app::ChoiceGroup *m_sides = nullptr;
    QLabel *m_count = nullptr;
    BodyMapCanvas *m_canvas = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_chipBox = nullptr;
    app::FlowLayout *m_chips = nullptr;
};

} // namespace zoz::health
