#pragma once

#include <QSizeF>

class QPainter;

namespace zoz::health {

// The body drawn under the map's zones: head, neck, torso, arms and legs, narrower shoulders
// and wider hips for a girl; collarbones from the front, the spine from the back.
class BodySilhouettePainter
{
public:
    BodySilhouettePainter(bool isFemale, bool isBackView, bool isDark = false);

    // Draws over the area (0, 0) to size, y downward.
    void paint(QPainter &painter, const QSizeF &size) const;
    // True when the figure differs from the one the previous painter drew.
    bool shouldRepaint(const BodySilhouettePainter &previous) const;

    bool isFemale() const { return m_female; }
    bool isBackView() const { return m_back; }

private:
    bool m_female;
    bool m_back;
    bool m_dark;
};

} // namespace zoz::health
