/*
 * Declares the home screen, which holds pointers to the widgets it updates, and the function that
 * registers it under "/". The constructor builds the widgets, and after that the private render
 * methods copy the notifier's state into them. The accessors hand out the screen's own objects,
 * which remain owned by the Qt parent tree.
 */
#pragma once

#include "app/dashboard/DashboardServices.h"
#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {

class CardGrid;

namespace dashboard {

class DashboardChecks;
class DashboardNotifier;

// The home screen at "/": greeting, counters, the student search, today's classes.
class DashboardScreen : public ScreenScaffold
{
    Q_OBJECT
public:
    DashboardScreen(const ShellContext &context, DashboardServices services, QWidget *parent = nullptr);

    DashboardNotifier *notifier() const { return m_notifier; }
    DashboardChecks *checks() const { return m_checks; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *filterButton() const { return m_filter; }
    CardGrid *todayGrid() const { return m_grid; }
    // Null until a search has been rendered. Each new rendering of results replaces the list and
    // deletes the old one, so the pointer must not be kept.
    QWidget *resultsList() const { return m_resultsList; }

    void showFilterSheet();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildContent(QWidget *parent);
    void render();
    void renderResults();
    void renderToday();
    void updateFilterIcon();

    ShellContext m_context;
    DashboardServices m_services;
    // Must stay declared before m_checks: members are initialised in declaration order, and the
    // checks receive both this pointer and m_services.
    DashboardNotifier *m_notifier;
    DashboardChecks *m_checks;
    // Set at the first show event, so that the checks are started once per screen.
    bool m_firstFrameDone = false;

    // This and the pointers below are null until the constructor has run buildContent().
    QStackedWidget *m_stack = nullptr;
    QLabel *m_greeting = nullptr;
    QLabel *m_programme = nullptr;
    QLabel *m_classCount = nullptr;
    QLabel *m_studentCount = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    QToolButton *m_filter = nullptr;
    QWidget *m_results = nullptr;
    QLabel *m_resultsTitle = nullptr;
    QScrollArea *m_resultsScroll = nullptr;
    QWidget *m_resultsList = nullptr;
    QWidget *m_noResults = nullptr;
    QLabel *m_todayTitle = nullptr;
    QLabel *m_todayPill = nullptr;
    QWidget *m_todayEmpty = nullptr;
    QLabel *m_todayEmptyTitle = nullptr;
    CardGrid *m_grid = nullptr;
};

} // namespace dashboard
} // namespace zoz::app

namespace zoz::app {
class ScreenRegistry;
namespace dashboard {
// The home screen at "/".
void registerDashboardScreen(ScreenRegistry &registry, DashboardServices services);
} // namespace dashboard
} // namespace zoz::app
