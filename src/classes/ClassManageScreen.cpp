/*
 * Shows the students of one class as a filterable list of cards and carries out what is asked from
 * a card, a sheet or a dialog. Search text and chips are written to the students notifier; its
 * changed signal, like that of the class notifier, leads to render(), which picks the page and
 * rebuilds the cards from the visible students. Writes go through the notifiers and report back
 * with a short message, and a transfer, a deletion or saved settings also start a new load.
 * Asynchronous results are tied to the screen as their context, while callbacks that may find a
 * widget gone hold a QPointer.
 */
#include "classes/ClassManageScreen.h"

#include "classes/ClassSettingsNotifier.h"
#include "classes/ClassSettingsSheet.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ClickableCard.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassManageNotifier.h"
#include "classes/ClassStudentsNotifier.h"
#include "classes/ManageStyle.h"
#include "classes/StudentAvatar.h"
#include "classes/StudentFormSheet.h"
#include "classes/StudentPanel.h"
#include "classes/TransferStudentDialog.h"
#include "domain/classes/StudentProfileRules.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::classes {

using namespace std::chrono_literals;

namespace {

constexpr int kMaxContentWidth = 1000;
const QColor kTransferGreen{0x4C, 0xAF, 0x50};
const QColor kTransferRed{0xF4, 0x43, 0x36};
const QString kSaveFailed = QStringLiteral("❌ Erreur lors de l'enregistrement");

// Text that is absent or blank becomes "N/A"; other text is returned untrimmed, so " 12 " keeps
// its spaces.
QString orNa(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? *text : QStringLiteral("N/A");
}

} // namespace

// The notifier is built from m_services, not from the services parameter, which has been moved
// from by then; m_services must therefore be initialised first.
ClassManageScreen::ClassManageScreen(const app::ShellContext &context, qint64 classroomId,
                                     ClassesServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Gérer la Classe"), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(new ClassManageNotifier(classroomId, this, m_services.hub, m_services.mutations,
                                         m_services.studentCycleGrade))
{
    setAccessibleName(QStringLiteral("Gérer la Classe"));
    // Back goes to the class's own page by its address, for example "/classes/12" for class 12,
    // whatever page led here.
    setBackAction([this, classroomId] {
        if (m_context.router)
            m_context.router->go(QStringLiteral("/classes/") + QString::number(classroomId));
    });
    // The button exists only when the service was supplied, so its handler can call the function
    // without testing it again.
    if (m_services.openGroupsAndBibs) {
        auto *groups = new QToolButton(this);
        groups->setText(QStringLiteral("🎽"));
        groups->setToolTip(QStringLiteral("Groupes physiologiques & Dossards"));
        groups->setAccessibleName(QStringLiteral("Groupes physiologiques & Dossards"));
        connect(groups, &QToolButton::clicked, this,
                [this, classroomId] { m_services.openGroupsAndBibs(this, classroomId); });
        addAction(groups);
    }
    auto *settings = new QToolButton(this);
    settings->setText(QStringLiteral("⚙"));
    settings->setToolTip(QStringLiteral("Paramètres de la classe"));
    settings->setAccessibleName(QStringLiteral("Paramètres de la classe"));
    connect(settings, &QToolButton::clicked, this, &ClassManageScreen::openSettings);
    addAction(settings);
    // Settings are edited through a separate notifier, which does not update m_notifier. Both of
    // its save signals therefore trigger a reload, so that the title and the level used for
    // transfers follow the change.
    m_settings = new ClassSettingsNotifier(classroomId, m_services.mutations, this, m_services.hub);
    connect(m_settings, &ClassSettingsNotifier::classSaved, this, [this] { loadData(); });
    connect(m_settings, &ClassSettingsNotifier::slotsSaved, this, [this] { loadData(); });
    // render() relies on the order of these pages: index 0 is the loading page and index 1 the
    // content. The error view is added after them and selected by pointer, so it does not shift
    // those two.
    m_stack = app::loadingStack(buildContent());
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { loadData(); });
    m_stack->addWidget(m_errorView);
    setBody(m_stack);

    // Both connections are made before the first load because load() publishes its loading state
    // before it returns; connected later, render() would miss it and the loading page would not
    // appear.
    connect(m_notifier, &ClassManageNotifier::changed, this, &ClassManageScreen::render);
    connect(m_notifier->students(), &ClassStudentsNotifier::changed, this, &ClassManageScreen::render);
    render();
    loadData();
}

