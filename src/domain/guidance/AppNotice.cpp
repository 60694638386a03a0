/*
 * Decides whether a configuration row should show a notice and fills in its texts.
 * appNoticeFromRow first drops the type "none", then builds the fields both kinds share, and only
 * after that splits into the announcement and update paths. An announcement is held back by the
 * seen callback, asked with the key from seenAnnouncementKey; an update is held back by
 * isNewerThan, which compares the number lists made by versionParts.
 */
#include "domain/guidance/AppNotice.h"

#include <QStringList>

namespace zoz::guidance {

namespace {

std::optional<QString> textOf(const QVariantMap &row, const QString &column)
{
    const auto it = row.constFind(column);
    if (it == row.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString();
}

// Pads to at least three parts so that isNewerThan can index 0 to 2 without a size check. " v2.5"
// gives 2, 5, 0, and an empty text gives 0, 0, 0.
QList<int> versionParts(const QString &version)
{
    QString text = version.trimmed();
    if (text.startsWith(u'v') || text.startsWith(u'V'))
        text.remove(0, 1);
    QList<int> parts;
    for (const QString &part : text.split(u'.'))
        parts.append(parseVersionPart(part));
    while (parts.size() < 3)
        parts.append(0);
    return parts;
}

} // namespace

QString seenAnnouncementKey(const QString &announcementId)
{
    return QString(kSeenAnnouncementPrefix) + announcementId;
}

QStringList appNoticeColumns()
{
    return {QStringLiteral("notification_type"), QStringLiteral("announcement_id"),
            QStringLiteral("button_label"),      QStringLiteral("latest_version"),
            QStringLiteral("update_title"),      QStringLiteral("update_notes"),
            QStringLiteral("update_url"),        QStringLiteral("force_update")};
}

// Surrounding spaces are accepted, while a negative part such as "-3" counts as 0.
int parseVersionPart(const QString &part)
{
    bool ok = false;
    const int value = part.trimmed().toInt(&ok);
    return ok && value >= 0 ? value : 0;
}

bool isNewerThan(const QString &version, const QString &current)
{
    const QList<int> given = versionParts(version);
    const QList<int> mine = versionParts(current);
    // The first differing part decides, compared as a number: 2.10.0 is above 2.9.5 because 10 >
    // 9, although a text comparison would say otherwise.
    for (int i = 0; i < 3; ++i) {
        if (given.at(i) != mine.at(i))
            return given.at(i) > mine.at(i);
    }
    return false;
}

std::optional<AppNotice> appNoticeFromRow(const QVariantMap &row, const QString &current,
                                          const QString &defaultUrl,
                                          const std::function<bool(const QString &key)> &seen)
{
    // A null type counts as "update". Beyond "none" and "announcement", other values also take the
    // update path below.
    const QString type = textOf(row, QStringLiteral("notification_type"))
                             .value_or(QStringLiteral("update"))
                             .toLower()
                             .trimmed();
    if (type == u"none")
        return std::nullopt;
    AppNotice notice;
    // With no version in the row this becomes current, so an update compares as equal and yields
    // no notice.
    notice.latestVersion = textOf(row, QStringLiteral("latest_version")).value_or(current).trimmed();
    // "v2.5" is version 2.5: the notice puts its own "v" before it.
    if (notice.latestVersion.startsWith(u'v') || notice.latestVersion.startsWith(u'V'))
        notice.latestVersion = notice.latestVersion.mid(1).trimmed();
    notice.title = textOf(row, QStringLiteral("update_title")).value_or(QString());
    notice.notes = textOf(row, QStringLiteral("update_notes")).value_or(QString());
    notice.url = textOf(row, QStringLiteral("update_url")).value_or(defaultUrl);
    const QVariant force = row.value(QStringLiteral("force_update"));
    // Takes a real boolean only; unlike isTrueFlag, the text "true" does not force the notice.
    notice.forceUpdate = force.typeId() == QMetaType::Bool && force.toBool();
    if (const auto id = textOf(row, QStringLiteral("announcement_id")))
        notice.announcementId = id->trimmed();
    const QString label = textOf(row, QStringLiteral("button_label")).value_or(QString()).trimmed();

    if (type == u"announcement") {
        // The order matters: seen is called only for an unforced announcement with a usable id,
        // and only when a function was given, since calling an empty std::function throws. A
        // forced announcement is therefore returned even if it was answered before, and one
        // without an id cannot be held back.
        if (!notice.forceUpdate && notice.announcementId && !notice.announcementId->isEmpty() && seen &&
            seen(seenAnnouncementKey(*notice.announcementId)))
            return std::nullopt;
        notice.type = QStringLiteral("announcement");
        notice.buttonLabel = label.isEmpty() ? QStringLiteral("Découvrir l'offre") : label;
        if (notice.title.isEmpty())
            notice.title = QStringLiteral("Annonce ZozidORE EPS");
        return notice;
    }
    // forceUpdate does not bypass this test: a forced update that is not newer still gives no
    // notice.
    if (notice.latestVersion.isEmpty() || !isNewerThan(notice.latestVersion, current))
        return std::nullopt;
    notice.type = QStringLiteral("update");
    notice.buttonLabel = label.isEmpty() ? QStringLiteral("Mettre à jour") : label;
    if (notice.title.isEmpty())
        notice.title = QStringLiteral("Mise à jour disponible");
    if (notice.notes.isEmpty())
        notice.notes = QStringLiteral("Une nouvelle version de l'application est disponible.");
    return notice;
}

} // namespace zoz::guidance
