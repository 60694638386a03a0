/*
 * Provides the store's articles, the cart that holds them and the search over the built-in
 * catalogue. StoreItem::fromMap turns a row into an item, keeping the struct's defaults for absent
 * columns and refusing the whole row when a numeric column has another type. StoreCart groups
 * items by cartKey and derives its count and total from the lines on demand, so no stored sum can
 * go stale. sampleCatalogue filters, sorts and then cuts the built-in list, while
 * escapeLikePattern prepares a search text for a pattern query.
 */
#include "domain/guidance/StoreCatalogue.h"

#include "platform/text/TextSanitizer.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zoz::guidance {

namespace {

// A null value counts as absent, so the callers fall back to another column or keep the field's
// default.
bool present(const QVariantMap &row, const QString &column)
{
    const auto it = row.constFind(column);
    return it != row.constEnd() && it->isValid() && !it->isNull();
}

// Judges the stored type, not the content: the text "160" is not a number here, although QVariant
// could convert it.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The first present column of names; false when it holds something other than a number.
bool numberOf(const QVariantMap &row, std::initializer_list<const char *> names, std::optional<double> &out)
{
    // The order of names is the priority. A null "price_dh" falls through to "price", but a text
    // in "price_dh" fails at once without looking at "price". When no column is present the result
    // is true and out stays untouched, so success does not mean that a value was found.
    for (const char *name : names) {
        const QString column = QString::fromLatin1(name);
        if (!present(row, column))
            continue;
        const QVariant value = row.value(column);
        if (!isNumber(value))
            return false;
        out = value.toDouble();
        return true;
    }
    return true;
}

// The texts are decoded as UTF-8 because they hold accents and signs such as "×". Fields not set
// here keep the struct's defaults, so the samples share rank 9999 and are in stock.
StoreItem sample(int id, const char *sku, const char *title, const char *description, const char *category,
                 double price, std::optional<double> oldPrice)
{
    StoreItem item;
    item.id = id;
    item.sku = QString::fromUtf8(sku);
    item.title = QString::fromUtf8(title);
    item.description = QString::fromUtf8(description);
    item.category = QString::fromUtf8(category);
    item.priceDh = price;
    item.oldPriceDh = oldPrice;
    return item;
}

} // namespace

std::optional<StoreItem> StoreItem::fromMap(const QVariantMap &row)
{
    StoreItem item;
    // The id keeps the type the row gave it; a row without one borrows its sku, which keeps the
    // item identifiable.
    if (present(row, QStringLiteral("id")))
        item.id = row.value(QStringLiteral("id"));
    else if (present(row, QStringLiteral("sku")))
        item.id = row.value(QStringLiteral("sku"));
    if (present(row, QStringLiteral("sku")))
        item.sku = row.value(QStringLiteral("sku")).toString();
    if (present(row, QStringLiteral("title")))
        item.title = row.value(QStringLiteral("title")).toString();
    else if (present(row, QStringLiteral("name")))
        item.title = row.value(QStringLiteral("name")).toString();
    // No presence test is needed: a missing or null value converts to an empty text, which is also
    // the default.
    item.description = row.value(QStringLiteral("description")).toString();
    if (present(row, QStringLiteral("category")))
        item.category = row.value(QStringLiteral("category")).toString();
    std::optional<double> price;
    if (!numberOf(row, {"price_dh", "price"}, price))
        return std::nullopt;
    // A missing price is accepted as 0; only a price of the wrong type rejects the row.
    item.priceDh = price.value_or(0);
    if (!numberOf(row, {"old_price_dh", "old_price"}, item.oldPriceDh))
        return std::nullopt;
    if (present(row, QStringLiteral("image_url")))
        item.imageUrl = row.value(QStringLiteral("image_url")).toString();
    if (present(row, QStringLiteral("stock_status")))
        item.stockStatus = row.value(QStringLiteral("stock_status")).toString();
    // Missing or null means available, but a present value must be a real boolean true: 1 or the
    // text "true" makes the article unavailable.
    const QVariant available = row.value(QStringLiteral("is_available"));
    item.isAvailable = !available.isValid() || available.isNull() ||
                       (available.typeId() == QMetaType::Bool && available.toBool());
    std::optional<double> rank;
    if (!numberOf(row, {"sort_order"}, rank))
        return std::nullopt;
    // The fraction is cut toward zero, so 2.9 becomes 2. Without a rank the default 9999 stays,
    // which sorts the article behind lower ranks.
    if (rank)
        item.sortOrder = int(std::trunc(*rank));
    return item;
}

