#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::cycles {

using LevelDeductions = QMap<QString, double>; // state code -> deduction
using DeductionScale = QMap<QString, LevelDeductions>;

// The deduction scale as the teacher saved it or is editing it, shared by the roll call and the
// scale editor; never written to the database. Entries are copies both ways. UI thread only.
class PenaltyScaleCache
{
public:
    // The one copy of the process.
    static PenaltyScaleCache &instance();

    void setLevel(const QString &level, const LevelDeductions &deductions);
    void replaceAll(const DeductionScale &scale);
    void removeLevel(const QString &level);
    // The entry of the level as given (not normalised), or none.
    std::optional<LevelDeductions> level(const QString &level) const;

private:
    QHash<QString, LevelDeductions> m_levels;
};

} // namespace zoz::cycles
