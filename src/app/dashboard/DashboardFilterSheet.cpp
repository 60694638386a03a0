/*
 * Builds the sheet with the level and gender chips and keeps it in step with the dashboard's
 * filter. The sheet holds no choice of its own: a tap goes through the chip group to the notifier,
 * which stores the filter and emits a change, and render() then sets the chips from the stored
 * state. A filter changed elsewhere therefore shows here as well. The chips are also kept by
 * label, so that a stored level can be matched to its button.
 */
#include "app/dashboard/DashboardFilterSheet.h"

#include "app/dashboard/DashboardNotifier.h"
#include "app/dashboard/DashboardWidgets.h"
#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "domain/school/SchoolLevel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::app::dashboard {

namespace {

// Stands first in both rows, so its position is 0 in each group; the handlers and render() rely on
// that.
const QString kAll = QStringLiteral("Tous");

QLabel *heading(const QString &text, int size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(size));
    return label;
}

QPushButton *chip(const QString &label, const QColor &selected, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setProperty("kind", QStringLiteral("chip"));
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    // The primary colour needs no rule of its own. Other colours, such as the one for girls, get a
    // style that applies only while the chip is checked.
    if (selected != colors::primary)
        button->setStyleSheet(
            QStringLiteral("QPushButton:checked { background: %1; color: white; }").arg(selected.name()));
    return button;
}

} // namespace

DashboardFilterSheet::DashboardFilterSheet(DashboardNotifier *notifier, QWidget *parent)
    : QWidget(parent)
    , m_notifier(notifier)
    , m_levelGroup(new ChoiceGroup(this))
    , m_genderGroup(new ChoiceGroup(this))
    , m_reset(new QPushButton(QStringLiteral("Réinitialiser"), this))
    , m_apply(new QPushButton(QStringLiteral("Appliquer les filtres"), this))
{
    setAccessibleName(QStringLiteral("Filtres de recherche"));
    m_levelGroup->setSecondClickClears(true);
    m_genderGroup->setSecondClickClears(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    QFrame *handle = BottomSheet::grabHandle(this);
    layout->addWidget(handle, 0, Qt::AlignHCenter);

    auto *header = new QHBoxLayout;
    header->addWidget(heading(QStringLiteral("Filtres de recherche"), 18, this), 1);
    m_reset->setProperty("kind", QStringLiteral("text"));
    m_reset->setStyleSheet(QStringLiteral("color: %1;").arg(colors::error.name()));
    m_reset->setAccessibleName(m_reset->text());
    header->addWidget(m_reset);
    layout->addLayout(header);

    layout->addWidget(heading(QStringLiteral("Niveau Scolaire"), 14, this));
    auto *levels = new QHBoxLayout;
    levels->setSpacing(8);
    // The list must keep the order in which the buttons join the group, because the handler below
    // uses the group's id as an index into it.
    const QStringList levelLabels = QStringList{kAll} + data::schoolLevels();
    for (const QString &label : levelLabels) {
        QPushButton *button = chip(label, colors::primary, this);
        m_levelChips.insert(label, button);
        m_levelGroup->addButton(button);
        levels->addWidget(button);
    }
    // The labels are copied into the handler, which outlives this constructor. Id 0 is "Tous" and
    // a negative id means the choice was given up, so both clear the filter; id 1 picks the first
    // school level.
    connect(m_levelGroup, &ChoiceGroup::chosen, this, [this, levelLabels](int id) {
        // "Tous", or a second tap on the chosen level, means every level.
        m_notifier->setLevelFilter(id <= 0 ? std::nullopt : std::optional<QString>(levelLabels.at(id)));
    });
    levels->addStretch(1);
    layout->addLayout(levels);

    layout->addWidget(heading(QStringLiteral("Genre"), 14, this));
    auto *genders = new QHBoxLayout;
    genders->setSpacing(8);
    const struct
    {
        QString label;
        std::optional<QString> value;
        QColor color;
    } genderChoices[] = {{kAll, std::nullopt, colors::ink},
                         {QStringLiteral("Garçons"), QStringLiteral("M"), colors::primary},
                         {QStringLiteral("Filles"), QStringLiteral("F"), kGirlPink}};
    // Filled in the same loop as the buttons, so position and value stay paired: 0 has no value, 1
    // is "M" and 2 is "F". A new choice also needs its case in render(), which has these positions
    // written out.
    QList<std::optional<QString>> genderValues;
    for (const auto &choice : genderChoices) {
        QPushButton *button = chip(choice.label, choice.color, this);
        m_genderChips.insert(choice.label, button);
        m_genderGroup->addButton(button);
        genderValues.append(choice.value);
        genders->addWidget(button);
    }
    // Only a negative id needs a case of its own here, as position 0 already holds the empty
    // value.
    connect(m_genderGroup, &ChoiceGroup::chosen, this, [this, genderValues](int id) {
        m_notifier->setGenderFilter(id < 0 ? std::nullopt : genderValues.at(id));
    });
    genders->addStretch(1);
    layout->addLayout(genders);

    layout->addSpacing(4);
    m_apply->setAccessibleName(m_apply->text());
    layout->addWidget(m_apply);

    // Nothing is redrawn here: the notifier's change signal leads back to render().
    connect(m_reset, &QPushButton::clicked, this, [this] { m_notifier->resetFilters(); });
    connect(m_apply, &QPushButton::clicked, this, [this] {
        if (BottomSheet *sheet = BottomSheet::of(this))
            sheet->close();
    });
    connect(m_notifier, &DashboardNotifier::changed, this, &DashboardFilterSheet::render);
    // The first call shows a filter that was set before the sheet was opened, as no change signal
    // will come for it.
    render();
}

void DashboardFilterSheet::render()
{
    const StudentFilter &f = m_notifier->state().filter;
    // No level, or a level without a chip, selects "Tous".
    QAbstractButton *level = m_levelChips.value(f.level.value_or(kAll), m_levelChips.value(kAll));
    for (int id = 0; id < m_levelGroup->count(); ++id) {
        if (m_levelGroup->button(id) == level)
            m_levelGroup->setCurrent(id);
    }
    // Unlike an unknown level, an unknown gender value selects no chip at all (-1).
    m_genderGroup->setCurrent(!f.gender                         ? 0
                              : f.gender == QStringLiteral("M") ? 1
                              : f.gender == QStringLiteral("F") ? 2
                                                                : -1);
    // The search text does not count, since resetFilters() leaves it alone; the button shows only
    // when it has something to clear.
    m_reset->setVisible(f.level || f.gender);
}

} // namespace zoz::app::dashboard
