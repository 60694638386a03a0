/*
 * Builds both tabs once, in the constructor, and afterwards only shows or hides catalogue cards
 * instead of making them again. Typing in the search field or choosing a family chip goes through
 * setQuery() or setFamilyFilter(), which store the new value and call redraw(). That method brings
 * the chips and the cards into line with the stored query and family. It needs the chip group and
 * the card table that catalogueTab() fills, so it must not run before that tab exists.
 */
#include "gymnastics/GymProgrammeDialog.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "domain/gymnastics/GymElement.h"
#include "domain/gymnastics/GymProgrammeSheet.h"
#include "gymnastics/GymDialogHeader.h"
#include "gymnastics/GymDifficultyColor.h"
#include "gymnastics/GymElementPictogram.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zoz::gymnastics {

using app::plainLabel;

namespace {

// These rules are set on the whole dialog and pick widgets by object name, so the names given in
// card(), catalogueTab() and familyChipsRow() must match them. The names also matter because
// QLabel derives from QFrame: a plain QFrame rule would draw a border around every label too.
const QString kCardStyle = QStringLiteral(
    "QFrame#programmeCard { background: white; border: 1px solid #E2E8F0; border-radius: 12px; }"
    "QFrame#elementCard { background: white; border: 1px solid #E2E8F0; border-radius: 10px; }"
    "QPushButton#familyChip { background: #FFFFFF; border: 1px solid #CBD5E1; border-radius: 14px;"
    " padding: 4px 12px; color: #334155; }"
    "QPushButton#familyChip:checked { background: #7C3AED; border-color: #7C3AED; color: white; }");

// Gives a translucent form of a colour that a style sheet can read, with the alpha first: #FF8F00
// at 0.4 becomes #66ff8f00. The colour is taken by value, so the caller's own stays opaque.
QString rgba(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color.name(QColor::HexArgb);
}

QLabel *pill(const QString &text, const QColor &color, QWidget *parent)
{
    auto *label =
        plainLabel(text,
                   QStringLiteral("background: %1; color: white; font-weight: 800; padding: 3px 10px;"
                                  " border-radius: 10px;")
                       .arg(color.name()),
                   parent);
    label->setWordWrap(false);
    return label;
}

QLabel *badge(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text,
                             QStringLiteral("background: #F1F5F9; color: #475569; font-size: 11px;"
                                            " font-weight: 800; padding: 2px 8px; border-radius: 6px;"),
                             parent);
    label->setWordWrap(false);
    return label;
}

QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("programmeCard"));
    return frame;
}

// A badge on the left, a pill on the right.
QHBoxLayout *cardHead(const QString &badgeText, const QString &pillText, const QColor &color, QWidget *parent)
{
    auto *head = new QHBoxLayout;
    head->addWidget(badge(badgeText, parent));
    head->addStretch(1);
    head->addWidget(pill(pillText, color, parent));
    return head;
}

// The given style is pasted in front of the radius, so it has to end with a semicolon. The QLabel
// rule undoes the frame's background and border for the labels inside, which the QFrame rule would
// match as well. An empty text leaves a box with its title alone.
QFrame *box(const QString &title, const QString &text, const QString &style, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setStyleSheet(QStringLiteral("QFrame { %1 border-radius: 8px; }"
                                        " QLabel { background: transparent; border: none; }")
                             .arg(style));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(4);
    layout->addWidget(plainLabel(title, QStringLiteral("font-weight: 800; color: #0F172A;"), frame));
    if (!text.isEmpty())
        layout->addWidget(plainLabel(text, QStringLiteral("font-size: 12px; color: #334155;"), frame));
    return frame;
}

const QStringList kCompensation = {
    QStringLiteral("• Élément réalisé de difficulté égale ou supérieure (ex: B pour A) ➔ 100% de la valeur "
                   "requise validée."),
    QStringLiteral("• Élément de difficulté inférieure (ex: A pour B) ➔ 0.25 pt forfaitaire accordé."),
    QStringLiteral("• Élément manquant ou non exécuté ➔ 0.00 pt."),
};

