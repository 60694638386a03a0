#pragma once

#include "domain/association/TalentScoring.h"

#include <QMap>
#include <QString>

namespace zoz::data {
class Database;
}

namespace zoz::association {

// Every classroom's name by id, archived or not, of every school year. Throws on failure.
QMap<qint64, QString> classNames(data::Database &db);

// What the talent ranking reads: every student and pool row, and the facts of the nine sources,
// each read whole by one statement (none when nobody is listed). Memberships count for the
// school year only. A pool that cannot be read is left out; any other failure throws.
struct TalentInputs
{
    QList<TalentRosterEntry> roster;
    TalentFacts facts;
};
TalentInputs readTalentInputs(data::Database &db, qint64 schoolYearId);

} // namespace zoz::association
