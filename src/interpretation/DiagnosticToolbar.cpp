/*
 * Builds the search field, the gender buttons and the sort controls, and moves them between one,
 * two and three grid lines as the width changes. What the user does leaves as signals, with keys
 * for gender and sort, and the filter to display comes in through showFilter, which sets the
 * search text and the sort entry with their signals blocked. Positions are turned into keys
 * through genderKeys and sortKeys, so the visible labels must stay in the same order as those
 * lists.
 */
#include "interpretation/DiagnosticToolbar.h"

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

// Position i is the key of entry i in the sort list: choosing index 3, "Groupe", sends "groupe". A
// key added or moved here needs the same change in the addItems call.
const QStringList &DiagnosticToolbar::sortKeys()
{
    static const QStringList keys{QStringLiteral("num"),    QStringLiteral("name"), QStringLiteral("gender"),
                                  QStringLiteral("groupe"), QStringLiteral("ind"),  QStringLiteral("coll"),
                                  QStringLiteral("global")};
    return keys;
}

// Follows the order of the three buttons: the first stands for "all", the second for "M", the
// third for "F".
const QStringList &DiagnosticToolbar::genderKeys()
{
    static const QStringList keys{QStringLiteral("all"), QStringLiteral("M"), QStringLiteral("F")};
    return keys;
}

DiagnosticToolbar::DiagnosticToolbar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("diagnosticToolbar"));
    setStyleSheet(
        QStringLiteral("#diagnosticToolbar { background: white; border-bottom: 1px solid #E9ECEF; }"));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Rechercher élève..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher élève"));
    m_search->setFixedHeight(36);
    // The theme's field padding is for taller fields: at 36 px it would leave no room for the text.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { padding: 4px 12px; }"));
    m_search->addAction(app::appIcon(app::AppIcon::search, QColor(0x0E, 0x7C, 0x86)),
                        QLineEdit::LeadingPosition);
    connect(m_search, &QLineEdit::textChanged, this, &DiagnosticToolbar::searchChanged);

    m_segments = new QWidget(this);
    auto *segments = new QHBoxLayout(m_segments);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_gender = new app::ChoiceGroup(this);
    const QStringList names{QStringLiteral("Tous"), QStringLiteral("Garçons"), QStringLiteral("Filles")};
    for (const QString &name : names) {
        auto *b = new QPushButton(name, m_segments);
        b->setAccessibleName(name);
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(40);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #CED4DA; padding: 6px 10px; background: white; color: #343A40; }"
            "QPushButton:checked { background: #0E7C86; color: white; border-color: #0E7C86; }"));
        m_gender->addButton(b);
        // Kept in creation order because arrange relabels the buttons at positions 1 and 2.
        m_segmentButtons.append(b);
        segments->addWidget(b, 1);
    }
    connect(m_gender, &app::ChoiceGroup::chosen, this, [this](int id) {
        // An id outside the list is dropped, since at() requires a valid position.
        if (id >= 0 && id < genderKeys().size())
            Q_EMIT genderChosen(genderKeys().at(id));
    });

    m_sortLabel = new QLabel(QStringLiteral("Trier par : "), this);
    m_sort = new QComboBox(this);
    m_sort->addItems({QStringLiteral("N° / Ordre"), QStringLiteral("Nom alphabétique"),
                      QStringLiteral("Genre"), QStringLiteral("Groupe"), QStringLiteral("Niv. Individuel"),
                      QStringLiteral("Niv. Collectif / Prod."), QStringLiteral("Niveau Global")});
    app::makeComboAccessible(m_sort, m_sortLabel);
    // QComboBox sends activated for a user's choice only, even when the same entry is picked
    // again; an index set by code does not come back as a choice.
    connect(m_sort, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < sortKeys().size())
            Q_EMIT sortChosen(sortKeys().at(index));
    });
    m_direction = new QToolButton(this);
    m_direction->setAutoRaise(true);
    m_direction->setCursor(Qt::PointingHandCursor);
    connect(m_direction, &QToolButton::clicked, this, &DiagnosticToolbar::directionToggled);

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(12, 8, 12, 8);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(6);
    // Comes after all the widgets and the grid exist, since arrange uses them. m_lines starts at
    // 0, so this first call is not taken for a repeat and does place them.
    arrange(1);
    // Gives the direction button its first arrow, tip and accessible name, which nothing above has
    // set.
    showFilter(DiagnosticTableFilter());
}

