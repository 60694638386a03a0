#pragma once

#include "domain/guidance/StoreCatalogue.h"
#include "domain/guidance/StoreOrder.h"
#include "guidance/StoreService.h"
#include "guidance/SupportServices.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>
#include <utility>

class QTimer;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::guidance {

// The store screen's state: the filter, the articles shown, the contact details proposed in the
// order form, and the sending of an order.
class StoreNotifier : public QObject
{
    Q_OBJECT
public:
    struct State
    {
        QString search;
        QString category = QString(kAllCategories);
        QList<StoreItem> items;
        bool loading = true;
    };
    static constexpr int kSearchDebounceMs = 300;

    // Null service or hub: the program's own. identity: the signed-in user, none without one.
    StoreNotifier(StoreService *service, data::RepositoryHub *hub,
                  std::function<std::optional<SessionIdentity>()> identity, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    const StoreCustomer &prefill() const { return m_prefill; }
    StoreService *service() const { return m_service; }

    void loadItems();
    // Every change waits 300 ms for the next one before it loads.
    void setSearch(const QString &text);
    // Empties the search and loads at once.
    void clearSearch();
    void selectCategory(const QString &category);
    // "Toutes" and no search, loaded at once.
    void resetFilters();
    // The professor profile first, then the account's metadata for what is still empty.
    QFuture<void> prefillCustomer();

    // The refusal of an order before anything is sent (missing name or phone, a second order
    // within 5 seconds); empty when the order may go.
    QString acceptOrder(const StoreCustomer &customer);
    QFuture<StoreOrderOutcome> submitOrder(const StoreCustomer &customer);
    // The message an ended order shows, and whether it is a success.
    static std::pair<QString, bool> outcomeText(const StoreOrderOutcome &outcome);

Q_SIGNALS:
    void changed();
    void prefilled();

private:
    void replace(State state);

    StoreService *m_service;
    data::RepositoryHub *m_hub;
    std::function<std::optional<SessionIdentity>()> m_identity;
    State m_state;
    StoreCustomer m_prefill;
    QTimer *m_debounce;
};

} // namespace zoz::guidance