// Builds the fixed frame once: search, buttons, chips, the empty-list text and an empty card
// layout. Chip texts and cards are left to render(), which needs these widgets to exist, so this
// runs before the first render.
QWidget *ClassManageScreen::buildContent()
{
    const app::ScrollPage page = app::scrollPage(kMaxContentWidth);
    QWidget *column = page.column;
    QVBoxLayout *layout = page.layout;

    auto *top = new QHBoxLayout;
    m_search = new QLineEdit(column);
    m_search->setPlaceholderText(QStringLiteral("Rechercher par nom, N° ou code Massar..."));
    m_search->setAccessibleName(QStringLiteral("Rechercher un élève"));
    // The handler just hands over the query; the cards change when the students notifier signals
    // changed and render() runs.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_notifier->students()->setSearchQuery(text); });
    top->addWidget(m_search, 1);
    m_add = new QPushButton(QStringLiteral("Ajouter élève"), column);
    m_add->setAccessibleName(m_add->text());
    connect(m_add, &QPushButton::clicked, this, [this] { openStudentForm(); });
    top->addWidget(m_add);
    // Without the import service m_import is not created here, so other code must not count on
    // that button.
    if (m_services.startMassarDifferentialSync) {
        m_import = new QPushButton(QStringLiteral("Import Excel"), column);
        m_import->setProperty("kind", QStringLiteral("outlined"));
        m_import->setIcon(app::appIcon(app::AppIcon::upload, app::colors::primary));
        m_import->setAccessibleName(m_import->text());
        connect(m_import, &QPushButton::clicked, this, [this] {
            app::openLater(this, [this] {
                // The class is read when the import starts, not when the button is built, so it is
                // the one loaded at that moment. The completion callback holds a QPointer because
                // it may be called after the screen is gone.
                m_services.startMassarDifferentialSync(
                    this, m_notifier->classroomId(), m_notifier->state().classroom, [self = QPointer(this)] {
                        if (self)
                            self->loadData();
                    });
            });
        });
        top->addWidget(m_import);
    }
    layout->addLayout(top);

    auto *chips = new QHBoxLayout;
    // The chip positions are a contract shared by three places: 0 all, 1 boys, 2 girls, 3
    // exempted. The handler below, the labels in render() and its choice of the current chip must
    // change together.
    m_chips = new app::ChoiceGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *chip = new QPushButton(column);
        chip->setProperty("kind", QStringLiteral("chip"));
        m_chips->addButton(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    layout->addLayout(chips);
    // Chip 3 switches on the exempted list and leaves the gender filter as it was. Chips 0 to 2
    // first switch that list off, since it takes precedence when render() marks the current chip.
    // Choosing chip 2, for instance, sets exemptedOnly to false and the gender to "F". A negative
    // id means no chip and changes nothing.
    connect(m_chips, &app::ChoiceGroup::chosen, this, [this](int id) {
        ClassStudentsNotifier *students = m_notifier->students();
        if (id == 3) {
            students->setExemptedOnly(true);
            return;
        }
        if (id < 0)
            return;
        students->setExemptedOnly(false);
        students->setGenderFilter(id == 1   ? QStringLiteral("M")
                                  : id == 2 ? QStringLiteral("F")
                                            : QStringLiteral("ALL"));
    });

    m_empty = plainLabel(
        QStringLiteral("Aucun élève trouvé"),
        QStringLiteral("color: %1; font-size: 14px; padding: 24px;").arg(app::colors::inkMuted.name()),
        column);
    m_empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_empty);
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    layout->addLayout(m_list);
    // The stretch comes after the card layout, so cards added later stay packed at the top of the
    // page.
    layout->addStretch(1);
    return page.scroll;
}

TransferStudentDialog *ClassManageScreen::transferDialog() const
{
    return m_transferDialog;
}

// Reads the settings again at each opening, so the sheet does not start from an older copy. An
// absent class after the load is taken as failure and gives a message in place of the sheet.
void ClassManageScreen::openSettings()
{
    platform::onContext(m_settings->load(), this).then([this] {
        if (m_settings->state().classroom)
            ClassSettingsSheet::open(this, m_settings, m_context.router);
        else
            showMessage(QStringLiteral("Impossible de charger les paramètres de la classe."),
                        app::colors::error);
    });
}

// The future also finishes when the load failed, so its end does not prove that the list is fresh.
QFuture<void> ClassManageScreen::loadData()
{
    return m_notifier->load();
}

