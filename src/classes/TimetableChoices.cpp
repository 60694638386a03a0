/*
 * Supplies the fixed value lists and the small input widgets used when editing timetable entries.
 * The lists are function-local statics, built on the first call and then handed out by reference.
 * The two builders create widgets under the given parent and preselect the entry equal to a stored
 * value; without a match the combo takes the caller's index, while the swatch row passes -1 on as
 * its selection.
 */
#include "classes/TimetableChoices.h"

#include "app/widgets/ComboChoices.h"
#include "app/widgets/ChoiceGroup.h"
#include "classes/ClassColorPalette.h"
#include "classes/ColorSwatch.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace zoz::classes {

const QStringList &slotTimeChoices()
{
    static const QStringList times{QStringLiteral("08:00"), QStringLiteral("08:30"), QStringLiteral("09:00"),
                                   QStringLiteral("09:30"), QStringLiteral("10:00"), QStringLiteral("10:30"),
                                   QStringLiteral("11:00"), QStringLiteral("11:30"), QStringLiteral("12:00"),
                                   QStringLiteral("12:30"), QStringLiteral("13:00"), QStringLiteral("14:00"),
                                   QStringLiteral("14:30"), QStringLiteral("15:00"), QStringLiteral("15:30"),
                                   QStringLiteral("16:00"), QStringLiteral("16:30"), QStringLiteral("17:00"),
                                   QStringLiteral("17:30"), QStringLiteral("18:00"), QStringLiteral("18:30")};
    return times;
}

const QStringList &classColorChoices()
{
    // The lambda runs once, on the first call. Entry i is the hex of preset i, so an index into
    // this list is also a palette index.
    static const QStringList colors = [] {
        QStringList out;
        for (int i = 0; i < ClassColorPalette::kPresetCount; ++i)
            out.append(ClassColorPalette::preset(i).hex);
        return out;
    }();
    return colors;
}

const QStringList &levelChoices()
{
    static const QStringList levels{QStringLiteral("1AC"), QStringLiteral("2AC"),  QStringLiteral("3AC"),
                                    QStringLiteral("TC"),  QStringLiteral("1BAC"), QStringLiteral("2BAC")};
    return levels;
}

QComboBox *choiceCombo(const QStringList &items, const QString &value, int fallbackIndex,
                       const QString &accessibleName, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    // The match is exact, case included: among the slot times "08:30" gives 1, while "8:30" gives
    // -1 and so shows fallbackIndex.
    const qsizetype index = items.indexOf(value);
    combo->setCurrentIndex(index >= 0 ? int(index) : fallbackIndex);
    combo->setAccessibleName(accessibleName);
    app::makeComboAccessible(combo);
    return combo;
}

// The group is handed back through the out parameter, which is written without a check and so must
// not be null.
QWidget *colorSwatchRow(const QString &hex, app::ChoiceGroup **group, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *choices = new app::ChoiceGroup(row);
    int chosen = -1;
    for (int i = 0; i < ClassColorPalette::kPresetCount; ++i) {
        const ClassColorPalette &palette = ClassColorPalette::preset(i);
        auto *swatch = new ColorSwatch(palette, row);
        swatch->setAccessibleName(QStringLiteral("Couleur ") + palette.hex);
        choices->addButton(swatch);
        layout->addWidget(swatch);
        // Only the stored hex is trimmed. The loop index equals the order in which swatches join
        // the group, so it can serve as the selection below.
        if (palette.hex.compare(hex.trimmed(), Qt::CaseInsensitive) == 0)
            chosen = i;
    }
    layout->addStretch(1);
    choices->setCurrent(chosen);
    *group = choices;
    return row;
}

} // namespace zoz::classes
