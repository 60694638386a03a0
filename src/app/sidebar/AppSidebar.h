#pragma once

#include "app/router/ShellContext.h"
#include "app/sidebar/SidebarNotifier.h"

#include <QAbstractButton>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace zoz::app {

// One entry of the drawer: icon, label, optional badge; the selected one in the accent colour
// with a bar at its start.
class SidebarNavItem : public QAbstractButton
{
    Q_OBJECT
public:
    SidebarNavItem(const SidebarNavEntry &entry, bool selected, QWidget *parent = nullptr);
    const SidebarNavEntry &entry() const { return m_entry; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {280, 48}; }

Q_SIGNALS:
    // The teacher asked for this entry (a click or a toggle).
    void chosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    SidebarNavEntry m_entry;
    bool m_selected;
    bool m_hovered = false;
};

// The navigation drawer: who is working, the entries, the version and sign-out. Built anew at
// every opening by the screen that hosts it, with that screen's route.
class AppSidebar : public QWidget
{
    Q_OBJECT
public:
    AppSidebar(const ShellContext &context, const QString &currentRoute, SidebarNotifier::Loader loader = {},
               QWidget *parent = nullptr);

    QString currentRoute() const { return m_currentRoute; }
    SidebarNotifier *notifier() const { return m_notifier; }
    QList<SidebarNavItem *> items() const { return m_items; }

    void onEntryTap(const SidebarNavEntry &entry);
    void signOut();

private:
    void renderCard();
    void closeDrawer();

    ShellContext m_context;
    QString m_currentRoute;
    SidebarNotifier *m_notifier;
    QLabel *m_avatar = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QList<SidebarNavItem *> m_items;
};

// The sign-out of the sidebar and the settings screen: ends the account session, then goes to
// "/auth" while host is still shown; a failure is logged and leaves all the same.
void signOutAndLeave(const ShellContext &context, QWidget *host);

} // namespace zoz::app
