#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace zoz::cycles {

// The label and colour of a state code on the roll call; a code outside the seven ("D", "U")
// takes the style of "P".
struct AttendanceStateStyle
{
    QString label;
    QColor color;

    static AttendanceStateStyle of(const QString &code);
    // The codes in the order the roll call offers them: P, A, R, M, SD, ST, AV.
    static const QStringList &codes();
};

} // namespace zoz::cycles
