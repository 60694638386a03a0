/*
 * Picks a class's tests out of the catalogue by code, and answers from the code whether a test is
 * a shuttle run and which unit to show.
 */
#include "domain/physical_tests/DefaultBattery.h"

namespace zoz::physicaltests {

const QStringList &defaultBatteryCodes()
{
    static const QStringList codes = {
        QStringLiteral("FLX_SIT_REACH"),   QStringLiteral("STR_PUSHUPS_1MIN"),
        QStringLiteral("PWR_VJ"),          QStringLiteral("PWR_SLJ"),
        QStringLiteral("SPD_SPRINT_15"),   QStringLiteral("SPD_SPRINT_20"),
        QStringLiteral("END_SHUTTLE_20M"),
    };
    return codes;
}

QList<data::PhysicalTest> batteryFromCodes(const QList<data::PhysicalTest> &catalogue,
                                           const QStringList &codes)
{
    const QStringList &wanted = codes.isEmpty() ? defaultBatteryCodes() : codes;
    QList<data::PhysicalTest> out;
    for (const data::PhysicalTest &test : catalogue) {
        if (wanted.contains(test.testCode))
            out.append(test);
    }
    // Codes that match nothing still give a battery; mid returns fewer than five from a shorter
    // catalogue.
    if (out.isEmpty())
        out = catalogue.mid(0, 5);
    return out;
}

bool isShuttleRunCode(const QString &code)
{
    return code == u"END_SHUTTLE_20M" || code == u"END_LUC_LEGER";
}

QString displayUnit(const QString &code, const QString &unit)
{
    // Only the label is chosen here, no value is converted. Codes other than PWR_MB_THROW need
    // both "MB" and the unit "m".
    if (code == u"PWR_MB_THROW" || (code.contains(u"MB") && unit == u"m"))
        return QStringLiteral("cm");
    return unit;
}

} // namespace zoz::physicaltests
