/*
 * Guides the user from choosing a school workbook to importing it. The entry function opens the
 * file picker, parses the file on a worker thread, looks up the active school year and opens the
 * dialog. The dialog has three stacked pages: ticking classes, choosing weekly slots and waiting.
 * Its state lives in the notifier: widgets write to it through setters, and its changed signal
 * makes render() copy the state back into the widgets. Starting an import may first run a preview
 * and ask for confirmation when stored classes would be updated.
 */
#include "massar/MultiClassImportDialog.h"

#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/Labels.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "classes/ClassColorPalette.h"
#include "massar/MassarDifferentialSyncNotifier.h"
#include "massar/MultiClassImportNotifier.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace zoz::massar {

namespace {

// Failures and file notices stay for 4 seconds, the closing summary for 5.
constexpr std::chrono::milliseconds kShort{4000};
constexpr std::chrono::milliseconds kSummary{5000};

QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    return app::plainLabel(text, style, parent);
}

QLabel *levelBadge(const QString &level, const QString &size, QWidget *parent)
{
    // size is a style fragment glued in front of the rest, so it has to be empty or end with a
    // semicolon, as the result of sized() does. arg() applies to the literal alone and leaves size
    // untouched.
    auto *badge =
        label(level,
              size + QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 8px; "
                                    "font-weight: 700;")
                         .arg(app::colors::primary.name()),
              parent);
    badge->setWordWrap(false);
    return badge;
}

QScrollArea *scrolled(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    // Lets the content take the width of the viewport; without it the list would keep its own size
    // and the tiles would not stretch with the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

// A drop-down over options; a stored value outside them is shown first, as it is stored.
QComboBox *choiceBox(const QStringList &options, const QString &value, const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // setCurrentText on a box that is not editable can only select an item it holds. Without this
    // extra entry, the box would show the first option in place of the stored value.
    if (!options.contains(value))
        box->addItem(value);
    box->addItems(options);
    box->setCurrentText(value);
    app::makeComboAccessible(box, name);
    return box;
}

} // namespace

// The order of the steps matters. The window is measured first because the pages choose fonts and
// texts by m_wide; the pages must exist before render() fills them; and the signals are connected
// before load() so that what it changes is drawn. The notifier is a child of the dialog and is
// destroyed with it.
MultiClassImportDialog::MultiClassImportDialog(QList<MassarClassSheet> sheets, qint64 schoolYearId,
                                               std::function<void()> onImported, MassarSyncServices services,
                                               QWidget *parent)
    : QDialog(parent)
    , m_notifier(new MultiClassImportNotifier(std::move(sheets), schoolYearId, services, this))
    , m_onImported(std::move(onImported))
{
    setWindowTitle(QStringLiteral("Import Multi-Classes"));
    setAccessibleName(windowTitle());
    setModal(true);
    // The top-level window around the parent, null when there is no parent. In that case no resize
    // is followed and the size is worked out from 1024 by 768.
    m_host = parent ? parent->window() : nullptr;
    placeInWindow();
    if (m_host)
        m_host->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    buildPages();
    layout->addWidget(m_stack);

    connect(m_notifier, &MultiClassImportNotifier::changed, this, &MultiClassImportDialog::render);
    connect(m_notifier, &MultiClassImportNotifier::importFailed, this, [this](const QString &text) {
        app::SnackBar::show(this, text, {.duration = kShort, .background = app::colors::error});
    });
    render();
    m_notifier->load();
}

bool MultiClassImportDialog::placeInWindow()
{
    // A window of 1000 by 800 is wide and gives a dialog 800 wide and about 680 high; one of 600
    // by 800 gives the full 600 and about 752.
    const QSize room = m_host ? m_host->size() : QSize(1024, 768);
    const bool wide = room.width() >= 700;
    // The result tells whether the 700 limit was crossed, not whether the size changed. From 900
    // to 750 the dialog shrinks, yet false is returned and the pages stay.
    const bool changed = wide != m_wide;
    m_wide = wide;
    if (m_wide)
        resize(qMin(800, room.width()), int(room.height() * 0.85));
    else
        resize(room.width(), int(room.height() * 0.94));
    return changed;
}

// placeInWindow() is called inside the condition on purpose: the dialog follows each resize of the
// window, while the pages are rebuilt only when the call returns true. m_finished stops a rebuild
// once the import has ended. The event is passed on, so the window still handles it.
bool MultiClassImportDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The window crossing 700 wide lays the steps out again for the other width; the state lives
    // in the notifier.
    if (watched == m_host && event->type() == QEvent::Resize && placeInWindow() && !m_finished) {
        buildPages();
        render();
    }
    return QDialog::eventFilter(watched, event);
}

