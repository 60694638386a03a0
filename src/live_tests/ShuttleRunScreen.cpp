/*
 * Shows a live shuttle run on one screen and passes the teacher's gestures on to the controller.
 * The widgets are built once in the constructor; after that every change goes one way, from a
 * click or board gesture to the controller, then back through its changed signal to a full redraw
 * from the controller's state. The screen keeps no copy of the wave, so clock, chips, board and
 * buttons all come from one reading of that state. The composer, the runner details and the
 * end-of-wave dialog are opened from here and filled from the state or from the summary the
 * controller sends.
 */
#include "live_tests/ShuttleRunScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/WindowPlacement.h"
#include "domain/live_tests/ShuttleTimetable.h"
#include "domain/live_tests/WaveComposerRules.h"
#include "live_tests/RunnerBoard.h"
#include "live_tests/StageBanner.h"
#include "live_tests/WaveComposer.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/FileDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zoz::livetests {

namespace {

// The style sheets below spell this same orange as #FF5A00, so a change of accent has to be made
// in both forms.
const QColor kAccent(0xFF, 0x5A, 0x00);
const QString kAmber = QStringLiteral("#FF8F00");
// Filled with arg() in order: %1 is the background, %2 the text colour. The calls pass both at
// once, so neither value can be taken for a placeholder of the other.
const QString kChipStyle =
    QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; padding: 4px 10px; "
                   "font-weight: bold; }");

} // namespace

