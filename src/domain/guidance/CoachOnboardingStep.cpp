/*
 * Maps a tour step to its text form, for example "CoachOnboardingStep.welcome".
 */
#include "domain/guidance/CoachOnboardingStep.h"

namespace zoz::guidance {

QString stepText(CoachOnboardingStep step)
{
    // The initial value covers a number outside the enumerators, which matches no case. The switch
    // has no default, so compilers that check enum switches can report an enumerator added without
    // its case.
    const char *name = "none";
    switch (step) {
    case CoachOnboardingStep::none:
        name = "none";
        break;
    case CoachOnboardingStep::welcome:
        name = "welcome";
        break;
    case CoachOnboardingStep::createClass:
        name = "createClass";
        break;
    case CoachOnboardingStep::congratsClassAndGoCycles:
        name = "congratsClassAndGoCycles";
        break;
    case CoachOnboardingStep::configureCriteria:
        name = "configureCriteria";
        break;
    case CoachOnboardingStep::configureAssiduity:
        name = "configureAssiduity";
        break;
    case CoachOnboardingStep::completedAtClassHub:
        name = "completedAtClassHub";
        break;
    }
    return QStringLiteral("CoachOnboardingStep.") + QString::fromLatin1(name);
}

} // namespace zoz::guidance
