#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "domain/guidance/TrustedImageUrl.h"
#include "guidance/StoreCartSheet.h"
#include "guidance/StoreNotifier.h"

#include <QByteArray>
#include <QFuture>
#include <QPointer>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace zoz::app {
class BottomSheet;
class ChoiceGroup;
} // namespace zoz::app

namespace zoz::guidance {

struct StoreScreenServices
{
    StoreService *service = nullptr;    // null: the program's store
    data::RepositoryHub *hub = nullptr; // null: the program's database
    std::function<std::optional<SessionIdentity>()> identity = {};
    std::function<QFuture<QByteArray>(const QUrl &url)> fetchPicture = {};
    TrustedImageHosts trusted = {};
};

// "/store": the catalogue by category and search, the cart and the order.
class StoreScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    StoreScreen(const app::ShellContext &context, const StoreScreenServices &services,
                QWidget *parent = nullptr);

    StoreNotifier *notifier() const { return m_notifier; }
    void openCart();
    // The order button of the cart sheet: checks, closes the sheet and sends.
    void sendOrder(const StoreCustomer &customer);

    QLineEdit *searchField() const { return m_search; }
    app::ChoiceGroup *chips() const { return m_chips; }
    QToolButton *cartButton() const { return m_cartButton; }
    QLabel *badge() const { return m_badge; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QLabel *bottomSummary() const { return m_summary; }
    QLabel *emptyText() const { return m_emptyText; }
    QPushButton *resetButton() const { return m_reset; }
    // The "Ajouter" buttons of the cards shown, in grid order.
    QList<QPushButton *> addButtons() const { return m_addButtons; }
    StoreCartSheet *cartSheet() const { return m_cartSheet; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void renderCart();
    void layoutGrid();
    QWidget *itemCard(const StoreItem &item, QWidget *parent);

    app::ShellContext m_context;
    StoreScreenServices m_services;
    StoreNotifier *m_notifier;
    QLineEdit *m_search;
    app::ChoiceGroup *m_chips;
    QToolButton *m_cartButton;
    QLabel *m_badge;
    QStackedLayout *m_content;
    QWidget *m_gridPage;
    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    QList<QPushButton *> m_addButtons;
    QLabel *m_emptyText;
    QPushButton *m_reset;
    QWidget *m_bottomBar;
    QLabel *m_summary;
    int m_columns = 0;
    QPointer<StoreCartSheet> m_cartSheet;
};

// Columns, and width-to-height ratio of the cards, for the grid's width.
int storeGridColumns(int width);
double storeCardRatio(int width);
// The placeholder's icon for a category, as an emoji.
QString storePlaceholderIcon(const QString &category);

} // namespace zoz::guidance