// The controller is created in the initializer list because the frame callback and the connections
// in the body all need it. m_banner starts null, as it can only be built once the scroll area has
// its place.
ShuttleRunScreen::ShuttleRunScreen(qint64 classroomId, const LiveTestsServices &services, QWidget *parent)
    : LiveTestScreen(QStringLiteral("Test navette"), QSize(1100, 760), services, parent)
    , m_controller(new ShuttleRunController(classroomId, services, this))
    , m_audioChip(new QPushButton)
    , m_clock(new QLabel)
    , m_stageChip(new QLabel)
    , m_speedChip(new QLabel)
    , m_distanceChip(new QLabel)
    , m_progress(new QProgressBar)
    , m_instructions(new QLabel)
    , m_scroll(new QScrollArea)
    , m_empty(new QWidget)
    , m_board(new RunnerBoard)
    , m_banner(nullptr)
    , m_waveChip(new QPushButton)
    , m_main(new QPushButton)
    , m_finish(new QPushButton(QStringLiteral("Terminer")))
{
    QVBoxLayout *layout =
        buildFrame(m_controller, kAccent, app::colors::ink, [this] { m_controller->loadResults(); });

    // Header.
    auto *header = new QFrame;
    // The #header selector limits the border to this frame. QLabel inherits QFrame, so a bare
    // QFrame rule would also draw a line under the title, the clock and each chip. The object name
    // set next must match it.
    header->setStyleSheet(
        QStringLiteral("QFrame#header { background: white; border-bottom: 1.5px solid #0F172A; }"));
    header->setObjectName(QStringLiteral("header"));
    auto *h = new QVBoxLayout(header);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(m_back);
    auto *title = new QLabel(QStringLiteral("TEST NAVETTE"));
    title->setStyleSheet(QStringLiteral("color: #FF5A00; font-size: 18px; font-weight: bold;"));
    row1->addWidget(title);
    row1->addStretch(1);
    connect(m_audioChip, &QPushButton::clicked, m_controller, &ShuttleRunController::toggleAudio);
    row1->addWidget(m_audioChip);
    m_clock->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: bold; color: #0F172A;"));
    m_clock->setAccessibleName(QStringLiteral("Chronomètre"));
    row1->addWidget(m_clock);
    h->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    for (QLabel *chip : {m_stageChip, m_speedChip, m_distanceChip})
        row2->addWidget(chip);
    row2->addStretch(1);
    h->addLayout(row2);
    // render() writes the stage's progress as thousandths, so this range and its factor of 1000 go
    // together: half a stage is 500.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(5);
    m_progress->setAccessibleName(QStringLiteral("Progression du palier"));
    h->addWidget(m_progress);
    layout->addWidget(header);

    // Instructions, before a wave starts.
    auto *instructions = static_cast<QLabel *>(m_instructions);
    // The text holds a span that colours its second half; rich text is set explicitly rather than
    // left to detection.
    instructions->setTextFormat(Qt::RichText);
    instructions->setWordWrap(true);
    instructions->setText(
        QStringLiteral("👆 Glissez les élèves pour les positionner · "
                       "<span style='color:#B45309'>clic sur un élève pour prendre une photo  "
                       "Double-clic sur un élève = déclarer son arrêt / abandon.</span>"));
    instructions->setStyleSheet(
        QStringLiteral("QLabel { background: #FFF8E1; border: 1px solid #FFB300; "
                       "border-radius: 8px; padding: 8px; margin: 8px; color: #92400E; }"));
    layout->addWidget(m_instructions);

    // The recording failed mid-wave: said for as long as the wave goes on without it.
    m_audioNotice = new QLabel;
    m_audioNotice->setWordWrap(true);
    m_audioNotice->setStyleSheet(
        QStringLiteral("QLabel { background: #FEF2F2; border: 1px solid #D6291B; "
                       "border-radius: 8px; padding: 8px; margin: 8px; color: #991B1B; }"));
    // Hidden until render() finds a notice in the state, which then decides its visibility at each
    // redraw.
    m_audioNotice->hide();
    layout->addWidget(m_audioNotice);

    // The board, or the empty board's call to compose a wave.
    auto *boardHost = new QStackedWidget;
    auto *emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    auto *emptyIcon = new QLabel;
    emptyIcon->setPixmap(app::iconPixmap(app::AppIcon::group, QColor(0x94, 0xA3, 0xB8), 48));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignCenter);
    auto *emptyText = new QLabel(QStringLiteral("Aucun élève sélectionné pour cette vague"));
    emptyText->setStyleSheet(QStringLiteral("font-weight: bold;"));
    emptyLayout->addWidget(emptyText, 0, Qt::AlignCenter);
    auto *pick =
        new QPushButton(app::appIcon(app::AppIcon::add, Qt::white), QStringLiteral("Sélectionner la vague"));
    pick->setStyleSheet(
        QStringLiteral("background: #FF5A00; color: white; padding: 8px 14px; border-radius: 8px;"));
    connect(pick, &QPushButton::clicked, this, &ShuttleRunScreen::showWaveComposer);
    emptyLayout->addWidget(pick, 0, Qt::AlignCenter);
    emptyLayout->addStretch(1);
    // Page 0 of the stack is the empty board and page 1, added below, the runners. render() picks
    // them by these numbers, so the order of the two addWidget calls matters.
    boardHost->addWidget(m_empty);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the board, which was created without a parent.
    m_scroll->setWidget(m_board);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Adding the page makes the stack the scroll area's parent, and render() finds the stack again
    // through that parent. Putting another widget between the two would make its cast wrong.
    boardHost->addWidget(m_scroll);
    layout->addWidget(boardHost, 1);
    m_banner = new StageBanner(m_scroll);
    connect(m_board, &RunnerBoard::photoClicked, this, &ShuttleRunScreen::pickPhoto);
    // A single click only answers for a stopped runner; on one still running it does nothing here,
    // so a stray tap can't end a run. The index is checked against the current state because the
    // board reports a position, not a student.
    connect(m_board, &RunnerBoard::tileClicked, this, [this](int i) {
        if (i < m_controller->state().runners.size() && m_controller->state().runners[i].stopped)
            showRunnerDetails(i);
    });
    // A double click stops a running student at once, without asking. On one already stopped it
    // opens the details, where the stop can be undone, so repeating the gesture never stops the
    // same runner twice.
    connect(m_board, &RunnerBoard::doubleClicked, this, [this](int i) {
        if (i >= m_controller->state().runners.size())
            return;
        if (m_controller->state().runners[i].stopped)
            showRunnerDetails(i);
        else
            m_controller->stopRunner(i);
    });
    connect(m_board, &RunnerBoard::moveRequested, m_controller, &ShuttleRunController::moveRunner);

    // Bottom bar.
    auto *bottom = new QFrame;
    bottom->setObjectName(QStringLiteral("bottom"));
    // Limited to this frame by its object name, as for the header, so that the top border isn't
    // repeated on child frames.
    bottom->setStyleSheet(
        QStringLiteral("QFrame#bottom { background: white; border-top: 1px solid #0F172A; }"));
    auto *b = new QHBoxLayout(bottom);
    m_waveChip->setStyleSheet(QStringLiteral("background: #FFF1E6; color: #FF5A00; font-weight: bold; "
                                             "border-radius: 14px; padding: 8px 12px;"));
    connect(m_waveChip, &QPushButton::clicked, this, &ShuttleRunScreen::showWaveComposer);
    b->addWidget(m_waveChip);
    connect(m_main, &QPushButton::clicked, m_controller, &ShuttleRunController::toggleRun);
    b->addWidget(m_main, 6);
    m_finish->setIcon(app::appIcon(app::AppIcon::close, app::colors::error));
    m_finish->setStyleSheet(
        QStringLiteral("QPushButton { border: 2px solid #D6291B; color: #D6291B; font-weight: bold; "
                       "padding: 10px; border-radius: 8px; background: white; } "
                       "QPushButton:disabled { border-color: #CBD5E1; color: #94A3B8; }"));
    connect(m_finish, &QPushButton::clicked, m_controller, &ShuttleRunController::saveAllResults);
    b->addWidget(m_finish, 4);
    layout->addWidget(bottom);

    // Connected before loadResults() is called, so that no change made by the load is missed. The
    // render() in between draws the initial state, in which isLoading is true, and the loading
    // view is there from the start.
    connect(m_controller, &ShuttleRunController::changed, this, &ShuttleRunScreen::render);
    connect(m_controller, &ShuttleRunController::waveEnded, this, &ShuttleRunScreen::showWaveFinished);
    render();
    m_controller->loadResults();
}

