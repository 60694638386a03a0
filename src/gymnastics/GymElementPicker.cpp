/*
 * Shows the element catalogue as a list of tickable cards with a search field and two rows of
 * filter chips, and hands back the chosen elements. The widgets hold no truth of their own: user
 * input goes to the notifier, which stores it and emits its change signal, and redraw() then
 * copies the whole state back onto the widgets. The constructor builds every card before the first
 * redraw(), because redraw() expects a card for each catalogue element. The confirm and close
 * buttons both end in finish(), and the future set up in open() turns what the sheet was closed
 * with into an optional list.
 */
#include "gymnastics/GymElementPicker.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ClickableCard.h"
#include "gymnastics/GymDifficultyColor.h"
#include "gymnastics/GymElementPictogram.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::gymnastics {

namespace {

// The rules match on object names, so a widget gets its look only after the matching
// setObjectName() call. The [selected="true"] rule reads a dynamic property that redraw() sets on
// the card's frame.
const QString kStyle = QStringLiteral(
    "QFrame#pickCard { background: #FFFFFF; border: 1px solid #E2E8F0; border-radius: 12px; }"
    "QFrame#pickCard[selected=\"true\"] { background: #FAF5FF; border: 2px solid #7C3AED; }"
    "QLabel#pickName { color: #0F172A; font-size: 13px; font-weight: bold; }"
    "QLabel#pickFamily { color: #64748B; font-size: 11px; }"
    "QPushButton#familyChip { background: #FFFFFF; border: 1px solid #CBD5E1; border-radius: 14px;"
    " padding: 4px 12px; color: #334155; }"
    "QPushButton#familyChip:checked { background: #7C3AED; border-color: #7C3AED; color: white; }"
    "QPushButton#deselectAll { border: none; color: #7C3AED; font-weight: bold; padding: 4px 8px; }"
    "QPushButton#confirm { background: #7C3AED; color: white; border: none; border-radius: 8px;"
    " padding: 8px 20px; font-weight: bold; }");

// The checked chip is filled with the class colour at 20 % opacity, while text and border keep the
// opaque colour. HexArgb writes the alpha first, so 0.2 gives "#33" followed by the six colour
// digits; plain name() leaves the alpha out.
QString difficultyChipStyle(GymDifficulty difficulty)
{
    QColor tint = gymDifficultyColor(difficulty);
    const QString color = tint.name();
    tint.setAlphaF(0.2f);
    return QStringLiteral("QPushButton { background: white; border: 1px solid #E2E8F0; border-radius: 14px;"
                          " padding: 4px 14px; color: #0F172A; font-weight: bold; }"
                          "QPushButton:checked { background: %1; border-color: %2; color: %2; }")
        .arg(tint.name(QColor::HexArgb), color);
}

// One colour gives three strengths: 12 % for the fill, 30 % for the border, opaque for the text.
// The QLabel rule removes border and background again so that the labels inside the badge show
// only their text.
QString badgeStyle(GymDifficulty difficulty)
{
    QColor fill = gymDifficultyColor(difficulty);
    QColor border = fill;
    const QString color = fill.name();
    fill.setAlphaF(0.12f);
    border.setAlphaF(0.3f);
    return QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 8px; }"
                          "QLabel { background: transparent; border: none; color: %3; font-size: 10px; }")
        .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb), color);
}

} // namespace

GymElementPicker *GymElementPicker::open(QWidget *anchor, const QList<GymElement> &performed)
{
    auto *picker = new GymElementPicker(performed);
    app::BottomSheet *sheet = app::BottomSheet::open(
        anchor, picker, {.accessibleName = QStringLiteral("Catalogue Gymnique"), .maxHeightPercent = 85});
    // An invalid variant means the sheet closed without a choice and becomes nullopt. A valid but
    // empty list stays a list, so a caller can tell "everything was unticked and confirmed" from
    // "closed". The type read here must be the one the confirm button stores, QList<GymElement>.
    // The lambda captures nothing, so it does not depend on the picker still existing.
    picker->m_result = sheet->result().then(QtFuture::Launch::Sync, [](const QVariant &value) -> Result {
        if (!value.isValid())
            return std::nullopt;
        return value.value<QList<GymElement>>();
    });
    return picker;
}

