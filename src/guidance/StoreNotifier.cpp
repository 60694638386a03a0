/*
 * Keeps the store screen's filter, article list and proposed contact details, and checks and
 * forwards orders. Each filter change writes into m_state and ends in loadItems(), either at once
 * or through the debounce timer, and replace() publishes the result with changed().
 * prefillCustomer() fills a separate m_prefill and announces it with prefilled(). For an order,
 * acceptOrder() has to come before submitOrder(), which makes no checks of its own.
 */
#include "guidance/StoreNotifier.h"

#include "app/bus/AttemptThrottle.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ProfessorRepository.h"
#include "platform/async/Async.h"

#include <QTimer>

#include <chrono>

namespace zoz::guidance {

using namespace std::chrono_literals;

namespace {

// Tries key, then otherKey. A key that is missing or holds a null falls through to the second, but
// a present empty text is returned as it is: with "full_name" empty and "name" filled, the result
// is empty.
QString metadataText(const QVariantMap &metadata, const QString &key, const QString &otherKey)
{
    for (const QString &k : {key, otherKey}) {
        const auto it = metadata.constFind(k);
        if (it != metadata.constEnd() && it->isValid() && !it->isNull())
            return it->toString();
    }
    return {};
}

} // namespace

StoreNotifier::StoreNotifier(StoreService *service, data::RepositoryHub *hub,
                             std::function<std::optional<SessionIdentity>()> identity, QObject *parent)
    : QObject(parent)
    , m_service(service ? service : &StoreService::instance())
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_identity(std::move(identity))
    , m_debounce(new QTimer(this))
{
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &StoreNotifier::loadItems);
}

// Stores the state before the signal, so listeners that call state() from changed() already read
// the new one.
void StoreNotifier::replace(State state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void StoreNotifier::loadItems()
{
    // A search still waiting in the timer is covered by this load, which reads the current
    // m_state. Without the stop, the same fetch would run a second time.
    m_debounce->stop();
    State next = m_state;
    next.loading = true;
    replace(next);
    // Loads are not cancelled: the last one to finish decides.
    platform::onContext(m_service->fetchItems(m_state.category, m_state.search), this)
        .then([this](const QList<StoreItem> &items) {
            // Starts from m_state as it is now, not from the copy made before the fetch; otherwise
            // a search typed during the load would be overwritten by the older text.
            State done = m_state;
            done.items = items;
            done.loading = false;
            replace(done);
        });
}

// Stores the text at once without changed(), and only the load waits. Typing "a" at 0 ms and "al"
// at 200 ms restarts the timer, so one load runs at 500 ms with "al". An unchanged text doesn't
// restart it.
void StoreNotifier::setSearch(const QString &text)
{
    if (text == m_state.search)
        return;
    m_state.search = text;
    m_debounce->start();
}

void StoreNotifier::clearSearch()
{
    m_state.search.clear();
    loadItems();
}

// Choosing the current category again also reloads. A search text still waiting for its timer goes
// into this same load.
void StoreNotifier::selectCategory(const QString &category)
{
    m_state.category = category;
    loadItems();
}

void StoreNotifier::resetFilters()
{
    m_state.search.clear();
    m_state.category = QString(kAllCategories);
    loadItems();
}

QFuture<void> StoreNotifier::prefillCustomer()
{
    // Last step of both paths below. It fills only empty fields and emits prefilled() even when
    // the identity is absent or its callback throws.
    const auto fromAccount = [this] {
        if ((m_prefill.name.isEmpty() || m_prefill.phone.isEmpty()) && m_identity) {
            try {
                if (const auto identity = m_identity()) {
                    const QVariantMap &meta = identity->metadata;
                    if (m_prefill.name.isEmpty())
                        m_prefill.name =
                            metadataText(meta, QStringLiteral("full_name"), QStringLiteral("name"));
                    if (m_prefill.school.isEmpty())
                        m_prefill.school = metadataText(meta, QStringLiteral("school_name"),
                                                        QStringLiteral("establishment"));
                    if (m_prefill.phone.isEmpty())
                        m_prefill.phone =
                            metadataText(meta, QStringLiteral("phone"), QStringLiteral("phone_number"));
                }
            } catch (...) {
            }
        }
        Q_EMIT prefilled();
    };
    QFuture<std::optional<data::ProfessorProfile>> read;
    try {
        read = m_hub->run(
            [](data::RepositoryHub &hub) { return hub.professorRepository()->getProfessorProfile(); });
    } catch (...) {
        // When the read can't even start, prefilled() is emitted before this method returns, so a
        // listener has to be connected before the call.
        fromAccount();
        return platform::readyFuture();
    }
    // The continuation takes the future itself rather than its value, so it also runs after a
    // failed read; f.result() then rethrows inside the try.
    return platform::onContext(read, this)
        .then([this, fromAccount](QFuture<std::optional<data::ProfessorProfile>> f) {
            try {
                if (const auto profile = f.result()) {
                    // Trimming removes the joining space when one part is empty: "Sara" with no
                    // last name gives "Sara", not "Sara ".
                    m_prefill.name = QString(profile->firstName + u' ' + profile->lastName).trimmed();
                    // A profile that was found replaces the earlier values, and its absent ones
                    // become empty so that the metadata can fill them. The city has no such second
                    // source.
                    m_prefill.school = profile->establishment.value_or(QString());
                    m_prefill.phone = profile->phone.value_or(QString());
                    m_prefill.city = profile->direction.value_or(QString());
                }
            } catch (...) {
                // a failed read leaves the fields as they are
            }
            fromAccount();
        });
}

QString StoreNotifier::acceptOrder(const StoreCustomer &customer)
{
    // Checked before the throttle, so a form with a missing name or phone doesn't reach tryAcquire
    // and the user can correct it and retry at once.
    if (customer.name.trimmed().isEmpty() || customer.phone.trimmed().isEmpty())
        return QStringLiteral("Veuillez renseigner votre nom et votre numéro de téléphone.");
    if (!app::AttemptThrottle::tryAcquire(QStringLiteral("submit_store_order"), 5s))
        return QStringLiteral("Veuillez patienter 5 secondes avant de soumettre une nouvelle commande.");
    return {};
}

QFuture<StoreOrderOutcome> StoreNotifier::submitOrder(const StoreCustomer &customer)
{
    StoreCustomer trimmed{customer.name.trimmed(), customer.phone.trimmed(), customer.school.trimmed(),
                          customer.city.trimmed(), customer.notes.trimmed()};
    return m_service->submitOrder(trimmed);
}

std::pair<QString, bool> StoreNotifier::outcomeText(const StoreOrderOutcome &outcome)
{
    if (outcome.sent)
        return {QStringLiteral("🎉 Commande ") + outcome.orderNumber +
                    QStringLiteral(" transmise sur WhatsApp !"),
                true};
    return {QStringLiteral("Erreur commande : WhatsApp n'a pas pu être ouvert. Votre panier est conservé."),
            false};
}

} // namespace zoz::guidance
