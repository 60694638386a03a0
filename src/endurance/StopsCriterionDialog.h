#pragma once

#include "domain/endurance/StopsDialogValues.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zoz::endurance {

class EnduranceSectionNotifier;
struct EnduranceSaveOutcome;

// "Moteur 2 : Critère Continuité & Arrêts": S and P of one level with a simulation of the note
// for 0 to 4 stops. Nothing is written before "Enregistrer" passes the sum check.
class StopsCriterionDialog : public QDialog
{
    Q_OBJECT
public:
    StopsCriterionDialog(EnduranceSectionNotifier *notifier, QWidget *parent = nullptr);

    const StopsDialogValues &values() const { return m_values; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *resetButton() const { return m_reset; }
    QFuture<EnduranceSaveOutcome> save();

private:
    void render();
    void change(const std::function<void(StopsDialogValues &)> &edit);

    QPointer<EnduranceSectionNotifier> m_notifier;
    StopsDialogValues m_values;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_reset = nullptr;
};

} // namespace zoz::endurance