// Empty optionals are written as invalid variants, which fromMap reads back as none. The keys are
// the first-choice column names there, so a map made here can be read again.
QVariantMap StoreItem::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("sku"), sku},
            {QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("category"), category},
            {QStringLiteral("price_dh"), priceDh},
            {QStringLiteral("old_price_dh"), oldPriceDh ? QVariant(*oldPriceDh) : QVariant()},
            {QStringLiteral("image_url"), imageUrl ? QVariant(*imageUrl) : QVariant()},
            {QStringLiteral("stock_status"), stockStatus},
            {QStringLiteral("is_available"), isAvailable},
            {QStringLiteral("sort_order"), sortOrder}};
}

// Articles with the same sku share a key even if their ids differ; the id counts only when the sku
// is empty.
QString StoreItem::cartKey() const
{
    return sku.isEmpty() ? id.toString() : sku;
}

// Adding a known key raises only the quantity. The line keeps the copy of the article from its
// first addition, so a price that changed since then does not reach the subtotal.
void StoreCart::add(const StoreItem &item)
{
    const QString key = item.cartKey();
    // Iterates by reference, since a copy would lose the increment.
    for (StoreCartLine &line : m_lines) {
        if (line.item.cartKey() == key) {
            ++line.quantity;
            return;
        }
    }
    m_lines.append({item, 1});
}

bool StoreCart::removeOne(const StoreItem &item)
{
    const QString key = item.cartKey();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).item.cartKey() != key)
            continue;
        // The last unit removes the whole line, so no line stays in the cart with quantity 0. The
        // return that follows ends the loop before the shifted indexes could matter.
        if (m_lines.at(i).quantity < 2)
            m_lines.removeAt(i);
        else
            --m_lines[i].quantity;
        return true;
    }
    return false;
}

// Counts units, not lines: two balls and one whistle give 3.
int StoreCart::itemCount() const
{
    int count = 0;
    for (const StoreCartLine &line : m_lines)
        count += line.quantity;
    return count;
}

// Two articles at 160 and one at 45 give 320 + 45 = 365.
double StoreCart::totalDh() const
{
    double total = 0;
    for (const StoreCartLine &line : m_lines)
        total += line.subtotalDh();
    return total;
}

// The names must match the category texts of the articles apart from case, because sampleCatalogue
// compares them whole. "Coupes & Récompenses" and "Natation & Nautique" have no built-in article,
// so filtering the samples by them gives an empty list.
QStringList storeCategories()
{
    return {QString(kAllCategories),
            QStringLiteral("Sports Collectifs"),
            QStringLiteral("Coupes & Récompenses"),
            QStringLiteral("Sports de Combat & Gym"),
            QStringLiteral("Natation & Nautique"),
            QStringLiteral("Sports de Raquette"),
            QStringLiteral("Tenues & Chaussures"),
            QStringLiteral("Chronomètres & Mesure"),
            QStringLiteral("Santé & Protection"),
            QStringLiteral("Athlétisme & Course")};
}

