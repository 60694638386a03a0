/*
 * Turns a stored run into the texts and colours of one grid row. enduranceCellsOf looks up the
 * student's run and derives the number of lap columns, then enduranceCellsFor analyses the laps
 * and fills the cells. The headers are built separately from the same column count, so both must
 * be given the same number to line up. No state is kept between calls.
 */
#include "endurance/EnduranceCells.h"

#include "domain/endurance/RunTimeFormat.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::endurance {

namespace {

// Blanks and case are ignored, so " f" and "Fille" match; an empty gender does not and is handled
// like a boy's.
bool startsWithF(const QString &gender)
{
    return gender.trimmed().toUpper().startsWith(u'F');
}

struct ProfileLook
{
    const char16_t *key;
    const char16_t *label;
    QRgb color;
};

// Two keys share the label "Negative split" and its colour, so the grid shows them alike although
// the keys stay distinct.
constexpr ProfileLook kLooks[] = {
    {u"metronome", u"Métronome", 0xFF16A34A},           {u"maitrise", u"Maîtrisé", 0xFF2563EB},
    {u"negative_split", u"Negative split", 0xFF7C3AED}, {u"acceleration", u"Negative split", 0xFF7C3AED},
    {u"defaillance", u"Défaillance", 0xFFEA580C},       {u"dents_de_scie", u"Dents de scie", 0xFFDC2626},
};

const ProfileLook *lookOf(const QString &key)
{
    for (const ProfileLook &look : kLooks) {
        if (key == QStringView(look.key))
            return &look;
    }
    // Callers turn null into "N/A" and grey.
    return nullptr;
}

} // namespace

QString paceProfileLabel(const QString &key)
{
    const ProfileLook *look = lookOf(key);
    return look ? QString::fromUtf16(look->label) : QStringLiteral("N/A");
}

QColor paceProfileColor(const QString &key)
{
    const ProfileLook *look = lookOf(key);
    return QColor::fromRgb(look ? look->color : 0xFF6B7280);
}

// A negative lap count in the configuration becomes 0 columns, so the loops over columns simply do
// nothing.
int enduranceLapColumnCount(const std::optional<CourseDureeConfig> &config)
{
    return config ? int(std::max<qint64>(0, config->lapsBoys)) : 5;
}

// With 3 lap columns the list has 6 headers: stops, T1 to T3, mean speed and profile.
QList<EnduranceColumnHeader> enduranceColumnHeaders(int lapColumns)
{
    QList<EnduranceColumnHeader> out{{QStringLiteral("Arrêts"), QStringLiteral("Nbr"), 75}};
    for (int k = 1; k <= lapColumns; ++k)
        out.append({QStringLiteral("T") + QString::number(k), QString(), 85});
    out.append({QStringLiteral("Vit. Moy."), QStringLiteral("km/h"), 85});
    out.append({QStringLiteral("Profil Allure"), QStringLiteral("CV% / Profil"), 145});
    return out;
}

QString EnduranceLapCell::text() const
{
    switch (kind) {
    case Kind::beyondLaps:
        return QStringLiteral("—");
    case Kind::none:
        return QStringLiteral("-");
    case Kind::time:
        return cumulative + u'\n' + lap;
    }
    // Reached only by a value outside the enum.
    return {};
}

QString EnduranceCells::stopsText() const
{
    return stops ? QString::number(*stops) : QStringLiteral("-");
}

QColor EnduranceCells::stopsColor() const
{
    if (!stops)
        return QColor::fromRgb(0xFF6B7280);
    return *stops == 0 ? QColor::fromRgb(0xFF16A34A) : QColor::fromRgb(0xFFDC2626);
}

QString EnduranceCells::profileText() const
{
    return profileKey ? paceProfileLabel(*profileKey) : QStringLiteral("-");
}

EnduranceCells enduranceCellsFor(const std::optional<CourseDureeEval> &run,
                                 const std::optional<CourseDureeConfig> &config, qint64 cycleId,
                                 int lapColumns, const QString &gender)
{
    EnduranceCells cells;
    // A run stored without laps is treated like no run: its stop count is not shown either.
    const bool hasData = run && !run->lapTimes.isEmpty();
    std::optional<EnduranceRunAnalysis> result;
    if (hasData)
        result = enduranceResultFor(config.value_or(CourseDureeConfig::defaultsForCycle(cycleId)),
                                    run->lapTimes, run->totalTimeSeconds, gender);
    const bool girl = startsWithF(gender);
    // Boys see all columns. With 5 boys' laps and 3 girls' laps, a girl's T4 and T5 become "—".
    const qint64 visible = girl ? (config ? config->lapsGirls : 3) : lapColumns;
    if (hasData)
        cells.stops = run->stopsCount;
    for (int j = 0; j < lapColumns; ++j) {
        EnduranceLapCell cell;
        // This test comes before the one for times, so laps recorded past a girl's limit stay
        // hidden.
        if (j >= visible)
            cell.kind = EnduranceLapCell::Kind::beyondLaps;
        else if (result && j < result->cumulativeTimes.size()) {
            cell.kind = EnduranceLapCell::Kind::time;
            cell.cumulative = formatRunTime(result->cumulativeTimes[j], false);
            // value(j) gives 0 when the index is past the end, where operator[] would be out of
            // range.
            cell.lap = u'(' + formatRunTime(run->lapTimes.value(j), false) + u')';
        }
        cells.laps.append(cell);
    }
    // A speed of zero or less keeps the default "-".
    if (result && result->meanSpeedKmh > 0)
        cells.meanSpeed = platform::formatFixed(result->meanSpeedKmh, 1);
    if (result)
        cells.profileKey = result->profileKey;
    return cells;
}

EnduranceCells enduranceCellsOf(const QMap<qint64, CourseDureeEval> &runs,
                                const std::optional<CourseDureeConfig> &config, qint64 cycleId,
                                qint64 studentId, const QString &gender)
{
    const auto found = runs.constFind(studentId);
    // A student without an entry gets an empty run, and so a full row of placeholders.
    const std::optional<CourseDureeEval> run = found == runs.cend() ? std::nullopt : std::optional(*found);
    return enduranceCellsFor(run, config, cycleId, enduranceLapColumnCount(config), gender);
}

} // namespace zoz::endurance
