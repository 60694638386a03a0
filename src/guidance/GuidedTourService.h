#pragma once

#include "app/ports/GuidancePort.h"
#include "domain/guidance/CoachOnboardingStep.h"
#include "guidance/SupportServices.h"

#include <QPointer>

namespace zoz::guidance {

class CoachDialog;

// The guided-tour singleton: the first-launch product-tour flag, the tour's current step (in
// memory only), its completion flag, its two coach dialogs and the reset of the tour and of
// every coach tip.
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
    QFuture<bool> isTourPending() override;
    void startTour(QWidget *context) override;
    void setRouter(app::AppRouter *router) override;

    CoachOnboardingStep step() const override { return m_step; }
    CoachOnboardingStep setStep(CoachOnboardingStep step) override;
    QFuture<void> finishTour() override;
    QFuture<void> saveTourCompleted() override;
    std::optional<QString> tourClassId() const override { return m_tourClassId; }
    void showCoachCongratsClassDialog(QWidget *context, const QString &classId) override;
    // The support sheet, with the services the executable set.
    void showSupportContact(QWidget *context, const QString &reason = {}) override;
    void setSupportServices(const SupportServices &services) { m_support = services; }

    // The coach dialog shown last, while it is open (tests).
    CoachDialog *openDialog() const;

Q_SIGNALS:
    void stepChanged(zoz::guidance::CoachOnboardingStep step);

private:
    void go(const QString &location);

    bool m_hasPreferences = false;
    bool m_productTourSeen = false;
    CoachOnboardingStep m_step = CoachOnboardingStep::none;
    std::optional<QString> m_tourClassId;
    QPointer<app::AppRouter> m_router;
    QPointer<CoachDialog> m_dialog;
    SupportServices m_support;
};

} // namespace zoz::guidance
