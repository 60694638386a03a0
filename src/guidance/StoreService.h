#pragma once

#include "domain/guidance/StoreCatalogue.h"
#include "domain/guidance/StoreOrder.h"
#include "guidance/SupportServices.h"

#include <QDate>
#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace zoz::platform {
class Launcher;
}
namespace zoz::platform::backend {
class BackendClient;
}

namespace zoz::guidance {

// What a sent order gives back: its number, and whether WhatsApp opened with its message.
struct StoreOrderOutcome
{
    QString orderNumber;
    bool sent = false;
};

// What the store service reaches of the system.
struct StorePlatform
{
    // The hosted-backend client; null: offline (the sample catalogue, no order row).
    std::function<platform::backend::BackendClient *()> client = {};
    // The store's WhatsApp number (digits).
    std::function<QString()> whatsappNumber = {};
    platform::Launcher *launcher = nullptr; // null: the program's launcher
    std::function<QDate()> today = {};
    std::function<int()> random = {}; // any number; brought into 1000..9999
    int timeoutMs = 10000;
};

// The equipment store's catalogue and cart, one for the whole run. The cart is in memory only;
// changed() follows every change of it.
class StoreService : public QObject
{
    Q_OBJECT
public:
    using Platform = StorePlatform;

    static StoreService &instance();
    explicit StoreService(Platform system = {}, QObject *parent = nullptr);

    // Wires the program's store number (the executable sets it once).
    void setWhatsappNumber(std::function<QString()> number) { m_platform.whatsappNumber = std::move(number); }

    // The available articles of category ("Toutes": all) whose title matches search; the sample
    // catalogue when the backend fails or has none. Never fails.
    QFuture<QList<StoreItem>> fetchItems(const QString &category, const QString &search);

    void addToCart(const StoreItem &item);
    void removeOne(const StoreItem &item);
    void clearCart();
    const QList<StoreCartLine> &lines() const { return m_cart.lines(); }
    int itemCount() const { return m_cart.itemCount(); }
    double totalDh() const { return m_cart.totalDh(); }

    QString newOrderNumber() const;
    // Records the order (best effort, as the signed-in user), then opens WhatsApp with its
    // message; the cart is emptied only when WhatsApp opened. An order WhatsApp did not take is
    // kept as not sent: sent again with the same cart and details, it keeps its number and is not
    // recorded twice. Fails only on an empty cart.
    QFuture<StoreOrderOutcome> submitOrder(const StoreCustomer &customer);
    // The number of the order kept as not sent, if any.
    std::optional<QString> unsentOrderNumber() const;

Q_SIGNALS:
    void changed();

private:
    platform::backend::BackendClient *client() const;
    bool openOrder(const QString &message);

    struct UnsentOrder
    {
        QString number;
        QString content; // the cart and the details it was made of
        bool recorded = false;
    };

    Platform m_platform;
    StoreCart m_cart;
    std::optional<UnsentOrder> m_unsent;
};

} // namespace zoz::guidance