void MultiClassImportDialog::buildPages()
{
    // Both lists hold plain pointers into the pages deleted below, so they are emptied first.
    m_boxes.clear();
    m_slotBoxes.clear();
    // removeWidget only takes a page out of the stack and does not destroy it, hence the delete.
    // widget(0) is null once the stack is empty, which ends the loop.
    while (QWidget *page = m_stack->widget(0)) {
        m_stack->removeWidget(page);
        delete page;
    }
    // The order is fixed: render() shows step n at index n - 1.
    m_stack->addWidget(buildStepOne());
    m_stack->addWidget(buildStepTwo());
    m_stack->addWidget(buildProgress());
    // No step counts as shown any more. If the user is on step two, render() then sees it as newly
    // entered and fills the new, empty card list.
    m_shownStep = 0;
}

QString MultiClassImportDialog::sized(int narrowPx, const QString &style) const
{
    // sized(13) gives 15px in the wide layout and 13px in the narrow one. m_wide is read at the
    // time of the call, so a change of width needs new widgets.
    return QStringLiteral("font-size: %1px; ").arg(m_wide ? narrowPx + 2 : narrowPx) + style;
}

// The counter and the next button are created without text; render() supplies both, so they have
// to be assigned here before it runs.
QWidget *MultiClassImportDialog::buildStepOne()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 16, 20, 16);

    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = label(QStringLiteral("Import Multi-Classes"), {}, page);
    title->setFont(app::appFont(m_wide ? app::TextRole::titleLarge : app::TextRole::titleMedium));
    titles->addWidget(title);
    titles->addWidget(label(m_notifier->detectedText(),
                            sized(13, QStringLiteral("color: %1;").arg(app::colors::inkMuted.name())), page));
    head->addLayout(titles, 1);
    auto *close = new QToolButton(page);
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::ink));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *info =
        label(m_wide ? QStringLiteral("Cochez uniquement les classes que vous enseignez personnellement "
                                      "cette année scolaire.\nLes élèves des autres classes non cochées "
                                      "seront automatiquement enregistrés dans le vivier ASS.")
                     : QStringLiteral("Cochez vos classes enseignées. Les autres élèves seront "
                                      "enregistrés en ASS."),
              sized(13, QStringLiteral("background: #EAF1FF; border-radius: 8px; padding: 10px;")), page);
    layout->addWidget(info);

    auto *row = new QHBoxLayout;
    m_counter = label({}, sized(13, QStringLiteral("font-weight: 700;")), page);
    row->addWidget(m_counter, 1);
    auto *all = new QPushButton(QStringLiteral("Tout cocher"), page);
    auto *none = new QPushButton(QStringLiteral("Tout décocher"), page);
    for (QPushButton *b : {all, none}) {
        b->setProperty("kind", QStringLiteral("outlined"));
        b->setAccessibleName(b->text());
        row->addWidget(b);
    }
    // These buttons do not touch the boxes themselves: the notifier changes its state and render()
    // then sets the ticks.
    connect(all, &QPushButton::clicked, m_notifier, &MultiClassImportNotifier::tickAll);
    connect(none, &QPushButton::clicked, m_notifier, &MultiClassImportNotifier::untickAll);
    layout->addLayout(row);

    auto *list = new QWidget(page);
    auto *tiles = new QVBoxLayout(list);
    tiles->setContentsMargins(0, 0, 0, 0);
    const QList<MassarClassSheet> &sheets = m_notifier->sheets();
    // Boxes are appended in sheet order, so m_boxes[p] belongs to sheet p. render() relies on
    // that.
    for (int p = 0; p < sheets.size(); ++p) {
        const MassarClassSheet &sheet = sheets[p];
        auto *tile = new QFrame(list);
        tile->setObjectName(QStringLiteral("classTile"));
        // The object name in the selector keeps the border on the tile; a bare rule would also
        // reach the labels inside it.
        tile->setStyleSheet(QStringLiteral("QFrame#classTile { border: 1px solid %1; border-radius: 8px; }")
                                .arg(app::colors::lineLight.name()));
        auto *tileRow = new QHBoxLayout(tile);
        auto *box = new QCheckBox(tile);
        const QString subtitle =
            QString::number(sheet.students.size()) + QStringLiteral(" élèves · ") + sheet.schoolYear;
        box->setAccessibleName(sheet.className + QStringLiteral(" (") + sheet.level + QStringLiteral("), ") +
                               subtitle);
        // p is copied into the lambda, so each box keeps reporting its own sheet after the loop
        // has moved on.
        connect(box, &QCheckBox::toggled, m_notifier, [this, p](bool on) { m_notifier->setTicked(p, on); });
        tileRow->addWidget(box);
        auto *texts = new QVBoxLayout;
        auto *line = new QHBoxLayout;
        line->addWidget(label(sheet.className, sized(14, QStringLiteral("font-weight: 700;")), tile));
        line->addWidget(levelBadge(sheet.level, sized(12), tile));
        line->addStretch(1);
        texts->addLayout(line);
        texts->addWidget(
            label(subtitle, sized(13, QStringLiteral("color: %1;").arg(app::colors::inkMuted.name())), tile));
        tileRow->addLayout(texts, 1);
        tiles->addWidget(tile);
        m_boxes.append(box);
    }
    tiles->addStretch(1);
    layout->addWidget(scrolled(list, page), 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), page);
    cancel->setProperty("kind", QStringLiteral("outlined"));
    cancel->setAccessibleName(cancel->text());
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    m_next = new QPushButton(page);
    m_next->setProperty("kind", QStringLiteral("filled"));
    // Only the state changes here; the page turns when render() reads the new step.
    connect(m_next, &QPushButton::clicked, this, [this] { m_notifier->setStep(2); });
    footer->addWidget(m_next);
    layout->addLayout(footer);
    return page;
}

