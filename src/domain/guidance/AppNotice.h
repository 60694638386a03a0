#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::guidance {

// The preference that records an answered announcement: this prefix followed by its id.
inline constexpr QLatin1StringView kSeenAnnouncementPrefix("zozidore_seen_announcement_");
QString seenAnnouncementKey(const QString &announcementId);

// The columns of the configuration row (id 1) that make a notice.
QStringList appNoticeColumns();

// An announcement or an update notice of the remote configuration.
struct AppNotice
{
    QString type; // "announcement" or "update"
    std::optional<QString> announcementId;
    QString buttonLabel;
    QString latestVersion;
    QString title;
    QString notes;
    QString url;
    bool forceUpdate = false;

    bool isAnnouncement() const { return type == u"announcement"; }
};

// A part of a dotted version as a whole number; 0 when it is not one ("1-beta", "", "x").
int parseVersionPart(const QString &part);
// Whether version is above current on its first three parts; a leading "v" is ignored, missing
// parts count as 0, later parts are ignored.
bool isNewerThan(const QString &version, const QString &current);

// The notice that row asks for, or none: "none", an update that is not newer than current, an
// announcement already answered (seen tells; it may throw, which the caller treats as a failed
// read). defaultUrl stands in for a null "update_url".
std::optional<AppNotice> appNoticeFromRow(const QVariantMap &row, const QString &current,
                                          const QString &defaultUrl,
                                          const std::function<bool(const QString &key)> &seen);

} // namespace zoz::guidance