ShuttleRunScreen::~ShuttleRunScreen()
{
    // The controller is a child of this screen and is deleted only later, by the base class
    // destructor, so it is still alive here and can be told to shut down first.
    m_controller->dispose();
}

// Runs on every change, ticks of the clock included, so it only sets values and creates no
// widgets. Each property that depends on the state is written in both of its cases; one set in a
// single branch would keep its old value after the state moves back.
void ShuttleRunScreen::render()
{
    const ShuttleRunState &s = m_controller->state();
    // Loading is tested before the error: while a new load is under way its view is shown even if
    // an error is still in the state. Both cases return early and leave the board widgets as they
    // were.
    if (s.isLoading) {
        showLoading();
        return;
    }
    if (s.loadError) {
        showError(*s.loadError);
        return;
    }
    showContent();
    const double t = s.elapsed;
    const bool countdown = shuttleMs(t) < kShuttleCountdownMs;
    m_audioChip->setText(s.isMuted ? QStringLiteral("🔇 Muet") : QStringLiteral("🔊 Audio ON"));
    // The accessible name repeats the label without its emoji, and has to follow the mute state
    // just as the text does.
    m_audioChip->setAccessibleName(s.isMuted ? QStringLiteral("Muet") : QStringLiteral("Audio ON"));
    m_audioChip->setStyleSheet(s.isMuted
                                   ? QStringLiteral("color: #334155; background: #E2E8F0; font-weight: bold; "
                                                    "border-radius: 12px; padding: 4px 10px;")
                                   : QStringLiteral("color: #FF5A00; background: #FFF1E6; font-weight: bold; "
                                                    "border-radius: 12px; padding: 4px 10px;"));
    m_clock->setText(QStringLiteral("⏱ ") + shuttleClockText(t));
    if (countdown) {
        // Rounded up so the count shows whole seconds still to come: 2400 ms left gives 3, and 1
        // ms left gives 1. This branch is only entered with time remaining, so 0 is never
        // displayed.
        const int left = int(std::ceil(std::max(0.0, (kShuttleCountdownMs - double(shuttleMs(t))) / 1000.0)));
        m_stageChip->setText(QStringLiteral("⏱ DÉPART DANS ") + QString::number(left) + QLatin1Char('s'));
        m_stageChip->setStyleSheet(kChipStyle.arg(kAmber, QStringLiteral("white")));
    } else {
        m_stageChip->setText(QStringLiteral("⏱ PALIER ") + QString::number(shuttleCurrentStage(t)));
        m_stageChip->setStyleSheet(kChipStyle.arg(QStringLiteral("#FF5A00"), QStringLiteral("white")));
    }
    m_speedChip->setText(QStringLiteral("⚡ ") + platform::formatFixed(shuttleStageSpeed(t), 1) +
                         QStringLiteral(" km/h"));
    m_speedChip->setStyleSheet(kChipStyle.arg(QStringLiteral("#FFF1E6"), QStringLiteral("#FF5A00")));
    m_distanceChip->setText(QStringLiteral("🏃 ") + QString::number(shuttleCompletedLaps(t)) +
                            QStringLiteral(" nav. (") + QString::number(shuttleDistance(t)) +
                            QStringLiteral(" m)"));
    m_distanceChip->setStyleSheet(kChipStyle.arg(QStringLiteral("#E0F2FE"), QStringLiteral("#0369A1")));
    // Rounded to the nearest thousandth: a progress of 0.2504 becomes 250. QProgressBar ignores a
    // value outside its range and keeps the previous one.
    m_progress->setValue(int(std::lround(shuttleStageProgress(t) * 1000)));
    m_progress->setStyleSheet(
        QStringLiteral("QProgressBar { background: #E2E8F0; border: none; border-radius: 2px; } "
                       "QProgressBar::chunk { background: %1; border-radius: 2px; }")
            .arg(countdown ? kAmber : QStringLiteral("#FF5A00")));

    // The exact comparison with 0 works because elapsed starts at a literal 0. One tick of 0.25 s
    // is enough to make this false, and pausing doesn't bring the instructions or the wave chip
    // back.
    const bool beforeStart = !s.isRunning && s.elapsed == 0;
    m_instructions->setVisible(beforeStart);
    m_audioNotice->setText(s.audioNotice.value_or(QString()));
    m_audioNotice->setAccessibleName(s.audioNotice.value_or(QString()));
    m_audioNotice->setVisible(s.audioNotice.has_value());
    // An unchecked cast: it holds only because the constructor made the scroll area a direct page
    // of the stack.
    auto *boardHost = static_cast<QStackedWidget *>(m_scroll->parentWidget());
    boardHost->setCurrentIndex(s.runners.isEmpty() ? 0 : 1);
    // The viewport's size is passed rather than the scroll area's, since scroll bars take their
    // room from the latter.
    m_board->setViewport(m_scroll->viewport()->size());
    m_board->setRunners(s.runners);
    // The controller decides how long the banner stays by setting and clearing bannerStage. Laps
    // and distance are computed from the same t as the chips, so the figures agree.
    if (s.bannerStage) {
        m_banner->showStage(*s.bannerStage, shuttleCompletedLaps(t), shuttleDistance(t));
    } else {
        m_banner->hide();
    }

    m_waveChip->setVisible(beforeStart);
    m_waveChip->setText(QStringLiteral("👥 Vague ") + QString::number(s.waveNumber) + QStringLiteral(" (") +
                        QString::number(s.runners.size()) + QStringLiteral(") ✎"));
    m_waveChip->setAccessibleName(QStringLiteral("Vague ") + QString::number(s.waveNumber));
    if (s.isRunning) {
        m_main->setText(QStringLiteral("Pause"));
        m_main->setStyleSheet(
            QStringLiteral("QPushButton { background: #F57C00; color: white; font-weight: bold; "
                           "padding: 10px; border-radius: 8px; }"));
    } else {
        // The limit is one second here, not zero as for beforeStart: paused at 0.5 s the button
        // still offers to start the wave, from 1 s on it offers to resume.
        m_main->setText(s.elapsed < 1 ? QStringLiteral("Démarrer Vague ") + QString::number(s.waveNumber)
                                      : QStringLiteral("Reprendre"));
        m_main->setStyleSheet(
            QStringLiteral("QPushButton { background: #158A3D; color: white; font-weight: bold; "
                           "padding: 10px; border-radius: 8px; } "
                           "QPushButton:disabled { background: #CBD5E1; }"));
    }
    // Only a finished wave disables the main button. With an empty board or one not yet launched
    // it stays clickable, and toggleRun() decides what the click does.
    m_main->setEnabled(!s.waveFinished);
    // Needs runners, a launch from the composer and a wave not already ended, so a board left over
    // from before can't be finished a second time.
    m_finish->setEnabled(!s.runners.isEmpty() && s.launched && !s.waveFinished);
}