QList<StoreItem> sampleItems()
{
    return {
        sample(1, "BAL-FB-01", "Ballon de Football Officiel Taille 5",
               "Ballon de compétition cousu main haute résistance pour gazon et stabilisé.",
               "Sports Collectifs", 160, 200),
        sample(2, "BAL-HB-01", "Ballon de Handball Match Taille 2",
               "Revêtement cuir synthétique antidérapant avec excellente prise en main.", "Sports Collectifs",
               140, 175),
        sample(3, "BAL-BB-01", "Ballon de Basketball Taille 7 Indoor/Outdoor",
               "Caoutchouc renforcé avec rainures profondes pour un contrôle optimal.", "Sports Collectifs",
               150, std::nullopt),
        sample(4, "CHRONO-100", "Chronomètre Professionnel 100 Mémoires",
               "Triple affichage, temps au tour / intermédiaire, étanche et résistant aux chocs.",
               "Chronomètres & Mesure", 220, 280),
        sample(5, "DEC-50M", "Décamètre Ruban Fibre de Verre 50m",
               "Ruban métrique avec manivelle de rembobinage rapide pour athlétisme.",
               "Chronomètres & Mesure", 95, std::nullopt),
        sample(6, "SIFFLET-01", "Sifflet Arbitre Sans Bille Sonore Haute Puissance",
               "Son strident 115 dB audible sur tout le terrain de sport, avec cordon.",
               "Chronomètres & Mesure", 45, std::nullopt),
        sample(7, "PLOT-DISC-50", "Lot de 50 Coupelles / Plots de Délimitation",
               "5 couleurs vives avec support de transport métallique.", "Athlétisme & Course", 130, 160),
        sample(8, "REL-TEM-04", "Témoins de Relais Aluminium (Lot de 4)",
               "Tubes aluminium anodisé conformes aux normes scolaires et universitaires.",
               "Athlétisme & Course", 85, std::nullopt),
        sample(9, "CHAS-LOT-10", "Lot de 10 Chasubles Réversibles Respirantes",
               "Maille ajourée polyester respirante, lavable et indéchirable.", "Tenues & Chaussures", 120,
               150),
        sample(10, "TAPIS-GYM-01", "Tapis de Gymnastique Pliable Haute Densité",
               "Dimensions 200×100×5 cm avec housse PVC lavable et coins renforcés.",
               "Sports de Combat & Gym", 490, 600),
        sample(11, "RAQ-BAD-02", "Set de 4 Raquettes Badminton + 6 Volants",
               "Cadre acier trempé léger et cordage résistant pour cycles scolaires.", "Sports de Raquette",
               210, std::nullopt),
        sample(12, "PHARM-EPS-01", "Trousse de Secours Première Urgence EPS",
               "Poches de froid instantané, bandes de contention, compresses et désinfectant.",
               "Santé & Protection", 180, 230),
    };
}

// Both filters must pass. The cut to the page size comes after the sort, so it drops the last
// articles in display order and not arbitrary ones.
QList<StoreItem> sampleCatalogue(const QString &category, const QString &search)
{
    QList<StoreItem> out;
    const bool byCategory = !category.isEmpty() && category != kAllCategories;
    // A search of spaces only becomes empty and filters nothing.
    const QString query = search.trimmed().toLower();
    for (const StoreItem &item : sampleItems()) {
        if (byCategory && item.category.compare(category, Qt::CaseInsensitive) != 0)
            continue;
        // Both sides are lowered, so "BALLON" finds "Ballon de Football". The sku and the category
        // are not searched.
        if (!query.isEmpty() && !item.title.toLower().contains(query) &&
            !item.description.toLower().contains(query))
            continue;
        out.append(item);
    }
    // Character-code order of the titles, as the catalogue defines it.
    std::stable_sort(out.begin(), out.end(), [](const StoreItem &a, const StoreItem &b) {
        // Rank goes first; the built-in articles all have the same one, so their titles decide.
        // Comparing by code puts a capital "É" after "Z", which a locale-aware order would not do.
        if (a.sortOrder != b.sortOrder)
            return a.sortOrder < b.sortOrder;
        return QStringView(a.title).compare(QStringView(b.title), Qt::CaseSensitive) < 0;
    });
    if (out.size() > kStorePageSize)
        out.resize(kStorePageSize);
    return out;
}

// The length limit applies before escaping, so it cannot split an escape pair, and the returned
// text may be longer than 80 characters.
QString escapeLikePattern(const QString &search)
{
    static const QRegularExpression syntax(QStringLiteral("[,()\\[\\]{}]"));
    QString text = platform::sanitizeText(search, 80);
    text.remove(syntax);
    // The backslash must be doubled first; done later, it would double the ones added in front of
    // "%", "_" and "*". With this order "50%_a" becomes "50\%\_a".
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'%', QStringLiteral("\\%"));
    text.replace(u'_', QStringLiteral("\\_"));
    // The REST filter reads "*" as a wildcard too.
    text.replace(u'*', QStringLiteral("\\*"));
    return text;
}

} // namespace zoz::guidance
