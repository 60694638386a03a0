/*
 * Parses the typed parts, then adds, rounds, checks and words the conceptual mark; parsing sets no
 * upper limit, and the cap at 3 comes only in conceptualMark.
 */
#include "domain/marks/ConceptualRules.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::marks {

double conceptualTotal(double notebook, double oral)
{
    return platform::roundHalfAwayFromZero(std::max(notebook, 0.0) + std::max(oral, 0.0), 2);
}

bool isConceptualTotalValid(double total)
{
    // NaN fails both comparisons.
    return total >= 0.0 && total <= 3.001;
}

double parseConceptualScore(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    t.replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok && t == QLatin1String("."))
        return 0.0;
    if (!ok || !std::isfinite(value) || value < 0)
        return 0.0;
    return value;
}

double conceptualMark(std::optional<double> notebook, std::optional<double> oral)
{
    // Parts of 2 and 1.5 give 3 here, while conceptualTotal leaves 3.5, which
    // isConceptualTotalValid rejects.
    return std::clamp(conceptualTotal(notebook.value_or(0.0), oral.value_or(0.0)), 0.0, kConceptualMax);
}

QString conceptualAppreciation(double total)
{
    if (total >= 2.5)
        return QStringLiteral("Très bien");
    if (total >= 1.5)
        return QStringLiteral("Moyen");
    if (total > 0)
        return QStringLiteral("À approfondir");
    return QStringLiteral("-");
}

} // namespace zoz::marks