// A picker constructed directly, without open(), keeps a default-constructed future in m_result.
// The labels and buttons start without a parent and get one when they are placed: m_count and
// m_deselectAll in buildHeader(), m_footer and m_confirm below.
GymElementPicker::GymElementPicker(const QList<GymElement> &performed, QWidget *parent)
    : QWidget(parent)
    , m_notifier(new GymElementPickerNotifier(performed, this))
    , m_count(new QLabel)
    , m_deselectAll(new QPushButton(QStringLiteral("Tout désélectionner")))
    , m_search(new QLineEdit)
    , m_familyChips(new app::ChoiceGroup(this))
    , m_difficultyChips(new app::ChoiceGroup(this))
    , m_footer(new QLabel)
    , m_confirm(new QPushButton)
{
    setStyleSheet(kStyle);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());

    m_search->setPlaceholderText(
        QStringLiteral("Rechercher par code (ATR, Rav, Roue...), nom ou description..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un élément"));
    m_search->addAction(app::appIcon(app::AppIcon::search, QColor(0x64, 0x74, 0x8B)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    // Each keystroke goes straight to the notifier; the resulting redraw() finds the field already
    // equal to the query and leaves it alone.
    connect(m_search, &QLineEdit::textChanged, m_notifier, &GymElementPickerNotifier::setQuery);

    layout->addWidget(buildFamilyChips());
    layout->addWidget(buildDifficultyChips());

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 6, 0);
    listLayout->setSpacing(6);
    // m_cards[element.id] inserts an empty Card and passes it by reference for buildCard() to
    // fill. The reference holds because nothing else is inserted into the hash during that call.
    // Ids must be unique in the catalogue: two elements with one id would share a single Card, and
    // redraw() could reach only the later frame.
    for (const GymElement &element : gymElementCatalogue())
        listLayout->addWidget(buildCard(element, m_cards[element.id]));
    // Keeps the remaining cards packed at the top when the filters hide most of them.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    m_footer->setStyleSheet(QStringLiteral("color: #334155; font-weight: bold;"));
    footer->addWidget(m_footer, 1);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    m_confirm->setDefault(true);
    footer->addWidget(m_confirm);
    layout->addLayout(footer);
    // fromValue() copies the selection into the variant, so the result no longer depends on the
    // notifier.
    connect(m_confirm, &QPushButton::clicked, this,
            [this] { finish(QVariant::fromValue(m_notifier->selection())); });

    // Connected last, once all the widgets and cards that redraw() touches exist. The notifier
    // fills its initial selection without a signal, so the first redraw() has to be called by
    // hand.
    connect(m_notifier, &GymElementPickerNotifier::changed, this, &GymElementPicker::redraw);
    redraw();
}

QSize GymElementPicker::sizeHint() const
{
    // As high as the sheet lets it be: the list is long.
    const QWidget *top = window();
    // Without a parent, window() returns the picker itself, and its own height would feed back
    // into its hint; 640 is used then. In a window 900 high the hint is 900, which the sheet's 85
    // % limit brings down to 765.
    return {QWidget::sizeHint().width(), top && top != this ? top->height() : 640};
}

// A picker that is not inside a sheet has nothing to close, and the call does nothing.
void GymElementPicker::finish(const QVariant &result)
{
    if (app::BottomSheet *sheet = app::BottomSheet::of(this))
        sheet->close(result);
}

QWidget *GymElementPicker::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel;
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: #7C3AED; border-radius: 10px;"));
    icon->setPixmap(app::iconPixmap(app::AppIcon::gymnastics, Qt::white, 24, devicePixelRatioF()));
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Catalogue Gymnique — Sélection Multiple"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800; color: #0F172A;"));
    m_count->setStyleSheet(QStringLiteral("color: #7C3AED; font-weight: bold;"));
    texts->addWidget(title);
    texts->addWidget(m_count);
    row->addLayout(texts, 1);

    m_deselectAll->setObjectName(QStringLiteral("deselectAll"));
    row->addWidget(m_deselectAll);
    connect(m_deselectAll, &QPushButton::clicked, m_notifier, &GymElementPickerNotifier::clearSelection);

    auto *close = new QToolButton;
    close->setIcon(app::appIcon(app::AppIcon::close, QColor(0x33, 0x40, 0x4D)));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setAutoRaise(true);
    row->addWidget(close);
    // The empty braces make an invalid QVariant, which open() maps to nullopt, so the ticks made
    // so far are dropped.
    connect(close, &QToolButton::clicked, this, [this] { finish({}); });
    m_close = close;
    return header;
}

