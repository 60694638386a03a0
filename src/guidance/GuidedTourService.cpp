#include "guidance/GuidedTourService.h"

#include "platform/async/Async.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <exception>

namespace zoz::guidance {

using platform::Preferences;

namespace {

const QString kTourCompletedKey = QStringLiteral("pelmi_guided_tour_completed_v1");
const QString kCoachTipPrefix = QStringLiteral("coach_tip_seen_");

QString errorText(const std::exception &e)
{
    return QString::fromUtf8(e.what());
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
    m_productTourSeen = true;
    try {
        m_hasPreferences = true;
        Preferences::setBool(app::kProductTourSeenKey, true);
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("GuidedTourService: Erreur markProductTourSeen (") + errorText(e) +
                            u')');
    }
    return platform::readyFuture();
}

QFuture<void> GuidedTourService::resetAllTipsAndTour(QWidget *context)
{
    Q_UNUSED(context)
    try {
        Preferences::remove(kTourCompletedKey);
        for (const QString &key : Preferences::keys())
            if (key.startsWith(kCoachTipPrefix))
                Preferences::remove(key);
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("GuidedTourService: Erreur resetAllTipsAndTour (") + errorText(e) +
                            u')');
    }
    // The welcome dialog over the context comes with the tour's dialogs; the step restarts now.
    setStep(CoachOnboardingStep::welcome);
    return platform::readyFuture();
}

CoachOnboardingStep GuidedTourService::setStep(CoachOnboardingStep step)
{
    if (m_step != step) {
        m_step = step;
        Q_EMIT stepChanged(step);
    }
    return step;
}

} // namespace zoz::guidance