// Builds the fixed parts only. The cards depend on which classes are ticked, so fillStepTwo() adds
// them when the step is entered.
QWidget *MultiClassImportDialog::buildStepTwo()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 16, 20, 16);
    auto *head = new QHBoxLayout;
    auto *back = new QToolButton(page);
    back->setIcon(app::appIcon(app::AppIcon::back, app::colors::ink));
    back->setAccessibleName(QStringLiteral("Retour aux classes"));
    connect(back, &QToolButton::clicked, this, [this] { m_notifier->setStep(1); });
    head->addWidget(back, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    auto *title = label(QStringLiteral("Configuration des Emplois du Temps"), {}, page);
    title->setFont(app::appFont(m_wide ? app::TextRole::titleLarge : app::TextRole::titleMedium));
    titles->addWidget(title);
    titles->addWidget(label(QStringLiteral("2 séances hebdomadaires par classe (modifiable à tout moment)"),
                            sized(13, QStringLiteral("color: %1;").arg(app::colors::inkMuted.name())), page));
    head->addLayout(titles, 1);
    layout->addLayout(head);

    auto *list = new QWidget(page);
    // Kept as a member because fillStepTwo() empties and refills it, and takes its parent widget
    // as the parent of the new cards.
    m_cards = new QVBoxLayout(list);
    m_cards->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrolled(list, page), 1);

    m_conflict = label(
        {}, sized(13, QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name())), page);
    m_conflict->setObjectName(QStringLiteral("slotConflict"));
    layout->addWidget(m_conflict);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *previous = new QPushButton(QStringLiteral("Retour"), page);
    previous->setProperty("kind", QStringLiteral("outlined"));
    previous->setAccessibleName(previous->text());
    connect(previous, &QPushButton::clicked, this, [this] { m_notifier->setStep(1); });
    footer->addWidget(previous);
    m_import = new QPushButton(page);
    m_import->setProperty("kind", QStringLiteral("filled"));
    // Goes to the dialog's own startImport(), which may ask a question first, and not straight to
    // the notifier's function of the same name.
    connect(m_import, &QPushButton::clicked, this, &MultiClassImportDialog::startImport);
    footer->addWidget(m_import);
    layout->addLayout(footer);
    return page;
}

// Shown while the notifier reports an import under way. The status line starts empty and is filled
// by render().
QWidget *MultiClassImportDialog::buildProgress()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    auto *spinner = new app::Spinner(app::colors::primary, 36, page);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *title = label(QStringLiteral("Importation et synchronisation en cours..."),
                        sized(16, QStringLiteral("font-weight: 700;")), page);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_status = label({}, sized(13, QStringLiteral("color: %1;").arg(app::colors::inkMuted.name())), page);
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    layout->addStretch(1);
    return page;
}

