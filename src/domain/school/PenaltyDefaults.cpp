/*
 * Holds the built-in deductions as a compact table and spreads it into one entry per level and
 * state code. The full list is built once and shared, and the per-level query filters it into a
 * copy.
 */
#include "domain/school/PenaltyDefaults.h"

namespace zoz::data {

const QList<DefaultDeduction> &defaultPenaltyScale()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<DefaultDeduction> scale = [] {
        struct LevelRow
        {
            const char *level;
            double values[7];
        };
        // Codes in column order: P, A, M, R, ST, SD, AV.
        static const LevelRow rows[] = {
            {"TC", {0.0, 0.5, 0.25, 0.25, 0.5, 0.25, 1.0}},   {"1BAC", {0.0, 0.4, 0.2, 0.2, 0.4, 0.2, 0.8}},
            {"2BAC", {0.0, 0.3, 0.15, 0.15, 0.3, 0.15, 0.6}}, {"1AC", {0.0, 0.3, 0.15, 0.15, 0.3, 0.15, 0.6}},
            {"2AC", {0.0, 0.4, 0.2, 0.2, 0.4, 0.2, 0.8}},     {"3AC", {0.0, 0.5, 0.25, 0.25, 0.5, 0.25, 1.0}},
        };
        // Must keep the order of the values above: index 1 pairs "A" with 0.3 in the "2BAC" row.
        static const char *const codes[] = {"P", "A", "M", "R", "ST", "SD", "AV"};
        QList<DefaultDeduction> out;
        for (const LevelRow &row : rows) {
            for (int i = 0; i < 7; ++i)
                out.append({QString::fromLatin1(row.level), QString::fromLatin1(codes[i]), row.values[i]});
        }
        return out;
    }();
    return scale;
}

QList<DefaultDeduction> defaultPenaltyScaleForLevel(const QString &level)
{
    QList<DefaultDeduction> out;
    for (const DefaultDeduction &d : defaultPenaltyScale()) {
        // Exact comparison, so "tc" finds nothing; callers pass the level already normalized.
        if (d.level == level)
            out.append(d);
    }
    return out;
}

} // namespace zoz::data
