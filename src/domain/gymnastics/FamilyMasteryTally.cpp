#include "domain/gymnastics/FamilyMasteryTally.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <iterator>

namespace zoz::gymnastics {

void FamilyMasteryTally::add(const QString &family, std::optional<data::MasteryLevel> level)
{
    if (!level)
        return;
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.family == family; });
    if (it == m_entries.end()) {
        m_entries.append({family, 0, 0});
        it = std::prev(m_entries.end());
    }
    ++it->count;
    it->sum += int(*level) + 1;
}

QString FamilyMasteryTally::weakestLabel() const
{
    QString label = QStringLiteral("-");
    double best = 999.0;
    for (const Entry &e : m_entries) {
        if (e.count <= 0)
            continue;
        const double mean = e.sum / e.count;
        if (mean < best) {
            best = mean;
            label = e.family + QStringLiteral(" (") + platform::formatFixed(mean, 2) + QStringLiteral("/3)");
        }
    }
    return label;
}

} // namespace zoz::gymnastics