// Called on entering step two, not on each change of state. Rebuilding at each change would
// destroy the drop-down the user is working with, since choosing a value itself changes the state.
void MultiClassImportDialog::fillStepTwo()
{
    app::clearLayout(m_cards);
    // The boxes noted here belonged to the cards just cleared, so their pointers must go with
    // them.
    m_slotBoxes.clear();
    QWidget *list = m_cards->parentWidget();
    const MultiClassImportState &state = m_notifier->state();
    const QList<MassarClassSheet> &sheets = m_notifier->sheets();
    // With nothing ticked there are no slots to choose, so a notice takes the place of the cards.
    // The import can still be started from here and sends all the sheets to the pool.
    if (state.personalClassIndexes.isEmpty()) {
        m_cards->addWidget(label(QStringLiteral("Aucune classe cochée pour vos cours personnels."),
                                 sized(14, QStringLiteral("font-weight: 700;")), list));
        m_cards->addWidget(
            label(QStringLiteral("Toutes les ") + QString::number(sheets.size()) +
                      QStringLiteral(" classes seront enregistrées directement dans le vivier ASS."),
                  sized(13), list));
        m_cards->addStretch(1);
        return;
    }
    // Two indexes are at work: card is the position among the ticked classes and picks the colour,
    // p is the position in the workbook and is the key for slots. With indexes {4, 1}, card 0
    // shows sheet 4. The eleventh card takes the first colour again.
    for (int card = 0; card < state.personalClassIndexes.size(); ++card) {
        const int p = state.personalClassIndexes[card];
        const MassarClassSheet &sheet = sheets[p];
        auto *frame = new QFrame(list);
        frame->setObjectName(QStringLiteral("slotCard"));
        frame->setStyleSheet(QStringLiteral("QFrame#slotCard { border: 1px solid %1; border-radius: 10px; }")
                                 .arg(app::colors::lineLight.name()));
        auto *column = new QVBoxLayout(frame);
        auto *head = new QHBoxLayout;
        auto *dot = new QLabel(frame);
        dot->setFixedSize(12, 12);
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                               .arg(classes::ClassColorPalette::preset(card % 10).color.name()));
        head->addWidget(dot);
        head->addWidget(label(sheet.className, sized(14, QStringLiteral("font-weight: 700;")), frame));
        head->addWidget(levelBadge(sheet.level, sized(12), frame));
        head->addStretch(1);
        head->addWidget(
            label(QString::number(sheet.students.size()) + QStringLiteral(" élèves"), sized(13), frame));
        column->addLayout(head);
        // seance is 0 or 1 as a key for the notifier and is shown to the user as 1 or 2.
        for (int seance = 0; seance < 2; ++seance) {
            const QString rowName = QStringLiteral("Séance ") + QString::number(seance + 1);
            const WeeklySlotChoice shown = m_notifier->shownSlot(p, seance);
            auto *row = new QHBoxLayout;
            row->addWidget(label(rowName, sized(13), frame));
            auto *day =
                choiceBox(MultiClassImportNotifier::dayOptions(), shown.day,
                          sheet.className + QStringLiteral(", ") + rowName + QStringLiteral(", jour"), frame);
            auto *slot = choiceBox(
                MultiClassImportNotifier::slotOptions(), shown.slot,
                sheet.className + QStringLiteral(", ") + rowName + QStringLiteral(", horaire"), frame);
            row->addWidget(day, 1);
            row->addWidget(slot, 2);
            // A change in either box stores the day and the range together, read from the boxes at
            // that moment, so the notifier receives a complete pair.
            const auto store = [this, p, seance, day, slot] {
                m_notifier->setSlot(p, seance, day->currentText(), slot->currentText());
            };
            // Connected after choiceBox() has set the initial values, so building a card does not
            // store anything.
            connect(day, &QComboBox::currentTextChanged, this, store);
            connect(slot, &QComboBox::currentTextChanged, this, store);
            column->addLayout(row);
            // Appended as day then range, two pairs per card: the boxes of card c begin at index 4
            // * c.
            m_slotBoxes << day << slot;
        }
        m_cards->addWidget(frame);
    }
    m_cards->addStretch(1);
}

