/*
 * Shows the groups of one class as a full dialog: a title bar, a card for each group with its
 * members, and buttons to export and save. The notifier owns the data; this code only reads its
 * state and redraws everything when it signals a change. Clicks on a card travel back as a group
 * index, either straight to the notifier or through a dialog whose signal leads there. Saving and
 * rebuilding ask for confirmation where work could be lost, and the export uses the groups as they
 * stand on screen, saved or not.
 */
#include "live_tests/GroupsAndBibsScreen.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/Labels.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/WindowPlacement.h"
#include "domain/live_tests/BibGroups.h"
#include "domain/live_tests/GroupEdits.h"
#include "domain/physical_tests/DecimalText.h"
#include "export_kit/ExportFileActions.h"
#include "live_tests/GroupsAndBibsDialogs.h"
#include "live_tests/GroupsAndBibsNotifier.h"
#include "live_tests/PhysicalGroupsExports.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/ui/Launcher.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::livetests {

using physicaltests::shortestDecimalText;

namespace {

QString colourName(quint32 argb)
{
    return QColor::fromRgba(argb).name();
}

// The text format is fixed because group and student names are free text: left to guess, QLabel
// could read a name holding tags as rich text.
QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

// Builds the fixed frame once; only the cards and a few texts change afterwards. The load starts
// last, when every widget that render() uses exists.
GroupsAndBibsScreen::GroupsAndBibsScreen(qint64 classroomId, const LiveTestsServices &services,
                                         QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_notifier(new GroupsAndBibsNotifier(classroomId, services.mutations, services.hub, this))
{
    setWindowTitle(QStringLiteral("Groupes Physiologiques"));
    setAccessibleName(QStringLiteral("Groupes Physiologiques"));
    // exportExcel() later dereferences the launcher without a test, so a missing one is replaced
    // here.
    if (!m_services.launcher)
        m_services.launcher = &platform::Launcher::instance();
    setStyleSheet(QStringLiteral("QDialog { background: #F2F4F7; }"));
    // With a parent the dialog covers the parent's window; alone it takes a size of its own.
    if (parent && parent->window())
        app::coverWindowOf(this, parent);
    else
        resize(1000, 720);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QFrame(this);
    bar->setStyleSheet(QStringLiteral("QFrame { background:#0057FF; } QLabel, QToolButton { color:white; }"));
    auto *barLayout = new QHBoxLayout(bar);
    // Each call appends its button to the bar at once, so the order of calls is the order on
    // screen. The title is added between the first call and the other two, and its stretch pushes
    // those to the right. The tip doubles as the accessible name because the button texts are bare
    // symbols.
    const auto barButton = [bar, barLayout](const QString &text, const QString &tip) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAutoRaise(true);
        barLayout->addWidget(b);
        return b;
    };
    QToolButton *back = barButton(QStringLiteral("←"), QStringLiteral("Retour"));
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    m_title = plain(QString(), QStringLiteral("font-size:17px; font-weight:bold;"), bar);
    barLayout->addWidget(m_title, 1);
    connect(barButton(QStringLiteral("⤓"), QStringLiteral("Exporter en Excel (.xlsx)")),
            &QToolButton::clicked, this, [this] { exportExcel(); });
    connect(barButton(QStringLiteral("↻"), QStringLiteral("Reconstruire selon les tests physiques")),
            &QToolButton::clicked, this, [this] { app::openLater(this, [this] { confirmRebuild(); }); });
    root->addWidget(bar);

    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    auto *summaryRow = new QHBoxLayout;
    m_summary = plain(QString(), QStringLiteral("font-weight:bold;"), content);
    summaryRow->addWidget(m_summary, 1);
    auto *add = new QPushButton(QStringLiteral("+ Ajouter groupe"), content);
    add->setAccessibleName(QStringLiteral("Ajouter groupe"));
    connect(add, &QPushButton::clicked, this, [this] { app::openLater(this, [this] { addGroup(); }); });
    summaryRow->addWidget(add);
    contentLayout->addLayout(summaryRow);
    const app::ScrollPage page = app::scrollPage(850);
    m_empty = plain(QStringLiteral("Aucun groupe configuré."), QStringLiteral("color:#33404D; padding:24px;"),
                    page.column);
    m_empty->setAlignment(Qt::AlignCenter);
    page.layout->addWidget(m_empty);
    // The cards have a layout of their own, so render() can empty it without touching the "Aucun
    // groupe configuré." label or the stretch beside it.
    m_cardList = new QVBoxLayout;
    m_cardList->setSpacing(12);
    page.layout->addLayout(m_cardList);
    page.layout->addStretch();
    contentLayout->addWidget(page.scroll, 1);
    auto *actions = new QHBoxLayout;
    auto *excel = new QPushButton(QStringLiteral("Export Excel"), content);
    connect(excel, &QPushButton::clicked, this, [this] { exportExcel(); });
    auto *save = new QPushButton(QStringLiteral("💾 Enregistrer les groupes"), content);
    save->setAccessibleName(QStringLiteral("Enregistrer les groupes"));
    save->setStyleSheet(QStringLiteral("background:#158A3D; color:white; padding:10px; font-weight:bold;"));
    // The returned future is not needed here: saveGroups() shows the outcome itself.
    connect(save, &QPushButton::clicked, this, [this] { saveGroups(); });
    actions->addWidget(excel, 1);
    actions->addWidget(save, 2);
    contentLayout->addLayout(actions);

    m_pages = new QStackedWidget(this);
    // The order matters: render() selects page 0 while loading and page 1 afterwards.
    m_pages->addWidget(app::loadingPage(app::colors::primary, m_pages));
    m_pages->addWidget(content);
    root->addWidget(m_pages, 1);

    // Connected before loadData(), which signals a change straight away to announce the loading,
    // and could later send its notice about members left out.
    connect(m_notifier, &GroupsAndBibsNotifier::changed, this, &GroupsAndBibsScreen::render);
    connect(m_notifier, &GroupsAndBibsNotifier::notice, this,
            [this](const QString &text) { message(text, app::colors::warning); });
    // The state starts out as loading, so this first drawing shows the loading page.
    render();
    m_notifier->loadData();
}

void GroupsAndBibsScreen::message(const QString &text, const QColor &background, int milliseconds)
{
    app::SnackBar::show(this, text,
                        {.duration = std::chrono::milliseconds(milliseconds), .background = background});
}

// Rebuilds all cards from the notifier's state instead of updating them in place. Pointers to
// cards or their buttons are therefore good only until the next change.
void GroupsAndBibsScreen::render()
{
    const GroupsAndBibsState &s = m_notifier->state();
    m_title->setText(QStringLiteral("Groupes Physiologiques · ") + s.className);
    m_pages->setCurrentIndex(s.loading ? 0 : 1);
    m_summary->setText(QString::number(s.groups.size()) + QStringLiteral(" groupes · ") +
                       QString::number(m_notifier->memberCount()) + QStringLiteral(" élève(s)"));
    app::clearLayout(m_cardList);
    // Cleared together with the layout, so the list never keeps pointers to discarded cards.
    m_cards.clear();
    // The loop passes the position in the list; groupCard() reads the group's own index from
    // there.
    for (int j = 0; j < s.groups.size(); ++j) {
        QWidget *card = groupCard(j);
        m_cards.append(card);
        m_cardList->addWidget(card);
    }
    m_empty->setVisible(s.groups.isEmpty());
}

// position only finds the group for this drawing. The handlers keep the group's index instead,
// because they run later, when an edit may have replaced the list that s and g refer to. In a list
// with the indices 0, 2 and 3, the card at position 1 acts on group 2.
QWidget *GroupsAndBibsScreen::groupCard(int position)
{
    const GroupsAndBibsState &s = m_notifier->state();
    const PhysicalGroup &g = s.groups.at(position);
    const int index = g.index;
    const QColor fgColour = QColor::fromRgba(foregroundOn(g.colour));
    const QString fg = fgColour.name(QColor::HexArgb);
    QColor outline = fgColour;
    // The button outlines use the header's text colour at 60 percent opacity: an opaque white
    // becomes #99ffffff, since 0.6 of 255 is 153, or 99 in hexadecimal.
    outline.setAlphaF(0.6f);
    auto *card = new QFrame;
    // The object name limits the style rule to this frame. A rule on QFrame would also put the
    // border on every label inside, as QLabel is a QFrame.
    card->setObjectName(QStringLiteral("bibCard"));
    card->setStyleSheet(
        QStringLiteral("#bibCard { background:white; border:1px solid #D1D5DB; border-radius:12px; }"));
    card->setAccessibleName(g.name);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);

