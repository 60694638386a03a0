/*
 * Offers a search field, gender segments, a sort list and a direction button, and turns what the
 * user does into signals carrying text or stable keys. It does not filter or sort anything itself:
 * the owner applies the change and passes the resulting filter to showFilter(), which updates the
 * controls without echoing the search text back. Labels and keys are matched by position. The same
 * widgets are placed on one, two or three lines according to the bar's width.
 */
#include "interpretation/BilanSearchBar.h"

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

namespace {

// Must keep the order and length of sortKeys(), since the combo's index picks the key: index 4,
// "Niveau Bilan (TB)", sends "bilan".
const QStringList kSortLabels{QStringLiteral("N° / Ordre"),
                              QStringLiteral("Nom alphabétique"),
                              QStringLiteral("Genre"),
                              QStringLiteral("Groupe"),
                              QStringLiteral("Niveau Bilan (TB)"),
                              QStringLiteral("Niveau Diag (TD)"),
                              QStringLiteral("Progression (Delta Δ)")};

} // namespace

const QStringList &BilanSearchBar::sortKeys()
{
    static const QStringList keys{QStringLiteral("num"),        QStringLiteral("name"),
                                  QStringLiteral("gender"),     QStringLiteral("groupe"),
                                  QStringLiteral("bilan"),      QStringLiteral("diag"),
                                  QStringLiteral("progression")};
    return keys;
}

// Follows the order of the segment buttons: Tous, G, F send all, M, F. The button reading "G"
// therefore sends "M".
const QStringList &BilanSearchBar::genderKeys()
{
    static const QStringList keys{QStringLiteral("all"), QStringLiteral("M"), QStringLiteral("F")};
    return keys;
}

BilanSearchBar::BilanSearchBar(QWidget *parent)
    : QWidget(parent)
{
    // A plain QWidget subclass paints a style sheet background only with this attribute. The
    // object name in the selector keeps the rule off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("bilanSearchBar"));
    setStyleSheet(QStringLiteral("#bilanSearchBar { background: white; border-bottom: 1px solid #E2E8F0; }"));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Rechercher élève..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher élève"));
    m_search->setFixedHeight(36);
    // The theme's field padding is for taller fields: at 36 px it would leave no room for the text.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { padding: 4px 12px; }"));
    m_search->addAction(app::appIcon(app::AppIcon::search, QColor(0x64, 0x74, 0x8B)),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &BilanSearchBar::searchChanged);

    m_segments = new QWidget(this);
    auto *segments = new QHBoxLayout(m_segments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_gender = new app::ChoiceGroup(this);
    const QStringList labels{QStringLiteral("Tous"), QStringLiteral("G"), QStringLiteral("F")};
    const QStringList names{QStringLiteral("Tous les élèves"), QStringLiteral("Garçons (G)"),
                            QStringLiteral("Filles (F)")};
    for (int i = 0; i < labels.size(); ++i) {
        auto *b = new QPushButton(labels[i], m_segments);
        b->setAccessibleName(names[i]);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(44);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #CBD5E1; padding: 6px 10px; background: white; color: #334155; }"
            "QPushButton:checked { background: #1971C2; color: white; border-color: #1971C2; }"));
        m_gender->addButton(b);
        segments->addWidget(b);
    }
    // The id is used as an index into genderKeys(), so the buttons must be added in that order. An
    // id outside the list sends nothing.
    connect(m_gender, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0 && id < genderKeys().size())
            Q_EMIT genderChosen(genderKeys().at(id));
    });

    m_sortLabel = new QLabel(QStringLiteral("Trier par : "), this);
    m_sort = new QComboBox(this);
    m_sort->addItems(kSortLabels);
    app::makeComboAccessible(m_sort, m_sortLabel);
    // activated fires for a user's choice, not for setCurrentIndex(), so showFilter() does not
    // come back as a sort request. It also fires when the current entry is picked again.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < sortKeys().size())
            Q_EMIT sortChosen(sortKeys().at(index));
    });
    m_direction = new QToolButton(this);
    m_direction->setAutoRaise(true);
    m_direction->setCursor(Qt::PointingHandCursor);
    connect(m_direction, &QToolButton::clicked, this, &BilanSearchBar::directionToggled);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 8, 12, 8);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    // Gives the widgets a place before the first resize event, then fills the controls from a
    // default filter.
    arrange(1);
    showFilter(BilanTableFilter());
}