// The one place where state is copied into the widgets. It can be called at any time once the
// pages are built, and repeated calls with the same state give the same display.
void MultiClassImportDialog::render()
{
    const MultiClassImportState &state = m_notifier->state();
    // A text here means the import has succeeded. The dialog then closes instead of drawing a
    // step.
    if (state.importedText) {
        // The notifier may signal again after success; without this guard the callback would run
        // and the summary would appear twice.
        if (m_finished)
            return;
        // Set before the callback, which runs foreign code and could bring control back into
        // render().
        m_finished = true;
        // The callback may close the parent screen, so it is held through a pointer that turns
        // null when the widget is destroyed.
        QPointer<QWidget> screen = parentWidget();
        if (m_onImported)
            m_onImported();
        // Copied before accept(), because the state belongs to the notifier and the notifier goes
        // away with the dialog.
        const QString text = *state.importedText;
        accept();
        if (screen)
            app::SnackBar::show(screen, text, {.duration = kSummary, .background = app::colors::success});
        return;
    }
    // A running import takes precedence over the step stored in the state: progress is page 3, at
    // index 2.
    const int step = state.importing ? 3 : state.step;
    for (int p = 0; p < m_boxes.size(); ++p) {
        // Without the blocker, setChecked would emit toggled and send the tick back to the
        // notifier in the middle of drawing its state.
        QSignalBlocker block(m_boxes[p]);
        m_boxes[p]->setChecked(m_notifier->isTicked(p));
    }
    m_counter->setText(m_notifier->counterText());
    m_next->setText(m_notifier->nextButtonText());
    m_next->setAccessibleName(m_next->text());
    // Must come before m_shownStep is updated at the end, as the difference between the two is
    // what marks the step as newly entered.
    if (step == 2 && m_shownStep != 2)
        fillStepTwo();
    m_conflict->setText(state.slotConflict.value_or(QString()));
    m_conflict->setVisible(state.slotConflict.has_value());
    m_import->setText(m_notifier->importButtonText());
    m_import->setAccessibleName(m_import->text());
    // A slot conflict blocks the import. This line also enables the button again after
    // startImport() has disabled it.
    m_import->setEnabled(!state.slotConflict);
    m_status->setText(state.statusText);
    m_stack->setCurrentIndex(step - 1);
    m_shownStep = step;
}

void MultiClassImportDialog::startImport()
{
    // Checked again here, so that the rule does not depend on the button's appearance alone.
    if (m_notifier->state().slotConflict || m_notifier->state().importing)
        return;
    // Without personal classes no stored class is updated and no student struck off, so there is
    // nothing to preview or confirm.
    if (m_notifier->state().personalClassIndexes.isEmpty()) {
        runImport();
        return;
    }
    // Keeps a second click from starting another preview while this one runs.
    m_import->setEnabled(false);
    platform::onContext(m_notifier->previewExistingClasses(), this)
        .then([this](QList<ClassImportChange> existing) -> QFuture<bool> {
            // If all the ticked classes are new, the answer is yes without a question.
            if (existing.isEmpty())
                return platform::readyFuture(true);
            QStringList lines;
            // One struck-off student in one class is enough to add the warning about deleted
            // records and to mark the question as destructive.
            bool strikes = false;
            for (const ClassImportChange &change : existing) {
                lines << MultiClassImportNotifier::changeLine(change);
                strikes = strikes || change.struckOff > 0;
            }
            return app::ConfirmDialog::ask(
                this,
                {.title = QStringLiteral("Classes déjà enregistrées"),
                 .message = QStringLiteral("L'importation mettra à jour ces classes :\n\n") +
                            lines.join(u'\n') +
                            (strikes ? QStringLiteral("\n\nLes élèves radiés seront supprimés avec leurs "
                                                      "appels, notes, tests et carnet médical.")
                                     : QString()),
                 .confirmLabel = QStringLiteral("Importer"),
                 .destructive = strikes,
                 .warningIcon = strikes});
        })
        .then([this](QFuture<bool> answer) {
            // The answer comes as a future, not a value, so that an error from the preview or the
            // question is rethrown by result() and caught here. go stays false in that case and
            // nothing is imported.
            bool go = false;
            try {
                go = answer.result();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                platform::Log::line(QStringLiteral("MultiClassImportDialog: Erreur lors de l'importation (") +
                                    platform::errorText(error) + u')');
                app::SnackBar::show(
                    this, QStringLiteral("Erreur lors de l'importation : ") + massarFailureText(error),
                    {.duration = kShort, .background = app::colors::error});
            }
            // Runs on each outcome, so a refusal or an error leaves the step usable, with its
            // button enabled as the state allows.
            render();
            if (go)
                runImport();
        });
}

void MultiClassImportDialog::runImport()
{
    // Both routes out of startImport() end here. The progress page appears once the notifier
    // reports that it is importing.
    m_notifier->startImport();
}

