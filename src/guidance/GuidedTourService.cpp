/*
 * Drives the guided tour: it keeps the current step in memory, stores completion in the
 * preferences and shows the two coach dialogs through the guidance queue. A dialog's main button
 * moves the step on and then navigates; its quit button ends in finishTour(). Step changes go
 * through setStep(), which informs listeners. Preference errors are caught here, so the returned
 * futures are already finished and carry no failure.
 */
#include "guidance/GuidedTourService.h"

#include "app/router/AppRouter.h"
#include "app/tour/ContextualCoachTip.h"
#include "app/tour/GuidanceQueue.h"
#include "domain/guidance/CoachTips.h"
#include "guidance/CoachDialog.h"
#include "guidance/SupportContactDialog.h"
#include "platform/async/Async.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QWidget>

#include <exception>

namespace zoz::guidance {

using platform::Preferences;

namespace {

const QString kTourCompletedKey = QStringLiteral("zozidore_guided_tour_completed_v1");

void logFailure(const char *what, const std::exception &e)
{
    platform::Log::line(QStringLiteral("GuidedTourService: ") + QString::fromUtf8(what) +
                        QStringLiteral(" (") + platform::errorText(e) + u')');
}

} // namespace

GuidedTourService &GuidedTourService::instance()
{
    static GuidedTourService service;
    return service;
}

GuidedTourService::GuidedTourService(QObject *parent)
    : GuidancePort(parent)
{}

QFuture<void> GuidedTourService::loadProductTourFlag()
{
    try {
        m_hasPreferences = true;
        m_productTourSeen = Preferences::getBool(app::kProductTourSeenKey, false);
    } catch (...) {
        // The flag stays as it was: the tour shows once more at worst.
    }
    return platform::readyFuture();
}

QFuture<void> GuidedTourService::markProductTourSeen()
{
    // Set in memory before the write, so the tour counts as seen for this run even if storing it
    // fails.
    m_productTourSeen = true;
    try {
        m_hasPreferences = true;
        Preferences::setBool(app::kProductTourSeenKey, true);
    } catch (const std::exception &e) {
        logFailure("Erreur markProductTourSeen", e);
    }
    return platform::readyFuture();
}

QFuture<bool> GuidedTourService::isTourPending()
{
    try {
        m_hasPreferences = true;
        // A missing key reads as false, so on a first launch the tour is pending.
        return platform::readyFuture(!Preferences::getBool(kTourCompletedKey, false));
    } catch (const std::exception &e) {
        // A broken store never forces the tour on the teacher.
        logFailure("Erreur lors de la lecture du statut", e);
    }
    return platform::readyFuture(false);
}

void GuidedTourService::setRouter(app::AppRouter *router)
{
    m_router = router;
}

CoachDialog *GuidedTourService::openDialog() const
{
    // Becomes null by itself once the closed dialog is deleted, as m_dialog is a QPointer.
    return m_dialog;
}

CoachOnboardingStep GuidedTourService::setStep(CoachOnboardingStep step)
{
    // Setting the step it already has emits nothing, so listeners hear of real changes only.
    if (m_step != step) {
        m_step = step;
        Q_EMIT stepChanged(step);
    }
    return step;
}

void GuidedTourService::go(const QString &location)
{
    // The router is held by a QPointer: with none set, or after its destruction, the navigation is
    // dropped while the step change before it stands.
    if (m_router)
        m_router->go(location);
}

void GuidedTourService::startTour(QWidget *context)
{
    // The step changes before the context is tested, so a call without a window still moves the
    // tour to welcome, just without a dialog.
    setStep(CoachOnboardingStep::welcome);
    if (!context)
        return;
    // One guidance at a time: after a tip or showcase already up, and closed with its screen.
    app::GuidanceQueue::of(context)->request(context, [this, context]() -> QWidget * {
        auto *dialog = new CoachDialog(welcomeTexts(), context->window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog = dialog;
        // A click beside the dialog only closes it: the step stays welcome, the tour pending.
        connect(dialog, &CoachDialog::mainChosen, this, [this] {
            // The step is set before navigating, so the screen that opens already finds
            // createClass.
            setStep(CoachOnboardingStep::createClass);
            go(QStringLiteral("/classes"));
        });
        connect(dialog, &CoachDialog::quitChosen, this, [this] { finishTour(); });
        dialog->open();
        return dialog;
    });
}

void GuidedTourService::showCoachCongratsClassDialog(QWidget *context, const QString &classId)
{
    // Stored before the step changes, so a listener of stepChanged can already read the new class
    // through tourClassId().
    m_tourClassId = classId;
    setStep(CoachOnboardingStep::congratsClassAndGoCycles);
    if (!context)
        return;
    app::GuidanceQueue::of(context)->request(context, [this, context]() -> QWidget * {
        try {
            auto *dialog = new CoachDialog(congratsTexts(), context->window());
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            m_dialog = dialog;
            connect(dialog, &CoachDialog::mainChosen, this, [this] {
                setStep(CoachOnboardingStep::configureCriteria);
                go(QStringLiteral("/cycles"));
            });
            connect(dialog, &CoachDialog::quitChosen, this, [this] { finishTour(); });
            dialog->open();
            return dialog;
        } catch (const std::exception &e) {
            // An exception must not leave the queue's callback; the null returned below stands for
            // no dialog.
            logFailure("showCoachCongratsClassDialog", e);
        }
        return nullptr;
    });
}

QFuture<void> GuidedTourService::saveTourCompleted()
{
    try {
        m_hasPreferences = true;
        Preferences::setBool(kTourCompletedKey, true);
    } catch (const std::exception &e) {
        logFailure("Erreur lors de l'enregistrement", e);
    }
    // Reached after a failed write too: the tour is then over for this run, but the stored flag is
    // unchanged.
    setStep(CoachOnboardingStep::completedAtClassHub);
    return platform::readyFuture();
}

QFuture<void> GuidedTourService::finishTour()
{
    setStep(CoachOnboardingStep::none);
    m_tourClassId.reset();
    saveTourCompleted();
    // saveTourCompleted() has left the step at completedAtClassHub, so it is put back to none.
    // Quitting from welcome therefore emits none, completedAtClassHub, none.
    setStep(CoachOnboardingStep::none);
    m_tourClassId.reset();
    return platform::readyFuture();
}

QFuture<void> GuidedTourService::resetAllTipsAndTour(QWidget *context)
{
    try {
        // The keys are copied to a list first, so removing entries does not disturb the loop. Keys
        // other than the completion flag and those with the tip prefix stay.
        const QStringList keys = Preferences::keys();
        for (const QString &key : keys)
            if (key == kTourCompletedKey || key.startsWith(kCoachTipSeenPrefix))
                Preferences::remove(key);
        // Tips closed during this run are also remembered outside the preferences, so removing the
        // stored keys alone would not bring them back.
        app::ContextualCoachTip::resetSessionDismissals();
        m_tourClassId.reset();
        if (context)
            startTour(context);
        else
            setStep(CoachOnboardingStep::welcome);
    } catch (const std::exception &e) {
        logFailure("Erreur resetAllTipsAndTour", e);
    }
    return platform::readyFuture();
}

void GuidedTourService::showSupportContact(QWidget *context, const QString &reason)
{
    showSupportContactDialog(context, m_support, reason);
}

} // namespace zoz::guidance
