/*
 * Lets the user pick the runners of a wave and reports them on launch. m_selection is the one
 * record of who is picked: ticks change it through setTicked, quick buttons replace it, and rows
 * are rebuilt from it. The gender filter only decides which rows are shown, so runners it hides
 * stay selected and are launched too. m_rows and m_rowIds run in parallel and must be filled and
 * cleared together.
 */
#include "live_tests/WaveComposer.h"

#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zoz::livetests {

namespace {

const QString kChip =
    QStringLiteral("QPushButton { border: 1px solid #CBD5E1; border-radius: 14px; padding: 4px 12px; "
                   "background: white; color: #0F172A; }"
                   "QPushButton:checked { background: #FF5A00; color: white; border-color: #FF5A00; }");

} // namespace

WaveComposer::WaveComposer(const Options &options, QList<data::StudentRecord> students, QSet<qint64> tested,
                           QSet<qint64> selection, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_students(std::move(students))
    , m_tested(std::move(tested))
    , m_selection(std::move(selection))
    , m_filter(new app::ChoiceGroup(this))
    , m_counter(new QLabel)
    , m_list(new QVBoxLayout)
    , m_launch(new QPushButton)
{
    // Only students that can run this wave stay selected.
    QSet<qint64> listed;
    // Ids that composerList leaves out would otherwise be counted and launched with no row to
    // untick them. Each listed record must carry an id, as it is dereferenced here and in
    // rebuildList.
    for (const data::StudentRecord &s : composerList(m_students, m_tested, GenderFilter::all))
        listed.insert(*s.id);
    m_selection.intersect(listed);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);
    layout->addLayout(app::BottomSheet::titleRow(m_options.title, this));
    if (!m_options.intro.isEmpty())
        layout->addWidget(new QLabel(m_options.intro));

    auto *filters = new QHBoxLayout;
    // The order of the chips matters: the id that m_filter reports is cast to GenderFilter, and
    // setFilter casts it back.
    for (const QString &label :
         {QStringLiteral("Tous"), QStringLiteral("Garçons"), QStringLiteral("Filles")}) {
        auto *chip = new QPushButton(label);
        chip->setStyleSheet(kChip);
        m_filter->addButton(chip);
        filters->addWidget(chip);
    }
    // Set before the connection below, so the first choice cannot start a rebuild while the layout
    // is half made.
    m_filter->setCurrent(0);
    connect(m_filter, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            setFilter(GenderFilter(id));
    });
    filters->addStretch(1);
    filters->addWidget(m_counter);
    layout->addLayout(filters);

    if (m_options.quickSelections) {
        auto *quick = new QHBoxLayout;
        const QList<std::pair<QString, QuickSelection>> kinds{
            {QStringLiteral("Non-testés"), QuickSelection::untested},
            {QStringLiteral("Garçons non-testés"), QuickSelection::untestedBoys},
            {QStringLiteral("Filles non-testées"), QuickSelection::untestedGirls},
            {QStringLiteral("Tout décocher"), QuickSelection::none}};
        for (const auto &entry : kinds) {
            const QuickSelection kind = entry.second;
            auto *button = new QPushButton(entry.first);
            connect(button, &QPushButton::clicked, this, [this, kind] { applyQuickSelection(kind); });
            quick->addWidget(button);
            m_quick.append(button);
        }
        quick->addStretch(1);
        layout->addLayout(quick);
    }

    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::HLine);
    layout->addWidget(frame);
    auto *listHost = new QWidget;
    // Rows added to m_list later become children of listHost, and so scroll with it.
    listHost->setLayout(m_list);
    m_list->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(listHost);
    layout->addWidget(scroll, 1);

    m_launch->setStyleSheet(
        QStringLiteral("QPushButton { background: #FF5A00; color: white; font-weight: bold; "
                       "padding: 10px; border-radius: 8px; } "
                       "QPushButton:disabled { background: #E2E8F0; color: #94A3B8; }"));
    connect(m_launch, &QPushButton::clicked, this, [this] { Q_EMIT launchRequested(m_selection); });
    layout->addWidget(m_launch);
    rebuildList();
}

// Matches the exact visible label; null when none fits, as in a composer made without quick
// selections.
QPushButton *WaveComposer::quickButton(const QString &label) const
{
    for (QPushButton *b : m_quick) {
        if (b->text() == label)
            return b;
    }
    return nullptr;
}

