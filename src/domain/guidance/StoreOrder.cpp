/*
 * Prepares the pieces of a store order: a cleaned customer, an order number, the message to send
 * and the articles as JSON. orderMessage and orderItemsJson both walk the same kind of cart lines,
 * one for people with amounts at two decimals, the other for programs with plain numbers. Neither
 * changes its input or cleans it, so StoreCustomer::cleaned has to be applied before the message
 * is built.
 */
#include "domain/guidance/StoreOrder.h"

#include "platform/text/DecimalFormat.h"
#include "platform/text/TextSanitizer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zoz::guidance {

namespace {

const QString kSeparator = QString(29, QChar(0x2501));

} // namespace

// Returns a new customer filled by position, so the order of the values must follow the struct's
// fields. The numbers are the length limits, from 25 for the phone to 500 for the notes.
StoreCustomer StoreCustomer::cleaned() const
{
    return {platform::sanitizeText(name, 100), platform::sanitizeText(phone, 25),
            platform::sanitizeText(school, 150), platform::sanitizeText(city, 80),
            platform::sanitizeText(notes, 500)};
}

QString newOrderNumber(const QDate &date, int random)
{
    // Folds random into 1000 to 9999, so the number has four digits. The remainder of a negative
    // value is negative in C++, hence the added 9000 and the second remainder: 0 gives -1000, then
    // 8000, then 9000, while 10000 wraps to 1000.
    const int number = 1000 + ((random - 1000) % 9000 + 9000) % 9000;
    return QStringLiteral("CMD-") + date.toString(QStringLiteral("yyyyMMdd")) + u'-' +
           QString::number(number);
}

QString formatAmount(double amount, int decimals)
{
    return platform::formatFixed(amount, decimals);
}

// The total is printed as passed and not recomputed, so totalDh must come from the same lines, or
// the message contradicts its own subtotals.
QString orderMessage(const QString &orderNumber, const StoreCustomer &customer,
                     const QList<StoreCartLine> &lines, double totalDh)
{
    QString m;
    // Captures m by reference, so each call appends to the message that is returned.
    const auto line = [&m](const QString &text) { m += text + u'\n'; };
    line(QStringLiteral("🛒 *NOUVELLE COMMANDE — ZOZIDORE STORE*"));
    line(kSeparator);
    line(QStringLiteral("📋 *Réf Commande :* `") + orderNumber + u'`');
    line(QStringLiteral("👤 *Professeur :* ") + customer.name);
    line(QStringLiteral("🏫 *Établissement :* ") + customer.school);
    line(QStringLiteral("📍 *Ville :* ") + customer.city);
    line(QStringLiteral("📞 *Téléphone :* ") + customer.phone);
    line(kSeparator);
    line(QStringLiteral("📦 *ARTICLES COMMANDÉS :*"));
    int number = 1;
    for (const StoreCartLine &cartLine : lines) {
        line(QString::number(number++) + QStringLiteral(". *") + cartLine.item.title + u'*');
        line(QStringLiteral("   • Qté : ") + QString::number(cartLine.quantity) + QStringLiteral(" × ") +
             formatAmount(cartLine.item.priceDh, 2) + QStringLiteral(" DH = *") +
             formatAmount(cartLine.subtotalDh(), 2) + QStringLiteral(" DH*"));
    }
    line(kSeparator);
    line(QStringLiteral("💰 *TOTAL COMMANDE :* *") + formatAmount(totalDh, 2) + QStringLiteral(" DH*"));
    // The notes are optional and leave no empty heading behind; the other customer lines are
    // written even when blank.
    if (!customer.notes.isEmpty())
        line(QStringLiteral("📝 *Notes / Précisions :* ") + customer.notes);
    line(kSeparator);
    line(QStringLiteral("Merci de confirmer la disponibilité et les modalités de livraison."));
    return m;
}

// An empty cart gives "[]". The subtotal is stored next to the price and quantity, so a reader
// need not compute it.
QString orderItemsJson(const QList<StoreCartLine> &lines)
{
    QJsonArray items;
    for (const StoreCartLine &line : lines)
        items.append(QJsonObject{{QStringLiteral("sku"), line.item.sku},
                                 {QStringLiteral("title"), line.item.title},
                                 {QStringLiteral("price_dh"), line.item.priceDh},
                                 {QStringLiteral("quantity"), line.quantity},
                                 {QStringLiteral("subtotal_dh"), line.subtotalDh()}});
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

} // namespace zoz::guidance
