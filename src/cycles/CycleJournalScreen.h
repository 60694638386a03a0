#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "cycles/ClassObservationsNotifier.h"

#include <QPointer>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class LocalMutationPort;
} // namespace zoz::app

namespace zoz::cycles {

// "Journal & Observations" at "/classes/:id/observations": the observations and homework of a
// class for a cycle, newest first, and the incomplete-test alerts to read and resolve.
class CycleJournalScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    CycleJournalScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> cycleId,
                       app::LocalMutationPort *mutations, QWidget *parent = nullptr);

    ClassObservationsNotifier *notifier() const { return m_notifier; }
    QPlainTextEdit *editor() const { return m_editor; }
    QPushButton *submitButton() const { return m_submit; }
    app::ChoiceGroup *typeGroup() const { return m_types; }
    QString entryType() const;

    QFuture<void> loadJournal();
    QFuture<std::optional<data::ClassObservation>> submitEntry();
    QFuture<bool> deleteEntry(const data::ClassObservation &entry, const QString &doneText);
    // The alert's report; "Marquer comme résolu" deletes it.
    void showReport(const data::ClassObservation &entry);
    void goBack();

private:
    void render();
    void renderComposer();
    QWidget *entryCard(const data::ClassObservation &entry, QWidget *parent);

    app::ShellContext m_context;
    qint64 m_classroomId;
    std::optional<qint64> m_cycleId;
    app::LocalMutationPort *m_mutations;
    QPointer<ClassObservationsNotifier> m_notifier;

    QStackedWidget *m_stack = nullptr;
    app::ChoiceGroup *m_types = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QPushButton *m_submit = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

} // namespace zoz::cycles
