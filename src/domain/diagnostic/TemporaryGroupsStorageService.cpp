/*
 * Saves the groups of a class as ids only and rebuilds full groups on demand. save writes the same
 * content to the cache and to the preferences; load takes the cached list or decodes the
 * preferences, then matches the ids with the students and attendance codes it receives. The cache
 * holds the unfiltered lists, so filtering out an absent student in one load does not remove him
 * from what the next one reads. load itself writes nothing back to the preferences.
 */
#include "domain/diagnostic/TemporaryGroupsStorageService.h"

#include "domain/assessment/AttendanceCodes.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace zoz::diagnostic {

namespace {

// Accepts a JSON number without a fraction or a text holding an integer: 3.0 and " 3 " both give
// 3, while 3.5, null or a missing value set ok to false.
qint64 integerOf(const QJsonValue &value, bool *ok)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        *ok = d == double(qint64(d));
        return qint64(d);
    }
    return value.toVariant().toString().trimmed().toLongLong(ok);
}

} // namespace

TemporaryGroupsStorageService &TemporaryGroupsStorageService::instance()
{
    static TemporaryGroupsStorageService service;
    return service;
}

// Class 3, cycle 2 and scope "diag" give "temp_groups_3_2_diag". Changing this format would leave
// the entries already stored out of reach.
QString TemporaryGroupsStorageService::storageKey(qint64 classId, qint64 cycleId, const QString &scope)
{
    return QStringLiteral("temp_groups_") + QString::number(classId) + u'_' + QString::number(cycleId) +
           u'_' + scope;
}

bool TemporaryGroupsStorageService::isPresent(const data::StudentRecord &student,
                                              const QMap<qint64, QString> &codes)
{
    if (student.isExempted)
        return false;
    // A student with no recorded code counts as "P"; exemption was tested first, so no code can
    // bring an exempted student back.
    return assessment::isPresentForGroupsCode(codes.value(student.id.value_or(0), QStringLiteral("P")));
}

QByteArray TemporaryGroupsStorageService::encode(const QList<TemporaryGroup> &groups)
{
    QJsonArray list;
    for (const TemporaryGroup &g : groups) {
        QJsonArray ids;
        for (qint64 id : g.studentIds())
            ids.append(id);
        list.append(QJsonObject{{QStringLiteral("id"), g.id},
                                {QStringLiteral("name"), g.name},
                                {QStringLiteral("color"), qint64(g.color)},
                                {QStringLiteral("student_ids"), ids}});
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// Tolerant about fields but strict about the outer form: a missing or unreadable field takes a
// default, while text that is not a JSON array gives nullopt. error is filled only on a syntax
// error, so load logs nothing for valid JSON of another shape. The pointer must not be null.
auto TemporaryGroupsStorageService::decode(const QByteArray &json, QString *error)
    -> std::optional<QList<StoredGroup>>
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return std::nullopt;
    }
    if (!doc.isArray())
        return std::nullopt;
    QList<StoredGroup> out;
    for (const QJsonValue &item : doc.array()) {
        const QJsonObject o = item.toObject();
        StoredGroup g;
        g.id = o.contains(QStringLiteral("id")) ? o.value(QStringLiteral("id")).toVariant().toString()
                                                : QString();
        g.name = o.contains(QStringLiteral("name")) ? o.value(QStringLiteral("name")).toVariant().toString()
                                                    : QStringLiteral("Groupe");
        bool ok = false;
        const qint64 color = integerOf(o.value(QStringLiteral("color")), &ok);
        // The mask keeps the low 32 bits, so a colour stored as a signed number is recovered too:
        // -16738680 gives 0xFF009688.
        g.color = ok ? quint32(color & 0xFFFFFFFF) : 0xFF009688;
        for (const QJsonValue &id : o.value(QStringLiteral("student_ids")).toArray()) {
            bool idOk = false;
            const qint64 n = integerOf(id, &idOk);
            g.studentIds.append(idOk ? n : 0);
        }
        out.append(g);
    }
    return out;
}

std::optional<QList<TemporaryGroup>>
TemporaryGroupsStorageService::load(const QList<data::StudentRecord> &students,
                                    const QMap<qint64, QString> &codes, qint64 classId, qint64 cycleId,
                                    const QString &scope)
{
    const QString key = storageKey(classId, cycleId, scope);
    QList<StoredGroup> stored = m_cache.value(key);
    // An empty list stands both for a key not cached and for an empty list saved earlier; either
    // way the preferences are read, and an empty stored list ends as nullopt.
    if (stored.isEmpty()) {
        const QString text = platform::Preferences::getString(key);
        if (text.isEmpty())
            return std::nullopt;
        QString error;
        const std::optional<QList<StoredGroup>> decoded = decode(text.toUtf8(), &error);
        if (!decoded) {
            if (!error.isEmpty())
                platform::Log::line(QStringLiteral("TemporaryGroupsStorageService: load error (") + error +
                                    u')');
            return std::nullopt;
        }
        stored = *decoded;
        // Beyond this point stored has at least one group, which the search for the smallest group
        // relies on when it reads groups[0].
        if (stored.isEmpty())
            return std::nullopt;
        m_cache.insert(key, stored);
    }

    QHash<qint64, data::StudentRecord> byId;
    for (const data::StudentRecord &s : students)
        byId.insert(s.id.value_or(0), s);
    // Ids already placed. A student listed in two stored groups stays only in the first, and the
    // second pass uses the same set to find who is still without a group.
    QSet<qint64> assigned;
    QList<TemporaryGroup> groups;
    for (const StoredGroup &g : std::as_const(stored)) {
        TemporaryGroup group{g.id, g.name, g.color, {}};
        for (qint64 id : g.studentIds) {
            const auto found = byId.constFind(id);
            if (found != byId.cend() && isPresent(*found, codes) && !assigned.contains(id)) {
                group.students.append(*found);
                assigned.insert(id);
            }
        }
        groups.append(group);
    }
    for (const data::StudentRecord &s : students) {
        if (!isPresent(s, codes) || assigned.contains(s.id.value_or(0)))
            continue;
        int smallest = 0;
        for (int i = 1; i < groups.size(); ++i) {
            // The strict comparison keeps the first group on a tie. Sizes are read again for each
            // student: from 3, 2, 2 the first newcomer joins the second group and the next one the
            // third.
            if (groups[i].students.size() < groups[smallest].students.size())
                smallest = i;
        }
        groups[smallest].students.append(s);
        assigned.insert(s.id.value_or(0));
    }
    return groups;
}

// Replaces the whole entry with exactly the members given. A student missing from groups loses his
// stored place, and a later load where he is present puts him in the smallest group.
void TemporaryGroupsStorageService::save(qint64 classId, qint64 cycleId, const QList<TemporaryGroup> &groups,
                                         const QString &scope)
{
    const QString key = storageKey(classId, cycleId, scope);
    QList<StoredGroup> stored;
    for (const TemporaryGroup &g : groups)
        stored.append({g.id, g.name, g.color, g.studentIds()});
    m_cache.insert(key, stored);
    platform::Preferences::setString(key, QString::fromUtf8(encode(groups)));
    platform::Preferences::sync();
}

void TemporaryGroupsStorageService::clearCache()
{
    // Only the memory copy goes; the next load reads the preferences again.
    m_cache.clear();
}

} // namespace zoz::diagnostic