    auto *header = new QFrame(card);
    header->setObjectName(QStringLiteral("bibHeader"));
    // %3 adds a grey border only above a luminance of 0.6, so that a white header (luminance 1)
    // stands out from the white card while a black one (0) gets none. The four values go into a
    // single arg() call, which replaces them in one pass and keeps the numbers matched to this
    // order.
    header->setStyleSheet(
        // The header's buttons are drawn on the group's colour in its foreground: no white panel
        // under a white text or glyph.
        QStringLiteral("#bibHeader { background:%1; border-top-left-radius:12px; "
                       "border-top-right-radius:12px; %3 } QLabel { color:%2; }"
                       " QToolButton { color:%2; background:transparent; border:1px solid %4;"
                       " border-radius:8px; padding:3px 8px; }")
            .arg(colourName(g.colour), fg,
                 relativeLuminance(g.colour) > 0.6 ? QStringLiteral("border:1px solid #E5E7EB;") : QString(),
                 outline.name(QColor::HexArgb)));
    auto *headerLayout = new QHBoxLayout(header);
    auto *palette = new QToolButton(header);
    palette->setText(QStringLiteral("🎨"));
    palette->setAccessibleName(QStringLiteral("Couleur du dossard de ") + g.name);
    // Goes through openLater() like the other buttons that lead to a dialog. Only the index is
    // captured, and pickBibColor() looks the group up again when it runs.
    connect(palette, &QToolButton::clicked, this,
            [this, index] { app::openLater(this, [this, index] { pickBibColor(index); }); });
    headerLayout->addWidget(palette);
    auto *name = new QToolButton(header);
    name->setText(g.name + QStringLiteral(" ✎"));
    name->setAccessibleName(QStringLiteral("Renommer ") + g.name);
    name->setAutoRaise(true);
    // border:none overrides the outline that the header's style gives its buttons, so the name
    // reads as a title although it can be clicked.
    name->setStyleSheet(QStringLiteral("font-weight:bold; font-size:14px; border:none;"));
    connect(name, &QToolButton::clicked, this,
            [this, index] { app::openLater(this, [this, index] { renameGroup(index); }); });
    headerLayout->addWidget(name, 1);
    auto *students = new QToolButton(header);
    students->setText(QStringLiteral("👤+ Élèves"));
    students->setToolTip(QStringLiteral("Ajouter / cocher des élèves pour ce groupe"));
    students->setAccessibleName(QStringLiteral("Élèves de ") + g.name);
    connect(students, &QToolButton::clicked, this,
            [this, index] { app::openLater(this, [this, index] { openAssignDialog(index); }); });
    headerLayout->addWidget(students);
    // Reads for example "12 élève(s) (7G · 5F)": all members, then boys, then girls.
    headerLayout->addWidget(plain(QString::number(g.members.size()) + QStringLiteral(" élève(s) (") +
                                      QString::number(g.boysCount()) + QStringLiteral("G · ") +
                                      QString::number(g.girlsCount()) + QStringLiteral("F)"),
                                  {}, header));
    // The last group gets no delete button, as at least one must remain. deleteGroup() still
    // handles a refusal from the notifier.
    if (s.groups.size() >= 2) {
        auto *remove = new QToolButton(header);
        // Our own drawn icon: no font of the program holds a waste-basket glyph.
        remove->setIcon(app::appIcon(app::AppIcon::trash, fgColour));
        remove->setAccessibleName(QStringLiteral("Supprimer ") + g.name);
        // Deletes at once without a question. The saved groups change only at the next save.
        connect(remove, &QToolButton::clicked, this, [this, index] { deleteGroup(index); });
        headerLayout->addWidget(remove);
    }
    layout->addWidget(header);

