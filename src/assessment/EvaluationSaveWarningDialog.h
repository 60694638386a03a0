#pragma once

#include "domain/assessment/IncompleteEvaluationReport.h"

#include <QDialog>

#include <functional>

class QPushButton;

namespace zoz::assessment {

// "Évaluation Incomplète": the students a save would leave unevaluated and the absent ones.
// "Compléter" and the cross close it with false (rejected); "Enregistrer quand même" accepts it.
class EvaluationSaveWarningDialog : public QDialog
{
    Q_OBJECT
public:
    explicit EvaluationSaveWarningDialog(const IncompleteEvaluationReport &report, QWidget *parent = nullptr);

    QPushButton *completeButton() const { return m_complete; }
    QPushButton *saveAnywayButton() const { return m_saveAnyway; }

private:
    QPushButton *m_complete = nullptr;
    QPushButton *m_saveAnyway = nullptr;
};

// Opens the warning window-modally without waiting; onConfirm runs after "Enregistrer quand
// même". The dialog deletes itself when closed.
EvaluationSaveWarningDialog *showEvaluationSaveWarning(QWidget *context, std::function<void()> onConfirm,
                                                       const IncompleteEvaluationReport &report);

} // namespace zoz::assessment
