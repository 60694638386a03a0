/*
 * Converts between typed field texts, passage times counted from the start, and stored lap
 * durations, and decides what the timing sheet says about them. The functions keep no state and
 * touch no database. Loading goes through storedPassageTimes to refill the fields; saving goes
 * through the two refusal checks first and then runToSave, which does not check the entries again.
 * The remaining functions turn an analysis into display texts and points.
 */
#include "endurance/LapTimingRules.h"

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/EnduranceRunAnalysis.h"
#include "domain/endurance/GenreCourse.h"
#include "domain/endurance/RunTimeFormat.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zoz::endurance {

namespace {

// Whatever genreCourseOf does not map to garcon, an empty gender included, takes the girls' branch
// in this code.
bool isBoy(const QString &gender)
{
    return genreCourseOf(gender) == GenreCourse::garcon;
}

// Two is a minimum width: 5 gives "05", while 100 stays "100".
QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString passageText(double seconds)
{
    // Rounding comes before the split into minutes and seconds: 59.6 becomes 60 and reads "01:00",
    // where splitting first could give "00:60".
    const auto whole = qint64(platform::roundHalfAwayFromZero(seconds, 0));
    return twoDigits(whole / 60) + u':' + twoDigits(whole % 60);
}

// Accepts lists holding either lap durations or passage times, and returns passage times for both.
QList<double> storedPassageTimes(const CourseDureeEval &run)
{
    const QList<double> &laps = run.lapTimes;
    const double total = run.totalTimeSeconds.value_or(0);
    const double sum = std::accumulate(laps.begin(), laps.end(), 0.0);
    // The list already holds passage times when its last value is about the total and its sum goes
    // well beyond it. With a total of 190, 60, 125, 190 sums to 375 and is returned as it is; 60,
    // 65, 65 ends far from 190 and is added up to 60, 125, 190. Without a total the values are
    // taken as durations.
    if (laps.size() >= 2 && total > 0 && std::abs(laps.last() - total) < 1.5 && sum > total + 5)
        return laps;
    QList<double> out;
    double running = 0;
    for (double lap : laps) {
        running += lap;
        // Rounding to 4 decimals removes the floating-point residue of the additions from the
        // result; running itself stays unrounded.
        out.append(platform::roundHalfAwayFromZero(running, 4));
    }
    return out;
}

QStringList storedFieldTexts(const CourseDureeEval &run, int lapCount)
{
    QStringList out;
    const QList<double> times = storedPassageTimes(run);
    for (qsizetype j = 0; j < times.size() && j < lapCount; ++j)
        out.append(passageText(times[j]));
    return out;
}

// Never fewer fields than configured: 5 configured gives 5 for 3 stored passages and 6 for 6.
int lapFieldCountFor(const CourseDureeEval &run, int configuredLaps)
{
    return std::max(configuredLaps, int(storedPassageTimes(run).size()));
}

std::optional<QString> storedRunNote(const CourseDureeEval &run, int configuredLaps)
{
    // Tested first, since a passage count says nothing about times that could not be read.
    if (run.lapTimesUnreadable)
        return QStringLiteral(
            "⚠️ Les temps de passage enregistrés pour cette course ne sont pas lisibles : "
            "ils restent tels quels tant que vous n'en saisissez pas de nouveaux.");
    const int stored = int(run.lapTimes.size());
    const bool completed = !run.isDnf() && !run.isDisqualified();
    // Fewer passages are expected of a runner who stopped or was disqualified: 3 of 5 is noted
    // only for a completed run, whereas 6 of 5 is noted whatever the status.
    if (stored == 0 || stored == configuredLaps || (stored < configuredLaps && !completed))
        return std::nullopt;
    return QStringLiteral("Cette course compte %1 passages ; la configuration en prévoit %2.")
        .arg(stored)
        .arg(configuredLaps);
}

std::optional<QString> unreadableStoredRefusal(const std::optional<CourseDureeEval> &stored,
                                               const QStringList &texts)
{
    if (!stored || !stored->lapTimesUnreadable)
        return std::nullopt;
    // One non-blank field is enough to lift this refusal; whether its time is valid is left to
    // saveRefusal.
    for (const QString &text : texts) {
        if (!text.trimmed().isEmpty())
            return std::nullopt;
    }
    return QStringLiteral(
        "⚠️ Les temps de passage enregistrés ne sont pas lisibles : saisissez les temps "
        "de la course avant d'enregistrer.");
}

// Lets a time be typed with the decimal key of a numeric keypad: "1.25" and "1,25" both become
// "1:25".
QString typedLapText(const QString &text)
{
    QString out = text;
    out.replace(u'.', u':');
    out.replace(u',', u':');
    return out;
}

// Goes through seconds, so an entry read as 125 comes back as "02:05"; nullopt means the text is
// not a time and should be left as typed.
std::optional<QString> normalizedLapText(const QString &text)
{
    const std::optional<int> seconds = parseLapTime(text);
    if (!seconds)
        return std::nullopt;
    return passageText(*seconds);
}

LapGeometry lapGeometry(const CourseDureeConfig &config, const QString &gender, int lapFieldCount)
{
    LapGeometry g;
    g.distanceM = double(isBoy(gender) ? config.distanceBoysM : config.distanceGirlsM);
    // The 200 m fallback avoids a division by zero when there are no fields; otherwise 1000 m over
    // 5 fields gives 200 m.
    g.lapLengthM = lapFieldCount < 1 ? 200.0 : g.distanceM / lapFieldCount;
    return g;
}

LapFieldNote lapFieldNote(const QStringList &texts, int index, const EnduranceRunAnalysis &analysis,
                          double lapLengthM)
{
    // The field's own error takes precedence over notes drawn from the analysis.
    if (const std::optional<QString> message = lapFieldError(texts, index))
        return {QStringLiteral("⚠️ ") + *message, true};
    if (index < 0 || index >= analysis.lapTimes.size())
        return {};
    // After a blank field the durations no longer line up with the fields.
    for (int k = 0; k < index; ++k) {
        if (texts.value(k).trimmed().isEmpty())
            return {};
    }
    const QList<double> &cumulative = analysis.cumulativeTimes;
    // Passage times must strictly increase. The index counts from 0, so QString::number(index) is
    // the 1-based number of the previous passage: index 2 reports "≤ T2".
    if (index > 0 && index < cumulative.size() && cumulative[index] <= cumulative[index - 1])
        return {QStringLiteral("⚠️ ≤ T") + QString::number(index), true};
    const double lap = analysis.lapTimes[index];
    QStringList lines{QStringLiteral("Durée: ") + formatRunTime(lap, false)};
    if (index > 0)
        lines.append(QStringLiteral("Écart: ") + shortSeconds(std::abs(lap - analysis.lapTimes[index - 1])) +
                     u's');
    // Metres per second times 3.6 gives km/h: 200 m in 50 s is 4 m/s, or 14.4 km/h. A duration of
    // zero or less gets no speed line, which also avoids dividing by zero.
    if (lap > 0)
        lines.append(QStringLiteral("Vitesse: ") + platform::formatFixed(lapLengthM / lap * 3.6, 1) +
                     QStringLiteral(" km/h"));
    return {lines.join(u'\n'), false};
}

QString lapTimingHeaderLine(const std::optional<QString> &numero, const CourseDureeConfig &config,
                            const QString &gender, int lapCount)
{
    const bool boy = isBoy(gender);
    qint64 distance = boy ? config.distanceBoysM : config.distanceGirlsM;
    // Four laps of the 600 m track: the girls run 800 m that day.
    if (!boy && lapCount == 4 && distance == 600)
        distance = 800;
    const QString number = numero.value_or(QString()).trimmed();
    return QStringLiteral("N° ") + (number.isEmpty() ? QStringLiteral("N/A") : number) +
           QStringLiteral(" · ") + QString::number(distance) + QStringLiteral("m (") +
           (boy ? QStringLiteral("Garçon") : QStringLiteral("Fille")) + QStringLiteral(") · ") +
           QString::number(lapCount) + QStringLiteral(" tours");
}

QString stopsText(qint64 stops)
{
    // French keeps the singular for 0 as well as 1.
    return QString::number(stops) + (stops >= 2 ? QStringLiteral(" arrêts") : QStringLiteral(" arrêt"));
}

QString shortSeconds(double seconds)
{
    // Rounded before the whole-number test, so 4.96 shows as "5" and not as a 5 with a zero
    // decimal.
    const double tenths = platform::roundHalfAwayFromZero(seconds, 1);
    if (tenths == std::trunc(tenths))
        return QString::number(qint64(tenths));
    return platform::formatFixed(tenths, 1);
}

QString secondsList(const QList<double> &values)
{
    QStringList parts;
    for (double v : values)
        parts.append(shortSeconds(v));
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

// Points of the run's profile, held between 0 and the regularity maximum; an unknown profile or a
// run that cannot be computed earns 0.
double profilePoints(const CourseDureeConfig &config, const EnduranceRunAnalysis &analysis)
{
    if (!analysis.isComputable)
        return 0;
    const double r = config.maxRegularityScore;
    const QMap<QString, double> scores =
        config.profileScores.isEmpty() ? CourseDureeConfig::defaultProfileScores(r) : config.profileScores;
    std::optional<double> points;
    // A score set for the exact profile wins; negative_split borrows the acceleration score only
    // when it has none of its own.
    if (scores.contains(analysis.profileKey))
        points = scores.value(analysis.profileKey);
    else if (analysis.profileKey == u"negative_split" && scores.contains(QStringLiteral("acceleration")))
        points = scores.value(QStringLiteral("acceleration"));
    // A configured 6 under a maximum of 4 gives 4. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    return std::clamp(points.value_or(0.0), 0.0, std::max(0.0, r));
}

std::optional<QString> saveRefusal(const QStringList &texts, const LapEntryCheck &check, bool dnf, bool dq)
{
    bool fieldMessage = false;
    int filled = 0;
    for (int j = 0; j < texts.size(); ++j) {
        fieldMessage = fieldMessage || lapFieldError(texts, j).has_value();
        if (!texts[j].trimmed().isEmpty())
            ++filled;
    }
    // DNF and DQ waive the three-passage minimum and the overall check, but a field with an error
    // of its own blocks the save in every case.
    if (!fieldMessage && (dnf || dq || (!check.message && filled >= 3)))
        return std::nullopt;
    return QStringLiteral("⚠️ ") +
           check.message.value_or(QStringLiteral("Veuillez saisir au moins 3 temps de passage valides et "
                                                 "strictement croissants (format m:ss)."));
}

CourseDureeEval runToSave(const RunEntries &entries, const EnduranceRunAnalysis &analysis,
                          const std::optional<CourseDureeEval> &stored, const QDateTime &now)
{
    QList<double> cumulative;
    for (const QString &text : entries.texts) {
        const std::optional<int> seconds = parseLapTime(text);
        // Blank, unreadable and zero entries are dropped, so the remaining passages close up.
        if (seconds && *seconds >= 1)
            cumulative.append(*seconds);
    }
    CourseDureeEval run;
    run.id = stored ? stored->id : std::nullopt;
    run.cycleId = entries.cycleId;
    run.studentId = entries.studentId;
    run.evalType = entries.evalType;
    // Stored as durations: passages at 60, 125 and 190 s become laps of 60, 65 and 65 s with a
    // total of 190, which storedPassageTimes adds up again on loading.
    run.lapTimes = lapTimesFromCumulative(cumulative);
    if (!cumulative.isEmpty())
        run.totalTimeSeconds = cumulative.last();
    run.regularityDiffSec = analysis.stdDevSec;
    run.regularityScore = analysis.regularityScore;
    run.stopsCount = entries.stops;
    // dq is tested first, so it would win if both flags were set.
    run.status = entries.dq    ? QStringLiteral("dq")
                 : entries.dnf ? QStringLiteral("dnf")
                               : QStringLiteral("completed");
    run.waveNumber = stored ? stored->waveNumber : 1;
    // Saving again keeps the first creation time along with the id and wave; only updatedAt moves.
    // A first save gets wave 1 and now for both dates.
    run.createdAt = stored && stored->createdAt ? stored->createdAt : std::optional<QDateTime>(now);
    run.updatedAt = now;
    return run;
}

} // namespace zoz::endurance