const QColor kPurple(0x7C, 0x3A, 0xED);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kOrange(0xEA, 0x58, 0x0C);
// Picked by a fault's position in the sheet, so the order here follows the order of the faults
// there.
const QColor kFaultColors[] = {QColor(0xFF, 0x8F, 0x00), QColor(0xEF, 0x6C, 0x00), QColor(0xD8, 0x43, 0x15),
                               QColor(0xC6, 0x28, 0x28)};

} // namespace

GymProgrammeDialog::GymProgrammeDialog(const QString &sportName, const QString &level, QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    const GymProgrammeSheet sheet = gymProgrammeSheet(sportName, level);
    setWindowTitle(sheet.title);
    setAccessibleName(sheet.title);
    // The largest size equals the starting size: the window can be made smaller but not larger.
    setMaximumSize(850, 720);
    resize(850, 720);
    setStyleSheet(kCardStyle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(gymDialogHeader(app::AppIcon::gymnastics, sheet.title, sheet.subtitle, this));
    m_tabs->setDocumentMode(true);
    // "&" would mark a shortcut letter on a tab.
    m_tabs->addTab(gridTab(sportName, level), QStringLiteral("Grille && Barème OP"));
    // The number in this tab title is fixed text and is not counted from the catalogue, so it has
    // to be kept in step by hand.
    m_tabs->addTab(catalogueTab(), QStringLiteral("Éléments Gymniques (111)"));
    layout->addWidget(m_tabs, 1);
    // Sets the first state, with an empty query and no family. It comes last because the chips and
    // cards are made while the catalogue tab is built.
    redraw();
}

// Builds the grid from the sheet of this sport and level. No pointer to its widgets is kept, since
// nothing here changes after it is built. The returned scroll area has no parent yet; adding it to
// the tab widget gives it one.
QWidget *GymProgrammeDialog::gridTab(const QString &sportName, const QString &level)
{
    const GymProgrammeSheet sheet = gymProgrammeSheet(sportName, level);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("gridColumn"));
    // The rule names the column, so the grey background stays on it and does not spread to the
    // cards and labels inside.
    column->setStyleSheet(QStringLiteral("#gridColumn { background: #F8FAFC; }"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(14);

    // 1. Difficulty: the required elements and the compensation rules.
    QFrame *difficulty = card(column);
    auto *dl = new QVBoxLayout(difficulty);
    dl->setSpacing(8);
    dl->addLayout(cardHead(QStringLiteral("1. DIFFICULTÉ"), sheet.difficultyPill, kPurple, difficulty));
    dl->addWidget(plainLabel(QStringLiteral("Éléments Requis par l'OP"),
                             QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;"),
                             difficulty));
    auto *chips = new QGridLayout;
    chips->setHorizontalSpacing(8);
    chips->setVerticalSpacing(6);
    for (int i = 0; i < sheet.chips.size(); ++i) {
        const GymRequiredChip &chip = sheet.chips.at(i);
        const QColor color = gymDifficultyColor(chip.difficulty);
        auto *frame = new QFrame(difficulty);
        // The QLabel part is needed because labels are frames too and would otherwise each get the
        // chip's border and tint.
        frame->setStyleSheet(
            QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 14px; }"
                           " QLabel { border: none; background: transparent; }")
                .arg(rgba(color, 0.08), rgba(color, 0.4)));
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(4, 4, 10, 4);
        auto *letter = plainLabel(gymDifficultyLetter(chip.difficulty),
                                  QStringLiteral("background: %1; color: white; font-weight: 800;"
                                                 " border-radius: 11px;")
                                      .arg(color.name()),
                                  frame);
        // A 22 by 22 square with the radius of 11 set above is drawn as a full circle.
        letter->setFixedSize(22, 22);
        letter->setAlignment(Qt::AlignCenter);
        row->addWidget(letter);
        auto *text = plainLabel(chip.text, QStringLiteral("font-weight: 700; color: #0F172A;"), frame);
        text->setWordWrap(false);
        row->addWidget(text, 1);
        // Fills two columns row by row: chip 0 goes to row 0, column 0, and chip 3 to row 1,
        // column 1.
        chips->addWidget(frame, i / 2, i % 2);
    }
    dl->addLayout(chips);
    auto *rules = box(QStringLiteral("Règles Officielles de Compensation (OP 2007 & 2009) :"),
                      kCompensation.join(u'\n'),
                      QStringLiteral("background: #F0FDF4; border: 1px solid #BBF7D0;"), difficulty);
    dl->addWidget(rules);
    layout->addWidget(difficulty);

    // 2. Composition: the families and the flow or the series.
    QFrame *composition = card(column);
    auto *cl = new QVBoxLayout(composition);
    cl->setSpacing(8);
    cl->addLayout(
        cardHead(QStringLiteral("2. COMPOSITION & ENCHAÎNEMENT"), sheet.compositionPill, kBlue, composition));
    auto *boxes = new QHBoxLayout;
    const QString blue = QStringLiteral("background: #EFF6FF; border: 1px solid #BFDBFE;");
    // Both boxes have the same stretch, so they share the width evenly whatever the length of
    // their texts.
    boxes->addWidget(box(sheet.families.title, sheet.families.text, blue, composition), 1);
    boxes->addWidget(box(sheet.flowOrSeries.title, sheet.flowOrSeries.text, blue, composition), 1);
    cl->addLayout(boxes);
    layout->addWidget(composition);

    // 3. Execution: the faults of the analytic mode.
    QFrame *execution = card(column);
    auto *el = new QVBoxLayout(execution);
    el->setSpacing(8);
    el->addLayout(cardHead(QStringLiteral("3. EXÉCUTION & FAUTES"), sheet.executionPill, kOrange, execution));
    el->addWidget(plainLabel(sheet.executionLine, QStringLiteral("color: #334155;"), execution));
    auto *faults = new QHBoxLayout;
    for (int i = 0; i < sheet.faults.size(); ++i) {
        // The remainder keeps the index inside the four colours; a fifth fault would start again
        // with the first one.
        const QColor color = kFaultColors[i % 4];
        auto *fault = new QFrame(execution);
        fault->setStyleSheet(
            QStringLiteral("QFrame { background: %1; border: 1px solid %2; border-radius: 8px; }"
                           " QLabel { border: none; background: transparent; }")
                .arg(rgba(color, 0.1), rgba(color, 0.4)));
        auto *fl = new QVBoxLayout(fault);
        fl->setContentsMargins(6, 6, 6, 6);
        auto *label =
            plainLabel(sheet.faults.at(i).label, QStringLiteral("font-weight: 700; color: #0F172A;"), fault);
        label->setAlignment(Qt::AlignCenter);
        auto *points = plainLabel(sheet.faults.at(i).deduction,
                                  QStringLiteral("font-weight: 800; color: %1;").arg(color.name()), fault);
        points->setAlignment(Qt::AlignCenter);
        fl->addWidget(label);
        fl->addWidget(points);
        faults->addWidget(fault, 1);
    }
    el->addLayout(faults);
    layout->addWidget(execution);

    // 4. The split of the 20 points.
    auto *summary = new QFrame(column);
    summary->setObjectName(QStringLiteral("summaryCard"));
    summary->setStyleSheet(QStringLiteral(
        "#summaryCard { border-radius: 12px; background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,"
        " stop: 0 #7C3AED, stop: 1 #6D28D9); } #summaryCard QLabel { color: white; background: transparent; "
        "}"));
    auto *sl = new QVBoxLayout(summary);
    sl->addWidget(plainLabel(QStringLiteral("Synthèse Officielle de l'Évaluation (/ 20.00 pts)"),
                             QStringLiteral("font-size: 15px; font-weight: 800;"), summary));
    auto *figures = new QHBoxLayout;
    // The first three figures come from the sheet, while the total is a fixed text and not their
    // sum. A change to the split in the sheet therefore does not show in the last figure.
    const QList<std::pair<QString, QString>> parts = {
        {QStringLiteral("Note Motrice"), sheet.motorPoints},
        {QStringLiteral("Connaissances"), sheet.knowledgePoints},
        {QStringLiteral("Comportement"), sheet.behaviourPoints},
        {QStringLiteral("Total Général"), QStringLiteral("20.0 pts")}};
    for (const auto &[name, points] : parts) {
        auto *part = new QFrame(summary);
        part->setObjectName(QStringLiteral("summaryPart"));
        // The alpha of 38 out of 255 is about 15 percent white, which lets the gradient of the
        // card show through.
        part->setStyleSheet(QStringLiteral("#summaryPart { background: rgba(255, 255, 255, 38);"
                                           " border-radius: 8px; }"));
        auto *pl = new QVBoxLayout(part);
        auto *title = plainLabel(name, QStringLiteral("font-size: 12px;"), part);
        title->setAlignment(Qt::AlignCenter);
        auto *value = plainLabel(points, QStringLiteral("font-size: 16px; font-weight: 800;"), part);
        value->setAlignment(Qt::AlignCenter);
        // The figure and its name are separate labels, so the figure's accessible name carries
        // both, for example "Total Général : 20.0 pts".
        value->setAccessibleName(name + QStringLiteral(" : ") + points);
        pl->addWidget(title);
        pl->addWidget(value);
        figures->addWidget(part, 1);
    }
    sl->addLayout(figures);
    layout->addWidget(summary);
    // Takes up the spare height, so that the cards stay at the top at their own size when the view
    // is taller than they are.
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

// Makes the search field, the family chips and one card for each catalogue element, in catalogue
// order. It sets m_search, fills m_cards and, through familyChipsRow(), sets m_families, all of
// which the rest of the class relies on. The cards are not filtered here; the redraw() at the end
// of the constructor does that.
QWidget *GymProgrammeDialog::catalogueTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(8);
    m_search = new QLineEdit(tab);
    m_search->setPlaceholderText(QStringLiteral("Rechercher un élément (ex: Roue, ATR, Salto...)"));
    m_search->setAccessibleName(QStringLiteral("Rechercher un élément"));
    m_search->addAction(app::appIcon(app::AppIcon::search, QColor(0x64, 0x74, 0x8B)),
                        QLineEdit::LeadingPosition);
    // textChanged also fires when code sets the text, so filling the field from outside filters
    // the list just as typing does.
    connect(m_search, &QLineEdit::textChanged, this, &GymProgrammeDialog::setQuery);
    layout->addWidget(m_search);
    layout->addWidget(familyChipsRow());
    auto *divider = new QFrame(tab);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E2E8F0;"));
    layout->addWidget(divider);

    auto *scroll = new QScrollArea(tab);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 6, 12);
    ll->setSpacing(6);
    for (const GymElement &element : gymElementCatalogue()) {
        const QColor color = gymDifficultyColor(element.difficulty);
        auto *frame = new QFrame(list);
        frame->setObjectName(QStringLiteral("elementCard"));
        frame->setAccessibleName(element.name);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);

        auto *code = new QFrame(frame);
        // The fixed width lines up the pictograms and names of all rows, however long the code is.
        code->setFixedWidth(54);
        code->setStyleSheet(
            QStringLiteral("QFrame { background: %1; border: 1.5px solid %2; border-radius: 8px; }"
                           " QLabel { border: none; }")
                .arg(rgba(color, 0.12), color.name()));
        auto *cl = new QVBoxLayout(code);
        cl->setContentsMargins(2, 4, 2, 4);
        cl->setSpacing(2);
        const QString label = gymElementShortLabel(element);
        auto *short_ = new QLabel(code);
        short_->setAlignment(Qt::AlignCenter);
        // The same font object is set on the label and used to measure the text below. If the two
        // differed, the cut would not match what is drawn. The limit of 48 fits the badge: 54 less
        // the two side margins of 2 leaves 50.
        QFont bold = short_->font();
        bold.setPixelSize(10);
        bold.setBold(true);
        short_->setFont(bold);
        short_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
        // Long codes are cut to the badge's width; the tooltip keeps them whole.
        short_->setText(QFontMetrics(bold).elidedText(label, Qt::ElideRight, 48));
        short_->setToolTip(label);
        auto *level = new QLabel(QStringLiteral("Niv. ") + gymDifficultyLetter(element.difficulty), code);
        level->setAlignment(Qt::AlignCenter);
        level->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 9px; font-weight: 800;"
                                            " border-radius: 4px; padding: 1px 2px;")
                                 .arg(color.name()));
        cl->addWidget(short_);
        cl->addWidget(level, 0, Qt::AlignHCenter);
        row->addWidget(code, 0, Qt::AlignVCenter);
        row->addWidget(new GymElementPictogram(element, 44, frame), 0, Qt::AlignVCenter);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(
            plainLabel(element.name, QStringLiteral("font-weight: 700; color: #0F172A;"), frame));
        auto *family = plainLabel(gymFamilyLabel(element.family),
                                  QStringLiteral("background: #F1F5F9; color: #475569; font-size: 11px;"
                                                 " padding: 1px 8px; border-radius: 8px;"),
                                  frame);
        family->setWordWrap(false);
        texts->addWidget(family, 0, Qt::AlignLeft);
        row->addLayout(texts, 1);
        ll->addWidget(frame);
        // Ids have to be unique: a second element with the same id would replace the first in the
        // table, and the first card could then no longer be hidden by the filter.
        m_cards.insert(element.id, frame);
    }
    // Hidden cards take no room in the layout, so a filtered list closes up; the stretch keeps the
    // few cards left at the top instead of spreading them out.
    ll->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    return tab;
}

