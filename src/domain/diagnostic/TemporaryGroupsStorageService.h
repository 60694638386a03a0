#pragma once

#include "domain/diagnostic/TemporaryGroup.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::diagnostic {

// The temporary groups of each class, cycle and scope ("diag", "bilan"), kept as a JSON list
// {id, name, color, student_ids} in the preferences under storageKey(), behind a cache of the
// lists as stored. Every load rebuilds the groups from the stored members against the students
// and attendance of that load, so a student absent at one load is back in his own group at the
// next. Used on the UI thread only.
class TemporaryGroupsStorageService
{
public:
    static TemporaryGroupsStorageService &instance();
    TemporaryGroupsStorageService() = default;

    static QString storageKey(qint64 classId, qint64 cycleId, const QString &scope);
    // Not exempted and not "A", "ABS", "M" or "MAL" in the codes ("P" when missing).
    static bool isPresent(const data::StudentRecord &student, const QMap<qint64, QString> &codes);

    // The stored groups with their present members among students; present students in no group
    // join the smallest group (the first on a tie). None when nothing (or an empty list) is
    // stored or the entry cannot be read.
    std::optional<QList<TemporaryGroup>> load(const QList<data::StudentRecord> &students,
                                              const QMap<qint64, QString> &codes, qint64 classId,
                                              qint64 cycleId, const QString &scope);
    // Caches and stores the groups; a failure is only logged.
    void save(qint64 classId, qint64 cycleId, const QList<TemporaryGroup> &groups, const QString &scope);
    // Forgets what was read or saved (the database was replaced under the program).
    void clearCache();

    // The stored form of a list.
    static QByteArray encode(const QList<TemporaryGroup> &groups);

private:
    struct StoredGroup
    {
        QString id;
        QString name;
        quint32 color = 0xFF009688;
        QList<qint64> studentIds;
    };
    static std::optional<QList<StoredGroup>> decode(const QByteArray &json, QString *error);

    QHash<QString, QList<StoredGroup>> m_cache;
};

} // namespace zoz::diagnostic
