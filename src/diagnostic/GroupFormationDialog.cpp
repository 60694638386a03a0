/*
 * Shows the temporary groups of a class in a modal dialog and lets the user rearrange them by
 * drag, by menu or by button. The notifier owns the state: widgets call its methods, its changed
 * signal queues a render, and render rebuilds chips and cards from the state. Cards, menus and
 * sub-dialogs refer to a group by its position in the state's list. While a drag is running,
 * render leaves the widgets alone, so the dragged chip survives. The groups leave the dialog only
 * through the apply button, which stores them before accepting.
 */
#include "diagnostic/GroupFormationDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/DialogButtons.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "diagnostic/GroupCard.h"
#include "diagnostic/StudentChip.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::diagnostic {

namespace {

// The two lists run in parallel: the id chosen in the mode buttons is used as an index into
// kModes. Id 1 shows the second label and sends "mixed", so a new mode has to go at the same place
// in both lists.
const QStringList kModes = {QStringLiteral("random"), QStringLiteral("mixed"), QStringLiteral("gender")};
const QStringList kModeLabels = {QStringLiteral("🎲 Aléatoire"), QStringLiteral("🚻 Mixte (F/M)"),
                                 QStringLiteral("👫 Séparé F/M")};

QPushButton *outlined(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setProperty("kind", QStringLiteral("outlined"));
    return b;
}

QPushButton *filled(const QString &text, const QColor &colour, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                       " padding: 7px 14px; font-weight: 700; }")
            .arg(colour.name()));
    return b;
}

QToolButton *stepButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setMinimumSize(30, 30);
    b->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid #D1D5DB; border-radius: 15px; background: white;"
                       " font-size: 16px; font-weight: 800; }"));
    return b;
}

QIcon dotIcon(const QColor &colour)
{
    QPixmap pixmap(14, 14);
    // A new pixmap holds undefined pixels, so it's cleared first; otherwise the corners around the
    // dot would show them.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(pixmap.rect());
    return QIcon(pixmap);
}

// Keeps the accessible name apart from the visible text, so a symbol in the text doesn't become
// part of the name.
void setTextAndName(QAbstractButton *button, const QString &text, const QString &name)
{
    button->setText(text);
    button->setAccessibleName(name);
}

} // namespace

