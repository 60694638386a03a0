#pragma once

#include "domain/association/TalentScoring.h"

#include <QMap>
#include <QString>

namespace zoz::data {
class Database;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::association {

// Every classroom's name by id, archived or not, of every school year. Throws on failure.
QMap<qint64, QString> classNames(data::Database &db);

// What the talent ranking reads: every student and pool row, and the facts of the sources, each
// read whole by one statement (none when nobody is listed). Memberships and summative marks
// count for the school year only: a sport's mark is the cycle synthesis's, of the most recent
// cycle of that sport holding a mark of the student (cycles read once per class level). A pool
// that cannot be read is left out; any other failure throws. Runs on the database worker.
struct TalentInputs
{
    QList<TalentRosterEntry> roster;
    TalentFacts facts;
};
TalentInputs readTalentInputs(data::RepositoryHub &hub, qint64 schoolYearId);

} // namespace zoz::association
