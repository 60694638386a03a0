#pragma once

#include "domain/guidance/CoachTips.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class QDialog;

namespace zoz::platform {
class Launcher;
}

namespace zoz::app {

class AccountPort;
class BottomSheet;

// A one-time coach tip that a screen places anywhere in its layout: it takes no room, and its
// card opens as a dialog after the screen's first frame while the tip is neither seen ("Compris")
// nor dismissed for this run ("Ignorer"). "Demander une explication" opens a help sheet with the
// support contacts of the backend's configuration, else the built-in ones.
class ContextualCoachTip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHelpQueryTimeoutMs = 4000;

    // Links open through launcher, the program's own when null.
    ContextualCoachTip(const guidance::CoachTipContent &content, AccountPort *account,
                       QWidget *parent = nullptr, platform::Launcher *launcher = nullptr);
    ~ContextualCoachTip() override;

    const QString &id() const { return m_content.id; }
    const QString &title() const { return m_content.title; }
    const QString &message() const { return m_content.message; }
    const QStringList &bullets() const { return m_content.bullets; }
    bool isShowing() const { return m_showing; }
    // The open tip dialog and help sheet, or null.
    QDialog *tipDialog() const;
    BottomSheet *helpSheet() const;

    void checkVisibility();
    // Opens the dialog once no other guidance shows over the window (GuidanceQueue); it closes
    // when the screen is left or goes.
    void showTipDialog();
    void markSeen();
    void dismissForSession();
    // Opens the help sheet over context once the contacts are known (at most the time-out).
    void askForHelp(QWidget *context);

    // The tips hidden until the program restarts, for the whole process.
    static const QSet<QString> &dismissedThisSession();
    static void resetSessionDismissals();

    void setHelpQueryTimeoutForTests(int ms) { m_helpTimeoutMs = ms; }

Q_SIGNALS:
    // The help sheet opened (tests).
    void helpSheetOpened();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDialog *openTipDialog();
    QWidget *buildCard(QDialog *dialog);
    void openHelpSheet(QWidget *context, const QString &whatsapp, const QString &email);

    guidance::CoachTipContent m_content;
    AccountPort *m_account;
    platform::Launcher *m_launcher;
    bool m_checked = false;
    bool m_showing = false;
    bool m_queued = false;
    int m_helpTimeoutMs = kHelpQueryTimeoutMs;
    QPointer<QDialog> m_dialog;
    QPointer<BottomSheet> m_sheet;
};

} // namespace zoz::app
