#pragma once

#include <QString>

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

// "CoachOnboardingStep." followed by the value's name.
QString stepText(CoachOnboardingStep step);

} // namespace zoz::guidance