// Builds the fixed frame once and connects it to the notifier. Whatever depends on the state, such
// as the size text, the chips, the cards and the footer, is left blank here and filled by the
// render call at the end.
GroupFormationDialog::GroupFormationDialog(qint64 classroomId, const QList<data::StudentRecord> &students,
                                           const QList<TemporaryGroup> &initialGroups, const QColor &accent,
                                           GroupFormationServices services, QWidget *parent)
    : QDialog(parent)
    , m_notifier(new GroupFormationNotifier(classroomId, students, initialGroups, std::move(services), this))
    , m_accent(accent)
    , m_scrollAnimation(new QVariantAnimation(this))
{
    setWindowTitle(QStringLiteral("Groupes Temporaires de Séance"));
    setAccessibleName(QStringLiteral("Groupes Temporaires de Séance"));
    setModal(true);
    setMaximumSize(720, 760);
    resize(720, 760);
    setStyleSheet(QStringLiteral("QDialog { background: #F8FAFC; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(QStringLiteral("👥"), this);
    icon->setStyleSheet(QStringLiteral("color: %1; font-size: 22px;").arg(accent.name()));
    auto *title = new QLabel(QStringLiteral("Groupes Temporaires de Séance"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: #0B0F14;"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    header->addWidget(icon);
    header->addWidget(title, 1);
    header->addWidget(close);
    layout->addLayout(header);
    auto *line =
        new QLabel(QStringLiteral("Groupes 100% volatils en mémoire pour l'évaluation. Glissez-déposez les "
                                  "élèves ou touchez pour les déplacer."),
                   this);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #33404D; font-size: 12px;"));
    layout->addWidget(line);

    // Created without a parent, since addLayout below hands it to the main layout. The widgets put
    // in it therefore get the dialog as their parent explicitly.
    auto *controls = new app::FlowLayout(nullptr, 8);
    auto *minus = stepButton(QStringLiteral("−"), QStringLiteral("Moins d'élèves par groupe"), this);
    m_size = new QLabel(this);
    m_size->setStyleSheet(QStringLiteral("font-weight: 800; padding: 0 4px;"));
    auto *plus = stepButton(QStringLiteral("+"), QStringLiteral("Plus d'élèves par groupe"), this);
    auto *stepper = new QWidget(this);
    auto *stepperRow = new QHBoxLayout(stepper);
    stepperRow->setContentsMargins(0, 0, 0, 0);
    stepperRow->addWidget(minus);
    stepperRow->addWidget(m_size);
    stepperRow->addWidget(plus);
    controls->addWidget(stepper);
    m_modes = new app::ChoiceGroup(this);
    auto *modes = new QWidget(this);
    auto *modesRow = new QHBoxLayout(modes);
    modesRow->setContentsMargins(0, 0, 0, 0);
    modesRow->setSpacing(0);
    // The buttons are added in the order of the labels, which ties each one to its entry in
    // kModes.
    for (const QString &label : kModeLabels) {
        auto *b = new QPushButton(label, modes);
        b->setAccessibleName(label);
        b->setStyleSheet(
            QStringLiteral("QPushButton { padding: 5px 10px; border: 1px solid #D1D5DB; background: white;"
                           " color: #0B0F14; }"
                           "QPushButton:checked { background: %1; color: white; border-color: %1; }")
                .arg(accent.name()));
        m_modes->addButton(b);
        modesRow->addWidget(b);
    }
    controls->addWidget(modes);
    auto *shuffle = outlined(QStringLiteral("⟳ Mélanger"), this);
    shuffle->setAccessibleName(QStringLiteral("Mélanger"));
    controls->addWidget(shuffle);
    // Has no text yet because render sets it according to whether a fetch is running.
    m_physio = outlined(QString(), this);
    controls->addWidget(m_physio);
    m_spinner = new app::Spinner(accent, 18, this);
    controls->addWidget(m_spinner);
    auto *add = outlined(QStringLiteral("+ Groupe"), this);
    add->setAccessibleName(QStringLiteral("Ajouter un groupe"));
    add->setToolTip(QStringLiteral("Ajouter un groupe vide"));
    controls->addWidget(add);
    layout->addLayout(controls);

    m_unassigned = new QFrame(this);
    m_unassigned->setObjectName(QStringLiteral("unassignedBox"));
    m_unassigned->setAcceptDrops(true);
    m_unassigned->setAccessibleName(QStringLiteral("Élèves non assignés"));
    m_unassigned->setStyleSheet(QStringLiteral(
        "#unassignedBox { background: #FFF7ED; border: 1px solid #FDBA74; border-radius: 12px; }"));
    // This is a plain frame with no drop handlers of its own, so the dialog handles its drag
    // events in eventFilter. setAcceptDrops is still needed, or Qt wouldn't deliver them.
    m_unassigned->installEventFilter(this);
    auto *boxLayout = new QVBoxLayout(m_unassigned);
    auto *boxHeader = new QHBoxLayout;
    m_unassignedTitle = new QLabel(m_unassigned);
    m_unassignedTitle->setStyleSheet(QStringLiteral("color: #C2410C; font-weight: 800;"));
    m_distribute = filled(QStringLiteral("Tout distribuer"), app::colors::warning, m_unassigned);
    m_distribute->setAccessibleName(QStringLiteral("Tout distribuer"));
    boxHeader->addWidget(m_unassignedTitle, 1);
    boxHeader->addWidget(m_distribute);
    boxLayout->addLayout(boxHeader);
    m_unassignedChips = new QWidget(m_unassigned);
    m_unassignedFlow = new app::FlowLayout(m_unassignedChips, 6);
    m_unassignedFlow->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_unassignedChips);
    layout->addWidget(m_unassigned);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Needs no parent here, as the scroll area takes ownership in setWidget.
    m_list = new QWidget;
    m_list->setAcceptDrops(true);
    // Lets the dialog see drags over the gaps between cards, so the list can go on scrolling
    // there.
    m_list->installEventFilter(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 4, 0);
    m_listLayout->setSpacing(10);
    // This stretch has to stay the last item, as it pushes the cards to the top. renderCards
    // inserts each card just before it.
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_list);
    layout->addWidget(m_scroll, 1);

    // Takes the place of the scroll area when there are no groups. Both have stretch 1, and
    // renderCards shows one and hides the other.
    m_empty = new QWidget(this);
    auto *emptyLayout = new QVBoxLayout(m_empty);
    auto *emptyIcon = new QLabel(QStringLiteral("🚫👥"), m_empty);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setStyleSheet(QStringLiteral("font-size: 36px; color: #9CA3AF;"));
    auto *emptyText = new QLabel(QStringLiteral("Aucun groupe temporaire actif."), m_empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setStyleSheet(QStringLiteral("color: #33404D; font-weight: 700;"));
    auto *generate = filled(QStringLiteral("Générer automatiquement"), accent, m_empty);
    generate->setAccessibleName(QStringLiteral("Générer automatiquement"));
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(emptyIcon);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addWidget(generate, 0, Qt::AlignCenter);
    emptyLayout->addStretch(1);
    layout->addWidget(m_empty, 1);

    auto *footerRow = new QHBoxLayout;
    m_footer = new QLabel(this);
    m_footer->setStyleSheet(QStringLiteral("color: #33404D; font-weight: 700;"));
    auto *cancel = outlined(QStringLiteral("Annuler"), this);
    cancel->setAccessibleName(QStringLiteral("Annuler"));
    m_apply = filled(QStringLiteral("✔ Appliquer les Groupes"), accent, this);
    m_apply->setAccessibleName(QStringLiteral("Appliquer les Groupes"));
    m_apply->setDefault(true);
    footerRow->addWidget(m_footer, 1);
    footerRow->addWidget(cancel);
    footerRow->addWidget(m_apply);
    layout->addLayout(footerRow);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        // The copy has to be made before accept(), which emits accepted at once; the handler set
        // up in open() reads the result during that call.
        m_result = m_notifier->state().groups;
        accept();
    });
    connect(minus, &QToolButton::clicked, m_notifier, [this] { m_notifier->stepGroupSize(-1); });
    connect(plus, &QToolButton::clicked, m_notifier, [this] { m_notifier->stepGroupSize(1); });
    connect(m_modes, &app::ChoiceGroup::chosen, m_notifier, [this](int id) {
        // The id is checked before it's used as an index, so one outside kModes changes nothing.
        if (id >= 0 && id < kModes.size())
            m_notifier->chooseMode(kModes[id]);
    });
    connect(shuffle, &QPushButton::clicked, m_notifier, &GroupFormationNotifier::shuffle);
    // Generating from the empty view is the same operation as shuffling.
    connect(generate, &QPushButton::clicked, m_notifier, &GroupFormationNotifier::shuffle);
    connect(m_physio, &QPushButton::clicked, m_notifier, [this] { m_notifier->fetchExistingGroups(); });
    connect(add, &QPushButton::clicked, m_notifier, &GroupFormationNotifier::addGroup);
    connect(m_distribute, &QPushButton::clicked, m_notifier, &GroupFormationNotifier::distributeAll);
    connect(m_notifier, &GroupFormationNotifier::changed, this, &GroupFormationDialog::scheduleRender);
    connect(m_notifier, &GroupFormationNotifier::message, this, &GroupFormationDialog::showMessage);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { m_scroll->verticalScrollBar()->setValue(v.toInt()); });
    // A short run per step: autoScroll starts no new step while one is running, so this duration
    // also limits how fast the list scrolls during a drag.
    m_scrollAnimation->setDuration(60);
    // The first render is called directly rather than queued, so the dialog is already filled when
    // it's shown.
    render();
}

