/*
 * Builds a modal sheet with one card per catalogue element and keeps it in step with a notifier
 * that holds the ratings, the query and the filters. Typing, chip clicks and level clicks go to
 * the notifier's setters; its changed signal leads back to redraw, which copies the state into the
 * widgets. Cards are built once, in the constructor, and filtering just shows or hides them, so
 * m_cards must be filled before the first redraw. Button positions serve as ids, which ties the
 * chip lists and kLevels to the order in which buttons are added.
 */
#include "gymnastics/GymDiagnosticElementsDialog.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "gymnastics/GymElementPictogram.h"

#include <QAction>
#include <QFrame>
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

// Indexed by the id of the clicked button, so this order must match the order of the buttons.
// drawCard goes the other way with int(*rating), so the numeric values of N1, N2 and N3 must be
// their positions here: 0, 1 and 2.
constexpr MasteryLevel kLevels[] = {MasteryLevel::N1, MasteryLevel::N2, MasteryLevel::N3};

// buildCard converts the result with fromLatin1, so these texts must stay plain ASCII: a UTF-8
// accent would come out as two wrong characters.
const char *familyAbbreviation(GymFamily family)
{
    switch (family) {
    case GymFamily::roulements:
        return "Roul.";
    case GymFamily::renversements:
        return "Renv.";
    case GymFamily::rotations:
        return "Rot.";
    case GymFamily::attitudes:
        return "Att.";
    case GymFamily::force:
        return "Force";
    case GymFamily::souplesse:
        return "Soupl.";
    case GymFamily::choregraphie:
        return "Chor.";
    case GymFamily::autresGiratoires:
        return "Girat.";
    }
    // Reached only by a value outside the cases. Leaving out a default lets the compiler warn when
    // a new family has no text.
    return "";
}

// One sheet for every card: a change of state only flips a property or a checked state.
const QString kStyle = QStringLiteral(
    "QFrame#gymCard { background: #FFFFFF; border: 1px solid #E2E8F0; border-radius: 12px; }"
    "QFrame#gymCard[rated=\"true\"] { background: #F5F3FF; border: 1px solid #DDD6FE; }"
    "QLabel#gymBadge { background: #F1F5F9; color: #334155; border-radius: 6px; padding: 1px 6px;"
    " font-size: 11px; font-weight: bold; }"
    "QLabel#gymName { color: #0F172A; font-size: 13px; }"
    "QPushButton#gymLevel { background: #F1F5F9; border: 1px solid #CBD5E1; border-radius: 8px;"
    " color: #475569; padding: 3px 8px; min-width: 52px; font-size: 11px; }"
    "QPushButton#gymLevel[level=\"N1\"]:checked { background: #DC2626; border-color: #DC2626; color: white; }"
    "QPushButton#gymLevel[level=\"N2\"]:checked { background: #D97706; border-color: #D97706; color: white; }"
    "QPushButton#gymLevel[level=\"N3\"]:checked { background: #16A34A; border-color: #16A34A; color: white; }"
    "QPushButton#familyChip, QPushButton#difficultyChip { background: #FFFFFF; border: 1px solid #CBD5E1;"
    " border-radius: 14px; padding: 4px 12px; color: #334155; }"
    "QPushButton#familyChip:checked { background: #7C3AED; border-color: #7C3AED; color: white; }"
    "QPushButton#difficultyChip:checked { background: #2563EB; border-color: #2563EB; color: white; }"
    "QPushButton#finishButton { background: #7C3AED; color: white; border: none; border-radius: 8px;"
    " padding: 8px 28px; font-weight: bold; }"
    "QLabel#studentBadge { background: #7C3AED; color: white; border-radius: 20px; font-weight: bold; }");

} // namespace