void DiagnosticToolbar::showFilter(const DiagnosticTableFilter &filter)
{
    // The text is set only when it differs, because setText moves the cursor to the end and would
    // disturb someone typing. The blocker stops textChanged from going out again as searchChanged.
    if (m_search->text() != filter.searchText) {
        const QSignalBlocker block(m_search);
        m_search->setText(filter.searchText);
    }
    m_gender->setCurrent(int(genderKeys().indexOf(filter.genderFilter)));
    {
        const QSignalBlocker block(m_sort);
        // An unknown key gives -1 from indexOf, raised to 0, so the list shows its first entry.
        m_sort->setCurrentIndex(std::max(0, int(sortKeys().indexOf(filter.sortKey))));
    }
    const QString tip =
        filter.ascending ? QStringLiteral("Ordre croissant") : QStringLiteral("Ordre décroissant");
    m_direction->setText(filter.ascending ? QStringLiteral("↑") : QStringLiteral("↓"));
    m_direction->setToolTip(tip);
    m_direction->setAccessibleName(tip);
}

void DiagnosticToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = event->size().width();
    // A width of 800 gives one line, 500 gives two and 379 gives three.
    arrange(w >= 750 ? 1 : w >= 380 ? 2 : 3);
}

void DiagnosticToolbar::arrange(int lines)
{
    // Resizing within the same range leaves the grid alone.
    if (lines == m_lines)
        return;
    m_lines = lines;
    // The compact layouts read "G" and "F"; the accessible names keep the whole words.
    m_segmentButtons[1]->setText(lines == 1 ? QStringLiteral("Garçons") : QStringLiteral("G"));
    m_segmentButtons[2]->setText(lines == 1 ? QStringLiteral("Filles") : QStringLiteral("F"));
    // removeWidget only takes a widget out of the layout; it stays a child of the toolbar and is
    // placed again below. The casts give the braced list a single element type, which the loop
    // needs.
    for (QWidget *w : {static_cast<QWidget *>(m_search), m_segments, static_cast<QWidget *>(m_sortLabel),
                       static_cast<QWidget *>(m_sort), static_cast<QWidget *>(m_direction)})
        m_grid->removeWidget(w);
    // A grid keeps the stretch of a column after its widgets leave, so the old values would carry
    // over into the next layout.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    // setFixedWidth in the one-line layout sets both limits to 200; both must be released before
    // the field can spread over several columns.
    m_search->setMinimumWidth(0);
    m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    if (lines == 1) {
        m_search->setFixedWidth(200);
        m_grid->addWidget(m_search, 0, 0);
        m_grid->addWidget(m_segments, 0, 1);
        // The empty column 2 takes the spare width and pushes the sort controls to the right.
        m_grid->setColumnStretch(2, 1);
        m_grid->addWidget(m_sortLabel, 0, 3);
        m_grid->addWidget(m_sort, 0, 4);
        m_grid->addWidget(m_direction, 0, 5);
    } else if (lines == 2) {
        // The search field spans the columns of the sort label and list below it, and column 1
        // takes the spare width for both lines.
        m_grid->addWidget(m_search, 0, 0, 1, 2);
        m_grid->addWidget(m_segments, 0, 2);
        m_grid->addWidget(m_sortLabel, 1, 0);
        m_grid->addWidget(m_sort, 1, 1);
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