// Shows the dialog without blocking and returns it at once. The callback gets the groups only if
// the user applies them; closing or cancelling never calls it. The dialog deletes itself when
// closed, so a caller mustn't keep the pointer beyond that.
GroupFormationDialog *GroupFormationDialog::open(QWidget *context, qint64 classroomId,
                                                 const QList<data::StudentRecord> &students,
                                                 const QList<TemporaryGroup> &initialGroups,
                                                 const QColor &accent,
                                                 std::function<void(const QList<TemporaryGroup> &)> done)
{
    auto *dialog = new GroupFormationDialog(classroomId, students, initialGroups, accent, {},
                                            context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, dialog, [dialog, done = std::move(done)] {
        // Both tests are needed: an empty std::function throws when called, and the result is
        // unset until apply has stored one.
        if (done && dialog->result())
            done(*dialog->result());
    });
    // The qualified name is required because the static open above hides the one inherited from
    // QDialog.
    dialog->QDialog::open();
    return dialog;
}

// Widgets are rebuilt after the event that changed the state, never under the button or chip
// that is still handling it; during a drag nothing is rebuilt until the chip is dropped.
void GroupFormationDialog::scheduleRender()
{
    // Several changes within one event lead to a single render, which reads the latest state when
    // it runs.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before rendering, so a change reported while render runs queues another pass
            // instead of being lost.
            m_renderQueued = false;
            render();
        },
        Qt::QueuedConnection);
}

