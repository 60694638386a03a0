#pragma once

#include "domain/guidance/StorePromotion.h"
#include "guidance/StorePromoServices.h"

#include <QDialog>
#include <QFuture>

class QPushButton;
class QToolButton;

namespace zoz::guidance {

class RemotePicture;

// The store's promotion pop-up. The close cross and "Plus tard" remember the version and close;
// "Profiter de l'offre" remembers it, closes and pushes "/store" over the screen; Escape (or a
// click beside it) remembers nothing, so the pop-up comes again with the next dashboard.
class StorePromoDialog : public QDialog
{
    Q_OBJECT
public:
    StorePromoDialog(const PromoModalContent &content, const StorePromoServices &services,
                     QWidget *parent = nullptr);

    QToolButton *closeButton() const { return m_close; }
    QPushButton *laterButton() const { return m_later; }
    QPushButton *offerButton() const { return m_offer; }
    RemotePicture *picture() const { return m_picture; }

Q_SIGNALS:
    void offerTaken();

private:
    void remember();

    qint64 m_version;
    QToolButton *m_close;
    QPushButton *m_later;
    QPushButton *m_offer;
    RemotePicture *m_picture = nullptr;
};

// After the dashboard's first frame: refreshes the configuration (bounded, whatever happens), then
// shows the pop-up when its version is new and the dashboard still shown. Completes with the
// dialog shown, or null.
QFuture<StorePromoDialog *> showStorePromoPopup(QWidget *context, const StorePromoServices &services);

} // namespace zoz::guidance
