/*
 * Shows one team's members in a bottom sheet and keeps the list in step with the notifier. The
 * constructor builds the fixed parts, connects the notifier's change signal to render() and calls
 * render() once itself. Each render() looks the team up again by id, refreshes the stored team and
 * members, and rebuilds the rows. Edits, removals and exports leave as signals with the sheet
 * still open, while adding a player closes it first.
 */
#include "association/TeamSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/MemberRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::association {

TeamSheet *TeamSheet::open(QWidget *anchor, AssTeamsNotifier *notifier, const AssTeam &team)
{
    auto *sheet = new TeamSheet(notifier, team);
    app::BottomSheetOptions options;
    options.accessibleName = team.name;
    options.maxHeightPercent = 85;
    app::BottomSheet::open(anchor, sheet, options);
    return sheet;
}

TeamSheet::TeamSheet(AssTeamsNotifier *notifier, const AssTeam &team, QWidget *parent)
    : QWidget(parent)
    , m_notifier(notifier)
    , m_team(team)
{
    setAccessibleName(team.name);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);
    auto *header = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    m_title = plainLabel(team.name, this, QStringLiteral("font-size: 18px; font-weight: 800;"));
    // Left empty here; render() fills in the sport and the member count.
    m_summary = plainLabel({}, this, QStringLiteral("color: #475569;"));
    texts->addWidget(m_title);
    texts->addWidget(m_summary);
    header->addLayout(texts, 1);
    m_export = new QToolButton(this);
    m_export->setIcon(app::appIcon(app::AppIcon::upload, app::colors::primary));
    m_export->setIconSize(QSize(22, 22));
    m_export->setAutoRaise(true);
    m_export->setToolTip(QStringLiteral("Exporter l'équipe (PDF / Excel)"));
    m_export->setAccessibleName(m_export->toolTip());
    // Reads the members at click time, so the export carries the team and list of the latest
    // render.
    connect(m_export, &QToolButton::clicked, this, [this] { Q_EMIT exportRequested(m_team, m_members); });
    header->addWidget(m_export);
    m_add = new QPushButton(QStringLiteral("Ajouter joueur"), this);
    m_add->setAccessibleName(m_add->text());
    connect(m_add, &QPushButton::clicked, this, [this] {
        // Copied before closing, so the signal's argument doesn't depend on the sheet's own state
        // once the close has begun.
        const AssTeam shown = m_team;
        closeSheet();
        Q_EMIT addPlayerRequested(shown);
    });
    header->addWidget(m_add);
    auto *close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setProperty("kind", QStringLiteral("outlined"));
    close->setAccessibleName(close->text());
    connect(close, &QPushButton::clicked, this, &TeamSheet::closeSheet);
    header->addWidget(close);
    layout->addLayout(header);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    m_list = new QVBoxLayout(body);
    m_list->setSpacing(8);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // A sheet without a notifier keeps its header and an empty list, since render() returns at
    // once.
    if (m_notifier)
        connect(m_notifier, &AssTeamsNotifier::changed, this, &TeamSheet::render);
    render();
}

void TeamSheet::closeSheet()
{
    if (app::BottomSheet *sheet = app::BottomSheet::of(this))
        sheet->close();
}

// Refreshes the header and rebuilds every row from the notifier's state. The team's id is the key,
// so a renamed team is still found and its new name shown.
void TeamSheet::render()
{
    // While a load is running the sheet keeps what it shows. Going on could miss the team in a
    // state that isn't complete yet and close the sheet by mistake.
    if (!m_notifier || m_notifier->state().isLoading)
        return;
    const AssState &s = m_notifier->state();
    bool exists = false;
    for (const AssTeam &t : s.teams) {
        if (t.id == m_team.id) {
            m_team = t;
            exists = true;
        }
    }
    // The team is no longer in the loaded state, so there is nothing left to show.
    if (!exists) {
        closeSheet();
        return;
    }
    // Keeps the order of yearMembers; no sorting happens here.
    QList<AssTeamMember> members;
    for (const AssTeamMember &m : s.yearMembers) {
        if (m.teamId == m_team.id)
            members.append(m);
    }
    m_members = members;
    m_title->setText(m_team.name);
    m_summary->setText(QStringLiteral("Discipline : ") + m_team.sport + QStringLiteral(" · ") +
                       QString::number(members.size()) + QStringLiteral(" membres"));

    // takeAt() passes ownership of the layout item to this loop, hence the delete. The widget is
    // deleted later instead, because this render may have been set off by a signal from one of
    // these very rows. The trailing stretch is an item without a widget.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old rows are on their way to deletion, so their pointers must not stay in the list that
    // rows() returns.
    m_rows.clear();
    QWidget *body = m_list->parentWidget();
    if (members.isEmpty()) {
        m_list->addWidget(plainLabel(QStringLiteral("Aucun joueur dans cette équipe"), body,
                                     QStringLiteral("color: #64748B; font-size: 15px;")),
                          0, Qt::AlignHCenter);
        auto *first = new QPushButton(QStringLiteral("Ajouter le premier joueur"), body);
        first->setAccessibleName(first->text());
        connect(first, &QPushButton::clicked, this, [this] {
            const AssTeam team = m_team;
            closeSheet();
            Q_EMIT addPlayerRequested(team);
        });
        m_list->addWidget(first, 0, Qt::AlignHCenter);
    }
    for (const AssTeamMember &m : std::as_const(members)) {
        auto *row = new MemberRow(m, body);
        // Each row's handlers hold their own copy of the member, as the loop variable refers to a
        // list that ends with this call.
        connect(row, &MemberRow::editRequested, this, [this, m] { Q_EMIT editRequested(m); });
        connect(row, &MemberRow::removeRequested, this, [this, m] { Q_EMIT removeRequested(m); });
        connect(row, &MemberRow::clicked, this, [this, m] { Q_EMIT detailsRequested(m, m_team); });
        m_list->addWidget(row);
        m_rows.append(row);
    }
    // Takes up the spare height so that a short list stays at the top.
    m_list->addStretch(1);
}

} // namespace zoz::association