void GroupFormationDialog::render()
{
    const GroupFormationState &s = m_notifier->state();
    // Rebuilding now would delete the chip being dragged. The skipped render isn't repeated from
    // here, so the widgets catch up with the next change signal after the drag.
    if (s.dragging)
        return;
    m_size->setText(QString::number(s.groupSize) + QStringLiteral(" él./grp"));
    // indexOf gives -1 for a mode that isn't in the list, and max turns that into 0, so the first
    // button is marked. For "gender" the index is 2.
    m_modes->setCurrent(int(std::max<qsizetype>(kModes.indexOf(s.mode), 0)));
    // The symbol gives way to the spinner during a fetch, while the accessible name stays the
    // same. The button is disabled meanwhile, so a second click can't start another fetch.
    setTextAndName(m_physio,
                   s.fetching ? QStringLiteral("Groupes Physio") : QStringLiteral("🏋 Groupes Physio"),
                   QStringLiteral("Groupes Physio"));
    m_physio->setEnabled(!s.fetching);
    m_spinner->setVisible(s.fetching);
    renderUnassigned();
    renderCards();
    m_footer->setText(footerText(s));
}

// Replaces all chips of waiting students. With none left the box is hidden and can't take a drop,
// so the move menu is then the way to take a student out of a group.
void GroupFormationDialog::renderUnassigned()
{
    const GroupFormationState &s = m_notifier->state();
    const QList<data::StudentRecord> waiting = unassignedStudents(s);
    // Only direct children are listed, because deleting a chip also deletes whatever it contains.
    // A recursive list would hold those inner widgets too and delete them twice.
    qDeleteAll(m_unassignedChips->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    m_unassigned->setVisible(!waiting.isEmpty());
    m_unassignedTitle->setText(QStringLiteral("⚠ Élèves non assignés (") + QString::number(waiting.size()) +
                               u')');
    // Without a group there is nowhere to distribute the students to.
    m_distribute->setVisible(!s.groups.isEmpty());
    for (const data::StudentRecord &student : waiting)
        m_unassignedFlow->addWidget(chipFor(student, m_unassignedChips));
}

void GroupFormationDialog::renderCards()
{
    const GroupFormationState &s = m_notifier->state();
    // Deleting a card takes its chips with it. The list still holds the old pointers afterwards,
    // so it has to be cleared before new cards are appended.
    qDeleteAll(m_cards);
    m_cards.clear();
    m_scroll->setVisible(!s.groups.isEmpty());
    m_empty->setVisible(s.groups.isEmpty());
    for (qsizetype p = 0; p < s.groups.size(); ++p) {
        auto *card = new GroupCard(s.groups[p], m_list);
        // The card handles enter and drop itself; the filter is there for the move events, which
        // let the list scroll while the pointer is over a card.
        card->installEventFilter(this);
        for (const data::StudentRecord &student : s.groups[p].students)
            card->addChip(static_cast<StudentChip *>(chipFor(student, card)));
        // The position is captured by value and refers to the list as it is in this render. The
        // cards have to be rebuilt when groups are added or removed, or their handlers would
        // address the wrong group.
        connect(card, &GroupCard::deleteAsked, m_notifier, [this, p] { m_notifier->deleteGroup(p); });
        connect(card, &GroupCard::renameAsked, this, [this, p] { openRename(p); });
        connect(card, &GroupCard::colourAsked, this, [this, p] { openColours(p); });
        // A drop carries only the student's id, so the record is looked up at that moment. An id
        // that's no longer known is dropped without effect.
        connect(card, &GroupCard::studentDropped, m_notifier, [this, p](qint64 id) {
            if (const std::optional<data::StudentRecord> student = studentById(id))
                m_notifier->moveStudent(*student, p);
        });
        // The last item is the stretch. With two cards present the count is 3, so the new card
        // goes in at index 2, after both cards and before the stretch.
        m_listLayout->insertWidget(m_listLayout->count() - 1, card);
        m_cards.append(card);
    }
}

// Creates a chip for either a card or the unassigned box, so tapping and dragging work alike in
// both. The tap handler keeps its own copy of the student and doesn't depend on the chip or on the
// list it came from.
QWidget *GroupFormationDialog::chipFor(const data::StudentRecord &student, QWidget *parent)
{
    auto *chip = new StudentChip(student, parent);
    connect(chip, &StudentChip::tapped, this, [this, student] { openMoveMenu(student); });
    // Set directly, not queued, so that a render already waiting in the event loop finds the flag
    // and leaves the chip in place.
    connect(chip, &StudentChip::dragStarted, m_notifier, [this] { m_notifier->setDragging(true); });
    // After the chip's own handler has returned: the end of the drag rebuilds the widgets.
    connect(chip, &StudentChip::dragFinished, this,
            [this] { QTimer::singleShot(0, m_notifier, [this] { m_notifier->setDragging(false); }); });
    return chip;
}

// Looks through the group members first and then the whole student list, so a student in a group
// is returned as that group holds them. A record without an id compares as 0.
std::optional<data::StudentRecord> GroupFormationDialog::studentById(qint64 id) const
{
    const GroupFormationState &s = m_notifier->state();
    for (const TemporaryGroup &g : s.groups) {
        for (const data::StudentRecord &m : g.students) {
            if (m.id.value_or(0) == id)
                return m;
        }
    }
    for (const data::StudentRecord &m : s.students) {
        if (m.id.value_or(0) == id)
            return m;
    }
    return std::nullopt;
}

// Offers the groups as targets for one student. The sheet closes with a number: 0 or more is the
// position of the chosen group, -1 means take the student out, and an invalid answer means nothing
// was chosen. The returned widget is the sheet's content.
QWidget *GroupFormationDialog::openMoveMenu(const data::StudentRecord &student)
{
    const GroupFormationState &s = m_notifier->state();
    const bool girl = isGirlStudent(student);
    auto *content = new QWidget;
    content->setAccessibleName(QStringLiteral("Déplacer ") + student.name);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    auto *title = new QLabel((girl ? QStringLiteral("♀ ") : QStringLiteral("♂ ")) +
                                 QStringLiteral("Déplacer ") + student.name,
                             content);
    // Names are shown literally; otherwise QLabel could take markup in a name for rich text.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(title);
    const qint64 id = student.id.value_or(0);
    for (qsizetype p = 0; p < s.groups.size(); ++p) {
        const TemporaryGroup &g = s.groups[p];
        // acceptsStudent refuses a student who is already in the group, so its negation marks the
        // current one. That row shows a check mark instead of the member count.
        const bool member = !acceptsStudent(g, id);
        auto *row = new QPushButton(content);
        row->setIcon(dotIcon(QColor::fromRgba(g.color)));
        row->setText(
            QStringLiteral(" ") + g.name + QStringLiteral("      ") +
            (member ? QStringLiteral("✔") : QString::number(g.students.size()) + QStringLiteral(" él.")));
        row->setAccessibleName(g.name);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border: none;"
                                          " border-left: 6px solid %1; background: white; color: #0B0F14; }")
                               .arg(QColor::fromRgba(g.color).name()));
        // The row of the current group stays visible but gets no handler, so clicking it does
        // nothing and the sheet stays open.
        if (!member) {
            connect(row, &QPushButton::clicked, content, [content, p] {
                // The sheet is looked up at the click because it doesn't exist yet while the rows
                // are built; it's opened further down, around the finished content.
                if (app::BottomSheet *sheet = app::BottomSheet::of(content))
                    sheet->close(QVariant::fromValue(qint64(p)));
            });
        }
        layout->addWidget(row);
    }
    auto *remove = new QPushButton(QStringLiteral("⊖ Retirer (Non-assigné)"), content);
    remove->setAccessibleName(QStringLiteral("Retirer (Non-assigné)"));
    remove->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border: none;"
                                         " background: white; color: %1; font-weight: 700; }")
                              .arg(app::colors::error.name()));
    connect(remove, &QPushButton::clicked, content, [content] {
        if (app::BottomSheet *sheet = app::BottomSheet::of(content))
            sheet->close(QVariant::fromValue(qint64(-1)));
    });
    layout->addWidget(remove);
    app::BottomSheet *sheet =
        app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Déplacer")});
    // The student is captured by value, since the argument may refer to something that's gone by
    // the time the sheet closes.
    connect(sheet, &app::BottomSheet::closed, m_notifier, [this, student](const QVariant &answer) {
        // Closing the sheet without choosing a row must not be read as position 0, which
        // toLongLong would return for an invalid value.
        if (!answer.isValid())
            return;
        const qint64 position = answer.toLongLong();
        if (position < 0)
            m_notifier->removeStudent(student.id.value_or(0));
        else
            m_notifier->moveStudent(student, position);
    });
    return content;
}