// Redraws everything from the two states and keeps nothing of its own between calls except the
// list of cards to replace. It may run several times during one load, as both notifiers signal it,
// and returns early while the error or loading page is showing.
void ClassManageScreen::render()
{
    const ClassManageState &state = m_notifier->state();
    ClassStudentsNotifier *students = m_notifier->students();
    const ClassStudentsState &list = students->state();
    setTitle(m_notifier->title());

    // During a retry the old error is still in the state; testing isLoading as well lets the
    // loading page or the list replace the error view at once.
    if (state.loadError && !state.isLoading) {
        m_errorView->setMessage(*state.loadError);
        m_stack->setCurrentWidget(m_errorView);
        return;
    }
    // A reload of a class already known does not by itself hide the list; the loading page returns
    // only while the students themselves are being read.
    if ((state.isLoading && !state.classroom) || list.isLoading) {
        m_stack->setCurrentIndex(0);
        return;
    }
    m_stack->setCurrentIndex(1);

    // Both counts describe the class and not the current selection: with 30 students of whom 12
    // match a search, the first chip still reads "Tous (30)".
    const QStringList labels{QStringLiteral("Tous (") + QString::number(list.students.size()) + u')',
                             QStringLiteral("Garçons"), QStringLiteral("Filles"),
                             QStringLiteral("Dispensés (") + QString::number(students->exemptedCount()) +
                                 u')'};
    for (int i = 0; i < labels.size(); ++i) {
        m_chips->button(i)->setText(labels.at(i));
        m_chips->button(i)->setAccessibleName(labels.at(i));
    }
    // The exempted list wins over a remembered gender: exemptedOnly with "F" marks chip 3, not
    // chip 2. An unknown gender value gives -1, which matches none of the four chips.
    const int chosen = list.exemptedOnly             ? 3
                       : list.genderFilter == u"M"   ? 1
                       : list.genderFilter == u"F"   ? 2
                       : list.genderFilter == u"ALL" ? 0
                                                     : -1;
    m_chips->setCurrent(chosen);

    // The old cards go through deleteLater because a card's own click or menu action may be what
    // led here, and deleting the sender inside its signal would crash. Clearing m_cards straight
    // away prevents a second render from handling the same widgets again.
    for (QWidget *card : std::as_const(m_cards))
        card->deleteLater();
    m_cards.clear();
    // The filtered list decides both the cards and the empty text, so the text appears for an
    // empty class and for a search without a match alike.
    const QList<data::StudentRecord> shown = students->visibleStudents();
    m_empty->setVisible(shown.isEmpty());
    for (const data::StudentRecord &s : shown) {
        QWidget *card = studentCard(s);
        m_list->addWidget(card);
        m_cards.append(card);
    }
}