void ShuttleRunScreen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Put off to the next pass of the event loop so the layouts can settle and the viewport has
    // its new size. With this as context, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // render() sets this too, but returns early while loading or after a load error; here the
        // board gets the new size in those cases as well.
        m_board->setViewport(m_scroll->viewport()->size());
        render();
    });
}

// Does nothing while loading, after a failed load, during a run or when a composer is already
// open, so callers needn't check first.
void ShuttleRunScreen::showWaveComposer()
{
    const ShuttleRunState &s = m_controller->state();
    if (s.isLoading || s.loadError || s.isRunning || composer())
        return;
    // Collects the students now on the board, so the composer is opened with the current wave
    // rather than an empty choice. A student without an id is left out, as there is nothing to
    // identify him by.
    QSet<qint64> selection;
    for (const ShuttleRunner &r : s.runners) {
        if (r.student.id)
            selection.insert(*r.student.id);
    }
    WaveComposer::Options options;
    options.title =
        QStringLiteral("Composition Vague ") + QString::number(s.waveNumber) + QStringLiteral(" (Navette)");
    options.quickSelections = true;
    options.counterText = &selectedRunnersText;
    // Copied by value because the composer can call launchText long after this method has
    // returned. For wave 2 with 12 students chosen it gives "Lancer Vague 2 (12 élèves)".
    const int wave = s.waveNumber;
    options.launchText = [wave](int k) -> QString {
        return QStringLiteral("Lancer Vague ") + QString::number(wave) + QStringLiteral(" (") +
               QString::number(k) + QStringLiteral(" élèves)");
    };
    openComposer(options, s.students, s.testedStudentIds, selection, 80);
}