// Asks for a new name in a window that doesn't block the caller. A position outside the list gives
// a null pointer; otherwise the returned dialog lives until it's closed.
QDialog *GroupFormationDialog::openRename(qsizetype position)
{
    const GroupFormationState &s = m_notifier->state();
    if (position < 0 || position >= s.groups.size())
        return nullptr;
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Renommer le groupe"));
    auto *layout = new QVBoxLayout(dialog);
    auto *title = new QLabel(QStringLiteral("Renommer le groupe"), dialog);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(title);
    auto *label = new QLabel(QStringLiteral("Nom du groupe"), dialog);
    auto *field = new QLineEdit(s.groups[position].name, dialog);
    field->setAccessibleName(QStringLiteral("Nom du groupe"));
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    auto *save = filled(QStringLiteral("Enregistrer"), m_accent, dialog);
    save->setAccessibleName(QStringLiteral("Enregistrer"));
    layout->addLayout(app::dialogButtons(dialog, save));
    // The dialog is the context of the connection and the parent of the field, so the handler
    // can't run after either has been destroyed.
    connect(save, &QPushButton::clicked, dialog, [this, dialog, field, position] {
        // The text is passed on exactly as typed, so whatever is done about an empty name is up to
        // the notifier.
        m_notifier->renameGroup(position, field->text());
        dialog->accept();
    });
    dialog->open();
    field->setFocus();
    return dialog;
}

