/*
 * Lets the user choose a position from the chips of a sport or type one in a field. The current
 * chip alone decides the mode: customMode() compares it with kCustomPosition, and showCustom()
 * shows or hides the typed field to match. Call setSport() before setPosition(), because the
 * position is looked up among the chips of the current sport.
 */
#include "association/PositionPicker.h"

#include "association/ChipChoice.h"
#include "domain/association/TeamRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zoz::association {

PositionPicker::PositionPicker(std::function<QString(const QString &)> title, const QString &customLabel,
                               QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    layout->addWidget(m_label);
    m_choice = new ChipChoice(QStringLiteral("Poste"), this);
    layout->addWidget(m_choice);
    m_customLabel = new QLabel(customLabel, this);
    m_customLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_customLabel);
    m_custom = new QLineEdit(this);
    m_custom->setAccessibleName(customLabel);
    m_custom->setPlaceholderText(customLabel);
    layout->addWidget(m_custom);
    m_label->setBuddy(m_choice);
    m_customLabel->setBuddy(m_custom);
    connect(m_choice, &ChipChoice::chosen, this, [this] { showCustom(); });
    showCustom();
}

void PositionPicker::setSport(const QString &sport)
{
    m_label->setText(m_title(sport));
    QStringList labels = positionsForSport(sport);
    QStringList values = labels;
    labels.append(kCustomPositionLabel);
    // The custom value is appended at the same index as its label. It also ensures that first()
    // below finds a value when the sport has no positions.
    values.append(kCustomPosition);
    m_choice->setOptions(labels, values);
    m_choice->setCurrentValue(values.first());
    showCustom();
}

void PositionPicker::setPosition(const QString &position)
{
    // The custom entry is excluded by name: a position equal to its marker goes into the typed
    // field like an unknown one, so the text is kept.
    if (m_choice->chip(position) && position != kCustomPosition) {
        m_choice->setCurrentValue(position);
    } else {
        m_choice->setCurrentValue(kCustomPosition);
        m_custom->setText(position);
    }
    showCustom();
}

bool PositionPicker::customMode() const
{
    return m_choice->currentValue() == kCustomPosition;
}

QString PositionPicker::position() const
{
    return chosenPosition(customMode(), m_custom->text(), m_choice->currentValue());
}

void PositionPicker::showCustom()
{
    const bool custom = customMode();
    m_customLabel->setVisible(custom);
    m_custom->setVisible(custom);
}

} // namespace zoz::association