// Builds one card from a snapshot of the student. Its actions capture copies of that record, so
// they stay valid after the notifier's list is replaced; the next render makes new cards with the
// new data.
QWidget *ClassManageScreen::studentCard(const data::StudentRecord &student)
{
    auto *card = new app::ClickableCard;
    card->setObjectName(QStringLiteral("studentCard"));
    card->setAccessibleName(student.name);
    card->setStyleSheet(
        QStringLiteral("QFrame#studentCard { background: white; border: 1px solid %1; border-radius: 10px; }")
            .arg(app::colors::lineLight.name()));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 6, 8);
    row->addWidget(StudentAvatar::fromStudent(
        student, 40,
        {.color = genderColor(student.gender), .circular = true, .showNumber = true, .deferred = true},
        card));

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    // A long name may take two lines plus 4 pixels of slack: a line spacing of 17 gives a maximum
    // height of 38.
    QLabel *name = plainLabel(student.name, QStringLiteral("font-size: 14px; font-weight: 800;"), card);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    // Every name of the list starts at the column's left edge, an Arabic one too.
    name->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    text->addWidget(name);
    // A student without an id is looked up under 0, which gives no health badge as long as no
    // record is held under that key.
    const std::optional<health::StudentMedicalRecord> record =
        m_notifier->medicalRecord(student.id.value_or(0));
    auto *badges = new QHBoxLayout;
    bool anyBadge = false;
    // At most one health badge is shown, the critical one first. The exemption is a separate
    // matter and can add a second badge beside it.
    if (record && record->hasCriticalAlert()) {
        badges->addWidget(tintBadge(QStringLiteral("SANTÉ CRITIQUE"), app::colors::error, card));
        anyBadge = true;
    } else if (record && record->hasHealthInfo()) {
        badges->addWidget(tintBadge(QStringLiteral("INFO SANTÉ"), app::colors::accent, card));
        anyBadge = true;
    }
    if (student.isExempted) {
        badges->addWidget(tintBadge(QStringLiteral("DISPENSÉ"), app::colors::error, card));
        anyBadge = true;
    }
    badges->addStretch(1);
    // The badge row has no parent until it is added to the text column. Unused, it must be deleted
    // here or it would leak; adding it empty would leave extra spacing in the card.
    if (anyBadge)
        text->addLayout(badges);
    else
        delete badges;
    // The age is worked out against today's date at the time of drawing, so a card left on screen
    // past midnight keeps its earlier value until the next render.
    text->addWidget(
        plainLabel(QStringLiteral("N°: ") + orNa(student.numero) + QStringLiteral(" · Massar: ") +
                       orNa(student.massarCode) + QStringLiteral(" · Né(e): ") +
                       birthDateWithAge(student.birthDate, platform::Clock::today()),
                   QStringLiteral("color: %1; font-size: 12px;").arg(app::colors::inkMuted.name()), card));
    row->addLayout(text, 1);

    auto *actions = new QToolButton(card);
    actions->setText(QStringLiteral("⋮"));
    actions->setAccessibleName(QStringLiteral("Actions pour ") + student.name);
    actions->setPopupMode(QToolButton::InstantPopup);
    actions->setStyleSheet(
        QStringLiteral("QToolButton { font-size: 18px; font-weight: 800; padding: 4px 10px; }"
                       " QToolButton::menu-indicator { image: none; }"));
    auto *menu = new QMenu(actions);
    // Adds one menu item. The action receives the screen and the student as arguments, so the
    // lambdas below need no captures; the connection holds its own copy of the student. An empty
    // colour is invalid and leaves the item's data unset.
    const auto entry = [&](const QString &label, const QColor &color, auto action) {
        QAction *a = menu->addAction(label);
        if (color.isValid())
            a->setData(color);
        connect(a, &QAction::triggered, this, [this, student, action] { action(this, student); });
    };
    entry(QStringLiteral("Voir profil"), {},
          [](ClassManageScreen *s, const data::StudentRecord &st) { s->showStudentPanel(st); });
    if (m_services.openMedicalRecord)
        entry(QStringLiteral("🩺 Carnet Médical"), {},
              [](ClassManageScreen *s, const data::StudentRecord &st) { s->openMedicalRecord(st); });
    // Label and effect both depend on the exemption at drawing time: an exempted student is
    // offered the return, the others the exemption.
    entry(student.isExempted ? QStringLiteral("Réintégrer en EPS") : QStringLiteral("Dispenser d'EPS"), {},
          [](ClassManageScreen *s, const data::StudentRecord &st) { s->toggleExemption(st); });
    entry(QStringLiteral("Transférer de classe"), {},
          [](ClassManageScreen *s, const data::StudentRecord &st) { s->openTransferDialog(st); });
    entry(QStringLiteral("Modifier"), {},
          [](ClassManageScreen *s, const data::StudentRecord &st) { s->openStudentForm(st); });
    entry(QStringLiteral("Supprimer"), {},
          [](ClassManageScreen *s, const data::StudentRecord &st) { s->confirmDeleteStudent(st); });
    actions->setMenu(menu);
    row->addWidget(actions, 0, Qt::AlignTop);

    // A click on the card does the same as the first menu item.
    connect(card, &app::ClickableCard::clicked, this, [this, student] { showStudentPanel(student); });
    return card;
}

// An invalid colour means that the caller chose none, and the default background of the options is
// kept.
void ClassManageScreen::showMessage(const QString &text, const QColor &background)
{
    app::SnackOptions options{.duration = 4s};
    if (background.isValid())
        options.background = background;
    app::SnackBar::show(this, text, options);
}

// Without a student the form opens for a new one, as the add button does; with a student it edits
// that record. The screen shows the message the form sends on saving and does not call loadData()
// itself.
StudentFormSheet *ClassManageScreen::openStudentForm(const std::optional<data::StudentRecord> &student)
{
    auto *form = new StudentFormSheet(m_notifier, student);
    connect(form, &StudentFormSheet::saved, this,
            [this](const QString &message) { showMessage(message, app::colors::success); });
    if (m_services.openMedicalRecord) {
        // The form stays open under the record and is not reloaded.
        form->offerMedicalRecord();
        // Passing false skips the reload after the record is saved, which would otherwise replace
        // the data behind a form still being filled in.
        connect(form, &StudentFormSheet::medicalRecordRequested, this, [this](const data::StudentRecord &s) {
            app::openLater(this, [this, s] { openMedicalRecord(s, false); });
        });
    }
    // 85 percent of the window's height, but at least 360: a window of 1000 gives 850, while one
    // of 400 would give 340 and is raised to 360.
    form->setMinimumHeight(qMax(360, window()->height() * 85 / 100));
    app::BottomSheet::open(this, form, {.fullHeight = true, .accessibleName = form->accessibleName()});
    return form;
}

