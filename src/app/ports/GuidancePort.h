#pragma once

#include "domain/guidance/CoachOnboardingStep.h"
#include "platform/async/Async.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace zoz::app {

class AppRouter;

// Preference that records, per preferences store, that the first-launch product tour was seen.
inline constexpr QLatin1StringView kProductTourSeenKey("zozidore_has_seen_product_tour_v1");

// What the shell needs of the guided-tour service (implemented by the guidance subsystem).
class GuidancePort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Reads the product-tour flag into memory; never fails.
    virtual QFuture<void> loadProductTourFlag() = 0;
    // Whether the service holds its preferences handle (loaded once).
    virtual bool hasPreferencesHandle() const = 0;
    // The in-memory product-tour flag.
    virtual bool productTourSeen() const = 0;
    // Sets the in-memory flag first, then stores it; never fails.
    virtual QFuture<void> markProductTourSeen() = 0;
    // Makes the guided tour and every coach tip unseen and starts the tour again over context.
    virtual QFuture<void> resetAllTipsAndTour(QWidget *context) = 0;
    // Whether the guided tour still waits for the teacher; a service without a tour has none.
    virtual QFuture<bool> isTourPending() { return platform::readyFuture(false); }
    // Starts the guided tour over context.
    virtual void startTour(QWidget *context) { (void)context; }

    // Where the tour's dialogs and banners navigate; set once the shell's router exists.
    virtual void setRouter(AppRouter *router) { (void)router; }
    // The tour's current step, read by the screens that carry a step of it when they build.
    virtual guidance::CoachOnboardingStep step() const { return guidance::CoachOnboardingStep::none; }
    virtual guidance::CoachOnboardingStep setStep(guidance::CoachOnboardingStep step) { return step; }
    // Quits the tour at any step: it counts as completed.
    virtual QFuture<void> finishTour() { return platform::readyFuture(); }
    // Records the tour as completed, then sets completedAtClassHub.
    virtual QFuture<void> saveTourCompleted() { return platform::readyFuture(); }
    // The id, as text, of the class created during the tour.
    virtual std::optional<QString> tourClassId() const { return std::nullopt; }
    // Opens the support contact sheet over context, its reason chosen (empty: the first one).
    virtual void showSupportContact(QWidget *context, const QString &reason = {})
    {
        (void)context;
        (void)reason;
    }
    // After the tour's first class: keeps its id and congratulates over context.
    virtual void showCoachCongratsClassDialog(QWidget *context, const QString &classId)
    {
        (void)context;
        (void)classId;
    }
};

} // namespace zoz::app
