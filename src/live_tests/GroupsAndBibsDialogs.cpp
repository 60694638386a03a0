/*
 * Builds three window-modal dialogs that edit one group of a class: its members, its bib colour
 * and its name. Each works on what its constructor received and hands its result back through a
 * signal emitted just before it closes, so cancelling reports nothing and the caller's groups are
 * not touched here. The member dialog is the only one with running state. Its list of ticked ids
 * is the single source for the rows, the count and the captions, and each change to the ticks, the
 * search or the gender filter ends in a full redraw from that list.
 */
#include "live_tests/GroupsAndBibsDialogs.h"

#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Labels.h"
#include "domain/live_tests/BibGroups.h"
#include "domain/live_tests/GroupEdits.h"
#include "domain/school/SchoolLevel.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::livetests {

namespace {

// A 16 pixel square with a corner radius of 8 draws as a full circle. The colour goes into the
// style sheet as #rrggbb, so the alpha of argb is dropped.
QLabel *dot(quint32 argb, QWidget *parent)
{
    auto *d = new QLabel(parent);
    d->setFixedSize(16, 16);
    d->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(QColor::fromRgba(argb).name()));
    return d;
}

} // namespace

// The widgets are built first and render() is called once at the very end, because it uses the
// count label, the search field, both buttons and the list layout without testing them for null.
AssignMembersDialog::AssignMembersDialog(const PhysicalGroup &target, const QList<PhysicalGroup> &groups,
                                         const QList<physicaltests::Student> &students,
                                         const QHash<qint64, PhysicalProfile> &profiles, QWidget *parent)
    : QDialog(parent)
    , m_target(target)
    , m_students(students)
    , m_profiles(profiles)
{
    // Maps each student to the name of the group that holds them, for the tag behind the name in
    // the list. If a student were in two groups, the later group's name would win.
    for (const PhysicalGroup &g : groups) {
        for (const PhysicalProfile &m : g.members)
            m_groupOf.insert(m.student.id, g.name);
    }
    for (const PhysicalProfile &m : target.members)
        m_ticked.append(m.student.id);
    // Keeps the members as they were on opening. The "[Dans ce groupe]" tag reads this list and
    // not the ticks, so it stays on a member the teacher has just unticked.
    m_initial = m_ticked;
    const QString title = QStringLiteral("Affecter des membres · ") + target.name;
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(dot(target.colour, this));
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px;"));
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);
    m_count = new QLabel(this);
    layout->addWidget(m_count);

    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Rechercher par nom, N° ou code Massar..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher par nom, N° ou code Massar"));
    connect(m_search, &QLineEdit::textChanged, this, &AssignMembersDialog::render);
    layout->addWidget(m_search);

    // The chip numbers are worked out once from the whole class, so they do not follow the search
    // text. Exempted students are skipped, and whoever is not a girl counts as a boy: of 30
    // students with 2 exempted and 13 girls, the chips read 28, 15 and 13.
    int eligible = 0;
    int girls = 0;
    for (const physicaltests::Student &s : students) {
        if (s.isExempted)
            continue;
        ++eligible;
        if (data::isGirl(s.gender))
            ++girls;
    }
    auto *chips = new QHBoxLayout;
    m_filter = new app::ChoiceGroup(this);
    const QString labels[3] = {QStringLiteral("Tous (%1)").arg(eligible),
                               QStringLiteral("Garçons (%1)").arg(eligible - girls),
                               QStringLiteral("Filles (%1)").arg(girls)};
    for (const QString &label : labels) {
        auto *b = new QPushButton(label, this);
        m_filter->addButton(b);
        chips->addWidget(b);
    }
    // Chosen before the signal is connected, so nothing emitted here can reach render() while the
    // list and the buttons below are still null.
    m_filter->setCurrent(0);
    connect(m_filter, &app::ChoiceGroup::chosen, this, [this](int id) {
        // The button id is the position in this table, so the entries must stay in the order of
        // the labels above. An id outside 0 to 2 keeps the filter in force and only redraws.
        static const char *const filters[3] = {"ALL", "M", "F"};
        if (id >= 0 && id < 3)
            m_genderFilter = QString::fromLatin1(filters[id]);
        render();
    });
    layout->addLayout(chips);
    m_toggleAll = new QPushButton(this);
    connect(m_toggleAll, &QPushButton::clicked, this, &AssignMembersDialog::toggleAll);
    layout->addWidget(m_toggleAll, 0, Qt::AlignLeft);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    // This stretch stays the last item of the layout for the dialog's whole life. It holds short
    // lists at the top, and render() counts on it when it empties the list and inserts rows.
    m_list->addStretch();
    scroll->setWidget(listHost);
    layout->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    m_validate = buttons->addButton(QStringLiteral("Valider"), QDialogButtonBox::AcceptRole);
    const QColor colour = QColor::fromRgba(target.colour);
    // The text colour is written as #aarrggbb, which keeps the alpha of the foreground, while the
    // background is written without alpha.
    m_validate->setStyleSheet(
        QStringLiteral("background:%1; color:%2; padding:6px 14px;")
            .arg(colour.name(), QColor::fromRgba(foregroundOn(target.colour)).name(QColor::HexArgb)));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The ids go out before accept(), while the dialog is certainly still there: its opener may
    // have set it to delete itself on closing.
    connect(m_validate, &QPushButton::clicked, this, [this] {
        Q_EMIT assigned(m_ticked);
        accept();
    });
    layout->addWidget(buttons);
    resize(500, 560);
    render();
}

