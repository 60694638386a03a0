/*
 * Decides whether the promotion pop-up is due and turns a promotions row into the texts of its
 * card. Both functions put built-in French texts in place of missing ones, but by different tests:
 * the pop-up replaces an empty text, the card only an absent or null column.
 */
#include "domain/guidance/StorePromotion.h"

#include "domain/guidance/AppConfiguration.h"

namespace zoz::guidance {

namespace {

std::optional<QString> textOf(const QVariantMap &row, const char *column)
{
    const auto it = row.constFind(QString::fromLatin1(column));
    if (it == row.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString();
}

} // namespace

std::optional<PromoModalContent> promoModalToShow(const PromoModalSettings &settings)
{
    // With version 3, a last seen version of 2 shows the pop-up and 3 does not. Version 0 shows
    // nothing, whatever was seen before.
    if (!settings.storeEnabled || !settings.enabled || settings.version <= 0 ||
        settings.lastSeenVersion >= settings.version)
        return std::nullopt;
    PromoModalContent out;
    out.version = settings.version;
    out.title = settings.title.isEmpty() ? QStringLiteral("Offre Spéciale ZozidORE Store") : settings.title;
    out.message = settings.message.isEmpty()
                      ? QStringLiteral("Découvrez notre sélection exclusive d'équipements pédagogiques pour "
                                       "vos cours d'EPS.")
                      : settings.message;
    out.imageUrl = settings.imageUrl;
    return out;
}

std::optional<StorePromotion> StorePromotion::fromMap(const QVariantMap &row)
{
    if (!isTrueFlag(row.value(QStringLiteral("is_active"))))
        return std::nullopt;
    StorePromotion out;
    out.title = textOf(row, "title").value_or(QStringLiteral("ZozidORE Store"));
    // A subtitle that is present but empty is kept as it is; description counts only when subtitle
    // is absent or null.
    out.subtitle =
        textOf(row, "subtitle")
            .value_or(textOf(row, "description")
                          .value_or(QStringLiteral("Matériel officiel recommandé pour vos séances")));
    out.badge = textOf(row, "badge_text").value_or(textOf(row, "badge").value_or(QString()));
    out.imageUrl = textOf(row, "image_url").value_or(QString());
    return out;
}

} // namespace zoz::guidance
