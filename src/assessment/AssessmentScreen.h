#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "assessment/AssessmentScreens.h"

#include <QFuture>
#include <QPointer>

#include <optional>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class ChoiceGroup;
class LoadErrorView;
class StudentGridView;
} // namespace zoz::app

namespace zoz::assessment {

class AssessmentNotifier;
class AssessmentTableModel;
class GroupFilterBar;
class TwoGroupsDialog;

// "Test Bilan" of one class in one cycle: the banner, the toolbar (groups, photos, order,
// gender, group filter) and the grid of the visible students, whose name column stays in place
// while the score part scrolls sideways.
class AssessmentScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    AssessmentScreen(const app::ShellContext &context, qint64 classroomId, std::optional<qint64> routeCycleId,
                     AssessmentServices services, QWidget *parent = nullptr);

    AssessmentNotifier *notifier() const;
    AssessmentTableModel *model() const { return m_model; }
    app::StudentGridView *grid() const { return m_grid; }
    QLabel *banner() const { return m_banner; }
    QLabel *notice() const { return m_notice; }
    QToolButton *groupsButton() const { return m_groupsButton; }
    QToolButton *photosButton() const { return m_photos; }
    app::ChoiceGroup *sortChoice() const { return m_sort; }
    app::ChoiceGroup *genderChoice() const { return m_gender; }
    GroupFilterBar *groupFilterBar() const { return m_groupBar; }
    app::LoadErrorView *errorView() const { return m_errorView; }
    // The two-group dialog while it is open.
    TwoGroupsDialog *twoGroupsDialog() const;

    void goBack();
    void showTwoGroups();
    void applyTemporaryGroups();

    // The endurance run: a student's lap timing sheet ("bilan"), the runs read again once it
    // saved; the guide to the pace profiles.
    bool openLapTiming(qint64 studentId);
    QToolButton *enduranceGuideButton() const { return m_enduranceGuide; }

private:
    QWidget *buildContent();
    QWidget *buildToolbar();
    void render();
    void applyColumnWidths();
    void chooseGroupFilter(const QString &value);

    app::ShellContext m_context;
    AssessmentServices m_services;
    QPointer<AssessmentNotifier> m_notifier;
    AssessmentTableModel *m_model = nullptr;

    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QLabel *m_banner = nullptr;
    QLabel *m_notice = nullptr;
    QToolButton *m_groupsButton = nullptr;
    QToolButton *m_photos = nullptr;
    app::ChoiceGroup *m_sort = nullptr;
    app::ChoiceGroup *m_gender = nullptr;
    GroupFilterBar *m_groupBar = nullptr;
    app::StudentGridView *m_grid = nullptr;
    QPointer<TwoGroupsDialog> m_twoGroupsDialog;
    QToolButton *m_enduranceGuide = nullptr;
};

} // namespace zoz::assessment
