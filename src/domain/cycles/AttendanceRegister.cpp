/*
 * Turns the stored roll call codes of a student into a register line, a presence rate and a
 * behaviour mark. registerFigures reads each session's code through normalizeRegisterCode,
 * collects the cells and adds up counts and deductions. Its result is then handed to registerMark,
 * which takes the deductions from the maximum.
 */
#include "domain/cycles/AttendanceRegister.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::cycles {

// The cell text is also the key under which registerFigures looks up the deduction, so it must
// keep the spelling used there: "Malade" becomes "M", "sans dossard" becomes "SD".
RegisterCode normalizeRegisterCode(const QString &raw)
{
    const QString code = raw.toUpper().trimmed();
    const auto is = [&](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const char *n) { return code == QLatin1String(n); });
    };
    if (is({"P", "PRESENT"}))
        return {QStringLiteral("P"), RegisterCount::present};
    if (is({"A", "ABSENT"}))
        return {QStringLiteral("A"), RegisterCount::absent};
    if (is({"R", "RETARD"}))
        return {QStringLiteral("R"), RegisterCount::late};
    if (is({"M", "MALADE"}))
        return {QStringLiteral("M"), RegisterCount::sick};
    if (is({"SD", "SANS DOSSARD", "SANS_DOSSARD"}))
        return {QStringLiteral("SD"), RegisterCount::noBib};
    if (is({"D", "DISP", "DISPENSE"}))
        return {QStringLiteral("DISP"), RegisterCount::notCounted};
    if (is({"ST", "SANS_TENUE", "SANS TENUE"}))
        return {QStringLiteral("ST"), RegisterCount::noKit};
    if (is({"AV", "AVERTISSEMENT"}))
        return {QStringLiteral("AV"), RegisterCount::warning};
    return {QStringLiteral("-"), RegisterCount::notCounted};
}

// With 7 present, 1 without kit, 1 absent and 1 late, 8 of 10 attended, which gives 80. The test
// for 0 avoids a division by zero.
double RegisterFigures::presenceRate() const
{
    const int n = counted();
    return n == 0 ? 100.0 : double(attending()) / n * 100.0;
}

RegisterFigures registerFigures(const AttendanceRegisterData &data, const RegisterStudent &student,
                                int sessionLimit)
{
    RegisterFigures out;
    const QHash<qint64, QString> states = data.states.value(student.id);
    // A limit above the number of sessions is cut down to it, and a limit of 0 reads none.
    const qsizetype n =
        sessionLimit < 0 ? data.sessions.size() : std::min<qsizetype>(sessionLimit, data.sessions.size());
    for (qsizetype i = 0; i < n; ++i) {
        // A session without a stored code still adds a "-" cell, so cells stay aligned with the
        // sessions.
        const auto stored = states.constFind(data.sessions.at(i).id);
        const RegisterCode code =
            normalizeRegisterCode(stored == states.constEnd() ? QStringLiteral("-") : *stored);
        out.cells.append(code.cell);
        int *counter = nullptr;
        switch (code.count) {
        case RegisterCount::present:
            ++out.present;
            // Goes on to the next session, past the deduction below; presence and uncounted codes
            // cost nothing.
            continue;
        case RegisterCount::notCounted:
            continue;
        case RegisterCount::absent:
            counter = &out.absent;
            break;
        case RegisterCount::late:
            counter = &out.late;
            break;
        case RegisterCount::sick:
            counter = &out.sick;
            break;
        case RegisterCount::noBib:
            counter = &out.noBib;
            break;
        case RegisterCount::noKit:
            counter = &out.noKit;
            break;
        case RegisterCount::warning:
            counter = &out.warning;
            break;
        }
        // Every case that reaches this point has set the counter. A new RegisterCount value needs
        // its own case, or this would dereference a null pointer.
        ++*counter;
        out.deductions += data.deductions.value(code.cell, 0.0);
    }
    return out;
}

std::optional<double> registerMark(const AttendanceRegisterData &data, const RegisterStudent &student,
                                   const RegisterFigures &figures)
{
    if (student.isExempted)
        return std::nullopt;
    // With a maximum of 5, deductions of 1.5 give 3.5 and deductions of 6 give 0. The inner max
    // keeps the upper bound from falling below 0, which std::clamp requires.
    return std::clamp(data.behaviourMax - figures.deductions, 0.0, std::max(0.0, data.behaviourMax));
}

QString behaviourMaxText(double behaviourMax)
{
    if (behaviourMax == std::floor(behaviourMax))
        return QString::number(qint64(behaviourMax));
    return platform::formatFixed(behaviourMax, 1);
}

} // namespace zoz::cycles