// The order counts: widgets are first placed in layouts, which gives them a parent, and redraw
// comes last to fill in texts and visibility. Showing a widget that has no parent yet would open
// it as a separate window.
GymDiagnosticElementsDialog::GymDiagnosticElementsDialog(data::StudentRecord student, GymRatings ratings,
                                                         GymElementChange onChange, QWidget *parent)
    : QDialog(parent)
    , m_notifier(new GymDiagnosticElementsNotifier(std::move(student), std::move(ratings),
                                                   std::move(onChange), this))
    , m_badge(new QLabel)
    , m_name(new QLabel)
    , m_massar(new QLabel)
    , m_close(new QToolButton)
    , m_search(new QLineEdit)
    , m_familyChips(new app::ChoiceGroup(this))
    , m_difficultyChips(new app::ChoiceGroup(this))
    , m_empty(new QLabel(QStringLiteral("Aucun élément gymnique ne correspond aux filtres.")))
    , m_total(new QLabel)
    , m_error(new QLabel)
    , m_finish(new QPushButton(QStringLiteral("Terminer")))
{
    setModal(true);
    setWindowTitle(m_notifier->student().name);
    // The opening size is also the maximum, so the window can be made smaller but not larger.
    setMaximumSize(720, 780);
    resize(720, 780);
    setStyleSheet(kStyle);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());

    m_search->setPlaceholderText(QStringLiteral("Rechercher un élément (nom ou code ex: Rav-g)..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un élément"));
    m_search->addAction(app::appIcon(app::AppIcon::search, QColor(0x64, 0x74, 0x8B)),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    layout->addWidget(m_search);
    connect(m_search, &QLineEdit::textChanged, m_notifier, &GymDiagnosticElementsNotifier::setQuery);

    const QStringList families = GymDiagnosticElementsNotifier::familyChips();
    layout->addWidget(buildChips(families, families, m_familyChips, "familyChip"));
    // Connected after buildChips has picked chip 0, so building the row cannot touch the filter. A
    // negative id makes value() return an empty string, which setFamilyFilter turns into "Tous".
    connect(m_familyChips, &app::ChoiceGroup::chosen, this,
            [this, families](int id) { m_notifier->setFamilyFilter(families.value(id)); });

    // Values and labels differ here: the filter compares the bare letter, such as "A", while the
    // chip reads "Diff A".
    const QStringList classes = GymDiagnosticElementsNotifier::difficultyChips();
    QStringList classLabels;
    for (const QString &value : classes)
        classLabels << GymDiagnosticElementsNotifier::difficultyChipLabel(value);
    layout->addWidget(buildChips(classes, classLabels, m_difficultyChips, "difficultyChip"));
    connect(m_difficultyChips, &app::ChoiceGroup::chosen, this,
            [this, classes](int id) { m_notifier->setDifficultyFilter(classes.value(id)); });

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 6, 0);
    listLayout->setSpacing(6);
    for (const GymElement &element : gymElementCatalogue()) {
        // The reference holds only until the next insertion, because a growing QHash may move its
        // entries. Nothing may keep it beyond this round of the loop.
        Card &card = m_cards[element.id];
        listLayout->addWidget(buildCard(element, card));
    }
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setStyleSheet(QStringLiteral("color: #64748B; padding: 32px;"));
    // Placed in the same list as the cards, so the message takes their place when they are all
    // hidden. The stretch after it keeps a short list at the top.
    listLayout->addWidget(m_empty);
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    m_total->setStyleSheet(QStringLiteral("font-weight: bold; color: #334155;"));
    m_error->setStyleSheet(QStringLiteral("color: #DC2626;"));
    m_error->setWordWrap(true);
    footer->addWidget(m_total);
    footer->addSpacing(12);
    footer->addWidget(m_error, 1);
    m_finish->setObjectName(QStringLiteral("finishButton"));
    // As the default button, it is pressed by Enter in the search field, which closes the dialog.
    m_finish->setDefault(true);
    m_finish->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    footer->addWidget(m_finish);
    layout->addLayout(footer);
    // Ends with reject, like the close button: each level was handed over when it was tapped, so
    // nothing is left to accept.
    connect(m_finish, &QPushButton::clicked, this, &QDialog::reject);

    connect(m_notifier, &GymDiagnosticElementsNotifier::changed, this, &GymDiagnosticElementsDialog::redraw);
    // Construction emits no changed signal, so the first drawing has to be asked for here.
    redraw();
}

