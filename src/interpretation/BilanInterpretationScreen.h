#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class LoadErrorView;
}

namespace zoz::gymnastics {
class GymBilanComparisonScreen;
}

namespace zoz::interpretation {

class BilanInterpretationNotifier;

// "/classes/:id/assessment/interpretation": the interpretations offered for the class's cycle;
// for a floor-gymnastics cycle, the diagnostic-to-bilan comparison.
class BilanInterpretationScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    BilanInterpretationScreen(const app::ShellContext &context, qint64 classroomId,
                              std::optional<qint64> cycleId, QWidget *parent = nullptr);

    BilanInterpretationNotifier *notifier() const { return m_notifier; }
    QFuture<void> loaded() const { return m_loaded; }

    // The app bar button and the page's entry of the gymnastics comparison; hidden for any other
    // sport.
    QToolButton *gymBarButton() const { return m_gymBar; }
    QPushButton *gymEntry() const { return m_gymEntry; }
    QLabel *noteLabel() const { return m_note; }
    app::LoadErrorView *errorView() const { return m_errorView; }

    // Opens the comparison over this page; it closes itself.
    gymnastics::GymBilanComparisonScreen *openGymComparison();
    gymnastics::GymBilanComparisonScreen *gymComparison() const;

private:
    void reload();
    void render();
    void goBack();

    app::ShellContext m_context;
    qint64 m_classroomId;
    std::optional<qint64> m_cycleId;
    BilanInterpretationNotifier *m_notifier;
    QFuture<void> m_loaded;
    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QToolButton *m_gymBar = nullptr;
    QPushButton *m_gymEntry = nullptr;
    QLabel *m_note = nullptr;
    QPointer<QDialog> m_comparison; // the comparison screen while it is open
};

} // namespace zoz::interpretation
