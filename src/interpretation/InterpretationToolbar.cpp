/*
 * Builds the search, gender and sort controls and turns what the user does with them into signals
 * that carry keys, not positions. No filter is kept here: a choice goes out as a signal, and the
 * controls follow the filter when the owner calls showFilter(). That call blocks the signals of
 * the search field and the sort list, so showing a filter doesn't come back as a new request. A
 * change of width leads through resizeEvent() to arrange(), which moves the same widgets about in
 * one grid.
 */
#include "interpretation/InterpretationToolbar.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ComboChoices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace zoz::interpretation {

const InterpretationToolbar::Look &InterpretationToolbar::bilanLook()
{
    // Lists are matched by position: the gender texts and names follow genderKeys(), and
    // sortLabels follows sortKeys, so choosing "Genre", the third label, sends "gender". An entry
    // added to one list needs its partner at the same place in the other.
    static const Look look{
        .objectName = QStringLiteral("bilanSearchBar"),
        .border = QStringLiteral("#E2E8F0"),
        .searchIcon = QColor(0x64, 0x74, 0x8B),
        .segmentInk = QStringLiteral("#334155"),
        .segmentBorder = QStringLiteral("#CBD5E1"),
        .accent = QStringLiteral("#1971C2"),
        .searchWidth = 190,
        .segmentWidth = 44,
        .stretchSegments = false,
        .genderTexts = {QStringLiteral("Tous"), QStringLiteral("G"), QStringLiteral("F")},
        .genderShortTexts = {},
        .genderNames = {QStringLiteral("Tous les élèves"), QStringLiteral("Garçons (G)"),
                        QStringLiteral("Filles (F)")},
        .sortLabels = {QStringLiteral("N° / Ordre"), QStringLiteral("Nom alphabétique"),
                       QStringLiteral("Genre"), QStringLiteral("Groupe"), QStringLiteral("Niveau Bilan (TB)"),
                       QStringLiteral("Niveau Diag (TD)"), QStringLiteral("Progression (Delta Δ)")},
        .sortKeys = {QStringLiteral("num"), QStringLiteral("name"), QStringLiteral("gender"),
                     QStringLiteral("groupe"), QStringLiteral("bilan"), QStringLiteral("diag"),
                     QStringLiteral("progression")},
        .ascendingTip = QStringLiteral("Croissant"),
        .descendingTip = QStringLiteral("Décroissant"),
        .directionNamePrefix = QStringLiteral("Ordre "),
    };
    return look;
}

const InterpretationToolbar::Look &InterpretationToolbar::diagnosticLook()
{
    // Setting genderShortTexts makes arrange() swap the button texts. It reads both text lists by
    // button position, so they need the same length.
    static const Look look{
        .objectName = QStringLiteral("diagnosticToolbar"),
        .border = QStringLiteral("#E9ECEF"),
        .searchIcon = QColor(0x0E, 0x7C, 0x86),
        .segmentInk = QStringLiteral("#343A40"),
        .segmentBorder = QStringLiteral("#CED4DA"),
        .accent = QStringLiteral("#0E7C86"),
        .searchWidth = 200,
        .segmentWidth = 40,
        .stretchSegments = true,
        .genderTexts = {QStringLiteral("Tous"), QStringLiteral("Garçons"), QStringLiteral("Filles")},
        // The compact layouts read "G" and "F"; the accessible names keep the whole words.
        .genderShortTexts = {QStringLiteral("Tous"), QStringLiteral("G"), QStringLiteral("F")},
        .genderNames = {QStringLiteral("Tous"), QStringLiteral("Garçons"), QStringLiteral("Filles")},
        .sortLabels = {QStringLiteral("N° / Ordre"), QStringLiteral("Nom alphabétique"),
                       QStringLiteral("Genre"), QStringLiteral("Groupe"), QStringLiteral("Niv. Individuel"),
                       QStringLiteral("Niv. Collectif / Prod."), QStringLiteral("Niveau Global")},
        .sortKeys = {QStringLiteral("num"), QStringLiteral("name"), QStringLiteral("gender"),
                     QStringLiteral("groupe"), QStringLiteral("ind"), QStringLiteral("coll"),
                     QStringLiteral("global")},
        .ascendingTip = QStringLiteral("Ordre croissant"),
        .descendingTip = QStringLiteral("Ordre décroissant"),
        .directionNamePrefix = {},
    };
    return look;
}

const QStringList &InterpretationToolbar::genderKeys()
{
    // The position is what ties a key to its button: "M" at 1 belongs to the second segment.
    static const QStringList keys{QStringLiteral("all"), QStringLiteral("M"), QStringLiteral("F")};
    return keys;
}

