#pragma once

#include <QString>

namespace zoz::athletics {

// Classifiers of sport and event names: plain substring tests on the lower-cased name. None
// fails; a name that matches nothing gets the default answer.

// Whether a sport is assessed as athletics (performance columns and inputs). A null or blank
// name is not.
bool isAthleticsActivity(const QString &sportName);

// Whether the event has a built-in official list (hurdles, relays, javelin, discus and hammer
// do not).
bool hasOfficialAthleticsScale(const QString &eventOrSport);

// The unit a performance of that event is typed in: "min.sec", "s", "cm" or "m".
QString performanceUnitFor(const QString &eventOrSport);

// The measure type a scale of that event is stored with: "time", "height" or "distance".
QString measureTypeForEvent(const QString &eventName);

} // namespace zoz::athletics
