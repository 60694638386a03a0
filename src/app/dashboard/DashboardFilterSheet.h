#pragma once

#include <QHash>
#include <QWidget>

#include <optional>

class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::app::dashboard {

class DashboardNotifier;

// The level and gender choices of the student search. Every choice (a tap, or a screen reader's
// toggle) applies at once; a second tap on the chosen chip gives it up; the button only closes
// the sheet.
class DashboardFilterSheet : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardFilterSheet(DashboardNotifier *notifier, QWidget *parent = nullptr);

    QPushButton *levelChip(const QString &label) const { return m_levelChips.value(label); }
    QPushButton *genderChip(const QString &label) const { return m_genderChips.value(label); }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *applyButton() const { return m_apply; }

private:
    void render();

    DashboardNotifier *m_notifier;
    ChoiceGroup *m_levelGroup;
    ChoiceGroup *m_genderGroup;
    QHash<QString, QPushButton *> m_levelChips;
    QHash<QString, QPushButton *> m_genderChips;
    QPushButton *m_reset;
    QPushButton *m_apply;
};

} // namespace zoz::app::dashboard
