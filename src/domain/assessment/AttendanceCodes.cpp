/*
 * Sorts attendance codes into three overlapping sets for the list order, the scoring and the
 * stored groups. The tests share one normalising lookup and differ only in their lists, so a new
 * code must be weighed for each.
 */
#include "domain/assessment/AttendanceCodes.h"

#include <QStringList>

namespace zoz::assessment {

namespace {

// " abs " is looked up as "ABS", and a blank code as "P".
bool codeIn(const QString &code, const QStringList &codes)
{
    const QString c = code.trimmed().toUpper();
    return codes.contains(c.isEmpty() ? QStringLiteral("P") : c);
}

} // namespace

bool isUnavailableCode(const QString &code)
{
    static const QStringList codes{QStringLiteral("A"), QStringLiteral("ABS"), QStringLiteral("ST"),
                                   QStringLiteral("M"), QStringLiteral("MAL")};
    return codeIn(code, codes);
}

bool isNotAssessableCode(const QString &code)
{
    static const QStringList codes{QStringLiteral("A"), QStringLiteral("ST"), QStringLiteral("M")};
    return codeIn(code, codes);
}

// Tests the absent codes and negates, so an unknown code counts as present.
bool isPresentForGroupsCode(const QString &code)
{
    static const QStringList codes{QStringLiteral("A"), QStringLiteral("ABS"), QStringLiteral("M"),
                                   QStringLiteral("MAL")};
    return !codeIn(code, codes);
}

} // namespace zoz::assessment
