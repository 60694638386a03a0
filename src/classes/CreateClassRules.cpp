/*
 * Decides what the form shows for two derived values: the colour suggested for a new class and the
 * caption of its student file.
 */
#include "classes/CreateClassRules.h"

#include "classes/ClassColorPalette.h"

#include <QSet>

namespace zoz::classes {

QString firstUnusedColor(const QList<std::optional<QString>> &usedColors)
{
    QSet<QString> used;
    for (const auto &c : usedColors) {
        // Classes with no colour or a blank one claim no preset.
        if (c && !c->trimmed().isEmpty())
            used.insert(c->trimmed().toUpper());
    }
    for (int i = 0; i < ClassColorPalette::kPresetCount; ++i) {
        const QString hex = ClassColorPalette::preset(i).hex;
        if (!used.contains(hex.toUpper()))
            return hex;
    }
    return kDefaultClassColorHex;
}

QString studentFileLabel(const QString &fileName, int count)
{
    // Counts of 0 and 1 stay singular: "liste.xlsx (1 élève)".
    return fileName + QStringLiteral(" (") + QString::number(count) + QStringLiteral(" élève") +
           (count >= 2 ? QStringLiteral("s") : QString()) + u')';
}

} // namespace zoz::classes
