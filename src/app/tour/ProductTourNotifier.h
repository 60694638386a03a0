#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace zoz::app {

class GuidancePort;

struct ProductTourState
{
    int currentPage = 0;
    bool finishing = false; // set once finishing started; never cleared

    bool operator==(const ProductTourState &) const = default;
};

// The first-launch tour: paging through the slides, then recording that the tour was seen and
// leaving for the dashboard (signed in) or the account screen.
class ProductTourNotifier : public QObject
{
    Q_OBJECT
public:
    ProductTourNotifier(GuidancePort &guidance, std::function<bool()> signedIn, QObject *parent = nullptr);

    const ProductTourState &state() const { return m_state; }
    int pageCount() const;
    bool isLastPage() const { return m_state.currentPage >= pageCount() - 1; }

    // The page the pager shows now (swipe or end of an animation).
    void setPage(int page);
    // The primary button: the next slide, or finish on the last one.
    void next();
    // Does nothing once finishing; else marks the tour seen and asks to leave.
    void finish();

Q_SIGNALS:
    void changed();
    // The pager should animate to this page.
    void pageRequested(int page);
    // Where to go once the tour is recorded as seen.
    void leave(const QString &location);

private:
    void replace(const ProductTourState &state);

    GuidancePort *m_guidance;
    std::function<bool()> m_signedIn;
    ProductTourState m_state;
};

} // namespace zoz::app
