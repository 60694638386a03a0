#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::guidance {

// The preference that remembers the last promotion version the teacher answered.
inline constexpr QLatin1StringView kLastSeenPromoVersionKey("zozidore_last_seen_promo_version");

// The promotion pop-up's settings, as the configuration row left them in the preferences.
struct PromoModalSettings
{
    bool storeEnabled = false;
    bool enabled = false;
    qint64 version = 0;
    qint64 lastSeenVersion = 0;
    QString title;
    QString message;
    QString imageUrl;
};

// What the pop-up shows: built-in texts stand in for empty ones.
struct PromoModalContent
{
    qint64 version = 0;
    QString title;
    QString message;
    QString imageUrl;
};

// The pop-up to show, or none: the store and the pop-up switched on, a version above 0 that is
// newer than the one last answered.
std::optional<PromoModalContent> promoModalToShow(const PromoModalSettings &settings);

// A row of "store_promotions" as its card shows it.
struct StorePromotion
{
    QString title;
    QString subtitle;
    QString badge; // empty: no badge
    QString imageUrl;

    // None when the row is not active ("is_active" neither true nor the text "true").
    static std::optional<StorePromotion> fromMap(const QVariantMap &row);
};

} // namespace zoz::guidance
