#pragma once

#include <QObject>

class QAbstractButton;
class QButtonGroup;

namespace zoz::app {

// One choice among several checkable buttons (tiles, segments, chips), driven by their checked
// state: a click and an accessibility client's "toggle" choose the same thing. The group is
// exclusive and a button's id is its position. chosen() reports what the user checked;
// setCurrent() only shows the state and reports nothing.
class ChoiceGroup : public QObject
{
    Q_OBJECT
public:
    explicit ChoiceGroup(QObject *parent = nullptr);

    // Makes the button checkable and gives its id.
    int addButton(QAbstractButton *button);
    QAbstractButton *button(int id) const;
    int count() const;

    // Checks the button of id; -1, or an id out of range, checks none.
    void setCurrent(int id);
    int current() const;

    // A click on the chosen button gives the choice up: chosen(-1).
    void setSecondClickClears(bool clears) { m_secondClickClears = clears; }

Q_SIGNALS:
    void chosen(int id);

private:
    QButtonGroup *m_group;
    bool m_showing = false;
    bool m_secondClickClears = false;
    int m_checkedAtPress = -1;
};

} // namespace zoz::app
