/*
 * Shows the cart with a form for the customer's details, and asks for the order through a signal.
 * The service holds the cart: buttons here change it there, and its changed() signal brings
 * control back to render(), which rebuilds the lines and the total. The form fields are created
 * once and stay outside that rebuild, so typed text survives a change of quantity. The sheet
 * neither sends the order nor empties the cart after it.
 */
#include "guidance/StoreCartSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/Labels.h"
#include "guidance/StoreService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::guidance {

namespace {

// The label serves as placeholder and as accessible name, because the emoji beside the field does
// not tell a screen reader what to enter. The edit is returned so that customer() can read it
// later.
QLineEdit *field(const QString &label, const QString &emoji, const QString &text, QVBoxLayout *into,
                 QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(emoji, QStringLiteral("font-size: 16px;"), parent));
    auto *edit = new QLineEdit(text, parent);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    row->addWidget(edit, 1);
    into->addLayout(row);
    return edit;
}

// The text is a bare sign, so the accessible name has to say what the button does and to which
// article.
QPushButton *smallButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(name);
    button->setFixedSize(32, 32);
    return button;
}

} // namespace

// The service is used without a null test and from the button handlers, so it must exist and
// outlive the sheet. The prefill is read here once; later changes to it do not reach the fields.
StoreCartSheet::StoreCartSheet(StoreService *service, const StoreCustomer &prefill, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setAccessibleName(QStringLiteral("Mon Panier de Commande"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);

    auto *header = new QHBoxLayout;
    header->addWidget(app::plainLabel(QStringLiteral("🛒"), QStringLiteral("font-size: 22px;"), this));
    header->addWidget(app::plainLabel(QStringLiteral("Mon Panier de Commande"),
                                      QStringLiteral("font-size: 18px; font-weight: 800;"), this),
                      1);
    m_clear = new QPushButton(QStringLiteral("Vider"), this);
    m_clear->setFlat(true);
    m_clear->setProperty("kind", QStringLiteral("text"));
    m_clear->setAccessibleName(QStringLiteral("Vider"));
    m_clear->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()));
    // Nothing is redrawn here; the display follows when the service emits changed().
    connect(m_clear, &QPushButton::clicked, this, [this] { m_service->clearCart(); });
    header->addWidget(m_clear);
    auto *close = new QToolButton(this);
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::inkMuted));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, [this] {
        // There is no enclosing sheet when the widget is shown on its own, and the button then
        // does nothing.
        if (app::BottomSheet *sheet = app::BottomSheet::of(this))
            sheet->close();
    });
    header->addWidget(close);
    layout->addLayout(header);

    m_emptyText = app::plainLabel(
        QStringLiteral("Votre panier est vide."),
        QStringLiteral("font-size: 15px; color: %1;").arg(app::colors::inkMuted.name()), this);
    static_cast<QLabel *>(m_emptyText)->setAlignment(Qt::AlignCenter);
    // The empty text and the filled part have the same stretch, and render() shows one of them at
    // a time, so whichever is visible takes the free height.
    layout->addWidget(m_emptyText, 1);

    m_filled = new QWidget(this);
    auto *filledLayout = new QVBoxLayout(m_filled);
    filledLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_filled);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *column = new QVBoxLayout(page);
    column->setSpacing(10);
    // The lines have a layout of their own so that render() can clear them without touching the
    // fields and the total below.
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(8);
    column->addLayout(m_lines);
    column->addWidget(app::plainLabel(QStringLiteral("Coordonnées du Professeur / Établissement"),
                                      QStringLiteral("font-size: 14px; font-weight: 800;"), page));
    m_name =
        field(QStringLiteral("Nom complet du Professeur"), QStringLiteral("👤"), prefill.name, column, page);
    m_phone = field(QStringLiteral("Numéro de téléphone / WhatsApp"), QStringLiteral("📞"), prefill.phone,
                    column, page);
    // This hint picks the on-screen keyboard; it does not check what is typed on a physical one.
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_school =
        field(QStringLiteral("Établissement scolaire"), QStringLiteral("🏫"), prefill.school, column, page);
    m_city = field(QStringLiteral("Ville / Direction provinciale"), QStringLiteral("📍"), prefill.city, column,
                   page);
    auto *notesRow = new QHBoxLayout;
    notesRow->addWidget(app::plainLabel(QStringLiteral("📝"), QStringLiteral("font-size: 16px;"), page), 0,
                        Qt::AlignTop);
    m_notes = new QPlainTextEdit(page);
    m_notes->setPlaceholderText(QStringLiteral("Instructions / Remarques (Optionnel)"));
    m_notes->setAccessibleName(QStringLiteral("Instructions / Remarques (Optionnel)"));
    // Tab leaves the notes for the next control instead of inserting a tab character.
    m_notes->setTabChangesFocus(true);
    // Room for two lines plus 16 pixels for the margins and frame: a line spacing of 17 gives 50.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 2 + 16);
    notesRow->addWidget(m_notes, 1);
    column->addLayout(notesRow);
    auto *totalBox = new QFrame(page);
    totalBox->setObjectName(QStringLiteral("cartTotal"));
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // also paint the labels inside the box.
    totalBox->setStyleSheet(QStringLiteral("QFrame#cartTotal { background: %1; border-radius: 10px; }")
                                .arg(app::colors::page.name()));
    auto *totalRow = new QHBoxLayout(totalBox);
    totalRow->addWidget(app::plainLabel(QStringLiteral("TOTAL COMMANDE (TTC) :"),
                                        QStringLiteral("font-weight: 800;"), totalBox),
                        1);
    m_total = app::plainLabel(
        QString(),
        QStringLiteral("font-size: 16px; font-weight: 800; color: %1;").arg(app::colors::primary.name()),
        totalBox);
    // Keeps the amount and its currency on one line.
    m_total->setWordWrap(false);
    totalRow->addWidget(m_total);
    column->addWidget(totalBox);
    column->addStretch(1);
    filledLayout->addWidget(scroll, 1);

    // The button stays outside the scroll area, so it remains in view however long the cart is. In
    // the label "&&" draws one "&", as a single one would mark a shortcut letter; the accessible
    // name is plain text and needs no doubling.
    m_order = new QPushButton(app::appIcon(app::AppIcon::arrowForward, Qt::white),
                              QStringLiteral("Commander && Envoyer sur WhatsApp"), m_filled);
    m_order->setAccessibleName(QStringLiteral("Commander & Envoyer sur WhatsApp"));
    m_order->setMinimumHeight(46);
    m_order->setStyleSheet(QStringLiteral("background: %1; color: white; border: none; border-radius: 10px; "
                                          "font-weight: 800;")
                               .arg(app::colors::success.name()));
    // The fields are read at the click, so the signal carries what they hold at that moment.
    // Nothing is checked here: empty fields are passed on as they are.
    connect(m_order, &QPushButton::clicked, this, [this] { Q_EMIT orderRequested(customer()); });
    filledLayout->addWidget(m_order);
    layout->addWidget(m_filled, 1);

    connect(m_service, &StoreService::changed, this, &StoreCartSheet::render);
    // The signal reports later changes only, so the cart's present content has to be drawn once by
    // hand.
    render();
}