void WaveComposer::setFilter(GenderFilter filter)
{
    m_filterValue = filter;
    m_filter->setCurrent(int(filter));
    rebuildList();
}

void WaveComposer::applyQuickSelection(QuickSelection kind)
{
    // Replaces the selection instead of adding to it, and draws on all of m_students, not just the
    // rows the filter shows.
    m_selection = quickSelection(m_students, m_tested, kind);
    rebuildList();
}

bool WaveComposer::setTicked(qint64 studentId, bool on)
{
    // Only a new runner can be refused: with a maximum of 4 and 4 selected, a fifth stops at 4 >=
    // 4, while unticking, or ticking someone already selected, goes through.
    if (on && !m_selection.contains(studentId) && m_options.maxRunners > 0 &&
        m_selection.size() >= m_options.maxRunners) {
        app::SnackBar::show(this, QStringLiteral("Maximum %1 coureurs par vague.").arg(m_options.maxRunners),
                            {.duration = std::chrono::milliseconds(1000)});
        // After a click the box is already ticked, so it has to be put back. The student may have
        // no row under the current filter, which gives -1.
        const int at = int(m_rowIds.indexOf(studentId));
        if (at >= 0) {
            // Without the blocker, unticking would emit toggled and enter setTicked again with
            // false.
            const QSignalBlocker quiet(m_rows[at]);
            m_rows[at]->setChecked(false);
        }
        return false;
    }
    if (on)
        m_selection.insert(studentId);
    else
        m_selection.remove(studentId);
    refreshCounts();
    return true;
}

void WaveComposer::rebuildList()
{
    for (QCheckBox *row : std::as_const(m_rows)) {
        // The parent is the whole line around the checkbox. deleteLater waits for the event loop,
        // so hiding keeps old lines from showing beside the new ones.
        row->parentWidget()->hide();
        row->parentWidget()->deleteLater();
    }
    m_rows.clear();
    m_rowIds.clear();
    // Deletes only the layout items, the trailing stretch included; the widgets were handed to
    // deleteLater above.
    while (QLayoutItem *item = m_list->takeAt(0))
        delete item;
    const QList<data::StudentRecord> shown = composerList(m_students, m_tested, m_filterValue);
    for (int i = 0; i < shown.size(); ++i) {
        const data::StudentRecord &s = shown[i];
        const bool tested = m_tested.contains(*s.id);
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(4, 2, 4, 2);
        auto *box = new QCheckBox(composerRowTitle(s, i + 1));
        // Ticked before the connection, so restoring the selection does not pass through setTicked
        // and its limit.
        box->setChecked(m_selection.contains(*s.id));
        box->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;")
                               .arg(tested ? QStringLiteral("#94A3B8") : QStringLiteral("#0F172A")));
        // Captured by value, because s refers into the local list, which is gone by the time the
        // box is toggled.
        const qint64 id = *s.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setTicked(id, on); });
        h->addWidget(box);
        if (tested) {
            auto *pill = new QLabel(QStringLiteral("Déjà testé"));
            pill->setStyleSheet(QStringLiteral("background: #DCFCE7; color: #15803D; border-radius: 8px; "
                                               "padding: 1px 6px; font-size: 11px;"));
            h->addWidget(pill);
        }
        h->addStretch(1);
        const QString gender = genderLabel(s);
        auto *sub = new QLabel(gender);
        sub->setStyleSheet(gender == u"Fille" ? QStringLiteral("color: #BE185D;")
                                              : QStringLiteral("color: #0057FF;"));
        h->addWidget(sub);
        box->setAccessibleDescription(gender + (tested ? QStringLiteral(", déjà testé") : QString()));
        m_list->addWidget(row);
        m_rows.append(box);
        m_rowIds.append(id);
    }
    m_list->addStretch(1);
    refreshCounts();
}

void WaveComposer::refreshCounts()
{
    const int k = int(m_selection.size());
    // The callbacks in the options are optional: without them the counter falls back to
    // selectedRunnersText and the launch text is empty.
    m_counter->setText(m_options.counterText ? m_options.counterText(k) : selectedRunnersText(k));
    m_launch->setText(m_options.launchText ? m_options.launchText(k) : QString());
    m_launch->setEnabled(k > 0);
}

} // namespace zoz::livetests
