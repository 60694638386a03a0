#pragma once

#include "domain/diagnostic/TemporaryGroup.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;

namespace zoz::assessment {

// "Afficher 2 Groupes": the teacher picks exactly two temporary groups to evaluate side by side.
// Closes with the two names ("Afficher les 2"), an empty list ("Tous les groupes") or nothing
// ("Annuler"). At most two are chosen: a third drops the one chosen first.
class TwoGroupsDialog : public QDialog
{
    Q_OBJECT
public:
    TwoGroupsDialog(const QList<diagnostic::TemporaryGroup> &groups, const QStringList &preselected,
                    QWidget *parent = nullptr);

    const QStringList &chosen() const { return m_chosen; }
    // Set once the dialog closed through one of its actions.
    const std::optional<QStringList> &answer() const { return m_answer; }
    QPushButton *showButton() const { return m_show; }
    QPushButton *allButton() const { return m_all; }
    QPushButton *cancelButton() const { return m_cancel; }
    QList<QPushButton *> tiles() const { return m_tiles; }
    QString statusText() const;

    void toggle(const QString &name);

private:
    void render();

    QList<diagnostic::TemporaryGroup> m_groups;
    QStringList m_chosen;
    std::optional<QStringList> m_answer;
    QLabel *m_status = nullptr;
    QList<QPushButton *> m_tiles;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_all = nullptr;
    QPushButton *m_show = nullptr;
};

} // namespace zoz::assessment
