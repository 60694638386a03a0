#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {

class DrawerOverlay;

// The frame of a main screen: the blue app bar (menu or back button, title, actions), the body,
// and the navigation drawer that the menu button opens.
class ScreenScaffold : public QWidget
{
    Q_OBJECT
public:
    explicit ScreenScaffold(const QString &title, QWidget *parent = nullptr);

    // The scaffold that holds widget, or null.
    static ScreenScaffold *of(QWidget *widget);

    void setTitle(const QString &title);
    // A smaller second line under the title; empty hides it.
    void setSubtitle(const QString &subtitle);
    void setBody(QWidget *body);
    QWidget *body() const { return m_body; }
    // A menu button opens a drawer built by factory at every opening.
    void setDrawer(std::function<QWidget *()> factory);
    void setBackAction(std::function<void()> action);
    void addAction(QWidget *action);

    void openDrawer();
    void closeDrawer();
    // The content of the open drawer, or null.
    QWidget *drawer() const;
    QToolButton *menuButton() const { return m_menu; }

private:
    QFrame *m_appBar;
    QHBoxLayout *m_barLayout;
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_menu = nullptr;
    QToolButton *m_back = nullptr;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    std::function<QWidget *()> m_drawerFactory;
    QPointer<DrawerOverlay> m_overlay;
};

// The scrim and the sliding panel of an open drawer.
class DrawerOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 304;
    DrawerOverlay(QWidget *host, QWidget *content);
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_panel;
    QWidget *m_content;
};

} // namespace zoz::app
