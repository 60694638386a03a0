#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "cycles/PenaltiesNotifier.h"

#include <QHash>
#include <QPointer>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace zoz::app {
class ChoiceGroup;
class LocalMutationPort;
} // namespace zoz::app

namespace zoz::cycles {

// "Configurer les pénalités" at "/penalties": each level's deduction per state code, typed or
// stepped by 0.05, saved level by level (the recorded roll calls of the level are rescored), or
// the official row of the level restored.
class PenaltyScaleScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    PenaltyScaleScreen(const app::ShellContext &context, app::LocalMutationPort *mutations,
                       QWidget *parent = nullptr);

    PenaltiesNotifier *notifier() const { return m_notifier; }
    QLineEdit *editor(const QString &code) const { return m_editors.value(code); }
    app::ChoiceGroup *levelGroup() const { return m_levels; }

    QFuture<void> loadScale();
    void changeLevel(const QString &level);
    void stepDeduction(const QString &code, double step);
    QFuture<bool> saveScale();
    QFuture<bool> confirmRestore();

    // A typed deduction: "," or "." as the decimal point; anything else counts as 0.
    static double parseDeduction(const QString &text);

private:
    QWidget *buildContent();
    // The guided tour's banner while it stands at configureAssiduity.
    void showTourBanner();
    void render();
    void syncEditors();
    void commitEditors();

    app::ShellContext m_context;
    QPointer<PenaltiesNotifier> m_notifier;
    QStackedWidget *m_stack = nullptr;
    app::ChoiceGroup *m_levels = nullptr;
    QLabel *m_behaviourTitle = nullptr;
    QLabel *m_behaviourMax = nullptr;
    QHash<QString, QLineEdit *> m_editors;
    QList<QWidget *> m_barActions;
};

} // namespace zoz::cycles