void ShuttleRunScreen::showRunnerDetails(int index)
{
    const ShuttleRunState &s = m_controller->state();
    if (index < 0 || index >= s.runners.size())
        return;
    // A copy, so the texts below all describe the runner as he was on opening. The dialog isn't
    // refreshed if the state changes afterwards.
    const ShuttleRunner runner = s.runners[index];
    auto *dialog = new QDialog(this);
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString title = QStringLiteral("#") + runner.student.numero.value_or(QString()) +
                          QStringLiteral(" · ") + runner.student.name;
    dialog->setWindowTitle(title);
    dialog->setAccessibleName(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *head = new QLabel(title);
    head->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    layout->addWidget(head);
    // A stopped runner with no recorded stage is shown at stage 0; one still running gets no stage
    // at all.
    layout->addWidget(new QLabel(QStringLiteral("Statut : ") +
                                 (runner.stopped ? QStringLiteral("Arrêté au Palier ") +
                                                       platform::formatFixed(runner.stage.value_or(0), 1)
                                                 : QStringLiteral("En course"))));
    layout->addWidget(new QLabel(QStringLiteral("Souhaitez-vous réintégrer cet élève en course ?")));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Fermer"));
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(close);
    // Going back into the run is offered only for a stopped runner in a wave that hasn't ended, as
    // judged when the dialog opens.
    if (runner.stopped && !s.waveFinished) {
        auto *back = new QPushButton(app::appIcon(app::AppIcon::replay, Qt::white),
                                     QStringLiteral("Remettre en course"));
        back->setStyleSheet(
            QStringLiteral("background: #0057FF; color: white; padding: 6px 12px; border-radius: 6px;"));
        // The button keeps the student's id, not the index, because runners can change places on
        // the board. A runner without an id gives 0 here, and in the search an empty optional
        // never equals a number, so he isn't matched.
        const qint64 id = runner.student.id.value_or(0);
        connect(back, &QPushButton::clicked, dialog, [this, dialog, id] {
            // A reference to the controller's live list, not a copy: the loop reads its size and
            // entries afresh after reinstateRunner() has changed the state.
            const QList<ShuttleRunner> &runners = m_controller->state().runners;
            for (int i = 0; i < runners.size(); ++i) {
                if (runners[i].student.id == id)
                    m_controller->reinstateRunner(i);
            }
            // Closes the dialog even when no runner matched, for instance after the board was
            // replaced.
            dialog->accept();
        });
        buttons->addWidget(back);
    }
    layout->addLayout(buttons);
    dialog->open();
}

// Called once the controller has ended the wave. A single unsaved result is enough to switch
// title, message and colour to the warning: 2 failures among 24 runners are announced as 2 out of
// 24, not as a success.
void ShuttleRunScreen::showWaveFinished(const ShuttleWaveSummary &summary)
{
    WaveEnd end;
    end.title = summary.notSaved > 0 ? QStringLiteral("⚠️ Vague ") + QString::number(summary.waveNumber) +
                                           QStringLiteral(" Terminée")
                                     : QStringLiteral("✅ Vague ") + QString::number(summary.waveNumber) +
                                           QStringLiteral(" Terminée !");
    if (summary.notSaved > 0) {
        end.message = QString::number(summary.notSaved) + QStringLiteral(" résultat(s) sur ") +
                      QString::number(summary.runnerCount) +
                      QStringLiteral(" n'ont pas pu être enregistrés ; ces élèves restent non testés.");
        end.messageStyle = QStringLiteral("color: #D6291B;");
    } else {
        end.message = QStringLiteral("Les paliers des ") + QString::number(summary.runnerCount) +
                      QStringLiteral(" élèves de la vague ") + QString::number(summary.waveNumber) +
                      QStringLiteral(" ont été enregistrés avec succès.");
    }
    // Counts the class, not the wave, so it can be above zero even when every result of this wave
    // was saved.
    end.untested = summary.untested;
    end.remainingWeight = QStringLiteral(" font-weight: bold;");
    end.againStyle =
        QStringLiteral("QPushButton { background: #FF5A00; color: white; font-weight: bold; padding: 10px; "
                       "border-radius: 8px; } QPushButton:disabled { background: #CBD5E1; }");
    showWaveEnd(end);
}

} // namespace zoz::livetests