void BilanSearchBar::showFilter(const BilanTableFilter &filter)
{
    // Rewriting identical text would move the cursor to the end while the user types in the
    // middle. When the text does differ, the blocker keeps searchChanged from being sent back.
    if (m_search->text() != filter.searchText) {
        const QSignalBlocker block(m_search);
        m_search->setText(filter.searchText);
    }
    m_gender->setCurrent(int(genderKeys().indexOf(filter.genderFilter)));
    {
        const QSignalBlocker block(m_sort);
        // An unknown sort key gives -1 from indexOf(), raised to 0, so the list shows "N° /
        // Ordre".
        m_sort->setCurrentIndex(std::max(0, int(sortKeys().indexOf(filter.sortKey))));
    }
    const QString tip = filter.ascending ? QStringLiteral("Croissant") : QStringLiteral("Décroissant");
    m_direction->setText(filter.ascending ? QStringLiteral("↑") : QStringLiteral("↓"));
    m_direction->setToolTip(tip);
    // The button's text is a bare arrow, so the order is also given in words, such as "Ordre
    // croissant".
    m_direction->setAccessibleName(QStringLiteral("Ordre ") + tip.toLower());
}

// A width of 750 or more takes one line, 380 to 749 two, and less than 380 three.
void BilanSearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    arrange(w >= 750 ? 1 : w >= 380 ? 2 : 3);
}

// Returns early when the line count is unchanged, so most steps of a drag do not rebuild the grid.
void BilanSearchBar::arrange(int lines)
{
    if (lines == m_lines)
        return;
    m_lines = lines;
    // removeWidget() takes a widget out of the grid but leaves it alive with its parent and
    // connections. The casts give the braced list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(m_search), m_segments, static_cast<QWidget *>(m_sortLabel),
                       static_cast<QWidget *>(m_sort), static_cast<QWidget *>(m_direction)})
        m_grid->removeWidget(w);
    // Stretch factors outlive the widgets: column 2's stretch from the one-line form would
    // otherwise take space from the combo in the other two.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    // Undoes setFixedWidth(190), which sets both limits; without this the field could not widen in
    // the two- and three-line forms.
    m_search->setMinimumWidth(0);
    m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    if (lines == 1) {
        m_search->setFixedWidth(190);
        m_grid->addWidget(m_search, 0, 0);
        m_grid->addWidget(m_segments, 0, 1);
        // Column 2 holds no widget and absorbs the spare width, pushing the sort controls to the
        // right edge.
        m_grid->setColumnStretch(2, 1);
        m_grid->addWidget(m_sortLabel, 0, 3);
        m_grid->addWidget(m_sort, 0, 4);
        m_grid->addWidget(m_direction, 0, 5);
    } else if (lines == 2) {
        // Search spans columns 0 and 1, above the label and the combo. Column 1 takes the spare
        // width, so both the field and the combo grow.
        m_grid->addWidget(m_search, 0, 0, 1, 2);
        m_grid->addWidget(m_segments, 0, 2);
        m_grid->addWidget(m_sortLabel, 1, 0);
        m_grid->addWidget(m_sort, 1, 1, 1, 1);
        m_grid->addWidget(m_direction, 1, 2, Qt::AlignLeft);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->addWidget(m_search, 0, 0, 1, 3);
        m_grid->addWidget(m_segments, 1, 0, 1, 3);
        m_grid->addWidget(m_sortLabel, 2, 0);
        m_grid->addWidget(m_sort, 2, 1);
        m_grid->addWidget(m_direction, 2, 2);
        m_grid->setColumnStretch(1, 1);
    }
}

} // namespace zoz::interpretation
