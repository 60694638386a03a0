#pragma once

#include "diagnostic/GroupFormationNotifier.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

namespace zoz::app {
class ChoiceGroup;
class FlowLayout;
class Spinner;
} // namespace zoz::app

namespace zoz::diagnostic {

class GroupCard;

// "Groupes Temporaires de Séance": the teacher forms the session's groups automatically, from
// the class's saved groups or by hand (drag and drop, or the move menu of a tap). It stores
// nothing: "Appliquer les Groupes" closes it with the groups, every other way out with none.
class GroupFormationDialog : public QDialog
{
    Q_OBJECT
public:
    GroupFormationDialog(qint64 classroomId, const QList<data::StudentRecord> &students,
                         const QList<TemporaryGroup> &initialGroups, const QColor &accent,
                         GroupFormationServices services = {}, QWidget *parent = nullptr);

    // Opens the dialog over context's window; done runs with the groups once applied.
    static GroupFormationDialog *open(QWidget *context, qint64 classroomId,
                                      const QList<data::StudentRecord> &students,
                                      const QList<TemporaryGroup> &initialGroups, const QColor &accent,
                                      std::function<void(const QList<TemporaryGroup> &)> done);

    GroupFormationNotifier *notifier() const { return m_notifier; }
    const std::optional<QList<TemporaryGroup>> &result() const { return m_result; }
    QList<GroupCard *> cards() const { return m_cards; }
    QFrame *unassignedBox() const { return m_unassigned; }
    QLabel *footer() const { return m_footer; }
    QPushButton *applyButton() const { return m_apply; }

    // The tap on a chip: a sheet with one row per group and "Retirer (Non-assigné)".
    QWidget *openMoveMenu(const data::StudentRecord &student);
    QDialog *openRename(qsizetype position);
    QDialog *openColours(qsizetype position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleRender();
    void render();
    void renderCards();
    void renderUnassigned();
    QWidget *chipFor(const data::StudentRecord &student, QWidget *parent);
    std::optional<data::StudentRecord> studentById(qint64 id) const;
    void autoScroll(const QPoint &globalPos);
    void showMessage(const QString &text, GroupFormationNotifier::MessageKind kind);

    GroupFormationNotifier *m_notifier;
    QColor m_accent;
    std::optional<QList<TemporaryGroup>> m_result;
    bool m_renderQueued = false;

    QLabel *m_size = nullptr;
    app::ChoiceGroup *m_modes = nullptr;
    QPushButton *m_physio = nullptr;
    app::Spinner *m_spinner = nullptr;
    QFrame *m_unassigned = nullptr;
    QLabel *m_unassignedTitle = nullptr;
    QPushButton *m_distribute = nullptr;
    QWidget *m_unassignedChips = nullptr;
    app::FlowLayout *m_unassignedFlow = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_empty = nullptr;
    QList<GroupCard *> m_cards;
    QLabel *m_footer = nullptr;
    QPushButton *m_apply = nullptr;
    QVariantAnimation *m_scrollAnimation = nullptr;
};

} // namespace zoz::diagnostic
