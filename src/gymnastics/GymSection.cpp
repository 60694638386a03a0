/*
 * Builds a column with a title, a card of two execution-mode tiles and two wide buttons, and turns
 * clicks into calls of the functions in GymSectionActions. The constructor stacks these from top
 * to bottom; modeCard() makes the tiles and the ChoiceGroup that ties them together. A tile's id
 * in that group is also its index in kModes, and this link carries a click back to a mode. The
 * section doesn't store the chosen mode in a member of its own: it passes the choice on through
 * chooseMode.
 */
#include "gymnastics/GymSection.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "domain/gymnastics/GymExecutionTexts.h"
#include "gymnastics/GymModeTile.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::gymnastics {

using app::plainLabel;
using data::GymExecutionMode;

namespace {

// The order is a contract: the tiles are added in this order and a clicked id indexes this array.
// setCurrent() in modeCard() and tile() also count on Analytic at 0 and Global at 1, so a change
// here must be made there too.
constexpr GymExecutionMode kModes[] = {GymExecutionMode::Analytic, GymExecutionMode::Global};

// Makes a button in one of two looks: filled is white on violet, otherwise violet on white with a
// border. The icon colour is chosen by the same flag because the style sheet doesn't recolour an
// icon.
QPushButton *wideButton(const QString &text, app::AppIcon icon, bool filled, QWidget *parent)
{
    // "&" would mark a shortcut letter on a button.
    auto *button = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")), parent);
    // Takes the text as given, since the doubled "&&" is only for drawing: "A & B" is stored as "A
    // && B", shown as "A & B" and should be read out as "A & B".
    button->setAccessibleName(text);
    button->setIcon(app::appIcon(icon, filled ? QColor(Qt::white) : QColor(0x7C, 0x3A, 0xED)));
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(filled ? QStringLiteral("QPushButton { background: #7C3AED; color: white;"
                                                  " font-weight: 700; border: none; border-radius: 10px; }")
                                 : QStringLiteral("QPushButton { background: white; color: #7C3AED;"
                                                  " border: 1.5px solid #7C3AED; border-radius: 10px;"
                                                  " font-weight: 700; }"));
    return button;
}

} // namespace

GymSection::GymSection(const QString &level, GymExecutionMode mode, GymSectionActions actions,
                       QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setAccessibleName(QStringLiteral("2. Configuration Spécifique Gymnique:"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(plainLabel(QStringLiteral("2. Configuration Spécifique Gymnique:"),
                                 QStringLiteral("font-size: 14px; font-weight: 800;"), this));
    layout->addWidget(modeCard(level, mode));

    m_programme = wideButton(QStringLiteral("🤸 Catalogue & Programme Officiel (") + level + u')',
                             app::AppIcon::gymnastics, true, this);
    // The function is looked up at the click, not when connecting. Each action may be left empty,
    // and calling an empty std::function throws, hence the test before the call.
    connect(m_programme, &QPushButton::clicked, this, [this] {
        if (m_actions.openProgramme)
            m_actions.openProgramme();
    });
    layout->addWidget(m_programme);
    m_rules = wideButton(QStringLiteral("📊 Grille de Notation & Critères d'Enchaînement"), app::AppIcon::tune,
                         false, this);
    connect(m_rules, &QPushButton::clicked, this, [this] {
        if (m_actions.openGradingRules)
            m_actions.openGradingRules();
    });
    layout->addWidget(m_rules);
}

// Builds the card and, on the way, sets m_modes, which tile() and modeGroup() depend on. The
// constructor has to call it exactly once before either is used.
QWidget *GymSection::modeCard(const QString &level, GymExecutionMode mode)
{
    auto *card = new QFrame(this);
    // The style sheet below selects by this name, so the border and background stay on the card
    // and aren't inherited by the labels and tiles inside it.
    card->setObjectName(QStringLiteral("gymModeCard"));
    card->setStyleSheet(QStringLiteral(
        "#gymModeCard { background: white; border: 1px solid #DDD6FE; border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *icon = new QLabel(card);
    icon->setPixmap(app::iconPixmap(app::AppIcon::gavel, QColor(0x7C, 0x3A, 0xED), 22, devicePixelRatioF()));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(gymExecutionCardTitle(level),
                                QStringLiteral("font-size: 14px; font-weight: 800; color: #0F172A;"), card));
    texts->addWidget(plainLabel(QStringLiteral("Choisissez la méthode d'évaluation de l'exécution gymnique"),
                                QStringLiteral("font-size: 12px; color: #64748B;"), card));
    head->addLayout(texts, 1);
    layout->addLayout(head);

    m_modes = new app::ChoiceGroup(this);
    for (GymExecutionMode option : kModes) {
        auto *tile =
            new GymModeTile(gymExecutionModeTitle(option), gymExecutionModeText(option, level), card);
        m_modes->addButton(tile);
        layout->addWidget(tile);
    }
    // Chosen before the chosen signal is connected, so showing the starting mode can't call
    // chooseMode.
    m_modes->setCurrent(mode == GymExecutionMode::Global ? 1 : 0);
    // A click on the chosen tile stores that mode again.
    m_modes->setSecondClickClears(true);
    // A negative id means the click left no new tile chosen; the group's current tile is then
    // taken instead. If that is negative as well nothing is called, which also keeps kModes from
    // being read below index 0. For example id 1 passes on Global.
    connect(m_modes, &app::ChoiceGroup::chosen, this, [this](int id) {
        const int picked = id >= 0 ? id : m_modes->current();
        if (picked >= 0 && m_actions.chooseMode)
            m_actions.chooseMode(kModes[picked]);
    });
    return card;
}

// The cast is unchecked and holds because modeCard() puts only GymModeTile objects into the group.
// Adding another kind of button there would break it.
GymModeTile *GymSection::tile(GymExecutionMode mode) const
{
    return static_cast<GymModeTile *>(m_modes->button(mode == GymExecutionMode::Global ? 1 : 0));
}

} // namespace zoz::gymnastics