// The panel performs none of these four actions itself: it emits a request and the screen opens
// the matching sheet or dialog. The last constructor argument tells it whether a medical record
// service exists.
StudentPanel *ClassManageScreen::showStudentPanel(const data::StudentRecord &student)
{
    auto *panel = new StudentPanel(student, m_notifier, nullptr, bool(m_services.openMedicalRecord));
    connect(panel, &StudentPanel::medicalRecordRequested, this, [this](const data::StudentRecord &s) {
        app::openLater(this, [this, s] { openMedicalRecord(s); });
    });
    connect(panel, &StudentPanel::editRequested, this,
            [this](const data::StudentRecord &s) { openStudentForm(s); });
    connect(panel, &StudentPanel::transferRequested, this,
            [this](const data::StudentRecord &s) { openTransferDialog(s); });
    connect(panel, &StudentPanel::deleteRequested, this,
            [this](const data::StudentRecord &s) { confirmDeleteStudent(s); });
    // The share here is 80 percent, so a window of 1000 gives 800 and the floor of 360 takes over
    // below a height of 450.
    panel->setMinimumHeight(qMax(360, window()->height() * 80 / 100));
    app::BottomSheet::open(this, panel, {.fullHeight = true, .accessibleName = panel->accessibleName()});
    return panel;
}

// The future tells whether the write succeeded. A student without an id cannot be written and
// gives false at once, without a message.
QFuture<bool> ClassManageScreen::toggleExemption(const data::StudentRecord &student)
{
    if (!student.id)
        return platform::readyFuture(false);
    // The value before the write decides both the new value and the wording: true is written back
    // as false and announced as a return to the evaluations.
    const bool wasExempted = student.isExempted;
    return platform::onContext(
               m_notifier->students()->setExempted(*student.id, !wasExempted, m_notifier->classroomId()),
               this)
        .then([this, student, wasExempted](bool done) {
            if (done)
                showMessage(student.name + (wasExempted ? QStringLiteral(" réintégré aux évaluations.")
                                                        : QStringLiteral(" marqué dispensé d'EPS.")));
            else
                showMessage(kSaveFailed, app::colors::error);
            return done;
        });
}

// The future finishes once the dialog or the notice is open, or the read has failed. It does not
// wait for the user's choice or for the transfer, which starts later from the accepted signal.
QFuture<void> ClassManageScreen::openTransferDialog(const data::StudentRecord &student)
{
    // Level and name are copied before the read starts, so the dialog describes the class as it
    // was on request even if a reload replaces the state meanwhile.
    const QString level = m_notifier->state().classroom ? m_notifier->state().classroom->level : QString();
    const QString className = m_notifier->state().classroom ? m_notifier->state().classroom->name : QString();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> opened = promise->future();
    platform::whenDone(
        m_notifier->transferCandidates(), this,
        [this, student, level, className, promise](QList<data::ClassroomSummary> candidates) {
            // With no class to choose from, a notice explains the rule and the transfer dialog is
            // not created.
            if (candidates.isEmpty()) {
                auto *box = new QMessageBox(
                    QMessageBox::Information, QStringLiteral("Transfert impossible"),
                    QStringLiteral("Aucune autre classe de même niveau scolaire (") + level +
                        QStringLiteral(") n'a été trouvée.\n\nConformément aux directives "
                                       "pédagogiques, un élève ne peut être transféré que vers "
                                       "une classe de même niveau pour préserver la cohérence "
                                       "des évaluations."),
                    QMessageBox::NoButton, this);
                // The level is inserted into the text; plain format keeps characters such as "<"
                // from being read as markup.
                box->setTextFormat(Qt::PlainText);
                box->addButton(QStringLiteral("Compris"), QMessageBox::AcceptRole);
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->setAccessibleName(QStringLiteral("Transfert impossible"));
                box->open();
                promise->finish();
                return;
            }
            // The dialog deletes itself on closing. That deletion is deferred to the event loop,
            // so chosen() can still be read while accepted is being handled.
            auto *dialog = new TransferStudentDialog(student, className, level, candidates, this);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            m_transferDialog = dialog;
            connect(dialog, &QDialog::accepted, this,
                    [this, dialog, student] { confirmTransfer(student, dialog->chosen()); });
            dialog->open();
            promise->finish();
        },
        [promise](const std::exception_ptr &) {
            // A failed read is logged and leaves the screen as it is. The promise is finished
            // normally, so whoever waits on the future is released without an exception.
            platform::Log::line(QStringLiteral("Erreur transfert élève : classes not read"));
            promise->finish();
        });
    return opened;
}

