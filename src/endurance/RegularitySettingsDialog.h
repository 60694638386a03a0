#pragma once

#include "domain/endurance/RegularityDialogValues.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

#include <functional>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::endurance {

class EnduranceGuideDialog;
class EnduranceSectionNotifier;
struct EnduranceSaveOutcome;

// "Moteur 1 : Tours & Régularité de l'Allure": laps, R and the method of one level, with the
// lap-gap bands of each gender or the points of the five pace profiles. Nothing is written
// before "Enregistrer" passes the sum check.
class RegularitySettingsDialog : public QDialog
{
    Q_OBJECT
public:
    RegularitySettingsDialog(EnduranceSectionNotifier *notifier, QWidget *parent = nullptr);

    const RegularityDialogValues &values() const { return m_values; }
    // Every control goes through here, then the dialog is drawn again.
    void change(const std::function<void(RegularityDialogValues &)> &edit);
    void resetToSplit();
    QFuture<EnduranceSaveOutcome> save();
    EnduranceGuideDialog *openGuide();

    app::ChoiceGroup *methodGroup() const { return m_methods; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *resetButton() const { return m_reset; }
    QToolButton *guideButton() const { return m_guide; }

private:
    void render();
    QWidget *bandEditor(int tab, QWidget *parent);
    QWidget *profileEditor(QWidget *parent);
    QWidget *lapsBox(QWidget *parent);

    QPointer<EnduranceSectionNotifier> m_notifier;
    RegularityDialogValues m_values;
    QVBoxLayout *m_top = nullptr;    // status, laps and R
    QWidget *m_tabsRow = nullptr;    // the band tabs, for the manual method
    QVBoxLayout *m_bottom = nullptr; // the band table or the profile cards
    app::ChoiceGroup *m_methods = nullptr;
    app::ChoiceGroup *m_tabs = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_reset = nullptr;
    QToolButton *m_guide = nullptr;
};

} // namespace zoz::endurance
