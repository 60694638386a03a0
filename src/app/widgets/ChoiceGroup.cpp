#include "app/widgets/ChoiceGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace zoz::app {

ChoiceGroup::ChoiceGroup(QObject *parent)
    : QObject(parent)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_showing)
            Q_EMIT chosen(id);
    });
    connect(m_group, &QButtonGroup::idPressed, this,
            [this](int id) { m_checkedAtPress = m_group->button(id)->isChecked() ? id : -1; });
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // An exclusive group keeps its checked button: a second click on it changes nothing.
        const bool again = m_checkedAtPress == id;
        m_checkedAtPress = -1;
        if (again && m_secondClickClears)
            Q_EMIT chosen(-1);
    });
}

int ChoiceGroup::addButton(QAbstractButton *button)
{
    const int id = int(m_group->buttons().size());
    button->setCheckable(true);
    m_group->addButton(button, id);
    return id;
}

QAbstractButton *ChoiceGroup::button(int id) const
{
    return m_group->button(id);
}

int ChoiceGroup::count() const
{
    return int(m_group->buttons().size());
}

void ChoiceGroup::setCurrent(int id)
{
    m_showing = true;
    if (QAbstractButton *target = m_group->button(id)) {
        target->setChecked(true);
    } else if (QAbstractButton *checked = m_group->checkedButton()) {
        // An exclusive group never unchecks its last button by itself.
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
    m_showing = false;
}

int ChoiceGroup::current() const
{
    return m_group->checkedId();
}

} // namespace zoz::app