    // An average of 0 is treated as no value. The body mass average alone does not bring up the
    // strip: with a VMA of 12 and a score of 0 the strip shows the VMA and, if above 0, the IMC;
    // with both at 0 there is no strip at all.
    if (g.averageVma() > 0 || g.averageScore() > 0) {
        QStringList parts;
        if (g.averageVma() > 0)
            parts << QStringLiteral("VMA Moyenne : ") + shortestDecimalText(g.averageVma()) +
                         QStringLiteral(" km/h");
        if (g.averageScore() > 0)
            parts << QStringLiteral("Score Composite : ") + shortestDecimalText(g.averageScore()) +
                         QStringLiteral(" / 4.0");
        if (g.averageBmi() > 0)
            parts << QStringLiteral("IMC Moyen : ") + shortestDecimalText(g.averageBmi());
        QColor tint = QColor::fromRgba(g.colour);
        // 8 percent opacity gives an alpha of 20, or 14 in hexadecimal, so the strip is a pale
        // wash of the group's colour. The alpha survives only because the name is written as
        // #aarrggbb.
        tint.setAlphaF(0.08f);
        auto *strip =
            plain(parts.join(QStringLiteral("   ")),
                  QStringLiteral("background:%1; padding:6px 12px;").arg(tint.name(QColor::HexArgb)), card);
        layout->addWidget(strip);
    }
    // An empty group still gets a card, with a hint on how to fill it; the member loop below then
    // adds nothing.
    if (g.members.isEmpty()) {
        auto *none =
            plain(QStringLiteral(
                      "Aucun élève dans ce groupe. Utilisez \"Déplacer\" sur un élève pour l'affecter ici."),
                  QStringLiteral("font-style:italic; color:#33404D; padding:10px;"), card);
        none->setWordWrap(true);
        layout->addWidget(none);
    }
    for (const PhysicalProfile &m : g.members) {
        auto *tile = new QWidget(card);
        auto *tileLayout = new QHBoxLayout(tile);
        tileLayout->setContentsMargins(12, 4, 12, 4);
        auto *texts = new QVBoxLayout;
        QLabel *memberName = plain(m.student.name, QStringLiteral("font-weight:bold;"), tile);
        memberName->setWordWrap(true);
        // Every name of the group starts at the card's left edge, an Arabic one too.
        memberName->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        texts->addWidget(memberName);
        // The second line takes its colour from the member's own profile and not from the group,
        // so it stays the same when the student is moved.
        texts->addWidget(
            plain(profileGroupLabel(m),
                  QStringLiteral("color:%1; font-size:11px;").arg(colourName(profileGroupColor(m))), tile));
        tileLayout->addLayout(texts, 1);
        auto *move = new QToolButton(tile);
        move->setText(QStringLiteral("⇄ Déplacer"));
        move->setToolTip(QStringLiteral("Déplacer vers un autre groupe"));
        move->setAccessibleName(QStringLiteral("Déplacer ") + m.student.name);
        // A click opens the menu directly, which is why no clicked handler is connected.
        move->setPopupMode(QToolButton::InstantPopup);
        // setMenu() does not take ownership, so the button is made the parent and the menu goes
        // away with its tile.
        auto *menu = new QMenu(move);
        for (const PhysicalGroup &other : s.groups) {
            // Leaves out the student's present group. With a single group the menu stays empty.
            if (other.index == index)
                continue;
            QPixmap swatch(12, 12);
            swatch.fill(QColor::fromRgba(other.colour));
            QAction *action = menu->addAction(QIcon(swatch), QStringLiteral("Vers ") + other.name);
            // The ids are copied because m and other refer to the very list that the move
            // replaces.
            const qint64 studentId = m.student.id;
            const int target = other.index;
            connect(action, &QAction::triggered, this,
                    [this, studentId, target] { m_notifier->moveMember(studentId, target); });
        }
        move->setMenu(menu);
        tileLayout->addWidget(move);
        layout->addWidget(tile);
    }
    return card;
}

