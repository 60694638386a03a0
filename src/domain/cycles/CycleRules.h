#pragma once

#include "domain/school/Cycle.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

namespace zoz::cycles {

// "Cycle 2 - Football (S1)".
QString formatCycleLabel(const data::Cycle &cycle);
// An ISO date as "lun. 3 févr."; a text that is not a date comes back unchanged.
QString formatSessionDateLabel(const QString &date);

// The sport-family tests on a cycle's name (substrings, any case) and type. Each keeps its own
// list of words.
bool isIndividualCycle(const QString &sportName, const QString &sportType);
bool isAthleticsCycle(const QString &sportName, const QString &sportType);
// The athletics scale's own test (athletics::hasOfficialAthleticsScale): relays, hurdles and the
// javelin, discus and hammer throws have no official scale.
bool isOfficialScaleEvent(const QString &sportName);

// Semester first, then cycle number; stable for equal keys.
void sortCyclesBySemester(QList<data::Cycle> &cycles);

// Why a new cycle cannot be made (number 1 to 6, semester 1 or 2, a sport name), or none.
std::optional<QString> cycleCreationError(int cycleNumber, int semester, const QString &sportName);

// The new-cycle dialog.
inline constexpr const char *kAddNewSport = "__ADD_NEW_SPORT__";
struct SportFamily
{
    QString label;
    QString sportType;
    QStringList sports;
};
const QList<SportFamily> &sportFamilies();
// The lowest of 1 to 6 not in used, 1 when all are.
int firstFreeCycleNumber(const QSet<int> &used);
// The dialog's refusals, field by field (none when the field is valid). Names are compared
// trimmed and in lower case with the sports of the listed cycles.
std::optional<QString> newCycleNumberError(std::optional<int> number, const QList<data::Cycle> &cycles);
std::optional<QString> newCycleSportError(const QString &sport, const QList<data::Cycle> &cycles);
std::optional<QString> newCycleCustomNameError(const QString &name, const QList<data::Cycle> &cycles);

// The result line of a session's card from its roll-call counts ("total" and one entry per
// code); none when the roll call was not taken.
std::optional<QString> sessionResultLine(const QMap<QString, int> &counts);

} // namespace zoz::cycles