// Chip ids follow the order of adding: 0 is "Toutes familles" and family i of kGymFamilies is chip
// i + 1. Both the handler below and redraw() rely on this shift, so another chip in front would
// mean changing both.
QWidget *GymElementPicker::buildFamilyChips()
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    QStringList labels{QStringLiteral("Toutes familles")};
    for (GymFamily family : kGymFamilies)
        labels << gymFamilyLabel(family);
    for (const QString &label : std::as_const(labels)) {
        auto *chip = new QPushButton(label);
        chip->setObjectName(QStringLiteral("familyChip"));
        chip->setAccessibleName(label);
        chip->setCursor(Qt::PointingHandCursor);
        m_familyChips->addButton(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    area->setWidget(row);
    // The area has a fixed height because it scrolls sideways only; the 14 extra pixels leave room
    // under the chips for the horizontal scroll bar.
    area->setFixedHeight(row->sizeHint().height() + 14);
    m_familyChips->setSecondClickClears(true);
    // "Toutes familles" and a second tap on the chosen family both clear the filter.
    connect(m_familyChips, &app::ChoiceGroup::chosen, this, [this](int id) {
        // Chip 3, for example, selects kGymFamilies[2]. Testing id > 0 treats chip 0 and a
        // negative "nothing chosen" id alike.
        m_notifier->setFamilyFilter(id > 0 ? std::optional<GymFamily>(kGymFamilies[id - 1]) : std::nullopt);
        // Needed even though the setter may already have caused a redraw: tapping "Toutes
        // familles" again leaves the filter empty, so no signal comes, and this call puts the
        // check mark back on chip 0.
        redraw();
    });
    return area;
}

// There is no "all" chip here, so the chip id is directly the index into kGymDifficulties, and no
// filter is shown as no chip checked.
QWidget *GymElementPicker::buildDifficultyChips()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Difficulté : ")));
    for (GymDifficulty difficulty : kGymDifficulties) {
        auto *chip = new QPushButton(gymDifficultyLetter(difficulty));
        chip->setAccessibleName(QStringLiteral("Difficulté ") + gymDifficultyLetter(difficulty));
        chip->setStyleSheet(difficultyChipStyle(difficulty));
        chip->setCursor(Qt::PointingHandCursor);
        m_difficultyChips->addButton(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    m_difficultyChips->setSecondClickClears(true);
    connect(m_difficultyChips, &app::ChoiceGroup::chosen, this, [this](int id) {
        // Id 0 is a real class in this row, hence >= 0 where the family row tests > 0.
        m_notifier->setDifficultyFilter(id >= 0 ? std::optional<GymDifficulty>(kGymDifficulties[id])
                                                : std::nullopt);
        redraw();
    });
    return row;
}

// Builds the fixed parts of one card and stores its frame and box in the given Card. Visibility,
// tick and highlight are left to redraw(), so the card shows no selection until that runs.
QFrame *GymElementPicker::buildCard(const GymElement &element, Card &card)
{
    auto *frame = new app::ClickableCard;
    frame->setObjectName(QStringLiteral("pickCard"));
    frame->setAccessibleName(element.name);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    auto *box = new QCheckBox;
    box->setAccessibleName(element.name);
    row->addWidget(box, 0, Qt::AlignVCenter);
    row->addWidget(new GymElementPictogram(element, 44), 0, Qt::AlignVCenter);

    auto *badge = new QFrame;
    badge->setFixedWidth(48);
    badge->setStyleSheet(badgeStyle(element.difficulty));
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(2, 4, 2, 4);
    badgeLayout->setSpacing(0);
    const QString label = gymElementShortLabel(element);
    auto *code = new QLabel;
    code->setAlignment(Qt::AlignCenter);
    code->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Long codes ("Salto-araid") are cut to the badge's width; the tooltip keeps them whole.
    QFont bold = code->font();
    // The label does not have its style sheet font yet, so the metrics use a copy set to the same
    // 10 px bold. It has to follow the sizes in badgeStyle() and the code label's own style, or
    // the text would be cut at the wrong place. The 44 is the badge's 48 less the two side margins
    // of 2.
    bold.setPixelSize(10);
    bold.setBold(true);
    code->setText(QFontMetrics(bold).elidedText(label, Qt::ElideRight, 44));
    code->setToolTip(label);
    auto *diff = new QLabel(QStringLiteral("Diff ") + gymDifficultyLetter(element.difficulty));
    diff->setAlignment(Qt::AlignCenter);
    badgeLayout->addWidget(code);
    badgeLayout->addWidget(diff);
    row->addWidget(badge, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(element.name);
    name->setObjectName(QStringLiteral("pickName"));
    name->setWordWrap(true);
    auto *family = new QLabel(GymElementPickerNotifier::secondLine(element));
    family->setObjectName(QStringLiteral("pickFamily"));
    family->setWordWrap(true);
    // Two lines plus 2 px at most, so a long description cannot stretch its card; with a line
    // spacing of 15 the limit is 32.
    family->setMaximumHeight(family->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(name);
    texts->addWidget(family);
    row->addLayout(texts, 1);

    card.frame = frame;
    card.box = box;
    // The handlers keep a copy of the id and look the element up at each click, instead of holding
    // a reference to the constructor's loop variable. An id that is no longer found makes the
    // click do nothing.
    const QString id = element.id;
    const auto byId = [id]() { return findGymElementById(id); };
    connect(frame, &app::ClickableCard::clicked, this, [this, byId] {
        if (const GymElement *e = byId())
            m_notifier->toggle(*e);
    });
    // clicked is sent for user clicks but not for setChecked(), so redraw() can update the box
    // without coming back here. The box has already flipped itself by now, which is why its new
    // state is passed on rather than toggled.
    connect(box, &QCheckBox::clicked, this, [this, byId](bool checked) {
        if (const GymElement *e = byId())
            m_notifier->setSelected(*e, checked);
    });
    return frame;
}

// Gives null for an unknown id. constFind() adds nothing to the hash, whereas operator[] would
// leave an entry with a null frame behind.
QFrame *GymElementPicker::card(const QString &elementId) const
{
    const auto it = m_cards.constFind(elementId);
    return it == m_cards.cend() ? nullptr : it->frame;
}

// Null for an unknown id, as with card().
QCheckBox *GymElementPicker::checkBox(const QString &elementId) const
{
    const auto it = m_cards.constFind(elementId);
    return it == m_cards.cend() ? nullptr : it->box;
}

// Runs after every change of state and may be repeated at no harm: it only reads the notifier and
// sets the widgets to match.
void GymElementPicker::redraw()
{
    const GymElementPickerState &state = m_notifier->state();
    m_count->setText(m_notifier->headerCount());
    m_deselectAll->setVisible(!state.selection.isEmpty());
    m_footer->setText(m_notifier->footerLine());
    m_confirm->setText(m_notifier->confirmLabel());
    // setText() moves the cursor to the end, which would disturb typing in the middle of the text,
    // so it is called only on a difference. The textChanged it then sends ends in setQuery(),
    // which ignores an equal query.
    if (m_search->text() != state.query)
        m_search->setText(state.query);
    // With no filter this gives 0, the "Toutes familles" chip, and -1 below, no chip at all. The
    // casts require the enum values to count from 0 in the order of kGymFamilies and
    // kGymDifficulties.
    m_familyChips->setCurrent(state.family ? int(*state.family) + 1 : 0);
    m_difficultyChips->setCurrent(state.difficulty ? int(*state.difficulty) : -1);
    // Must follow setCurrent(), since current() decides which chip gets the tick and which ones
    // lose it.
    for (int i = 0; i < m_difficultyChips->count(); ++i) {
        const QString letter = gymDifficultyLetter(kGymDifficulties[i]);
        m_difficultyChips->button(i)->setText(
            i == m_difficultyChips->current() ? QStringLiteral("✓ ") + letter : letter);
    }
    for (const GymElement &element : gymElementCatalogue()) {
        Card &card = m_cards[element.id];
        card.frame->setVisible(m_notifier->isListed(element));
        const bool selected = m_notifier->isSelected(element);
        card.box->setChecked(selected);
        // Restyling is the costly part, so a card whose highlight is unchanged skips it; ticking
        // one element restyles one card. The drawn flag forces the first pass, where an unselected
        // card would otherwise look up to date.
        if (card.drawn && card.selected == selected)
            continue;
        card.drawn = true;
        card.selected = selected;
        card.frame->setProperty("selected", selected);
        // Qt evaluates property selectors when a widget is polished, so changing "selected" alone
        // would leave the old look in place.
        card.frame->style()->unpolish(card.frame);
        card.frame->style()->polish(card.frame);
    }
}

} // namespace zoz::gymnastics
