#pragma once

#include "domain/diagnostic/TemporaryGroup.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class QToolButton;

namespace zoz::assessment {

// The group filter of an evaluation toolbar: the "2 Grp" chip (two groups or more), the choice
// of "Tous Grp", one group or the two shown, and the reset to the whole class in the standard
// order. It reports the teacher's choices; the screen owns the state.
class GroupFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit GroupFilterBar(QWidget *parent = nullptr);

    void setGroups(const QList<diagnostic::TemporaryGroup> &groups, const QStringList &selected,
                   const QString &currentValue, bool groupOrder);

    QToolButton *twoGroupsChip() const { return m_twoGroups; }
    QComboBox *choice() const { return m_choice; }
    QToolButton *resetButton() const { return m_reset; }

Q_SIGNALS:
    void filterChosen(const QString &value);
    void twoGroupsRequested();
    void resetRequested();

private:
    QToolButton *m_twoGroups;
    QComboBox *m_choice;
    QToolButton *m_reset;
    bool m_filling = false;
};

} // namespace zoz::assessment
