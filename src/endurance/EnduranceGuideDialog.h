#pragma once

#include <QDialog>

class QTabWidget;

namespace zoz::endurance {

// The reference card of the endurance run: the five pace profiles and how the indicators are
// computed, on two tabs of fixed text. A click outside it closes it.
class EnduranceGuideDialog : public QDialog
{
    Q_OBJECT
public:
    // initialTab is brought within 0 (profiles) and 1 (method).
    explicit EnduranceGuideDialog(int initialTab = 0, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }

    static int clampedTab(int tab);

private:
    QWidget *buildProfilesTab();
    QWidget *buildMethodTab();

    QTabWidget *m_tabs = nullptr;
};

} // namespace zoz::endurance
