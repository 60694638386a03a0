#pragma once

#include "app/ports/GuidancePort.h"

namespace zoz::guidance {

// The steps of the guided tour; held in memory only (none after a restart).
enum class CoachOnboardingStep {
    none,
    welcome,
    createClass,
    congratsClassAndGoCycles,
    configureCriteria,
    configureAssiduity,
    completedAtClassHub,
};

// The guided-tour singleton: the first-launch product-tour flag, the tour's current step and
// the reset of the tour and of every coach tip.
class GuidedTourService : public app::GuidancePort
{
    Q_OBJECT
public:
    static GuidedTourService &instance();
    explicit GuidedTourService(QObject *parent = nullptr);

    QFuture<void> loadProductTourFlag() override;
    bool hasPreferencesHandle() const override { return m_hasPreferences; }
    bool productTourSeen() const override { return m_productTourSeen; }
    QFuture<void> markProductTourSeen() override;
    QFuture<void> resetAllTipsAndTour(QWidget *context) override;

    CoachOnboardingStep step() const { return m_step; }
    CoachOnboardingStep setStep(CoachOnboardingStep step);

Q_SIGNALS:
    void stepChanged(zoz::guidance::CoachOnboardingStep step);

private:
    bool m_hasPreferences = false;
    bool m_productTourSeen = false;
    CoachOnboardingStep m_step = CoachOnboardingStep::none;
};

} // namespace zoz::guidance
