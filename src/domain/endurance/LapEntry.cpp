/*
 * Checks the cumulative times typed lap by lap and turns them into a run analysis or a French
 * error message. Each text is parsed to whole seconds, differences between successive times give
 * the laps, and the laps go through analyzeEnduranceRun. lapFieldError judges one field in the
 * context of its neighbours, while checkLapEntries covers the whole sheet and keeps the first
 * message it meets. A refused sheet still returns its times and gaps, but no score.
 */
#include "domain/endurance/LapEntry.h"

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/GenreCourse.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::endurance {

namespace {

// An optional sign then ASCII digits; none for anything else (a huge number stays huge).
std::optional<qint64> wholeNumber(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The cap applies at every digit, so the next multiplication by 10 cannot overflow however
        // long the text is.
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), 1'000'000'000);
    }
    return negative ? -value : value;
}

std::optional<QString> formatError(const QString &t)
{
    if (!t.contains(u':')) {
        // Only a number above 59 gets a hint here. Other bad entries without a colon, such as "0"
        // or "abc", pass as no error and are caught by lapFieldError when parseLapTime gives
        // nothing.
        const auto v = wholeNumber(t);
        if (v && *v > 59)
            return QStringLiteral("Format mm:ss (ex: 1:15)");
        return std::nullopt;
    }
    const QStringList parts = t.split(u':');
    if (parts.size() != 2 || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
        return QStringLiteral("Format m:ss");
    const QString secondsText = parts[1].trimmed();
    // Two characters are required because "1:5" could mean 1:05 or 1:50.
    if (secondsText.size() != 2)
        return QStringLiteral("Format m:ss (ex: 1:05)");
    const auto seconds = wholeNumber(secondsText);
    if (!seconds || *seconds < 0)
        return QStringLiteral("Format m:ss");
    if (*seconds > 59)
        return QStringLiteral("Sec < 60");
    const auto minutes = wholeNumber(parts[0].trimmed());
    if (!minutes || *minutes < 0)
        return QStringLiteral("Format m:ss");
    if (*minutes > 60)
        return QStringLiteral("Min ≤ 60");
    return std::nullopt;
}

} // namespace

std::optional<int> parseLapTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!t.contains(u':')) {
        const auto v = wholeNumber(t);
        // A bare number means seconds: "45" is 45 s, while 75 s has to be typed as "1:15".
        if (v && *v >= 1 && *v <= 59)
            return int(*v);
        return std::nullopt;
    }
    const QStringList parts = t.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    const QString minutesText = parts[0].trimmed();
    const QString secondsText = parts[1].trimmed();
    if (minutesText.isEmpty() || secondsText.size() != 2)
        return std::nullopt;
    const auto minutes = wholeNumber(minutesText);
    const auto seconds = wholeNumber(secondsText);
    if (!minutes || !seconds || *minutes < 0 || *minutes > 60 || *seconds < 0 || *seconds > 59)
        return std::nullopt;
    const int total = int(*minutes * 60 + *seconds);
    // "0:00" passes the range checks above and is refused here. The largest accepted entry is
    // "60:59", or 3659 s.
    if (total <= 0)
        return std::nullopt;
    return total;
}

std::optional<QString> lapFieldError(const QStringList &texts, int index)
{
    if (index < 0 || index >= texts.size())
        return std::nullopt;
    const QString t = texts[index].trimmed();
    // Blanks at the end are laps not entered yet and raise nothing; a blank is an error only when
    // a later field is filled.
    if (t.isEmpty()) {
        for (qsizetype k = index + 1; k < texts.size(); ++k) {
            if (!texts[k].trimmed().isEmpty())
                return QStringLiteral("Tour manquant");
        }
        return std::nullopt;
    }
    // Runs before parsing because parseLapTime only says that a text is unusable, not why.
    if (auto error = formatError(t))
        return error;
    const std::optional<int> value = parseLapTime(t);
    if (!value)
        return QStringLiteral("Format m:ss");
    // Compares with the nearest filled field before this one, skipping blanks. For "1:10", a blank
    // and "1:05", the third field reports "≤ T1". If that nearest field is unreadable the
    // comparison is dropped, as its own error is reported there.
    for (int k = index - 1; k >= 0; --k) {
        if (texts[k].trimmed().isEmpty())
            continue;
        const std::optional<int> before = parseLapTime(texts[k]);
        if (before && *before >= *value)
            return QStringLiteral("Non croissant (≤ T%1)").arg(k + 1);
        return std::nullopt;
    }
    return std::nullopt;
}

