/*
 * Builds one push button per option and hands them to a ChoiceGroup, whose ids serve as indexes
 * into the value list. Setting the options replaces chips, group and values together, so they stay
 * aligned; it must come before a value is chosen.
 */
#include "association/ChipChoice.h"

#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"

#include <QPushButton>

namespace zoz::association {

ChipChoice::ChipChoice(const QString &prefix, QWidget *parent)
    : QWidget(parent)
    , m_prefix(prefix)
{
    new app::FlowLayout(this, 6);
    layout()->setContentsMargins(0, 0, 0, 0);
}

void ChipChoice::setOptions(const QStringList &labels, const QStringList &values)
{
    // Deleting the old buttons also takes them out of the layout, so the new chips start on an
    // empty one.
    qDeleteAll(m_chips);
    m_chips.clear();
    delete m_group;
    m_group = new app::ChoiceGroup(this);
    m_values = values.isEmpty() ? labels : values;
    for (int i = 0; i < labels.size(); ++i) {
        auto *chip = new QPushButton(labels.at(i), this);
        chip->setProperty("kind", QStringLiteral("segment"));
        chip->setAccessibleName(m_prefix + u' ' + labels.at(i));
        chip->setCursor(Qt::PointingHandCursor);
        m_group->addButton(chip);
        layout()->addWidget(chip);
        m_chips.append(chip);
    }
    connect(m_group, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0 && id < m_values.size())
            Q_EMIT chosen(m_values.at(id));
    });
    updateGeometry();
}

void ChipChoice::setCurrentValue(const QString &value)
{
    // An unknown value gives -1, which is passed on as the group's current id.
    if (m_group)
        m_group->setCurrent(int(m_values.indexOf(value)));
}

QString ChipChoice::currentValue() const
{
    // Without options or a valid choice the result is an empty text.
    const int id = m_group ? m_group->current() : -1;
    return id >= 0 && id < m_values.size() ? m_values.at(id) : QString();
}

void ChipChoice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A window's layout does not ask a child for its height at a width: the chips' lines are
    // asked for here, so a dialog grows to show the last one.
    const int lines = layout()->heightForWidth(width());
    // Set only when it differs, so that resizing does not keep triggering new layout passes.
    if (lines > 0 && minimumHeight() != lines)
        setMinimumHeight(lines);
}

QAbstractButton *ChipChoice::chip(const QString &value) const
{
    const int i = int(m_values.indexOf(value));
    // The index found in the values is used on the chips, so both lists need the same length.
    return i >= 0 ? m_chips.at(i) : nullptr;
}

} // namespace zoz::association