MultiClassPickOptions::MultiClassPickOptions()
    : files(&platform::FileDialogs::instance())
{}

namespace {

void pickNow(QWidget *context, std::function<void()> done, MultiClassPickOptions options)
{
    // Without a dialog provider the request ends silently, as it does when the user cancels the
    // picker below.
    if (!options.files)
        return;
    const std::optional<platform::PickedFile> picked =
        options.files->pickFile(context, {QStringLiteral("Choisir le classeur Massar de l'établissement"),
                                          {QStringLiteral("xlsx"), QStringLiteral("xls")},
                                          true});
    if (!picked)
        return;
    // Brings the result back from the worker thread. The default, readable false, stands for a
    // file that could not be read; readable with no sheets means the reader found nothing to
    // import.
    struct Read
    {
        bool readable = false;
        QList<MassarClassSheet> sheets;
        QString reason; // the reader's, when it refused the workbook
    };
    // Reading takes time and the screen may be closed meanwhile, so the later steps test this
    // pointer instead of using context.
    QPointer<QWidget> screen = context;
    // A notice is dropped when the screen is gone or hidden.
    const auto say = [screen](const QString &text) {
        if (screen && screen->isVisible())
            app::SnackBar::show(screen, text, {.duration = kShort});
    };
    // Parsing runs on a pool thread so that a large workbook does not freeze the window. The
    // lambda owns its copy of the file and is mutable because reading the content fills that copy
    // in.
    platform::onContext(QtConcurrent::run([file = *picked]() mutable {
                            // The content is fetched from the path only if the picker has neither
                            // delivered it nor reported an error.
                            if (file.content.isEmpty() && file.error.isEmpty() && !file.path.isEmpty())
                                platform::FileDialogs::readContent(file);
                            Read out;
                            // An empty file is treated like an unreadable one and does not reach
                            // the parser.
                            if (!file.error.isEmpty() || file.content.isEmpty())
                                return out;
                            out.readable = true;
                            out.sheets = MassarExcelSyncService::parseWorkbook(file.content, &out.reason);
                            return out;
                        }),
                        context)
        .then([say, screen, done, services = options.services](Read read) -> QFuture<void> {
            // An unreadable file, then one without sheets, each give a notice and a finished
            // future, which ends the chain without an error. For the second, the reader's own
            // reason is preferred over the general text.
            if (!read.readable) {
                say(QStringLiteral("Impossible de lire le fichier sélectionné."));
                return platform::readyFuture();
            }
            if (read.sheets.isEmpty()) {
                say(read.reason.isEmpty()
                        ? QStringLiteral("Aucune classe ou feuille valide détectée dans le fichier Excel.")
                        : read.reason);
                return platform::readyFuture();
            }
            return platform::onContext(MultiClassImportNotifier::activeSchoolYearId(services), screen.data())
                .then([screen, done, services, sheets = read.sheets](qint64 year) {
                    // The year lookup is asynchronous too, so the screen is tested once more
                    // before it becomes the parent of a dialog.
                    if (!screen || !screen->isVisible())
                        return;
                    auto *dialog = new MultiClassImportDialog(sheets, year, done, services, screen);
                    // open() returns at once and no pointer to the dialog is kept, so it has to
                    // delete itself when closed.
                    dialog->setAttribute(Qt::WA_DeleteOnClose);
                    dialog->open();
                });
        })
        .then([screen](QFuture<void> finished) {
            // An exception from reading, parsing, the year lookup or opening the dialog arrives
            // here, where waitForFinished() rethrows it. It is logged even if the screen is gone;
            // the message needs a visible one.
            try {
                finished.waitForFinished();
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                platform::Log::line(QStringLiteral("Error picking multi-class Excel: ") +
                                    platform::errorText(error));
                if (screen && screen->isVisible())
                    app::SnackBar::show(
                        screen, QStringLiteral("Erreur lors de la sélection : ") + massarFailureText(error),
                        {.duration = kShort, .background = app::colors::error});
            }
        });
}

} // namespace

void pickMultiClassMassarWorkbook(QWidget *context, std::function<void()> done, MultiClassPickOptions options)
{
    // Without a widget there is nothing to attach the picker or the messages to, so the call does
    // nothing and done is not run.
    if (!context)
        return;
    // The system file dialog runs its own loop: the click that asked for it returns first.
    app::openLater(context, [context, done = std::move(done), options] { pickNow(context, done, options); });
}

} // namespace zoz::massar
