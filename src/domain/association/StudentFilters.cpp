/*
 * Decides which students the association list shows and supplies the category chips that drive one
 * of its filters. matchesFilters applies class, team, gender, category and search in turn, and the
 * first that fails rejects the student. Chip values are compared directly with the results of
 * assAgeCategory, so the two sets of strings must stay equal.
 */
#include "domain/association/StudentFilters.h"

#include "domain/association/AgeRules.h"
#include "domain/school/SchoolLevel.h"

namespace zoz::association {

namespace {

// The query must already be lower-cased, since the value alone is converted here; a missing value
// never matches.
bool containsQuery(const std::optional<QString> &value, const QString &query)
{
    return value && value->toLower().contains(query);
}

} // namespace

bool matchesFilters(const data::StudentRecord &student, const AssFilters &filters,
                    const QSet<qint64> &studentsInTeams)
{
    if (filters.classFilter) {
        // kNoClassKey asks for students without a class. With another key, a classless student
        // fails, as an empty optional differs from a filled one.
        if (*filters.classFilter == kNoClassKey ? student.classroomId.has_value()
                                                : student.classroomId != filters.classFilter)
            return false;
    }
    const bool inTeam = studentsInTeams.contains(student.id.value_or(0));
    if (filters.teamFilter == QStringLiteral("IN_TEAM") && !inTeam)
        return false;
    if (filters.teamFilter == QStringLiteral("NO_TEAM") && inTeam)
        return false;
    // The student's gender is normalised but the filter is not, so the filter must hold the
    // normalised form.
    if (filters.genderFilter != QStringLiteral("ALL") &&
        data::normalizeGender(student.gender.value_or(QString())) != filters.genderFilter)
        return false;
    // An unknown age yields "—", which no chip offers, so such students appear under "ALL" alone.
    if (filters.categoryFilter != QStringLiteral("ALL") &&
        assAgeCategory(student.birthDate) != filters.categoryFilter)
        return false;
    const QString q = filters.searchText.trimmed().toLower();
    if (q.isEmpty())
        return true;
    return student.name.toLower().contains(q) || containsQuery(student.massarCode, q) ||
           containsQuery(student.numero, q);
}

const QStringList &categoryChipValues()
{
    static const QStringList values{QStringLiteral("ALL"), QStringLiteral("U12"), QStringLiteral("U15"),
                                    QStringLiteral("U18"), QStringLiteral("+18")};
    return values;
}

QString categoryChipLabel(const QString &value)
{
    // The age bounds in these labels restate the limits in categoryForAge and must be changed with
    // them. "ALL" and unrecognised values get the last label.
    if (value == QStringLiteral("U12"))
        return QStringLiteral("U12 (≤ 12 ans)");
    if (value == QStringLiteral("U15"))
        return QStringLiteral("U15 (13-15 ans)");
    if (value == QStringLiteral("U18"))
        return QStringLiteral("U18 (16-18 ans)");
    if (value == QStringLiteral("+18"))
        return QStringLiteral("+18 (> 18 ans)");
    return QStringLiteral("Toutes catégories");
}

bool isGirlStudent(const data::StudentRecord &student)
{
    return data::isGirl(student.gender.value_or(QString()));
}

} // namespace zoz::association
