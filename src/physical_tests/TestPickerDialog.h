#pragma once

#include "domain/physical_tests/TestPickerRules.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::physicaltests {

// The battery picker: search, quality chips, "Tout cocher" / "Tout décocher", one check box per
// visible test. Accepted, rules() holds the choice.
class TestPickerDialog : public QDialog
{
    Q_OBJECT
public:
    TestPickerDialog(TestPickerRules rules, QWidget *parent = nullptr);

    const TestPickerRules &rules() const { return m_rules; }
    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *qualityChips() const { return m_chips; }
    QPushButton *checkAllButton() const { return m_checkAll; }
    QPushButton *uncheckAllButton() const { return m_uncheckAll; }
    QPushButton *applyButton() const { return m_apply; }

private:
    void redraw();
    void refreshCounts();

    TestPickerRules m_rules;
    QLabel *m_title;
    QLineEdit *m_search;
    QToolButton *m_clear;
    app::ChoiceGroup *m_chips;
    QLabel *m_visible;
    QPushButton *m_checkAll;
    QPushButton *m_uncheckAll;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout;
    QPushButton *m_apply;
};

} // namespace zoz::physicaltests
