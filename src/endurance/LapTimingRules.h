#pragma once

#include "domain/endurance/CourseDureeEval.h"
#include "domain/endurance/LapEntry.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::endurance {

struct CourseDureeConfig;
struct EnduranceRunAnalysis;

// The rules of the lap timing sheet that need no window: what a stored run puts back into the
// fields, how a typed time is tidied, what each field and the summary say, and what a save
// stores.

// A passage time as the fields show it: whole seconds, rounded half away from zero, as two-digit
// minutes ":" two-digit seconds (245 gives "04:05", 3659 "60:59").
QString passageText(double seconds);

// The passage times a stored run gives back: its laps as they are when they already are
// cumulative times (at least two, a total above 0, the last within 1.5 s of it and their sum
// more than 5 s over it), else their running sums to four decimals.
QList<double> storedPassageTimes(const CourseDureeEval &run);
// The texts of the first lapCount fields for a stored run (fewer when it has fewer times).
QStringList storedFieldTexts(const CourseDureeEval &run, int lapCount);
// How many fields a stored run needs: the configured count, or every stored passage when it has
// more (a run timed before the lap count changed keeps all of them).
int lapFieldCountFor(const CourseDureeEval &run, int configuredLaps);
// What the sheet says over a stored run it does not show as the configuration has it: "Cette
// course compte 5 passages ; la configuration en prévoit 4." (more passages, or fewer for a run
// that was completed), or passages it cannot read. None otherwise.
std::optional<QString> storedRunNote(const CourseDureeEval &run, int configuredLaps);
// The refusal of a save over stored passages that cannot be read while no field holds a time: the
// save would replace them with nothing.
std::optional<QString> unreadableStoredRefusal(const std::optional<CourseDureeEval> &stored,
                                               const QStringList &texts);

// While typing: every "." and "," becomes ":".
QString typedLapText(const QString &text);
// On leaving a field: the time as "MM:SS" when it reads, else none (the text stays as typed).
std::optional<QString> normalizedLapText(const QString &text);

// Where the fields of the runner's laps come from: the gender's distance and the lap length the
// sheet measures each lap by (the distance over the number of fields, 200 m without fields).
struct LapGeometry
{
    double distanceM = 0;
    double lapLengthM = 200;
};
LapGeometry lapGeometry(const CourseDureeConfig &config, const QString &gender, int lapFieldCount);

// The small text under a lap field: its message, else its lap's duration, gap and speed (none
// after a blank field, whose laps do not line up).
struct LapFieldNote
{
    QString text; // empty: nothing shown
    bool isError = false;
};
LapFieldNote lapFieldNote(const QStringList &texts, int index, const EnduranceRunAnalysis &analysis,
                          double lapLengthM);

// "N° 7 · 1000m (Garçon) · 5 tours"; a girl's 600 m run over four fields reads 800m.
QString lapTimingHeaderLine(const std::optional<QString> &numero, const CourseDureeConfig &config,
                            const QString &gender, int lapCount);
// "0 arrêt", "1 arrêt", "2 arrêts".
QString stopsText(qint64 stops);
// A number of seconds without decimals when whole, else with one: 2 -> "2", 2.45 -> "2.5".
QString shortSeconds(double seconds);
// "[65, 67, 68]".
QString secondsList(const QList<double> &values);
// The profile's points by the configuration (its map, else the defaults for R; "acceleration"
// standing in for "negative_split"), within 0 and R; 0 when the run was not analysed.
double profilePoints(const CourseDureeConfig &config, const EnduranceRunAnalysis &analysis);

// Why a save is refused, with its "⚠️ " mark; none when it may go ahead. A field with a message
// always refuses; an abandon or a disqualification may be saved with fewer than three times.
std::optional<QString> saveRefusal(const QStringList &texts, const LapEntryCheck &check, bool dnf, bool dq);

// The run a save stores from the fields: passage times of at least 1 s as lap durations, the
// last as the total, "dq" over "dnf" over "completed", the analysis' figures, and the stored
// run's id, wave and creation date when there is one.
struct RunEntries
{
    qint64 cycleId = 0;
    qint64 studentId = 0;
    QString evalType;
    QStringList texts;
    qint64 stops = 0;
    bool dnf = false;
    bool dq = false;
};
CourseDureeEval runToSave(const RunEntries &entries, const EnduranceRunAnalysis &analysis,
                          const std::optional<CourseDureeEval> &stored, const QDateTime &now);

} // namespace zoz::endurance
