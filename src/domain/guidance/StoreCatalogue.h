#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zoz::guidance {

// One article of the equipment catalogue.
struct StoreItem
{
    QVariant id = QString(); // a number or a text, as the row gives it
    QString sku;
    QString title = QStringLiteral("Article EPS");
    QString description;
    QString category = QStringLiteral("Sports Collectifs");
    double priceDh = 0;
    std::optional<double> oldPriceDh;
    std::optional<QString> imageUrl;
    QString stockStatus = QStringLiteral("in_stock");
    bool isAvailable = true;
    int sortOrder = 9999;

    // A row of "store_items"; none when a price or the rank holds something other than a number.
    static std::optional<StoreItem> fromMap(const QVariantMap &row);
    // The eleven fields under their column names.
    QVariantMap toMap() const;
    // The cart's key: the sku, else the id as text.
    QString cartKey() const;
};

struct StoreCartLine
{
    StoreItem item;
    int quantity = 1;

    double subtotalDh() const { return item.priceDh * quantity; }
};

// The cart: one line per key, in the order keys were first added.
class StoreCart
{
public:
    void add(const StoreItem &item);
    // False when the item has no line (nothing changed).
    bool removeOne(const StoreItem &item);
    void clear() { m_lines.clear(); }

    const QList<StoreCartLine> &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }
    int itemCount() const;
    double totalDh() const;

private:
    QList<StoreCartLine> m_lines;
};

// "Toutes" (no filter) and the nine categories, in the order the store shows them.
inline constexpr QLatin1StringView kAllCategories("Toutes");
QStringList storeCategories();

// The built-in catalogue filtered by category (ignoring case) and by a search in the title or the
// description, ordered by rank then title, at most 50.
QList<StoreItem> sampleCatalogue(const QString &category, const QString &search);
// The twelve built-in articles as they are.
QList<StoreItem> sampleItems();

// A search text made safe for a case-insensitive pattern: cleaned (80 at most), without commas,
// brackets or braces, with "\" doubled and "%", "_" and "*" escaped.
QString escapeLikePattern(const QString &search);

inline constexpr int kStorePageSize = 50;

} // namespace zoz::guidance