// Offers the palette as round swatches and applies the clicked colour at once, without a save
// button. Like openRename, it returns null for a position outside the list.
QDialog *GroupFormationDialog::openColours(qsizetype position)
{
    const GroupFormationState &s = m_notifier->state();
    if (position < 0 || position >= s.groups.size())
        return nullptr;
    // This reference is used only while the swatches are built. The click handlers capture the
    // position and the colour by value, since the list may have changed by then.
    const TemporaryGroup &group = s.groups[position];
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QStringLiteral("Couleur pour ") + group.name;
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    layout->addWidget(heading);
    auto *swatches = new app::FlowLayout(nullptr, 10);
    for (const quint32 colour : temporaryGroupPalette) {
        auto *swatch = new QPushButton(dialog);
        // name() leaves out the alpha: 0xFF3366CC becomes "#3366cc". The comparison below uses the
        // full 32-bit value, so a group colour that isn't in the palette leaves every swatch with
        // the thin border.
        const QString hex = QColor::fromRgba(colour).name();
        swatch->setAccessibleName(hex);
        swatch->setToolTip(hex);
        swatch->setFixedSize(40, 40);
        swatch->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border-radius: 20px; border: %2; }")
                .arg(hex, colour == group.color ? QStringLiteral("4px solid #111417")
                                                : QStringLiteral("2px solid white")));
        connect(swatch, &QPushButton::clicked, dialog, [this, dialog, position, colour] {
            m_notifier->recolourGroup(position, colour);
            dialog->accept();
        });
        swatches->addWidget(swatch);
    }
    layout->addLayout(swatches);
    dialog->open();
    return dialog;
}