// The look is copied into m_look, so the caller's object needn't outlive the bar.
InterpretationToolbar::InterpretationToolbar(const Look &look, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(look.objectName);
    // The selector names this one object, so the border doesn't spread to the controls inside.
    setStyleSheet(QStringLiteral("#%1 { background: white; border-bottom: 1px solid %2; }")
                      .arg(look.objectName, look.border));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Rechercher élève..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher élève"));
    m_search->setFixedHeight(36);
    // The theme's field padding is for taller fields: at 36 px it would leave no room for the text.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { padding: 4px 12px; }"));
    m_search->addAction(app::appIcon(app::AppIcon::search, look.searchIcon), QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &InterpretationToolbar::searchChanged);

    m_segments = new QWidget(this);
    auto *segments = new QHBoxLayout(m_segments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_gender = new app::ChoiceGroup(this);
    for (int i = 0; i < look.genderTexts.size(); ++i) {
        auto *b = new QPushButton(look.genderTexts[i], m_segments);
        b->setAccessibleName(look.genderNames[i]);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(look.segmentWidth);
        b->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; padding: 6px 10px; background: white; "
                           "color: %2; }"
                           "QPushButton:checked { background: %3; color: white; border-color: %3; }")
                .arg(look.segmentBorder, look.segmentInk, look.accent));
        m_gender->addButton(b);
        m_segmentButtons.append(b);
        segments->addWidget(b, look.stretchSegments ? 1 : 0);
    }
    // The id serves as an index into genderKeys(), and one outside the list sends nothing.
    connect(m_gender, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0 && id < genderKeys().size())
            Q_EMIT genderChosen(genderKeys().at(id));
    });

    m_sortLabel = new QLabel(QStringLiteral("Trier par : "), this);
    m_sort = new QComboBox(this);
    m_sort->addItems(look.sortLabels);
    app::makeComboAccessible(m_sort, m_sortLabel);
    // activated fires for the user's choices only, also when the current entry is picked again. A
    // change made in code doesn't trigger it.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_look.sortKeys.size())
            Q_EMIT sortChosen(m_look.sortKeys.at(index));
    });
    m_direction = new QToolButton(this);
    m_direction->setAutoRaise(true);
    m_direction->setCursor(Qt::PointingHandCursor);
    // A click changes nothing on the button itself; the arrow turns when showFilter() brings the
    // new direction.
    connect(m_direction, &QToolButton::clicked, this, &InterpretationToolbar::directionToggled);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 8, 12, 8);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    // m_lines is still 0 here, so this first call isn't taken for a repeat and does place the
    // widgets.
    arrange(1);
    // Gives the arrow, its tip and the current choices a value before the owner shows a filter.
    showFilter(InterpretationFilter());
}

void InterpretationToolbar::showFilter(const InterpretationFilter &filter)
{
    // Setting the same text again would send the cursor to the end while the user is typing in the
    // middle.
    if (m_search->text() != filter.searchText) {
        const QSignalBlocker block(m_search);
        m_search->setText(filter.searchText);
    }
    m_gender->setCurrent(int(genderKeys().indexOf(filter.genderFilter)));
    {
        const QSignalBlocker block(m_sort);
        // An unknown sort key gives -1 from indexOf(), which is raised to 0, the first entry.
        m_sort->setCurrentIndex(std::max(0, int(m_look.sortKeys.indexOf(filter.sortKey))));
    }
    const QString tip = filter.ascending ? m_look.ascendingTip : m_look.descendingTip;
    m_direction->setText(filter.ascending ? QStringLiteral("↑") : QStringLiteral("↓"));
    m_direction->setToolTip(tip);
    // With the prefix "Ordre " the tip "Croissant" is read as "Ordre croissant"; an empty prefix
    // leaves the tip as it is.
    m_direction->setAccessibleName(
        m_look.directionNamePrefix.isEmpty() ? tip : m_look.directionNamePrefix + tip.toLower());
}

void InterpretationToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    arrange(w >= 750 ? 1 : w >= 380 ? 2 : 3);
}

void InterpretationToolbar::arrange(int lines)
{
    // Most resize steps keep the number of lines, and rebuilding the grid for them would be wasted
    // work.
    if (lines == m_lines)
        return;
    m_lines = lines;
    if (!m_look.genderShortTexts.isEmpty()) {
        for (int i = 0; i < m_segmentButtons.size(); ++i)
            m_segmentButtons[i]->setText(lines == 1 ? m_look.genderTexts[i] : m_look.genderShortTexts[i]);
    }
    // removeWidget() takes a widget out of the grid without deleting or hiding it, so each can be
    // placed again below.
    for (QWidget *w : {static_cast<QWidget *>(m_search), m_segments, static_cast<QWidget *>(m_sortLabel),
                       static_cast<QWidget *>(m_sort), static_cast<QWidget *>(m_direction)})
        m_grid->removeWidget(w);
    // A grid keeps a column's stretch after its widgets have left. Without this reset, column 2
    // would go on growing once the one-row layout is given up.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    // Undoes the setFixedWidth() of the one-row layout, which set both limits, so the field can
    // fill its cells in the others.
    m_search->setMinimumWidth(0);
    m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    if (lines == 1) {
        m_search->setFixedWidth(m_look.searchWidth);
        m_grid->addWidget(m_search, 0, 0);
        m_grid->addWidget(m_segments, 0, 1);
        // Column 2 holds no widget: it takes up the spare width and pushes the sort controls to
        // the right.
        m_grid->setColumnStretch(2, 1);
        m_grid->addWidget(m_sortLabel, 0, 3);
        m_grid->addWidget(m_sort, 0, 4);
        m_grid->addWidget(m_direction, 0, 5);
    } else if (lines == 2) {
        // The field spans the columns of the label and the list below it, and column 1 takes the
        // spare width for both lines.
        m_grid->addWidget(m_search, 0, 0, 1, 2);
        m_grid->addWidget(m_segments, 0, 2);
        m_grid->addWidget(m_sortLabel, 1, 0);
        m_grid->addWidget(m_sort, 1, 1);
        m_grid->addWidget(m_direction, 1, 2, Qt::AlignLeft);
        m_grid->setColumnStretch(1, 1);
    } else {
        // Search and segments each span the three columns that the sort controls share on the last
        // line.
        m_grid->addWidget(m_search, 0, 0, 1, 3);
        m_grid->addWidget(m_segments, 1, 0, 1, 3);
        m_grid->addWidget(m_sortLabel, 2, 0);
        m_grid->addWidget(m_sort, 2, 1);
        m_grid->addWidget(m_direction, 2, 2);
        m_grid->setColumnStretch(1, 1);
    }
}

} // namespace zoz::interpretation