// Makes the chips in a sideways scrolling row and creates m_families. The label for all families
// is added first and the families follow in the order of kGymFamilies. This order is what ties a
// chip to its family, so nothing may be put between them.
QWidget *GymProgrammeDialog::familyChipsRow()
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    m_families = new app::ChoiceGroup(this);
    QStringList labels{QStringLiteral("Toutes les familles")};
    for (GymFamily family : kGymFamilies)
        labels << gymFamilyLabel(family);
    for (const QString &label : std::as_const(labels)) {
        auto *chip = new QPushButton(label, row);
        chip->setObjectName(QStringLiteral("familyChip"));
        chip->setAccessibleName(label);
        chip->setCursor(Qt::PointingHandCursor);
        m_families->addButton(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    area->setWidget(row);
    // The vertical scroll bar is switched off, so the area must be tall enough for the whole row;
    // 14 more pixels are added to the row's own height.
    area->setFixedHeight(row->sizeHint().height() + 14);
    // "Toutes les familles" and a second tap on the chosen family both clear the filter.
    m_families->setSecondClickClears(true);
    connect(m_families, &app::ChoiceGroup::chosen, this, [this, area](int id) {
        // A chip id is one more than the family's place in the array, so id 3 means
        // kGymFamilies[2]. Zero and negative ids mean no family. The filter is set first, because
        // its redraw() marks the right chip; then that chip, or the first one after a clearing, is
        // scrolled into view.
        setFamilyFilter(id > 0 ? std::optional<GymFamily>(kGymFamilies[id - 1]) : std::nullopt);
        if (QAbstractButton *chip = m_families->button(std::max(id, 0)))
            area->ensureWidgetVisible(chip);
    });
    return area;
}

// Keeps the text as typed, and leaves the chosen family alone, so both conditions apply together
// in redraw().
void GymProgrammeDialog::setQuery(const QString &query)
{
    m_query = query;
    redraw();
}

// An empty value lifts the family condition; the search text stays in force.
void GymProgrammeDialog::setFamilyFilter(std::optional<GymFamily> family)
{
    m_family = family;
    redraw();
}

// Reads the answer from the cards themselves and not from a second run of the filter, so it
// reports what redraw() last set.
QStringList GymProgrammeDialog::listedElementIds() const
{
    QStringList ids;
    for (const GymElement &element : gymElementCatalogue()) {
        const QWidget *card = m_cards.value(element.id);
        // isHidden() and not isVisible(): a card counts as not visible while the dialog is closed
        // or the other tab is in front, even if the filter lists it. isHidden() tells only whether
        // the card itself was hidden, which redraw() sets for each card.
        if (card && !card->isHidden())
            ids << element.id;
    }
    return ids;
}

// The single place where the stored query and family reach the widgets; call it after any change
// to either.
void GymProgrammeDialog::redraw()
{
    // A family with enum value 2 checks chip 3, and no family checks chip 0. This is the reverse
    // of the chip handler's kGymFamilies[id - 1], so the two agree only while that array is in
    // enum order, counted from 0. It also marks the first chip again after a second click has
    // cleared the choice.
    m_families->setCurrent(m_family ? int(*m_family) + 1 : 0);
    for (const GymElement &element : gymElementCatalogue()) {
        // The lookup gives a null pointer for an id without a card, and such an element is
        // skipped.
        if (QWidget *card = m_cards.value(element.id))
            card->setVisible(gymCatalogueLists(element, m_query, m_family));
    }
}

} // namespace zoz::gymnastics