QList<double> lapTimesFromCumulative(const QList<double> &cumulative)
{
    QList<double> out;
    for (qsizetype i = 0; i < cumulative.size(); ++i) {
        // The first time is already a lap, counted from the start: 60, 122 and 181 become 60, 62
        // and 59.
        const double lap = i == 0 ? cumulative[0] : cumulative[i] - cumulative[i - 1];
        out.append(platform::roundHalfAwayFromZero(lap, 2));
    }
    return out;
}

LapEntryCheck checkLapEntries(const QStringList &texts, const CourseDureeConfig &config,
                              const QString &gender, int lapFieldCount)
{
    LapEntryCheck check;
    bool blankSeen = false;
    const auto setMessage = [&](const QString &message) {
        // The first message stays, so the order of the checks below is their priority.
        if (!check.message)
            check.message = message;
    };
    for (int j = 0; j < texts.size(); ++j) {
        const QString t = texts[j].trimmed();
        if (t.isEmpty()) {
            blankSeen = true;
            continue;
        }
        if (blankSeen)
            setMessage(QStringLiteral(
                "Saisie incomplète : veuillez renseigner les tours dans l'ordre sans sauter de tour."));
        const std::optional<QString> fieldMessage = lapFieldError(texts, j);
        const std::optional<int> value = parseLapTime(t);
        if (fieldMessage || !value)
            setMessage(QStringLiteral("Erreur au Tour %1 : %2.")
                           .arg(j + 1)
                           .arg(fieldMessage.value_or(QStringLiteral("Format m:ss invalide"))));
        if (value) {
            if (!check.cumulativeTimes.isEmpty() && *value <= check.cumulativeTimes.last())
                setMessage(QStringLiteral("Temps cumulés non strictement croissants au Tour %1.").arg(j + 1));
            // A readable time is kept even when it is out of order. The lap after it may then be 0
            // or negative, which the analysis counts as invalid, but a message has already been
            // set by that point.
            check.cumulativeTimes.append(*value);
        }
    }
    const qsizetype count = check.cumulativeTimes.size();
    // A sheet with no time at all sets no message here; the analysis then labels it "Aucun tour
    // saisi".
    if (count == 1 || count == 2)
        setMessage(QStringLiteral("Moins de 3 temps de passage (%1 saisi%2) : au moins 3 temps (2 écarts) "
                                  "sont requis.")
                       .arg(count)
                       .arg(count == 2 ? QStringLiteral("s") : QString()));

    const QList<double> laps = lapTimesFromCumulative(check.cumulativeTimes);
    const bool boy = genreCourseOf(gender) == GenreCourse::garcon;
    const double distance = double(boy ? config.distanceBoysM : config.distanceGirlsM);
    EnduranceRunOptions options;
    options.distanceM = distance;
    options.gender = gender;
    // The distance is divided by the number of fields on the sheet, not of filled ones: 1200 m
    // over 6 fields is 200 m a lap even when only 4 are filled. The guard avoids a division by
    // zero.
    options.lapLengthM = lapFieldCount < 1 ? 200 : distance / lapFieldCount;
    if (!check.cumulativeTimes.isEmpty())
        options.totalTimeSec = check.cumulativeTimes.last();
    options.regularityMethod = config.regularityMethod;
    options.profileScores = config.profileScores;
    const EnduranceRunAnalysis full = analyzeEnduranceRun(
        laps, boy ? config.thresholdsBoys : config.thresholdsGirls, config.maxRegularityScore, options);
    if (!check.message) {
        check.analysis = full;
        return check;
    }
    // Starts from a blank analysis so that no score, speed or profile of a refused entry slips
    // through. Only the total, laps, gaps and typed times are copied, and the message takes the
    // place of the band label.
    EnduranceRunAnalysis refused;
    refused.totalTimeSec = full.totalTimeSec;
    refused.lapGaps = full.lapGaps;
    refused.lapTimes = laps;
    refused.cumulativeTimes = check.cumulativeTimes;
    refused.bandLabel = *check.message;
    refused.profileLabel = QStringLiteral("Non évalué");
    check.analysis = refused;
    return check;
}

} // namespace zoz::endurance
