#pragma once

#include "domain/guidance/StorePromotion.h"
#include "guidance/StorePromoServices.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zoz::guidance {

// The store's promotion card of one placement ("dashboard", "classes"). It reads its active
// promotion once per creation (and per change of placement) and takes no room while the store is
// off, while it loads, or without an active promotion. A click pushes "/store".
class StorePromoBanner : public QWidget
{
    Q_OBJECT
public:
    StorePromoBanner(const QString &placement, const StorePromoServices &services, QWidget *parent = nullptr);

    QString placement() const { return m_placement; }
    void setPlacement(const QString &placement);
    bool isLoaded() const { return m_loaded; }
    const std::optional<StorePromotion> &promotion() const { return m_promotion; }
    // The card, or null while nothing is shown.
    QWidget *card() const { return m_card; }

Q_SIGNALS:
    void loaded();

private:
    void load();
    void render();

    QString m_placement;
    StorePromoServices m_services;
    bool m_loaded = false;
    int m_generation = 0;
    std::optional<StorePromotion> m_promotion;
    QVBoxLayout *m_layout;
    QWidget *m_card = nullptr;
};

} // namespace zoz::guidance