// Sets the texts that stay the same while the sheet is open. m_massar gets only its style, because
// its line contains the rated count and redraw fills it.
QWidget *GymDiagnosticElementsDialog::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_badge->setObjectName(QStringLiteral("studentBadge"));
    // The 20px radius in kStyle is half of this size, which makes the badge a circle; change both
    // together.
    m_badge->setFixedSize(40, 40);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setText(m_notifier->badgeText());
    row->addWidget(m_badge);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name->setText(m_notifier->student().name);
    m_name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #0F172A;"));
    m_massar->setStyleSheet(QStringLiteral("color: #64748B;"));
    texts->addWidget(m_name);
    texts->addWidget(m_massar);
    row->addLayout(texts, 1);

    m_close->setIcon(app::appIcon(app::AppIcon::close, QColor(0x33, 0x40, 0x4D)));
    m_close->setToolTip(QStringLiteral("Fermer"));
    m_close->setAccessibleName(QStringLiteral("Fermer"));
    m_close->setAutoRaise(true);
    row->addWidget(m_close);
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    return header;
}

// The buttons are added in the order of values, and the caller looks the chosen id up in that same
// list, so values, labels and buttons must stay parallel. A label missing from a shorter list
// becomes an empty text.
QWidget *GymDiagnosticElementsDialog::buildChips(const QStringList &values, const QStringList &labels,
                                                 app::ChoiceGroup *group, const char *objectName)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    for (int i = 0; i < values.size(); ++i) {
        auto *chip = new QPushButton(labels.value(i));
        chip->setObjectName(QString::fromLatin1(objectName));
        chip->setAccessibleName(labels.value(i));
        chip->setCursor(Qt::PointingHandCursor);
        group->addButton(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    area->setWidget(row);
    // Measured after the chips are in the row, since an empty row would give too small a height.
    // The vertical bar is off, so the row scrolls sideways only.
    area->setFixedHeight(row->sizeHint().height() + 4);
    // Giving up the chosen chip goes back to the first one, which keeps everything.
    group->setSecondClickClears(true);
    group->setCurrent(0);
    return area;
}

// Fills the frame and level group of the caller's Card and leaves the card looking unrated;
// drawCard applies the actual rating later. The group is a child of the frame and goes away with
// it.
QFrame *GymDiagnosticElementsDialog::buildCard(const GymElement &element, Card &card)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("gymCard"));
    frame->setProperty("rated", false);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(new GymElementPictogram(element, 36), 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *badges = new QHBoxLayout;
    badges->setSpacing(4);
    const QStringList badgeTexts{gymElementShortLabel(element),
                                 QStringLiteral("Diff ") + gymDifficultyLetter(element.difficulty),
                                 QString::fromLatin1(familyAbbreviation(element.family))};
    for (const QString &text : badgeTexts) {
        auto *badge = new QLabel(text);
        badge->setObjectName(QStringLiteral("gymBadge"));
        badges->addWidget(badge);
    }
    badges->addStretch(1);
    texts->addLayout(badges);
    auto *name = new QLabel(element.name);
    name->setObjectName(QStringLiteral("gymName"));
    name->setWordWrap(true);
    texts->addWidget(name);
    row->addLayout(texts, 1);

    card.frame = frame;
    card.levels = new app::ChoiceGroup(frame);
    card.levels->setSecondClickClears(true);
    for (MasteryLevel level : kLevels) {
        const QString code = data::masteryLevelText(level);
        auto *button = new QPushButton(code + u'\n' + masteryWord(level));
        button->setObjectName(QStringLiteral("gymLevel"));
        // The style sheet picks the checked colour by this property, so the code must read exactly
        // "N1", "N2" or "N3". It is set before the button is first shown, so no restyling is
        // needed.
        button->setProperty("level", code);
        button->setAccessibleName(code + u' ' + masteryWord(level) + QStringLiteral(" — ") + element.name);
        button->setCursor(Qt::PointingHandCursor);
        card.levels->addButton(button);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    // The handler keeps a copy of the id, not the card reference, which a later insertion could
    // invalidate. With N2 shown, a tap on N3 arrives as 2 and sends N3; a second tap on N2 arrives
    // as a negative id and sends N2.
    const QString id = element.id;
    connect(card.levels, &app::ChoiceGroup::chosen, this, [this, id](int chosen) {
        const GymElement *rated = findGymElementById(id);
        if (!rated)
            return;
        // A second tap on the shown level hands that same level over: the notifier clears it.
        const std::optional<MasteryLevel> tapped =
            chosen >= 0 ? std::optional<MasteryLevel>(kLevels[chosen]) : m_notifier->ratingOf(*rated);
        // Stays empty when the button was given up and the element has no rating; nothing is sent
        // then.
        if (tapped)
            m_notifier->setElementLevel(id, *tapped);
    });
    return frame;
}

// Null for an unknown id. constFind leaves the hash as it is, where operator[] would add an empty
// card.
app::ChoiceGroup *GymDiagnosticElementsDialog::levelButtons(const QString &elementId) const
{
    const auto it = m_cards.constFind(elementId);
    return it == m_cards.cend() ? nullptr : it->levels;
}

QFrame *GymDiagnosticElementsDialog::card(const QString &elementId) const
{
    const auto it = m_cards.constFind(elementId);
    return it == m_cards.cend() ? nullptr : it->frame;
}

// Brings one card in line with its rating. The buttons are updated on each call, the costlier
// frame restyling only when needed.
void GymDiagnosticElementsDialog::drawCard(const GymElement &element, Card &card)
{
    const std::optional<MasteryLevel> rating = m_notifier->ratingOf(element);
    // Always show the notifier's answer: a click already checked a button the notifier may undo.
    card.levels->setCurrent(rating ? int(*rating) : -1);
    // The frame looks the same for all levels, so a change from N1 to N3 stops here. card.shown
    // then still says N1, which is harmless because only has_value is read from it.
    if (card.drawn && rating.has_value() == card.shown.has_value())
        return;
    card.shown = rating;
    card.drawn = true;
    card.frame->setProperty("rated", rating.has_value());
    // Qt does not evaluate property selectors again when a dynamic property changes; without this
    // pair the card would keep its old colours.
    card.frame->style()->unpolish(card.frame);
    card.frame->style()->polish(card.frame);
}

void GymDiagnosticElementsDialog::redraw()
{
    const GymDiagnosticElementsState &state = m_notifier->state();
    m_massar->setText(m_notifier->massarLine());
    m_total->setText(m_notifier->totalLine());
    m_error->setText(state.error);
    m_error->setVisible(!state.error.isEmpty());
    // Writing the same text back would move the cursor to the end while the user types in the
    // middle. When the text does differ, setText calls setQuery, which returns at once because the
    // query is already equal.
    if (m_search->text() != state.query)
        m_search->setText(state.query);
    // A filter value that has no chip gives -1, so no position is passed as current.
    m_familyChips->setCurrent(int(GymDiagnosticElementsNotifier::familyChips().indexOf(state.familyFilter)));
    m_difficultyChips->setCurrent(
        int(GymDiagnosticElementsNotifier::difficultyChips().indexOf(state.difficultyFilter)));

    int shown = 0;
    for (const GymElement &element : gymElementCatalogue()) {
        // The constructor created these entries, so operator[] only finds them here.
        Card &card = m_cards[element.id];
        const bool visible = m_notifier->isShown(element);
        shown += visible;
        card.frame->setVisible(visible);
        drawCard(element, card);
    }
    m_empty->setVisible(shown == 0);
}

} // namespace zoz::gymnastics