// Watches the unassigned box, the list and the cards. It scrolls the list during drags, keeps a
// drag alive between cards and handles the box completely. Returning true ends an event here,
// while false lets the watched widget handle it too.
bool GroupFormationDialog::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // This test also makes the cast below valid: the enter and move events derive from QDropEvent,
    // but the leave event doesn't and must not get there.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QDialog::eventFilter(watched, event);
    auto *drop = static_cast<QDropEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // The position is relative to the watched widget, which may be a card or the list, so it's
    // made global before autoScroll relates it to the visible area. The box lies outside the list
    // and doesn't scroll it.
    if (type == QEvent::DragMove && widget && widget != m_unassigned)
        autoScroll(widget->mapToGlobal(drop->position().toPoint()));
    if (watched == m_list && type == QEvent::DragEnter) {
        // The gaps between cards only keep the drag moving (and the list scrolling).
        if (StudentChip::draggedStudent(drop->mimeData()))
            drop->acceptProposedAction();
        return false;
    }
    if (watched == m_unassigned) {
        const std::optional<qint64> id = StudentChip::draggedStudent(drop->mimeData());
        const QList<TemporaryGroup> &groups = m_notifier->state().groups;
        // Only a student who is in some group can be dropped here, since for others there is
        // nothing to remove. Data without a student id fails the same test.
        const bool placed = id && std::any_of(groups.cbegin(), groups.cend(), [&](const TemporaryGroup &g) {
                                return !acceptsStudent(g, *id);
                            });
        if (!placed) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Enter and move events are merely accepted; the state changes on the drop alone. The new
        // chips appear once the drag has ended.
        if (type == QEvent::Drop)
            m_notifier->removeStudent(*id);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the list one step when the pointer is near enough to an edge for autoScrollStep to return
// something other than 0. It runs on move events, so repeated ones are what keep the list going.
void GroupFormationDialog::autoScroll(const QPoint &globalPos)
{
    if (!m_notifier->state().dragging || !m_scroll->isVisible())
        return;
    QWidget *box = m_scroll->viewport();
    const int step = autoScrollStep(box->mapFromGlobal(globalPos).y(), box->height());
    // A running step is allowed to finish. Restarting it on each move event would keep setting it
    // back to its beginning.
    if (step == 0 || m_scrollAnimation->state() == QAbstractAnimation::Running)
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The target is held within the bar's range. At value 95 with a step of 12 and a maximum of
    // 100 it becomes 100; the next call finds target and value equal and starts nothing.
    const int target = std::clamp(bar->value() + step, bar->minimum(), bar->maximum());
    if (target == bar->value())
        return;
    m_scrollAnimation->setStartValue(bar->value());
    m_scrollAnimation->setEndValue(target);
    m_scrollAnimation->start();
}

void GroupFormationDialog::showMessage(const QString &text, GroupFormationNotifier::MessageKind kind)
{
    // A message that arrives before the dialog is shown or after it's hidden is dropped, not kept
    // for later.
    if (!isVisible())
        return;
    app::SnackOptions options;
    options.duration = std::chrono::seconds(4);
    switch (kind) {
    case GroupFormationNotifier::MessageKind::success:
        options.background = m_accent;
        break;
    case GroupFormationNotifier::MessageKind::info:
        options.background = QColor(0xFF, 0xAB, 0x40);
        break;
    case GroupFormationNotifier::MessageKind::error:
        options.background = app::colors::error;
        break;
    }
    app::SnackBar::show(this, text, options);
}

} // namespace zoz::diagnostic
