#pragma once

#include <QColor>
#include <QString>

class QPainter;
class QRectF;

namespace zoz::gymnastics {

// The stick figure of an element key, in one colour; a key that names no known movement draws
// nothing.
class GymElementPictogramPainter
{
public:
    GymElementPictogramPainter(QString key, QColor color);

    void paint(QPainter &painter, const QRectF &area) const;

    bool operator==(const GymElementPictogramPainter &) const = default;

private:
    QString m_key;
    QColor m_color;
};

} // namespace zoz::gymnastics