// Computed afresh on each call from the filter code ("ALL", "M" or "F") and the current search
// text, so there is no cached list to keep in step.
QList<physicaltests::Student> AssignMembersDialog::visible() const
{
    return visibleStudents(m_students, m_genderFilter, m_search->text());
}

// Works on the students now shown, not on the whole class. render() picks the button's caption
// with the same comparison of counts, so the two tests must change together or the button would
// announce the opposite of what it does.
void AssignMembersDialog::toggleAll()
{
    const QList<physicaltests::Student> shown = visible();
    if (m_ticked.size() == shown.size()) {
        m_ticked.clear();
    } else {
        // Adds only the missing ids at the end, so earlier ticks keep their place and no id
        // appears twice. With 4 and 9 ticked and 4, 7, 9, 12 shown, the list becomes 4, 9, 7, 12.
        for (const physicaltests::Student &s : shown) {
            if (!m_ticked.contains(s.id))
                m_ticked.append(s.id);
        }
    }
    render();
}

// Redraws the captions and the rows from m_ticked. It runs after each tick, keystroke and filter
// change, and must not change the ticks itself.
void AssignMembersDialog::render()
{
    const QList<physicaltests::Student> shown = visible();
    m_count->setText(QString::number(m_ticked.size()) + QStringLiteral(" élève(s) coché(s) pour ce groupe"));
    const bool all = m_ticked.size() == shown.size();
    m_toggleAll->setText(all ? QStringLiteral("Tout décocher") : QStringLiteral("Tout cocher"));
    m_validate->setText(QStringLiteral("Valider (") + QString::number(m_ticked.size()) +
                        QStringLiteral(" élèves)"));
    m_validate->setAccessibleName(m_validate->text());
    // Stops at one item to spare the closing stretch. takeAt() hands over the layout item but not
    // its widget, so both are disposed of here. The widget must wait for deleteLater(), since this
    // code often runs inside the toggled signal of a check box in one of these rows.
    while (m_list->count() > 1) {
        QLayoutItem *item = m_list->takeAt(0);
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old boxes are about to be deleted, so their pointers must leave the list that rows()
    // gives out.
    m_rows.clear();
    if (shown.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Aucun élève trouvé."));
        none->setAlignment(Qt::AlignCenter);
        m_list->insertWidget(0, none);
        return;
    }
    int at = 0;
    for (const physicaltests::Student &s : shown) {
        // Created without a parent: inserting it into the layout below gives it to the list's host
        // widget.
        auto *row = new QWidget;
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        QString tag;
        if (m_initial.contains(s.id))
            tag = QStringLiteral("  [Dans ce groupe]");
        else if (m_groupOf.contains(s.id))
            tag = QStringLiteral("  [") + m_groupOf.value(s.id) + u']';
        auto *box = new QCheckBox(s.name + tag, row);
        // Set before toggled is connected. Otherwise restoring a tick would call render() from
        // within render().
        box->setChecked(m_ticked.contains(s.id));
        box->setAccessibleName(s.name);
        if (box->isChecked())
            box->setStyleSheet(QStringLiteral("font-weight:bold;"));
        // The handler keeps the id by value, because s refers to a list that is gone when this
        // method returns.
        const qint64 id = s.id;
        // Unticking and ticking again moves a student to the end of the order: from 4, 9, 7, doing
        // so with 9 leaves 4, 7, 9. The test for an id already present keeps the list free of
        // duplicates.
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on && !m_ticked.contains(id))
                m_ticked.append(id);
            if (!on)
                m_ticked.removeAll(id);
            // Replaces all the rows, the box that is emitting included, to refresh the bold name,
            // the count and both button captions.
            render();
        });
        rowLayout->addWidget(box);
        const auto profile = m_profiles.constFind(s.id);
        // A student without a profile is passed on as an empty optional, so the label and its
        // colour are still asked for and the row keeps its second line.
        const std::optional<PhysicalProfile> p =
            profile != m_profiles.constEnd() ? std::optional(*profile) : std::nullopt;
        auto *label = new QLabel(profileGroupLabel(p), row);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("color:%1; font-size:11px; margin-left:24px;")
                                 .arg(QColor::fromRgba(profileGroupColor(p)).name()));
        rowLayout->addWidget(label);
        m_list->insertWidget(at++, row);
        m_rows.append(box);
    }
}