// The future gives the result reported by the service: true when something was saved. Without the
// service it is false at once.
QFuture<bool> ClassManageScreen::openMedicalRecord(const data::StudentRecord &student, bool reloadAfterSave)
{
    if (!m_services.openMedicalRecord)
        return platform::readyFuture(false);
    // This is a reference into the notifier's state, which a load may replace. Level and name are
    // therefore copied into optionals right away; both are empty when no class has been read.
    const std::optional<data::Classroom> &classroom = m_notifier->state().classroom;
    const std::optional<QString> level = classroom ? std::optional<QString>(classroom->level) : std::nullopt;
    const std::optional<QString> name = classroom ? std::optional<QString>(classroom->name) : std::nullopt;
    return platform::onContext(m_services.openMedicalRecord(this, level, name, student), this)
        .then([this, reloadAfterSave](bool saved) {
            // The health badges come from the records held by the notifier, so they need a reload
            // to show what was just saved. Closing the record without saving costs no read.
            if (saved && reloadAfterSave)
                loadData();
            return saved;
        });
}

// Runs after the user accepted the dialog. Success reads the class again so that the list matches
// the database; a failure shows the red message and starts no reload. A student without an id is
// left alone.
void ClassManageScreen::confirmTransfer(const data::StudentRecord &student,
                                        const data::ClassroomSummary &target)
{
    if (!student.id)
        return;
    platform::onContext(
        m_notifier->students()->transferStudent(m_notifier->classroomId(), *student.id, target.id), this)
        .then([this, student, target](bool done) {
            if (done) {
                showMessage(student.name + QStringLiteral(" transféré avec succès vers ") + target.name +
                                QStringLiteral(" !"),
                            kTransferGreen);
                loadData();
            } else {
                showMessage(QStringLiteral("Échec du transfert de l'élève."), kTransferRed);
            }
        });
}

// Opens the question and returns at once; the deletion starts from the confirm button, and the
// dialog is returned while still open. The pointer is valid until the dialog closes, since it then
// deletes itself.
app::ConfirmDialog *ClassManageScreen::confirmDeleteStudent(const data::StudentRecord &student)
{
    auto *dialog = new app::ConfirmDialog(
        this, {.title = QStringLiteral("Supprimer l'élève ?"),
               .message = QStringLiteral("Êtes-vous sûr de vouloir supprimer ") + student.name +
                          QStringLiteral(" de la classe ? Cette action est irréversible."),
               .confirmLabel = QStringLiteral("Supprimer"),
               .destructive = true});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog stays open until the deletion landed; a failure is told over it.
    disconnect(dialog->confirmButton(), &QPushButton::clicked, dialog, &QDialog::accept);
    // The user can dismiss the dialog while the deletion is running, and closing destroys it. The
    // guard turns null in that case, so the later steps check it before touching the button.
    QPointer<app::ConfirmDialog> guard(dialog);
    connect(dialog->confirmButton(), &QPushButton::clicked, this, [this, guard, student] {
        if (!student.id || !guard)
            return;
        // The button is disabled for the length of the write so that a second click does not send
        // the deletion twice. A failure enables it again for another try.
        guard->confirmButton()->setEnabled(false);
        platform::onContext(m_notifier->students()->deleteStudent(*student.id, m_notifier->classroomId()),
                            this)
            .then([this, guard](bool done) {
                if (!done) {
                    if (guard)
                        guard->confirmButton()->setEnabled(true);
                    showMessage(kSaveFailed, app::colors::error);
                    return;
                }
                // An already dismissed dialog does not stop what follows: the student is deleted,
                // so the reload and the message are still due.
                if (guard)
                    guard->accept();
                // The message waits for the reload, so that after a successful read the card is
                // already gone when it appears. It is bound to the screen and is dropped if the
                // screen is destroyed first.
                loadData().then(
                    this, [this] { showMessage(QStringLiteral("✅ Élève supprimé."), app::colors::success); });
            });
    });
    dialog->open();
    return dialog;
}

} // namespace zoz::classes
