/*
 * Writes a double in its shortest form without an exponent, adding ".0" to whole values;
 * infinities and NaN become "0.0".
 */
#include "domain/physical_tests/DecimalText.h"

#include <QLocale>

#include <cmath>

namespace zoz::physicaltests {

QString shortestDecimalText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.0");
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace zoz::physicaltests