// Filled by position, in the order name, phone, school, city, notes. The texts are neither trimmed
// nor validated.
StoreCustomer StoreCartSheet::customer() const
{
    return {m_name->text(), m_phone->text(), m_school->text(), m_city->text(), m_notes->toPlainText()};
}

void StoreCartSheet::render()
{
    const QList<StoreCartLine> &lines = m_service->lines();
    // "Vider" and the filled part show together, and the empty text shows in their place when no
    // line is left.
    m_clear->setVisible(!lines.isEmpty());
    m_emptyText->setVisible(lines.isEmpty());
    m_filled->setVisible(!lines.isEmpty());
    app::clearLayout(m_lines);
    // The pairs point to buttons on the cards just cleared, so the list must be emptied along with
    // them.
    m_lineButtons.clear();
    for (const StoreCartLine &line : lines) {
        auto *card = new QFrame(this);
        card->setObjectName(QStringLiteral("cartLine"));
        card->setStyleSheet(QStringLiteral("QFrame#cartLine { background: white; border: 1px solid %1; "
                                           "border-radius: 10px; }")
                                .arg(app::colors::lineLight.name()));
        auto *row = new QHBoxLayout(card);
        auto *texts = new QVBoxLayout;
        texts->addWidget(app::plainLabel(line.item.title, QStringLiteral("font-weight: 700;"), card));
        texts->addWidget(app::plainLabel(
            formatAmount(line.item.priceDh, 2) + QStringLiteral(" DH / unité"),
            QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), card));
        row->addLayout(texts, 1);
        auto *minus = smallButton(QStringLiteral("−"), QStringLiteral("Retirer un ") + line.item.title, card);
        auto *plus = smallButton(QStringLiteral("+"), QStringLiteral("Ajouter un ") + line.item.title, card);
        // The handlers keep their own copy, because the line belongs to the service's list and may
        // be gone when a button is clicked.
        const StoreItem item = line.item;
        connect(minus, &QPushButton::clicked, this, [this, item] { m_service->removeOne(item); });
        connect(plus, &QPushButton::clicked, this, [this, item] { m_service->addToCart(item); });
        row->addWidget(minus);
        auto *quantity =
            app::plainLabel(QString::number(line.quantity), QStringLiteral("font-weight: 800;"), card);
        quantity->setWordWrap(false);
        row->addWidget(quantity);
        row->addWidget(plus);
        auto *subtotal = app::plainLabel(formatAmount(line.subtotalDh(), 2) + QStringLiteral(" DH"),
                                         QStringLiteral("font-weight: 800;"), card);
        subtotal->setWordWrap(false);
        subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A common minimum width and right alignment keep the amounts and the buttons in columns
        // from card to card, as long as an amount fits in 90 pixels.
        subtotal->setMinimumWidth(90);
        row->addWidget(subtotal);
        m_lines->addWidget(card);
        // Kept in the order of the cart, minus first, so index 0 holds the buttons of the first
        // line.
        m_lineButtons.append(std::make_pair(minus, plus));
    }
    // The total comes from the service and is not summed from the cards; it is refreshed for an
    // empty cart too, though hidden then.
    m_total->setText(formatAmount(m_service->totalDh(), 2) + QStringLiteral(" DH"));
}

} // namespace zoz::guidance
