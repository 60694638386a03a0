#pragma once

#include "domain/assessment/SportCriteriaTemplates.h"

#include <QDialog>
#include <QFuture>
#include <QSet>
#include <QStringList>

class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace zoz::assessment {

class CycleEvaluationSettingsNotifier;

// "Auto Critères d'Évaluation": the official criteria of the cycle's sport (the sprint ones for a
// sport without a template), ticked by module with the live split of the budget at the level
// shown; apply writes the ticked ones, split anew for each of the six levels. Accepted only
// once every level was written.
class OfficialCriteriaBankDialog : public QDialog
{
    Q_OBJECT
public:
    OfficialCriteriaBankDialog(qint64 cycleId, const QString &sportName, const QString &schoolLevel,
                               CycleEvaluationSettingsNotifier *settings, QWidget *parent = nullptr);

    const SportCriteriaTemplate &sportTemplate() const { return m_template; }
    double individualBudget() const;
    double collectiveBudget() const;
    void setTicked(const QString &type, const QString &label, bool ticked);
    void toggleExpanded(const QString &label);
    // The module card's split line of a section.
    QString splitLine(const QString &type) const;
    QPushButton *applyButton() const { return m_apply; }
    QTabWidget *tabs() const { return m_tabs; }
    QFuture<void> apply();

private:
    QList<TemplateCriterion> ticked(const QString &type) const;
    QWidget *modulePanel(const QString &type);
    void renderPanels();
    void refreshFooter();

    qint64 m_cycleId;
    QString m_schoolLevel;
    CycleEvaluationSettingsNotifier *m_settings;
    SportCriteriaTemplate m_template;
    QSet<QString> m_selectedIndividual;
    QSet<QString> m_selectedCollective;
    QSet<QString> m_expanded;
    bool m_generating = false;

    QTabWidget *m_tabs = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_individualPanel = nullptr;
    QWidget *m_collectivePanel = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace zoz::assessment
