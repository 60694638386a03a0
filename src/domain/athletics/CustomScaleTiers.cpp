/*
 * Converts a custom scale between the texts of its form and the stored tiers. readTierTexts checks
 * the rows and builds maps with a lower bound, an upper bound and a score, and tierTextsOf turns
 * such a map back into texts. generateTiers produces rows of texts from a performance range and a
 * points range, in the same form that readTierTexts accepts. defaultsFor supplies starting values
 * for that generation.
 */
#include "domain/athletics/CustomScaleTiers.h"

#include "domain/athletics/RunTime.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::athletics {

namespace {

// "nan" and "inf" read as numbers to QString: they are no figure a scale can hold.
std::optional<double> decimal(const QString &text)
{
    // Works on a copy so that a decimal comma can be read: "12,5" gives 12.5. An empty text gives
    // none.
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// Points typed as a number that is not a finite figure of 0 or more.
bool impossiblePoints(const QString &text)
{
    // Text that is no number at all is not refused here; readTierTexts then counts it as 0 points.
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok && (!std::isfinite(value) || value < 0);
}

// An empty bound is open (an empty optional inside); one that cannot be read gives none.
std::optional<std::optional<double>> bound(const QString &text)
{
    // The outer optional tells whether the text could be read, the inner one whether there is a
    // bound.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::optional<double>();
    // A colon marks a run time, which is stored as secondsToMinSec gives it, not as plain seconds.
    if (t.contains(u':')) {
        const std::optional<double> seconds = parseRunTime(t);
        if (!seconds)
            return std::nullopt;
        return std::optional(secondsToMinSec(*seconds));
    }
    const std::optional<double> value = decimal(t);
    // Returning value itself would wrap an empty one in a filled outer optional and turn an
    // unreadable bound into an open one.
    if (!value)
        return std::nullopt;
    return std::optional(*value);
}

// An open bound is stored as an invalid QVariant, which numberText turns back into an empty text.
QVariant boundValue(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QString numberText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    QString text = QString::number(value.toDouble(), 'g', 12);
    // Whole numbers get a decimal, so 5 is shown as "5.0"; a text with an exponent is left alone.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// All or nothing: the first bad row empties the tiers already read and returns its error.
TierReading readTierTexts(const QList<TierTexts> &rows)
{
    TierReading out;
    double max = 0.0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const TierTexts &row = rows[i];
        // Blank rows are skipped but still counted, so the number in a message is the row's place
        // in the form.
        if (row.min.trimmed().isEmpty() && row.max.trimmed().isEmpty() && row.points.trimmed().isEmpty())
            continue;
        const auto low = bound(row.min);
        const auto high = bound(row.max);
        if (!low || !high) {
            const QString bad = (!low ? row.min : row.max).trimmed();
            out.error = QStringLiteral("⚠️ Palier ") + QString::number(i + 1) +
                        QStringLiteral(" : la borne « ") + bad + QStringLiteral(" » n'est pas un nombre.");
            out.tiers.clear();
            return out;
        }
        if (impossiblePoints(row.points)) {
            out.error = QStringLiteral("⚠️ Palier ") + QString::number(i + 1) +
                        QStringLiteral(" : les points « ") + row.points.trimmed() +
                        QStringLiteral(" » doivent être un nombre positif ou nul.");
            out.tiers.clear();
            return out;
        }
        const double score = decimal(row.points).value_or(0.0);
        max = std::max(max, score);
        out.tiers.append({{QStringLiteral("min_value"), boundValue(*low)},
                          {QStringLiteral("max_value"), boundValue(*high)},
                          {QStringLiteral("score"), score}});
    }
    // The best score becomes the scale's maximum; when all scores are 0, or no row was filled, it
    // is 5.
    out.maxScore = max > 0 ? max : 5.0;
    if (out.tiers.isEmpty())
        out.error = QStringLiteral("⚠️ Veuillez saisir au moins un intervalle avec une note.");
    return out;
}

// The order must follow the fields of TierTexts: min, max, points. A missing key gives an empty
// text.
TierTexts tierTextsOf(const QVariantMap &tier)
{
    return {numberText(tier.value(QStringLiteral("min_value"))),
            numberText(tier.value(QStringLiteral("max_value"))),
            numberText(tier.value(QStringLiteral("score")))};
}

QString unitLabel(const QString &measureType)
{
    if (measureType == u"time")
        return QStringLiteral("s");
    if (measureType == u"distance" || measureType == u"height")
        return QStringLiteral("m");
    return QStringLiteral("pts");
}

// For a time the smallest performance is the best, so the points run in reverse. The point limits
// and the tier count keep the defaults of the struct.
AutoTierFields AutoTierFields::defaultsFor(const QString &measureType)
{
    AutoTierFields f;
    const bool time = measureType == u"time";
    f.performanceMin = time ? QStringLiteral("10.0") : QStringLiteral("5.0");
    f.performanceMax = time ? QStringLiteral("18.0") : QStringLiteral("25.0");
    f.reverse = time;
    return f;
}

// Cuts the range into tiers of equal width with evenly spaced points; a field that cannot be read
// takes a fallback value. From 10 to 18 in 5 reversed tiers worth 1 to 5 points, the first row is
// 10.00 to 11.60 for 5.00 and the last 16.40 to 18.00 for 1.00.
std::optional<QList<TierTexts>> generateTiers(const AutoTierFields &fields, QString *refusal)
{
    const double perfMin = decimal(fields.performanceMin).value_or(0.0);
    const double perfMax = decimal(fields.performanceMax).value_or(10.0);
    const double pointsMin = decimal(fields.pointsMin).value_or(1.0);
    const double pointsMax = decimal(fields.pointsMax).value_or(5.0);
    bool ok = false;
    int count = fields.count.trimmed().toInt(&ok);
    if (!ok)
        count = 5;
    // Only this case writes a refusal message; the next one returns none and leaves refusal
    // untouched.
    if (count > kMaxTierCount) {
        if (refusal)
            *refusal = QStringLiteral("⚠️ Le nombre de paliers doit être compris entre 2 et %1.")
                           .arg(kMaxTierCount);
        return std::nullopt;
    }
    // At least two tiers are needed because the points step divides by count - 1.
    if (count < 2 || !(perfMax > perfMin))
        return std::nullopt;
    const double width = (perfMax - perfMin) / count;
    const double step = (pointsMax - pointsMin) / (count - 1);
    QList<TierTexts> rows;
    for (int j = 0; j < count; ++j) {
        const double low = perfMin + j * width;
        // The last tier ends on perfMax itself, so rounding in the sums cannot shift the end of
        // the range.
        const double high = j == count - 1 ? perfMax : perfMin + (j + 1) * width;
        const double points = fields.reverse ? pointsMax - j * step : pointsMin + j * step;
        rows.append({platform::formatFixed(low, 2), platform::formatFixed(high, 2),
                     platform::formatFixed(points, 2)});
    }
    return rows;
}

} // namespace zoz::athletics
