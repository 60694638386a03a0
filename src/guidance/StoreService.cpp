/*
 * Holds the cart, reads the catalogue and sends orders, with the outside world reached through the
 * functions in m_platform. Cart changes are announced by changed(). A catalogue read that fails or
 * finds nothing ends in the sample catalogue. An order is first recorded in the backend when there
 * is one, then opened in WhatsApp whether or not the recording worked; if WhatsApp does not open,
 * m_unsent keeps the order's number for a retry.
 */
#include "guidance/StoreService.h"

#include "domain/guidance/SupportLinks.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/async/Timeout.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/RestQuery.h"
#include "platform/ui/Launcher.h"

#include <QPromise>
#include <QRandomGenerator>
#include <QVariantMap>

namespace zoz::guidance {

namespace {

using platform::backend::RestQuery;

void debugLog(const QString &text)
{
    platform::Log::line(text);
}

} // namespace

StoreService &StoreService::instance()
{
    static StoreService *service = new StoreService(); // lives as long as the program
    return *service;
}

// Replaces only the parts left empty, so a caller can supply some and keep the defaults for the
// others. The client is a function and not a pointer, so it is looked up again at each request.
StoreService::StoreService(Platform system, QObject *parent)
    : QObject(parent)
    , m_platform(std::move(system))
{
    if (!m_platform.client)
        m_platform.client = [] { return platform::backend::BackendClient::instance(); };
    if (!m_platform.launcher)
        m_platform.launcher = &platform::Launcher::instance();
    if (!m_platform.today)
        m_platform.today = [] { return QDate::currentDate(); };
    if (!m_platform.random)
        m_platform.random = [] { return int(QRandomGenerator::global()->bounded(1000, 10000)); };
}

platform::backend::BackendClient *StoreService::client() const
{
    return m_platform.client ? m_platform.client() : nullptr;
}

QFuture<QList<StoreItem>> StoreService::fetchItems(const QString &category, const QString &search)
{
    platform::backend::BackendClient *backend = client();
    if (!backend)
        return platform::readyFuture(sampleCatalogue(category, search));
    RestQuery query(QStringLiteral("store_items"));
    query.eq(QStringLiteral("is_available"), true);
    if (!category.isEmpty() && category != kAllCategories)
        query.eq(QStringLiteral("category"), category);
    // Blank text adds no filter. The pattern is checked again after escaping, because an empty one
    // would become "%%" and match any title; "ball" becomes "%ball%" and matches anywhere in it.
    if (!search.trimmed().isEmpty()) {
        const QString pattern = escapeLikePattern(search);
        if (!pattern.isEmpty())
            query.ilike(QStringLiteral("title"), u'%' + pattern + u'%');
    }
    query.order(QStringLiteral("sort_order"), true, RestQuery::Nulls::Last)
        .order(QStringLiteral("title"), true, RestQuery::Nulls::Last)
        .range(0, kStorePageSize - 1);

    // QPromise cannot be copied, while the callbacks below are; the shared pointer lets them all
    // finish the same promise.
    auto promise = std::make_shared<QPromise<QList<StoreItem>>>();
    promise->start();
    QFuture<QList<StoreItem>> out = promise->future();
    const auto give = [promise](const QList<StoreItem> &items) {
        promise->addResult(items);
        promise->finish();
    };
    // Ends the read with sample items for the same category and search. An empty error means there
    // is nothing to log.
    const auto fallBack = [give, category, search](const QString &error) {
        if (!error.isEmpty())
            debugLog(QStringLiteral("StoreService.fetchItems error: ") + error);
        give(sampleCatalogue(category, search));
    };
    QFuture<QList<QVariantMap>> read;
    // select() may throw before it returns a future; the caller then still gets a finished list
    // through out.
    try {
        read = backend->select(query);
    } catch (const std::exception &e) {
        fallBack(QString::fromUtf8(e.what()));
        return out;
    }
    platform::whenDone(
        platform::withTimeout(read, m_platform.timeoutMs, this), this,
        [give, fallBack](const QList<QVariantMap> &rows) {
            QList<StoreItem> items;
            for (const QVariantMap &row : rows) {
                const auto item = StoreItem::fromMap(row);
                if (!item) {
                    // One unreadable row discards the whole answer, even if the others are good.
                    // The return keeps the promise from being finished twice.
                    fallBack(QStringLiteral("a price or a rank is not a number"));
                    return;
                }
                items.append(*item);
            }
            if (items.isEmpty()) {
                fallBack({});
                return;
            }
            if (items.size() > kStorePageSize)
                items.resize(kStorePageSize);
            give(items);
        },
        [fallBack](const std::exception_ptr &e) { fallBack(platform::errorText(e)); });
    return out;
}

void StoreService::addToCart(const StoreItem &item)
{
    m_cart.add(item);
    Q_EMIT changed();
}

void StoreService::removeOne(const StoreItem &item)
{
    // Signals only if the cart really changed, unlike addToCart() and clearCart().
    if (m_cart.removeOne(item))
        Q_EMIT changed();
}

void StoreService::clearCart()
{
    m_cart.clear();
    Q_EMIT changed();
}

QString StoreService::newOrderNumber() const
{
    return guidance::newOrderNumber(m_platform.today(), m_platform.random());
}

// Returns true only when the system accepted the link; a missing link and a refused one are logged
// apart.
bool StoreService::openOrder(const QString &message)
{
    const QString number = m_platform.whatsappNumber ? m_platform.whatsappNumber() : QString();
    const auto link = whatsappLink(number, message);
    if (!link) {
        debugLog(QStringLiteral("Erreur lancement WhatsApp: numéro de la boutique absent"));
        return false;
    }
    if (m_platform.launcher->openUrl(*link))
        return true;
    debugLog(QStringLiteral("Erreur lancement WhatsApp: le système n'a pas ouvert le lien"));
    return false;
}

std::optional<QString> StoreService::unsentOrderNumber() const
{
    return m_unsent ? std::optional<QString>(m_unsent->number) : std::nullopt;
}

// Works on a copy of the cart's lines and totals, since the backend answers later and the cart may
// change meanwhile.
QFuture<StoreOrderOutcome> StoreService::submitOrder(const StoreCustomer &customer)
{
    if (m_cart.isEmpty())
        return platform::failedFuture<StoreOrderOutcome>("Le panier est vide.");
    const QList<StoreCartLine> lines = m_cart.lines();
    const double total = m_cart.totalDh();
    const int count = m_cart.itemCount();
    const StoreCustomer clean = customer.cleaned();
    // The message without a number, plus the items, identifies the order. If it was recorded but
    // WhatsApp failed, the same content reuses its number and skips the insert; an edited note or
    // quantity that alters the content gets a new number and row.
    const QString content = orderMessage({}, clean, lines, total) + orderItemsJson(lines);
    // A retry of an order WhatsApp did not take is that order, under its number.
    const bool retry = m_unsent && m_unsent->content == content;
    const QString orderNumber = retry ? m_unsent->number : newOrderNumber();
    const bool recorded = retry && m_unsent->recorded;
    const QString message = orderMessage(orderNumber, clean, lines, total);

    auto promise = std::make_shared<QPromise<StoreOrderOutcome>>();
    promise->start();
    QFuture<StoreOrderOutcome> out = promise->future();
    const auto send = [this, promise, orderNumber, message, content](bool isRecorded) {
        StoreOrderOutcome outcome{orderNumber, openOrder(message)};
        // The cart goes only with an order that left: otherwise the teacher can send it again.
        if (outcome.sent) {
            // Reset before clearCart(), whose signal may lead a listener to ask for
            // unsentOrderNumber().
            m_unsent.reset();
            clearCart();
        } else {
            m_unsent = UnsentOrder{orderNumber, content, isRecorded};
        }
        promise->addResult(outcome);
        promise->finish();
    };

    platform::backend::BackendClient *backend = client();
    // Nothing to record: there is no backend, or this retry already has its row.
    if (!backend || recorded) {
        send(recorded);
        return out;
    }
    // The owner is the session's user: the backend refuses any other, and sets the status itself.
    QVariant userId;
    if (const auto user = backend->currentUser(); user && !user->id.isEmpty())
        userId = user->id;
    const QVariantMap row{{QStringLiteral("order_number"), orderNumber},
                          {QStringLiteral("user_id"), userId},
                          {QStringLiteral("customer_name"), clean.name},
                          {QStringLiteral("customer_phone"), clean.phone},
                          {QStringLiteral("customer_school"), clean.school},
                          {QStringLiteral("customer_city"), clean.city},
                          {QStringLiteral("items_json"), orderItemsJson(lines)},
                          {QStringLiteral("total_items_count"), count},
                          {QStringLiteral("total_amount_dh"), total},
                          {QStringLiteral("notes"), clean.notes}};
    QFuture<QVariantMap> insert;
    try {
        insert = backend->insert(QStringLiteral("store_orders"), row);
    } catch (const std::exception &e) {
        // A throw becomes a failed future, so it takes the same path as a refused or late insert:
        // logged, and the order still goes to WhatsApp.
        insert = platform::failedFuture<QVariantMap>(e.what());
    }
    platform::whenDone(
        platform::withTimeout(insert, m_platform.timeoutMs, this), this,
        [send](const QVariantMap &) { send(true); },
        [send](const std::exception_ptr &e) {
            debugLog(QStringLiteral("StoreService: Enregistrement distant ignoré (") +
                     platform::errorText(e) + u')');
            send(false);
        });
    return out;
}

} // namespace zoz::guidance