// Opens the member dialog for the group with this index and returns it without waiting, or returns
// null when there is no such group. The pointer is good only until the dialog closes, as it then
// deletes itself.
AssignMembersDialog *GroupsAndBibsScreen::openAssignDialog(int groupIndex)
{
    const GroupsAndBibsState &s = m_notifier->state();
    const auto found = std::find_if(s.groups.cbegin(), s.groups.cend(),
                                    [groupIndex](const PhysicalGroup &g) { return g.index == groupIndex; });
    if (found == s.groups.cend())
        return nullptr;
    // Gets all the groups, not just the target, so that it can tag each student with the group
    // they are in now.
    auto *dialog = new AssignMembersDialog(*found, s.groups, s.students, s.profiles, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Copied for the message, since found points into a list that applyAssignment() replaces.
    const QString name = found->name;
    connect(dialog, &AssignMembersDialog::assigned, this,
            [this, groupIndex, name](const QList<qint64> &ticked) {
                // ticked is the complete new membership and not a list of additions, so the number
                // in the message is that of all ticked students.
                m_notifier->applyAssignment(groupIndex, ticked);
                message(QStringLiteral("✅ ") + QString::number(ticked.size()) +
                            QStringLiteral(" élève(s) affecté(s) à « ") + name + QStringLiteral(" »"),
                        app::colors::success, 2000);
            });
    // open() returns at once, so the result can only arrive through the signal connected above.
    dialog->open();
    return dialog;
}

// Looks the group up by index when the dialog opens and returns null if it is gone. The chosen
// colour goes straight to the notifier, whose change signal redraws the card.
BibColorDialog *GroupsAndBibsScreen::pickBibColor(int groupIndex)
{
    for (const PhysicalGroup &g : m_notifier->state().groups) {
        if (g.index != groupIndex)
            continue;
        auto *dialog = new BibColorDialog(g.name, g.colour, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &BibColorDialog::colourChosen, this,
                [this, groupIndex](quint32 colour) { m_notifier->recolourGroup(groupIndex, colour); });
        dialog->open();
        return dialog;
    }
    return nullptr;
}

// Follows the same pattern as pickBibColor(). The notifier may turn the typed name down, in which
// case there is no signal and the card keeps its old name.
RenameGroupDialog *GroupsAndBibsScreen::renameGroup(int groupIndex)
{
    for (const PhysicalGroup &g : m_notifier->state().groups) {
        if (g.index != groupIndex)
            continue;
        auto *dialog = new RenameGroupDialog(g.name, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &RenameGroupDialog::renamed, this,
                [this, groupIndex](const QString &name) { m_notifier->renameGroup(groupIndex, name); });
        dialog->open();
        return dialog;
    }
    return nullptr;
}

// The group exists, and its card is drawn, before the dialog opens. Cancelling the dialog
// therefore leaves an empty group behind instead of undoing the addition.
void GroupsAndBibsScreen::addGroup()
{
    openAssignDialog(m_notifier->addGroup());
}

void GroupsAndBibsScreen::deleteGroup(int groupIndex)
{
    // Success needs no message, because the notifier's signal has already redrawn the cards.
    if (!m_notifier->deleteGroup(groupIndex))
        message(QStringLiteral("Il doit rester au moins un groupe."), app::colors::inkMuted);
}

// Asks first, since a rebuild drops every edit made in memory. If the question itself fails, the
// empty last handler leaves the groups as they are.
void GroupsAndBibsScreen::confirmRebuild()
{
    platform::whenDone(
        app::ConfirmDialog::ask(
            this, {.title = QStringLiteral("Reconstruire selon les tests physiques ?"),
                   .message = QStringLiteral(
                       "Cette action va réinitialiser les affectations actuelles pour recalculer "
                       "automatiquement les 4 groupes selon les résultats des tests physiques de la "
                       "classe."),
                   .confirmLabel = QStringLiteral("Reconstruire")}),
        this,
        [this](bool yes) {
            if (yes)
                m_notifier->rebuild();
        },
        [](std::exception_ptr) {});
}

// Chains up to three asynchronous steps: reading whether a question is needed, asking it, and
// writing. The future is returned at once and yields true only when the rows were written; a
// refusal or a failure at any step yields false.
QFuture<bool> GroupsAndBibsScreen::saveGroups()
{
    // Shared because QPromise cannot be copied, while several handlers need it and only one of
    // them will use it.
    auto promise = std::make_shared<QPromise<bool>>();
    // Must come before any result is added, as a promise that is not started has no running future
    // to report to.
    promise->start();
    // Each way through the steps below has to end in exactly one call of this, or whoever waits on
    // the future would get no answer. A new branch needs its own call.
    const auto finish = [promise](bool saved) {
        promise->addResult(saved);
        promise->finish();
    };
    // Kept as a function value because two branches use it: directly when there is no question,
    // and after a yes.
    const auto save = [this, finish] {
        platform::whenDone(
            m_notifier->saveGroups(), this,
            [this, finish](bool saved) {
                if (saved)
                    message(QStringLiteral("✅ Groupes & Dossards personnalisés enregistrés avec succès !"),
                            app::colors::success);
                else
                    message(QStringLiteral("Erreur lors de l'enregistrement des groupes."),
                            app::colors::error);
                finish(saved);
            },
            [finish](std::exception_ptr) { finish(false); });
    };
    // Groups another screen saved are replaced only once the teacher says so; "Annuler" keeps them.
    platform::whenDone(
        m_notifier->replaceQuestion(), this,
        [this, save, finish](const std::optional<QString> &question) {
            // An empty optional means there is nothing to ask, so the write starts immediately.
            if (!question) {
                save();
                return;
            }
            platform::whenDone(
                app::ConfirmDialog::ask(this, {.title = QStringLiteral("Remplacer les groupes enregistrés ?"),
                                               .message = *question,
                                               .confirmLabel = QStringLiteral("Remplacer")}),
                this,
                [save, finish](bool yes) {
                    // A refusal shows no message: nothing was written and the groups on screen
                    // stay as edited.
                    if (yes)
                        save();
                    else
                        finish(false);
                },
                [finish](std::exception_ptr) { finish(false); });
        },
        [finish](std::exception_ptr) { finish(false); });
    // Reached before any of the handlers has to have run, so callers must wait on the future and
    // not read it directly.
    return promise->future();
}

// Runs to its end within the call. It writes the groups held in memory, so unsaved edits are in
// the workbook, and returns the result as well as showing it.
exportkit::ExportResult GroupsAndBibsScreen::exportExcel()
{
    const GroupsAndBibsState &s = m_notifier->state();
    // Read once and used for both the workbook and its file name, so the two cannot disagree
    // around midnight.
    const QDate today = platform::Clock::today();
    const exportkit::ExportResult result = buildPhysicalGroupsWorkbook(
        s.className, s.groups, today, QStringLiteral("Groupes de Travail & Dossards · ") + s.className,
        bibGroupsFileName(s.className, today));
    // On failure the reason is both logged and shown, and the method leaves before offering to
    // open a file.
    if (!result) {
        platform::Log::line(QStringLiteral("Groups workbook not written: ") + result.error);
        message(QStringLiteral("Erreur lors de l'export Excel: ") + result.error, app::colors::error);
        return result;
    }
    // The "Ouvrir" action runs later, if at all, so it keeps its own copy of the path and the
    // launcher pointer and does not depend on this dialog.
    platform::Launcher *launcher = m_services.launcher;
    const QString path = result.path;
    app::SnackBar::show(this, QStringLiteral("✅ Classeur Excel généré : ") + QFileInfo(path).fileName(),
                        {.duration = std::chrono::milliseconds(4000),
                         .background = app::colors::success,
                         .actionLabel = QStringLiteral("Ouvrir"),
                         .action = [launcher, path] { exportkit::openExportedFile(*launcher, path); }});
    return result;
}

} // namespace zoz::livetests
