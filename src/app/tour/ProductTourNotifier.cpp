/*
 * Holds the tour's page and finishing flag, and tells the view about changes by signals. next only
 * requests a page; the state moves when the pager reports back through setPage.
 */
#include "app/tour/ProductTourNotifier.h"

#include "app/ports/GuidancePort.h"
#include "app/tour/ProductTourSlides.h"
#include "platform/async/Async.h"

namespace zoz::app {

ProductTourNotifier::ProductTourNotifier(GuidancePort &guidance, std::function<bool()> signedIn,
                                         QObject *parent)
    : QObject(parent)
    , m_guidance(&guidance)
    , m_signedIn(std::move(signedIn))
{}

int ProductTourNotifier::pageCount() const
{
    return int(productTourSlides().size());
}

void ProductTourNotifier::replace(const ProductTourState &state)
{
    m_state = state;
    Q_EMIT changed();
}

void ProductTourNotifier::setPage(int page)
{
    // With four slides, 7 becomes 3 and -1 becomes 0.
    const int bounded = qBound(0, page, pageCount() - 1);
    if (bounded == m_state.currentPage)
        return;
    replace({bounded, m_state.finishing});
}

void ProductTourNotifier::next()
{
    if (isLastPage()) {
        finish();
        return;
    }
    Q_EMIT pageRequested(m_state.currentPage + 1);
}

void ProductTourNotifier::finish()
{
    if (m_state.finishing)
        return;
    replace({m_state.currentPage, true});
    // The in-memory flag is already set, so even a failed write lets the tour end.
    const auto leaveTour = [this] {
        // Asked once the write has ended, not when finish was called; a missing or throwing
        // callback counts as signed out and leads to "/auth".
        bool signedIn = false;
        try {
            signedIn = m_signedIn && m_signedIn();
        } catch (...) {
        }
        Q_EMIT leave(signedIn ? QStringLiteral("/") : QStringLiteral("/auth"));
    };
    // The same function handles success and failure, so a failed write still leaves the tour.
    platform::onContext(m_guidance->markProductTourSeen(), this).then(leaveTour).onFailed(leaveTour);
}

} // namespace zoz::app
