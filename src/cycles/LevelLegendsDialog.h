#pragma once

#include <QDialog>
#include <QFuture>

class QVBoxLayout;

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::assessment {
class CycleEvaluationSettingsNotifier;
}

namespace zoz::cycles {

// "Légendes des 4 Niveaux": the four practice-level legends of a cycle at a school level,
// redrawn whenever the settings change; each can be edited.
class LevelLegendsDialog : public QDialog
{
    Q_OBJECT
public:
    LevelLegendsDialog(assessment::CycleEvaluationSettingsNotifier *settings, qint64 cycleId,
                       const QString &schoolLevel, app::LocalMutationPort *mutations,
                       QWidget *parent = nullptr);

    // The title and description shown for practice level n (1 to 4).
    QPair<QString, QString> shownLegend(int practiceLevel) const;
    // The edit dialog of one level, already filled; the caller runs it.
    QDialog *editDialog(int practiceLevel);
    // Stores the texts of level n, then tells the teacher.
    QFuture<bool> saveLegend(int practiceLevel, const QString &title, const QString &description);

private:
    void render();

    assessment::CycleEvaluationSettingsNotifier *m_settings;
    qint64 m_cycleId;
    QString m_schoolLevel;
    app::LocalMutationPort *m_mutations;
    QVBoxLayout *m_entries = nullptr;
};

} // namespace zoz::cycles
