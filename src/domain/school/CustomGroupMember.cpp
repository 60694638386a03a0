/*
 * Reads group memberships and words the question asked before one screen's groups replace
 * another's. The question names the stored source by its title, so a source without a title leads
 * to no question.
 */
#include "domain/school/CustomGroupMember.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

CustomGroupMember CustomGroupMember::fromMap(const QVariantMap &row)
{
    using namespace rows;
    CustomGroupMember m;
    m.id = strictOptionalInt(row, "id");
    strictInt(row, "classroom_id");
    m.studentId = strictInt(row, "student_id");
    m.groupIndex = tolerantInt(row.value(QStringLiteral("group_index")));
    m.groupName = tolerantText(row.value(QStringLiteral("group_name")), m.groupName);
    m.groupColorValue = tolerantInt(row.value(QStringLiteral("group_color_value")), m.groupColorValue);
    return m;
}

QString customGroupSourceName(const QString &source)
{
    if (source == kPhysicalGroupsSource)
        return QStringLiteral("Groupes & Analyse");
    if (source == kBibGroupsSource)
        return QStringLiteral("Groupes Physiologiques & Dossards");
    if (source == kNeedGroupsSource)
        return QStringLiteral("Formation des Groupes (Diagnostique)");
    // A new source constant needs its own case above, or its groups are replaced without a
    // question.
    return {};
}

std::optional<QString> replaceGroupsQuestion(const QString &own, const std::optional<QString> &stored)
{
    // With own "bibs", stored "bibs" asks nothing, while stored "need_groups" goes on to a
    // question naming « Formation des Groupes (Diagnostique) ».
    if (!stored || *stored == own)
        return std::nullopt;
    // Rows of older files do not say which screen made them: nothing to name, nothing asked.
    const QString name = customGroupSourceName(*stored);
    if (name.isEmpty())
        return std::nullopt;
    return QStringLiteral("⚠️ Les groupes enregistrés pour cette classe viennent de l'écran « ") +
           name + QStringLiteral(" » : ils seront remplacés par ceux-ci. « Annuler » les garde.");
}

} // namespace zoz::data
