/*
 * Lets the user filter a list of physical tests and tick the wanted ones. The state lives in
 * m_rules, a copy owned by the dialog: the search field, the chips and the two bulk buttons change
 * it and then call redraw, which builds the visible rows again from it. A single check box changes
 * it too, but refreshes only the title and the apply label. The caller reads the choice from
 * rules() after the dialog is accepted.
 */
#include "physical_tests/TestPickerDialog.h"

#include "app/widgets/ChoiceGroup.h"
#include "domain/physical_tests/DefaultBattery.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::physicaltests {

// The widgets created here without a parent get one when their layout is installed or they are
// added to it. m_listLayout stays null until the list is built further down, so redraw must not
// run before that.
TestPickerDialog::TestPickerDialog(TestPickerRules rules, QWidget *parent)
    : QDialog(parent)
    , m_rules(std::move(rules))
    , m_title(new QLabel)
    , m_search(new QLineEdit)
    , m_clear(new QToolButton)
    , m_chips(new app::ChoiceGroup(this))
    , m_visible(new QLabel)
    , m_checkAll(new QPushButton(QStringLiteral("Tout cocher")))
    , m_uncheckAll(new QPushButton(QStringLiteral("Tout décocher")))
    , m_listLayout(nullptr)
    , m_apply(new QPushButton)
{
    setMinimumWidth(560);
    auto *layout = new QVBoxLayout(this);
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    layout->addWidget(m_title);

    auto *searchRow = new QHBoxLayout;
    m_search->setPlaceholderText(QStringLiteral("Rechercher un test (ex: Sprint 20m, Pompes, VMA...)"));
    m_search->setAccessibleName(QStringLiteral("Rechercher un test"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAccessibleName(QStringLiteral("Effacer la recherche"));
    searchRow->addWidget(new QLabel(QStringLiteral("🔍")));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_clear);
    layout->addLayout(searchRow);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_rules.setSearch(text);
        redraw();
    });
    // Only empties the field; the textChanged handler above then updates the rules and the list.
    connect(m_clear, &QToolButton::clicked, m_search, &QLineEdit::clear);

    auto *chipsArea = new QScrollArea;
    chipsArea->setWidgetResizable(true);
    chipsArea->setFixedHeight(52);
    chipsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *chipsRow = new QWidget;
    auto *chipsLayout = new QHBoxLayout(chipsRow);
    chipsLayout->setContentsMargins(0, 0, 0, 0);
    // The chips are added in the order of qualityChips(), and the chosen id is later used as an
    // index into that same list, so the two orders must agree.
    for (const QString &quality : TestPickerRules::qualityChips()) {
        auto *chip = new QPushButton(quality);
        chip->setAccessibleName(quality);
        m_chips->addButton(chip);
        chipsLayout->addWidget(chip);
    }
    chipsLayout->addStretch(1);
    chipsArea->setWidget(chipsRow);
    layout->addWidget(chipsArea);
    // Done before the connection below, so selecting the first chip cannot lead to redraw while
    // m_listLayout is still null.
    m_chips->setCurrent(0);
    connect(m_chips, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id stands for no chip; the current quality is then kept.
        if (id < 0)
            return;
        m_rules.setQuality(TestPickerRules::qualityChips().value(id));
        redraw();
    });

    auto *countRow = new QHBoxLayout;
    countRow->addWidget(m_visible, 1);
    countRow->addWidget(m_checkAll);
    countRow->addWidget(m_uncheckAll);
    layout->addLayout(countRow);
    // Acts on the tests that pass the current filters, then rebuilds the rows so that their boxes
    // show the new state.
    connect(m_checkAll, &QPushButton::clicked, this, [this] {
        m_rules.checkAllVisible();
        redraw();
    });
    connect(m_uncheckAll, &QPushButton::clicked, this, [this] {
        m_rules.uncheckAllVisible();
        redraw();
    });

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(480);
    m_list = new QWidget;
    // The layout is installed before the widget goes into the scroll area; redraw later adds and
    // removes rows through it.
    m_listLayout = new QVBoxLayout(m_list);
    scroll->setWidget(m_list);
    layout->addWidget(scroll);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Annuler"));
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_apply);
    // Enter in the search field therefore accepts the dialog.
    m_apply->setDefault(true);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &QDialog::accept);
    // First fill of the title, labels and rows; it needs all the widgets above, the list layout
    // included.
    redraw();
}

// Kept apart from redraw so that a toggled check box can update the texts without the rows, and
// itself among them, being deleted during its own signal.
void TestPickerDialog::refreshCounts()
{
    m_title->setText(QStringLiteral("☑ ") + m_rules.title());
    setWindowTitle(m_rules.title());
    m_apply->setText(m_rules.applyLabel());
}

void TestPickerDialog::redraw()
{
    refreshCounts();
    m_clear->setVisible(!m_rules.search().isEmpty());
    for (int i = 0; i < m_chips->count(); ++i) {
        QFont f = m_chips->button(i)->font();
        // Matches by quality text and not by the group's current button, so the bold chip follows
        // the rules' own state.
        f.setBold(TestPickerRules::qualityChips().value(i) == m_rules.quality());
        m_chips->button(i)->setFont(f);
    }
    m_visible->setText(m_rules.visibleLine());

    // Empties the list from the front until takeAt returns null. Deleting a layout item does not
    // delete its widget, so both are deleted; the stretch at the end has no widget, and deleting
    // null does nothing.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<data::PhysicalTest> visible = m_rules.visibleTests();
    if (visible.isEmpty())
        m_listLayout->addWidget(new QLabel(QStringLiteral("Aucun test ne correspond aux filtres.")));
    for (const data::PhysicalTest &t : visible) {
        auto *row = new QFrame;
        row->setFrameShape(QFrame::NoFrame);
        row->setStyleSheet(QStringLiteral("QFrame { border-bottom: 1px solid #E5E7EB; }"));
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        auto *box = new QCheckBox(t.testName);
        // Set before the connection, so showing the stored state does not write it back to the
        // rules.
        box->setChecked(m_rules.isChecked(t.testCode));
        // The lambda outlives this loop and its list of tests, so it keeps a copy of the code
        // instead of a reference to t.
        const QString code = t.testCode;
        connect(box, &QCheckBox::toggled, this, [this, code](bool checked) {
            m_rules.setChecked(code, checked);
            refreshCounts();
        });
        QString detail = QStringLiteral("Qualité : ") + t.quality + QStringLiteral(" · Unité : ") +
                         displayUnit(t.testCode, t.unit);
        if (!t.description.isEmpty())
            detail += QStringLiteral(" · ") + t.description;
        auto *info = new QLabel(detail);
        info->setWordWrap(true);
        // Room for two lines of text plus 2 pixels; a longer description is cut off.
        info->setMaximumHeight(info->fontMetrics().lineSpacing() * 2 + 2);
        // A QLabel is a QFrame too, so without "border: none" it would take over the bottom line
        // that the row's style sheet sets.
        info->setStyleSheet(QStringLiteral("color: #6B7280; border: none;"));
        rowLayout->addWidget(box);
        rowLayout->addWidget(info);
        m_listLayout->addWidget(row);
    }
    // Takes up the spare height, so that a short list stays at the top.
    m_listLayout->addStretch(1);
}

} // namespace zoz::physicaltests