// Lays out one round button per palette colour. There is no separate confirmation: a click reports
// the colour and closes, even when it is the colour the group already has.
BibColorDialog::BibColorDialog(const QString &groupName, quint32 current, QWidget *parent)
    : QDialog(parent)
{
    const QString title = QStringLiteral("Couleur du Dossard · ") + groupName;
    setWindowTitle(title);
    setAccessibleName(title);
    setWindowModality(Qt::WindowModal);
    setMaximumWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(dot(current, this));
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px;"));
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);
    layout->addWidget(app::plainLabel(
        QStringLiteral("Sélectionnez la couleur du maillot / dossard pour ce groupe (Noir & Blanc inclus) :"),
        {}, this));
    auto *host = new QWidget(this);
    auto *flow = new app::FlowLayout(host, 10);
    for (const BibColour &c : physicalGroupPalette()) {
        const QColor colour = QColor::fromRgba(c.argb);
        // Compares all four channels, alpha included. A current colour that is not in the palette
        // leaves every swatch unmarked.
        const bool marked = c.argb == current;
        auto *swatch = new QToolButton(host);
        swatch->setFixedSize(44, 44);
        swatch->setAccessibleName(QString::fromUtf8(c.name));
        swatch->setToolTip(QString::fromUtf8(c.name));
        swatch->setCheckable(true);
        swatch->setChecked(marked);
        swatch->setText(marked ? QStringLiteral("✓") : QString());
        // The marked swatch gets a thick blue ring. Pure white gets a grey one so that it shows on
        // a light window, and the others keep a transparent border of that same width.
        const QString ring = marked ? QStringLiteral("3px solid #0057FF")
                                    : (c.argb == 0xFFFFFFFF ? QStringLiteral("1.5px solid #D1D5DB")
                                                            : QStringLiteral("1.5px solid transparent"));
        // The tick must be readable on its own swatch: black above a luminance of 0.5, white
        // otherwise. White has luminance 1 and so takes a black tick, black has 0 and takes a
        // white one.
        swatch->setStyleSheet(
            QStringLiteral("QToolButton { background:%1; border:%2; border-radius:22px; color:%3; "
                           "font-weight:bold; }")
                .arg(colour.name(), ring,
                     relativeLuminance(c.argb) > 0.5 ? QStringLiteral("black") : QStringLiteral("white")));
        // Copied for the handler, which runs long after the loop variable c is gone.
        const quint32 argb = c.argb;
        connect(swatch, &QToolButton::clicked, this, [this, argb] {
            Q_EMIT colourChosen(argb);
            accept();
        });
        flow->addWidget(swatch);
        m_swatches.append(swatch);
    }
    layout->addWidget(host);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Starts from the current name and passes the field's text on exactly as typed, spaces or an empty
// text included. Whether the name is accepted is decided by whoever receives the signal.
RenameGroupDialog::RenameGroupDialog(const QString &current, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Renommer le groupe"));
    setAccessibleName(QStringLiteral("Renommer le groupe"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Nom du groupe"), this);
    m_name = new QLineEdit(current, this);
    m_name->setPlaceholderText(QStringLiteral("Ex: Dossards Noirs, Vitesse, Groupe A..."));
    m_name->setAccessibleName(QStringLiteral("Nom du groupe"));
    // Ties the label to the field, so that assistive tools can relate the two.
    label->setBuddy(m_name);
    layout->addWidget(label);
    layout->addWidget(m_name);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("Renommer"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Q_EMIT renamed(m_name->text());
        accept();
    });
    layout->addWidget(buttons);
    m_name->setFocus();
}

} // namespace zoz::livetests
