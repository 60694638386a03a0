#include "app/widgets/ChoiceGroup.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QButtonGroup>

namespace zoz::app {

namespace {

constexpr char kChoiceProperty[] = "zozChoiceButton";

// A button of a group, as a screen reader sees it: one of several (a radio button), whose
// "toggle" and "press" both do what a click does, also on the button already chosen (Qt's own
// "toggle" cannot uncheck it in an exclusive group, so it would do nothing).
class ChoiceButtonAccessible : public QAccessibleWidget
{
public:
    explicit ChoiceButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::RadioButton)
    {}

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = button()->text().remove(u'&');
        return text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == toggleAction() || name == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *choiceButtonFactory(const QString &, QObject *object)
{
    if (object && object->property(kChoiceProperty).toBool())
        if (auto *button = qobject_cast<QAbstractButton *>(object))
            return new ChoiceButtonAccessible(button);
    return nullptr;
}

} // namespace

ChoiceGroup::ChoiceGroup(QObject *parent)
    : QObject(parent)
    , m_group(new QButtonGroup(this))
{
    static const bool factory = [] {
        QAccessible::installFactory(choiceButtonFactory);
        return true;
    }();
    Q_UNUSED(factory);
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
    button->setProperty(kChoiceProperty, true);
    // An interface made before (a name set earlier builds one) would keep Qt's own actions.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(button);
        made && !dynamic_cast<ChoiceButtonAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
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
