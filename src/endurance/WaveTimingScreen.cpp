/*
 * Runs one wave of a timed race from a modal dialog, drawing the notifier's state and turning the
 * teacher's taps into calls on it. Data flows in a loop: a tap calls the notifier, its changed()
 * signal brings render() back, and the widgets are set again from state(). The usual order is
 * load, composer sheet, validated runners, clock, lap taps, end dialog, save, and a question about
 * held runs if there are some. The board's tiles are rebuilt from a text key, so repeated redraws
 * stay cheap. Leaving goes through m_leaving, which must be set before the dialog may close
 * without asking.
 */
#include "endurance/WaveTimingScreen.h"

#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/Labels.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/WindowPlacement.h"
#include "classes/StudentAvatar.h"
#include "domain/endurance/RunTimeFormat.h"
#include "domain/endurance/WaveRules.h"
#include "domain/school/SchoolLevel.h"
#include "endurance/WaveTimingNotifier.h"
#include "platform/PhotoStore.h"
#include "platform/ScreenAwake.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/FileDialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include <chrono>

namespace zoz::endurance {

namespace {

using namespace std::chrono_literals;

// Pink and blue tell girls from boys on avatars, badges and lap buttons; blue is also the colour
// of the title bar and the composer. Green, orange and red mark start or arrival, pause or stop,
// and abandon.
const QColor kPink{0xDB, 0x27, 0x77};
const QColor kBlue{0x25, 0x63, 0xEB};
const QColor kOrange{0xEA, 0x58, 0x0C};
const QColor kGreen{0x16, 0xA3, 0x4A};
const QColor kRed{0xDC, 0x26, 0x26};

// The values are page indexes in m_stack, so their order must match the order of the addWidget()
// calls in the constructor: loading 0, error 1, empty 2, board 3. A page inserted in one place and
// not in the other would make render() show the wrong one.
enum Page {
    loadingPage,
    errorPage,
    emptyPage,
    boardPage,
};

QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    return app::plainLabel(text, style, parent);
}

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

// A missing gender is passed on as an empty string, so the decision for it stays with
// data::isGirl().
bool isGirl(const data::StudentRecord &student)
{
    return data::isGirl(student.gender.value_or(QString()));
}

// There are just two outcomes: a student not reported as a girl gets blue.
QColor genderColor(const data::StudentRecord &student)
{
    return isGirl(student) ? kPink : kBlue;
}

// The student's number, else his position counted from 1.
QString numberOf(const data::StudentRecord &student, int position)
{
    // Trimming makes a number of spaces count as missing. The third student of a list, with no
    // number, is then shown as 3.
    const QString numero = student.numero.value_or(QString()).trimmed();
    return numero.isEmpty() ? QString::number(position) : numero;
}

QString buttonStyle(const QColor &color, int radius = 8)
{
    // The arg() calls fill the markers in order: %1 the background, %2 the corner radius, %3 the
    // grey of the disabled state. With kGreen and the default radius the first rule starts with
    // "background: #16a34a" and has "border-radius: 8px".
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px;"
                          " padding: 6px 10px; font-weight: 800; }"
                          "QPushButton:disabled { background: %3; color: white; }")
        .arg(color.name())
        .arg(radius)
        .arg(app::colors::lineLight.name());
}

// The accessible name is a copy of the text at creation. Code that changes the text later must set
// the name again, as render() does for the clock button and the composer does for its validate
// button.
QPushButton *button(const QString &text, const QColor &color, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setStyleSheet(buttonStyle(color));
    return b;
}

// The visible text is a bare symbol, so the name is given both to assistive tools and to the
// tooltip.
QToolButton *titleAction(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setAutoRaise(true);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none;"
                                    " font-size: 18px; padding: 4px 8px; }"
                                    "QToolButton:disabled { color: rgba(255, 255, 255, 90); }"));
    return b;
}

// Text in the full colour on a pale tint of the same colour: an alpha of 30 out of 255 is about 12
// %. For kRed the background becomes rgba(220, 38, 38, 30).
QString badgeStyle(const QColor &color)
{
    return QStringLiteral("color: %1; background: rgba(%2, %3, %4, 30); border-radius: 6px; padding: 2px 6px;"
                          " font-size: 11px; font-weight: 800;")
        .arg(color.name())
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

} // namespace

// The notifier is a child of the dialog and dies with it. The file dialogs come from the services
// when given, else from the shared instance, so a caller can put its own in place.
WaveTimingScreen::WaveTimingScreen(const WaveTimingRequest &request, const WaveTimingServices &services,
                                   QWidget *parent)
    : QDialog(parent)
    , m_request(request)
    , m_notifier(new WaveTimingNotifier(request, services, this))
    , m_files(services.files ? services.files : &platform::FileDialogs::instance())
{
    setModal(true);
    setWindowTitle(QStringLiteral("Course en direct"));
    setAccessibleName(QStringLiteral("Course en direct"));
    setObjectName(QStringLiteral("waveTiming"));
    setStyleSheet(QStringLiteral("QDialog#waveTiming { background: %1; }").arg(app::colors::page.name()));
    // Without a parent there is no window to cover, so a fixed size is used; its 1000 pixels of
    // width give three columns in columnCount().
    if (parent)
        app::coverWindowOf(this, parent);
    else
        resize(1000, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar());
    layout->addWidget(buildClockPanel());

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingPage(kBlue, m_stack));
    m_errorView = new app::LoadErrorView(m_stack);
    // Retrying runs the whole of setUp() again, so a load that succeeds on the second try also
    // leads to the composer.
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, &WaveTimingScreen::setUp);
    m_stack->addWidget(m_errorView);
    m_stack->addWidget(buildEmptyView());

    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_board = new QWidget(scroll);
    m_boardLayout = new QVBoxLayout(m_board);
    m_boardLayout->setContentsMargins(12, 12, 12, 12);
    m_boardLayout->setSpacing(8);
    const QString sectionStyle =
        QStringLiteral("font-size: 12px; font-weight: 800; color: %1;").arg(app::colors::inkMuted.name());
    m_trackTitle = label(QString(), sectionStyle, m_board);
    m_boardLayout->addWidget(m_trackTitle);
    m_trackGrid = new QGridLayout;
    m_trackGrid->setSpacing(8);
    m_boardLayout->addLayout(m_trackGrid);
    m_doneTitle = label(QString(), sectionStyle, m_board);
    m_boardLayout->addWidget(m_doneTitle);
    m_doneGrid = new QGridLayout;
    m_doneGrid->setSpacing(8);
    m_boardLayout->addLayout(m_doneGrid);
    // The stretch takes the spare height below the two grids, which keeps the tiles packed at the
    // top when there are few runners.
    m_boardLayout->addStretch(1);
    scroll->setWidget(m_board);
    m_stack->addWidget(scroll);
    layout->addWidget(m_stack, 1);

    // Both signals are connected before setUp() starts the load, so no change is missed. The
    // direct render() is needed because the initial state has sent no signal yet; with isLoading
    // true by default it shows the loading page.
    connect(m_notifier, &WaveTimingNotifier::changed, this, &WaveTimingScreen::render);
    connect(m_notifier, &WaveTimingNotifier::waveEnded, this, [this] { showWaveEndDialog(); });
    render();
    setUp();
}

// Lets the screen sleep again, the counterpart of keepScreenAwake() in setUp(). The notifier still
// exists here, since Qt deletes children after this body has run. It is disconnected before
// stopClock() so that a signal sent from there can't call render() on a dialog being destroyed.
WaveTimingScreen::~WaveTimingScreen()
{
    platform::setScreenAwake(false);
    if (m_notifier) {
        disconnect(m_notifier, nullptr, this, nullptr);
        m_notifier->stopClock();
    }
}

WaveTimingNotifier *WaveTimingScreen::notifier() const
{
    return m_notifier;
}

// Called by the constructor and by the retry button. After the load the composer opens by itself;
// on an error it does not, and render() has the error page to show instead.
void WaveTimingScreen::setUp()
{
    platform::keepScreenAwake();
    platform::onContext(m_notifier->load(), this).then([this](QFuture<void>) {
        if (!m_notifier->state().loadError)
            showWaveComposer();
    });
}

QWidget *WaveTimingScreen::buildTitleBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("waveTitleBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#waveTitleBar { background: %1; }").arg(kBlue.name()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    m_back = titleAction(QStringLiteral("←"), QStringLiteral("Retour"), bar);
    connect(m_back, &QToolButton::clicked, this, [this] { confirmExit(); });
    row->addWidget(m_back);
    m_title = label(QString(), QStringLiteral("color: white; font-size: 16px; font-weight: 800;"), bar);
    row->addWidget(m_title, 1);
    m_changeRunners =
        titleAction(QStringLiteral("👥"), QStringLiteral("Changer les coureurs de la vague"), bar);
    // Before the start this reopens the composer. render() disables the button once the wave has
    // started, and showWaveComposer() checks the same condition itself.
    connect(m_changeRunners, &QToolButton::clicked, this, [this] { showWaveComposer(); });
    row->addWidget(m_changeRunners);
    m_endWave = titleAction(QStringLiteral("🏁"), QStringLiteral("Terminer la vague"), bar);
    connect(m_endWave, &QToolButton::clicked, this, [this] { showWaveEndDialog(); });
    row->addWidget(m_endWave);
    return bar;
}

QWidget *WaveTimingScreen::buildClockPanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("waveClock"));
    panel->setStyleSheet(QStringLiteral("QFrame#waveClock { background: %1; }").arg(app::colors::ink.name()));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(16, 10, 16, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(
        label(QStringLiteral("CHRONO GLOBAL"),
              QStringLiteral("color: %1; font-size: 11px; font-weight: 800; letter-spacing: 1px;")
                  .arg(app::colors::hint.name()),
              panel));
    m_clock = label(
        QStringLiteral("--:--"),
        QStringLiteral("color: white; font-size: 34px; font-weight: 800; font-family: monospace;"), panel);
    m_clock->setAccessibleName(QStringLiteral("Chrono global"));
    texts->addWidget(m_clock);
    row->addLayout(texts, 1);
    m_stateButton = button(QStringLiteral("DÉPART"), kGreen, panel);
    m_stateButton->setMinimumSize(140, 48);
    // The action is chosen from the state at the moment of the click, not from the button's text.
    // started is tested first because running is false both before the start and during a pause,
    // and those two cases need different calls.
    connect(m_stateButton, &QPushButton::clicked, this, [this] {
        const WaveTimingState &s = m_notifier->state();
        if (!s.started)
            m_notifier->startWave();
        else if (s.running)
            m_notifier->pauseWave();
        else
            m_notifier->resumeWave();
    });
    row->addWidget(m_stateButton, 0, Qt::AlignVCenter);
    return panel;
}

// The page shown when the load is done but there are no runners, for example after the composer
// was closed without validating. Its button opens the composer again.
QWidget *WaveTimingScreen::buildEmptyView()
{
    auto *view = new QWidget(this);
    auto *col = new QVBoxLayout(view);
    col->addStretch(1);
    QLabel *icon = label(QStringLiteral("🏃"), QStringLiteral("font-size: 48px;"), view);
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    QLabel *text =
        label(QStringLiteral("Aucun élève sélectionné pour cette vague"),
              QStringLiteral("font-size: 15px; color: %1;").arg(app::colors::inkMuted.name()), view);
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    QPushButton *pick = button(QStringLiteral("Sélectionner les élèves"), kBlue, view);
    connect(pick, &QPushButton::clicked, this, [this] { showWaveComposer(); });
    col->addWidget(pick, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return view;
}

int WaveTimingScreen::columnCount() const
{
    // The width is that of the whole dialog, and both limits are exclusive: 901 pixels give 3
    // columns, 900 give 2, 601 give 2 and 600 give 1. renderBoard() resets stretches for three
    // columns, so a fourth would need a change there too.
    const int w = width();
    return w > 900 ? 3 : (w > 600 ? 2 : 1);
}

// Sets the widgets from the state alone, so it can be called at any time and as often as needed.
// It runs once from the constructor and then on every changed(), which makes it the place to add
// whatever depends on the state.
void WaveTimingScreen::render()
{
    if (!m_notifier)
        return;
    const WaveTimingState &s = m_notifier->state();
    m_title->setText(
        QStringLiteral("Suivi Course Vague %1 · %2 coureurs").arg(s.waveNumber).arg(s.runners.size()));
    m_clock->setText(s.started ? formatRunTime(s.elapsedSec) : QStringLiteral("--:--"));
    // The three cases mirror those of the button's click handler. A new clock state has to be
    // added in both, or the label would announce another action than the one carried out.
    if (!s.started) {
        m_stateButton->setText(QStringLiteral("DÉPART"));
        m_stateButton->setStyleSheet(buttonStyle(kGreen));
    } else if (s.running) {
        m_stateButton->setText(QStringLiteral("PAUSE"));
        m_stateButton->setStyleSheet(buttonStyle(kOrange));
    } else {
        m_stateButton->setText(QStringLiteral("REPRENDRE"));
        m_stateButton->setStyleSheet(buttonStyle(kGreen));
    }
    m_stateButton->setAccessibleName(m_stateButton->text());
    // Without runners the clock can't be started, so a wave must first be validated in the
    // composer. Changing runners is closed from the start on, while ending the wave is open from
    // the start on, during a pause as well.
    m_stateButton->setEnabled(!s.isLoading && !s.isSaving && !s.runners.isEmpty());
    m_changeRunners->setEnabled(!s.isLoading && !s.started);
    m_endWave->setEnabled(s.started && !s.isSaving);

    // The order of the tests gives the priority. Loading wins over an error, so a retry shows the
    // loading page even if the previous loadError is still set. isSaving covers the save from the
    // end dialog; a silent save leaves the board in view.
    if (s.isLoading || s.isSaving) {
        m_stack->setCurrentIndex(loadingPage);
    } else if (s.loadError) {
        m_errorView->setMessage(*s.loadError);
        m_stack->setCurrentIndex(errorPage);
    } else if (s.runners.isEmpty()) {
        m_stack->setCurrentIndex(emptyPage);
    } else {
        m_stack->setCurrentIndex(boardPage);
        renderBoard();
    }

    // render() runs again and again while the error stays in the state, so the last one shown is
    // remembered and shown once. When the state clears the error, the memory is cleared too: a
    // second failure with the same text after that is announced again.
    if (s.saveError != m_shownSaveError) {
        m_shownSaveError = s.saveError;
        if (s.saveError)
            app::SnackBar::show(this, *s.saveError, {.duration = 4s, .background = app::colors::error});
    }
}

// Rebuilds the tiles in two groups, runners on the track and runners who are done. waveBoard()
// gives indexes into s.runners and not copies, so the board and s must come from the same state.
void WaveTimingScreen::renderBoard()
{
    const WaveTimingState &s = m_notifier->state();
    const WaveBoard board = waveBoard(s.runners);
    // Tiles are built again only when something on them changed, not at every tick.
    QString key = QString::number(columnCount()) + (s.running ? u'R' : u'-');
    // The key holds the column count, the running flag and, for each runner, the values that
    // change his tile. Three columns, clock running, and one runner on the track with id 12, 2
    // laps, 1 stop and no photo give "3R|12:2:1:0:0:;|". A new changing value shown on a tile must
    // be added here, or the tile would keep its old text.
    for (const QList<int> *part : {&board.onTrack, &board.done}) {
        key += u'|';
        for (int i : *part) {
            const WaveRunner &r = s.runners[i];
            // The photo path is filled in last, so a percent sign followed by a digit in a path
            // can't be taken for a marker by a later arg().
            key += QStringLiteral("%1:%2:%3:%4:%5:%6;")
                       .arg(r.studentId())
                       .arg(r.lapsDone)
                       .arg(r.stops)
                       .arg(r.finished ? 1 : 0)
                       .arg(r.abandoned ? 1 : 0)
                       .arg(r.photoPath);
        }
    }
    if (key == m_boardKey)
        return;
    m_boardKey = key;
    app::clearLayout(m_trackGrid);
    app::clearLayout(m_doneGrid);
    // The map still points at the tiles just taken off the grids, so it is emptied before
    // trackTile() and doneTile() fill it again.
    m_tiles.clear();
    const int columns = columnCount();
    for (int k = 0; k < board.onTrack.size(); ++k) {
        const int i = board.onTrack[k];
        // Cells fill row by row: with 3 columns, the runner at k = 4 goes to row 1, column 1. The
        // position passed on is i + 1, his place in the whole wave and not in this group.
        m_trackGrid->addWidget(trackTile(s.runners[i], i + 1), k / columns, k % columns);
    }
    for (int k = 0; k < board.done.size(); ++k) {
        const int i = board.done[k];
        m_doneGrid->addWidget(doneTile(s.runners[i], i + 1), k / columns, k % columns);
    }
    // A grid layout remembers the stretch of a column even when it is empty. All three possible
    // columns are therefore set each time; going from 3 columns to 1 puts columns 1 and 2 back to
    // 0, and the remaining tiles take the full width.
    for (int c = 0; c < 3; ++c) {
        m_trackGrid->setColumnStretch(c, c < columns ? 1 : 0);
        m_doneGrid->setColumnStretch(c, c < columns ? 1 : 0);
    }
    m_trackTitle->setText(QStringLiteral("COUREURS EN PISTE (%1)").arg(board.onTrack.size()));
    m_trackTitle->setVisible(!board.onTrack.isEmpty());
    m_doneTitle->setText(QStringLiteral("COUREURS TERMINÉS / ARRIVÉS (%1)").arg(board.done.size()));
    m_doneTitle->setVisible(!board.done.isEmpty());
}

QWidget *WaveTimingScreen::avatarOf(const WaveRunner &runner, int position, int size)
{
    Q_UNUSED(position);
    classes::StudentAvatar::Options options;
    options.name = runner.student.name;
    const QString numero = runner.student.numero.value_or(QString()).trimmed();
    // A runner without a number gets a question mark here, whereas the composer and the end dialog
    // fall back on his position.
    options.label = numero.isEmpty() ? QStringLiteral("?") : numero;
    options.gender = runner.student.gender.value_or(QString());
    // The stored path may point to a file that is gone; the avatar is then built without a photo
    // and without the camera badge.
    if (!runner.photoPath.isEmpty() && QFileInfo::exists(runner.photoPath))
        options.photo = runner.photoPath;
    options.size = size;
    options.borderRadius = 10;
    options.color = genderColor(runner.student);
    auto *avatar = new classes::StudentAvatar(options);
    avatar->setFixedSize(size, size);
    avatar->setCursor(Qt::PointingHandCursor);
    avatar->setAccessibleName(QStringLiteral("Photo de ") + runner.student.name);
    // eventFilter() reads this property to learn whose avatar was clicked. The property and the
    // filter go together: without either, a click opens no file dialog.
    avatar->setProperty("studentId", runner.studentId());
    avatar->installEventFilter(this);
    if (options.photo) {
        QLabel *badge = label(QStringLiteral("📷"),
                              QStringLiteral("font-size: 10px; background: white;"
                                             " border-radius: 7px; padding: 0 2px;"),
                              avatar);
        // Puts the badge near the bottom right corner: at 44, 44 on the 60 pixel avatar of a track
        // tile and at 24, 24 on the 40 pixel one of a done tile.
        badge->move(size - 16, size - 16);
    }
    return avatar;
}

// Builds the tile of a runner still on the track and records its buttons in m_tiles. The tile is
// made without a parent and gets one when renderBoard() adds it to the grid.
QWidget *WaveTimingScreen::trackTile(const WaveRunner &runner, int position)
{
    const bool running = m_notifier->state().running;
    const QColor color = genderColor(runner.student);
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("trackTile"));
    tile->setFixedHeight(68);
    tile->setAccessibleName(runner.student.name);
    tile->setStyleSheet(
        QStringLiteral("QFrame#trackTile { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(runner.stops > 0 ? QStringLiteral("#FFF7ED") : QStringLiteral("white"),
                 app::colors::lineLight.name()));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    row->addWidget(avatarOf(runner, position, 60));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *name = label(runner.student.name, QStringLiteral("font-size: 13px; font-weight: 800;"), tile);
    name->setWordWrap(false);
    texts->addWidget(name);
    // last() must not be called on an empty list, so a runner in his first lap has no line for the
    // last lap.
    if (!runner.lapTimes.isEmpty())
        texts->addWidget(
            label(QStringLiteral("Dernier: ") + formatRunTime(runner.lapTimes.last()),
                  QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()), tile));
    texts->addWidget(label(QStringLiteral("Tour %1/%2").arg(runner.lapsDone).arg(runner.targetLaps),
                           badgeStyle(color), tile),
                     0, Qt::AlignLeft);
    row->addLayout(texts, 1);

    Tile t;
    t.widget = tile;
    t.abandon = button(QStringLiteral("Abandon"), kRed, tile);
    t.abandon->setAccessibleName(QStringLiteral("Abandon ") + runner.student.name);
    // The handlers keep the id and not the runner, because the reference points into the
    // notifier's list, which may have changed by the time of the click.
    const qint64 id = runner.studentId();
    // An abandon passes through a question first; stops and laps go straight to the notifier,
    // since they are tapped while runners pass.
    connect(t.abandon, &QPushButton::clicked, this, [this, id] { confirmAbandon(id); });
    t.stop =
        button(runner.stops > 0 ? QStringLiteral("Arrêt (%1)").arg(runner.stops) : QStringLiteral("Arrêt"),
               kOrange, tile);
    t.stop->setAccessibleName(t.stop->text() + u' ' + runner.student.name);
    connect(t.stop, &QPushButton::clicked, this, [this, id] { m_notifier->recordStop(id); });
    t.lap = new QPushButton(QStringLiteral("+TOUR"), tile);
    t.lap->setAccessibleName(QStringLiteral("+TOUR ") + runner.student.name);
    t.lap->setFixedSize(60, 60);
    // The second rule has the same weight as the first and comes later, so its padding of 0
    // replaces the 6 and 10 pixels of buttonStyle(). That leaves room for the text in the 60 by 60
    // square.
    t.lap->setStyleSheet(buttonStyle(color, 10) +
                         QStringLiteral("QPushButton { font-size: 12px; padding: 0; }"));
    connect(t.lap, &QPushButton::clicked, this, [this, id] { m_notifier->recordLap(id); });
    for (QPushButton *b : {t.abandon, t.stop, t.lap}) {
        // Taps count only while the clock runs. The running flag is part of the board key, so a
        // pause or a resume builds the tiles again with the buttons switched.
        b->setEnabled(running);
        row->addWidget(b);
    }
    m_tiles.insert(id, t);
    return tile;
}

QWidget *WaveTimingScreen::doneTile(const WaveRunner &runner, int position)
{
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("doneTile"));
    tile->setFixedHeight(60);
    tile->setAccessibleName(runner.student.name);
    tile->setStyleSheet(
        QStringLiteral("QFrame#doneTile { background: white; border: 1px solid %1; border-radius: 10px; }")
            .arg(app::colors::lineLight.name()));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    row->addWidget(avatarOf(runner, position, 40));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(label(runner.student.name, QStringLiteral("font-size: 13px; font-weight: 800;"), tile));
    // The analysis is optional; without one the score and the spread are both shown as zero.
    const double score = runner.analysis ? runner.analysis->regularityScore : 0.0;
    const double spread = runner.analysis ? runner.analysis->stdDevSec : 0.0;
    const QString rest = QStringLiteral(" · Rég: %1 pts (±%2s)").arg(fixed(score, 1), fixed(spread, 1));
    QLabel *line = nullptr;
    if (runner.abandoned) {
        line = label(QStringLiteral("Chrono: Abandon (DNF)") + rest,
                     QStringLiteral("font-size: 11px; color: %1;").arg(kRed.name()), tile);
    } else {
        // This line needs rich text for the bold green time, so it is a QLabel of its own. The
        // rest is escaped before it is inserted, which keeps it plain text inside the HTML.
        line = new QLabel(tile);
        line->setTextFormat(Qt::RichText);
        line->setText(QStringLiteral("Chrono: <b style=\"color:%1\">%2</b>%3")
                          .arg(kGreen.name(), formatRunTime(runner.finalTime), rest.toHtmlEscaped()));
        line->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()));
    }
    texts->addWidget(line);
    row->addLayout(texts, 1);
    row->addWidget(label(runner.abandoned ? QStringLiteral("DNF") : QStringLiteral("🏁 Arrivé"),
                         badgeStyle(runner.abandoned ? kRed : kGreen), tile));
    // A done runner has no buttons. The null entries make lapButton(), stopButton() and
    // abandonButton() return null for him, so callers must check.
    m_tiles.insert(runner.studentId(), Tile{tile, nullptr, nullptr, nullptr});
    return tile;
}

QWidget *WaveTimingScreen::tileOf(qint64 studentId) const
{
    // value() returns a default Tile for an id that is not on the board, without adding it to the
    // map. The three lookups below work the same way.
    return m_tiles.value(studentId).widget;
}

QPushButton *WaveTimingScreen::lapButton(qint64 studentId) const
{
    return m_tiles.value(studentId).lap;
}

QPushButton *WaveTimingScreen::stopButton(qint64 studentId) const
{
    return m_tiles.value(studentId).stop;
}

QPushButton *WaveTimingScreen::abandonButton(qint64 studentId) const
{
    return m_tiles.value(studentId).abandon;
}

app::BottomSheet *WaveTimingScreen::composer() const
{
    // The cast holds because showWaveComposer() sets m_composer from a BottomSheet.
    return static_cast<app::BottomSheet *>(m_composer.data());
}

// Opens the sheet where the wave is put together. Ticks go to the notifier at once, but the
// runners are made by validateWave(), so closing the sheet in another way keeps the changed
// selection and leaves the runners as they were.
app::BottomSheet *WaveTimingScreen::showWaveComposer()
{
    // An open sheet is returned and not opened twice. Once the wave has started no new one is
    // made, so the result is null if none is open.
    if (m_composer || m_notifier->state().started)
        return composer();
    const WaveTimingState &s = m_notifier->state();
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(8);
    col->addLayout(
        app::BottomSheet::titleRow(QStringLiteral("Composition Vague %1").arg(s.waveNumber), content));
    QLabel *hint =
        label(QStringLiteral("Sélectionnez les élèves participant à cette vague (recommandé : 6 à 10 "
                             "élèves) :"),
              QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name()), content);
    hint->setWordWrap(true);
    col->addWidget(hint);

    auto *tools = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("Tout cocher"), content);
    all->setProperty("kind", QStringLiteral("outlined"));
    connect(all, &QPushButton::clicked, m_notifier, &WaveTimingNotifier::selectAll);
    auto *none = new QPushButton(QStringLiteral("Tout décocher"), content);
    none->setProperty("kind", QStringLiteral("outlined"));
    connect(none, &QPushButton::clicked, m_notifier, &WaveTimingNotifier::selectNone);
    QLabel *count = label(QString(), badgeStyle(kBlue), content);
    tools->addWidget(all);
    tools->addWidget(none);
    tools->addStretch(1);
    tools->addWidget(count);
    col->addLayout(tools);

    // Points into the notifier's state and is null without a configuration. It is for building the
    // rows below and must not be kept in a handler, since the state can change later.
    const CourseDureeConfig *config = s.config ? &*s.config : nullptr;
    QList<QPair<qint64, QCheckBox *>> boxes;
    if (s.students.isEmpty()) {
        col->addWidget(label(QStringLiteral("Aucun élève trouvé pour cette classe."),
                             QStringLiteral("font-size: 14px; font-weight: 700;"), content));
        col->addWidget(label(
            QStringLiteral("Classe ID: %1 — Cycle ID: %2").arg(m_request.classroomId).arg(m_request.cycleId),
            QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::hint.name()), content));
    } else {
        auto *scroll = new QScrollArea(content);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        const int screenHeight = window()->screen() ? window()->screen()->availableGeometry().height() : 800;
        // The list gets at most 45 % of the smaller of the two heights and scrolls beyond that. A
        // 700 pixel window on a taller screen gives 700 * 45 / 100 = 315; multiplying first
        // matters, as 45 / 100 alone is 0 in integers.
        scroll->setMaximumHeight(std::min(screenHeight, window()->height()) * 45 / 100);
        auto *list = new QWidget(scroll);
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(2);
        for (int i = 0; i < s.students.size(); ++i) {
            const data::StudentRecord &student = s.students[i];
            auto *row = new QHBoxLayout;
            auto *box = new QCheckBox(student.name, list);
            box->setAccessibleName(student.name);
            // An exempted student is struck out and marked, but his box stays usable: load()
            // leaves him unselected and the teacher may still tick him.
            if (student.isExempted) {
                QFont f = box->font();
                f.setStrikeOut(true);
                box->setFont(f);
                box->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::hint.name()));
            }
            const qint64 id = student.id.value_or(0);
            connect(box, &QCheckBox::toggled, m_notifier,
                    [this, id](bool on) { m_notifier->setSelected(id, on); });
            row->addWidget(label(QStringLiteral("N° ") + numberOf(student, i + 1),
                                 badgeStyle(genderColor(student)), list));
            row->addWidget(box, 1);
            if (student.isExempted)
                row->addWidget(label(QStringLiteral("DISP"), badgeStyle(kRed), list));
            row->addWidget(
                label(QStringLiteral("%1 tours").arg(composerLapsFor(student, config)),
                      QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), list));
            rows->addLayout(row);
            boxes.append({id, box});
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        col->addWidget(scroll, 1);
    }

    auto *validate = button(QString(), kGreen, content);
    validate->setMinimumHeight(40);
    col->addWidget(validate);

    // Copies the notifier's selection back into the boxes, the count and the validate button. This
    // is how "Tout cocher" and "Tout décocher" reach the boxes, since those buttons speak to the
    // notifier alone.
    auto refresh = [this, boxes, count, validate] {
        const WaveTimingState &st = m_notifier->state();
        for (const auto &[id, box] : boxes) {
            // setChecked() would otherwise emit toggled, which calls setSelected() and could bring
            // a further changed() in the middle of this loop.
            const QSignalBlocker block(box);
            box->setChecked(st.selected.contains(id));
        }
        const qsizetype k = st.selected.size();
        count->setText(QStringLiteral("%1 sélectionnés").arg(k));
        validate->setText(QStringLiteral("Valider la Vague (%1 coureurs)").arg(k));
        validate->setAccessibleName(validate->text());
        // A wave needs at least one runner; with nothing selected, or no student in the class, the
        // button stays disabled.
        validate->setEnabled(k >= 1);
    };
    refresh();
    // With content as the context, the connection ends when content is destroyed, so refresh never
    // touches check boxes that are gone.
    connect(m_notifier, &WaveTimingNotifier::changed, content, refresh);

    app::BottomSheet *sheet = app::BottomSheet::open(
        this, content, {.accessibleName = QStringLiteral("Composition de la vague"), .maxHeightPercent = 85});
    connect(validate, &QPushButton::clicked, this, [this, sheet] {
        // The captured sheet still exists here, because the clicked button lies inside it. The
        // sheet is closed first, then the new runners bring the board up through changed().
        sheet->close();
        m_notifier->validateWave();
    });
    m_composer = sheet;
    return sheet;
}

// Opened by the flag button or by waveEnded(), whichever comes first; a second call returns the
// dialog already open. The rows are filled once from the state of that moment and are not
// refreshed afterwards.
QDialog *WaveTimingScreen::showWaveEndDialog()
{
    if (m_endDialog)
        return m_endDialog;
    const WaveTimingState &s = m_notifier->state();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("waveEnd"));
    dialog->setWindowTitle(QStringLiteral("Fin de Vague %1").arg(s.waveNumber));
    dialog->setAccessibleName(dialog->windowTitle());
    dialog->setMinimumWidth(440);
    dialog->installEventFilter(this);
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(8);
    col->addWidget(label(QStringLiteral("🏁 Fin de Vague %1").arg(s.waveNumber),
                         QStringLiteral("font-size: 18px; font-weight: 800;"), dialog));
    col->addWidget(label(QStringLiteral("Résultats enregistrés pour les coureurs de la vague :"),
                         QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name()),
                         dialog));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < s.runners.size(); ++i) {
        const WaveRunner &r = s.runners[i];
        // A runner without a lap is not saved: what is stored for him stays.
        const QString time = r.abandoned         ? QStringLiteral("Abandon")
                             : !waveRunnerRan(r) ? QStringLiteral("Non couru")
                                                 : formatRunTime(r.finalTime);
        const double score = r.analysis ? r.analysis->regularityScore : 0.0;
        grid->addWidget(label(QStringLiteral("N° ") + numberOf(r.student, i + 1),
                              badgeStyle(genderColor(r.student)), dialog),
                        i, 0);
        grid->addWidget(label(r.student.name, QStringLiteral("font-weight: 700;"), dialog), i, 1);
        grid->addWidget(label(time,
                              QStringLiteral("font-family: monospace; color: %1;")
                                  .arg((r.abandoned ? kRed : app::colors::ink).name()),
                              dialog),
                        i, 2);
        grid->addWidget(label(QStringLiteral("Rég: %1 pts").arg(fixed(score, 1)),
                              QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), dialog),
                        i, 3);
    }
    grid->setColumnStretch(1, 1);
    col->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    auto *resume = new QPushButton(QStringLiteral("Reprendre la course"), dialog);
    resume->setObjectName(QStringLiteral("resumeRace"));
    resume->setProperty("kind", QStringLiteral("outlined"));
    resume->setAccessibleName(resume->text());
    QPushButton *save = button(QStringLiteral("Enregistrer les résultats"), kGreen, dialog);
    save->setObjectName(QStringLiteral("saveResults"));
    buttons->addWidget(resume);
    buttons->addWidget(save, 1);
    col->addLayout(buttons);
    // Closes the dialog and leaves the clock as it is. After waveEnded() the clock is paused, so
    // it goes on when the teacher presses the state button. deleteLater() is needed because the
    // click comes from a button inside the dialog, which must outlive its own signal.
    connect(resume, &QPushButton::clicked, this, [this, dialog] {
        m_endDialog = nullptr;
        dialog->done(QDialog::Rejected);
        dialog->deleteLater();
    });
    connect(save, &QPushButton::clicked, this, [this] { saveFromEndDialog(); });
    m_endDialog = dialog;
    // open() returns at once instead of running a loop of its own, so the caller gets the dialog
    // while it is on screen.
    dialog->open();
    return dialog;
}

// Saves the wave, asks about held runs if needed, and leaves the screen when the last step reports
// success. After a failure the screen stays open, render() shows the saveError, and the flag
// button can open the end dialog for another try.
QFuture<void> WaveTimingScreen::saveFromEndDialog()
{
    // The end dialog goes away before the save starts, so the loading page, a save error or the
    // question about held runs is not hidden behind it.
    if (m_endDialog) {
        m_endDialog->done(QDialog::Accepted);
        m_endDialog->deleteLater();
        m_endDialog = nullptr;
    }
    // Copied now because the message is shown after the save, when the state may have moved on.
    const qint64 wave = m_notifier->state().waveNumber;
    return platform::onContext(m_notifier->saveWave(false), this)
        .then([this](QFuture<bool> done) -> QFuture<bool> {
            if (!done.result())
                return platform::readyFuture(false);
            // Runs shorter than a complete stored run wait for the teacher: "Annuler" keeps the
            // stored ones.
            const QList<HeldRun> held = m_notifier->state().heldRuns;
            // Nothing was held back, so the save is complete without a question and the chain goes
            // on to the success message.
            if (held.isEmpty())
                return platform::readyFuture(true);
            return platform::onContext(app::ConfirmDialog::ask(
                                           this, {.title = QStringLiteral("Remplacer une course complète ?"),
                                                  .message = heldRunsQuestion(held),
                                                  .confirmLabel = QStringLiteral("Remplacer")}),
                                       this)
                .then([this](bool replace) { return m_notifier->resolveHeldRuns(replace); });
        })
        .then([this, wave](QFuture<bool> done) {
            if (!done.result())
                return;
            // This dialog is about to close, and a message attached to it would vanish too; the
            // parent stays on screen.
            QWidget *anchor = parentWidget() ? parentWidget() : this;
            app::SnackBar::show(anchor, QStringLiteral("✅ Vague %1 enregistrée avec succès !").arg(wave),
                                {.duration = 4s, .background = app::colors::success});
            // Set before closing so that reject() and closeEvent() let the dialog go without
            // asking. accept() is what makes openWaveTiming() return true.
            m_leaving = true;
            m_notifier->stopClock();
            accept();
        });
}

QFuture<void> WaveTimingScreen::confirmAbandon(qint64 studentId)
{
    const WaveTimingState &s = m_notifier->state();
    const auto runner = std::find_if(s.runners.cbegin(), s.runners.cend(),
                                     [studentId](const WaveRunner &r) { return r.studentId() == studentId; });
    // An unknown runner or one who is already done needs no question, and the caller gets a
    // finished future.
    if (runner == s.runners.cend() || runner->isDone())
        return platform::readyFuture();
    app::ConfirmOptions options;
    options.title = QStringLiteral("Confirmer l'abandon");
    options.message =
        QStringLiteral("Confirmez-vous l'abandon (DNF) pour ") + runner->student.name + QStringLiteral(" ?");
    options.confirmLabel = QStringLiteral("Confirmer Abandon");
    options.destructive = true;
    options.warningIcon = true;
    // The clock may keep running while the question is open, and taps may change the list. The
    // answer therefore carries the id and not the iterator, which could point to an old entry by
    // then.
    return platform::onContext(app::ConfirmDialog::ask(this, options), this)
        .then([this, studentId](QFuture<bool> answer) {
            if (answer.result())
                m_notifier->abandonRunner(studentId);
        });
}

// The way out for the back button, reject() and closeEvent(). The question is asked even when the
// clock has not been started.
QFuture<void> WaveTimingScreen::confirmExit()
{
    app::ConfirmOptions options;
    options.title = QStringLiteral("Quitter le suivi de la course ?");
    options.message =
        QStringLiteral("Voulez-vous vraiment quitter et arrêter la course en cours ? Les temps et "
                       "tours non validés seront perdus.");
    options.confirmLabel = QStringLiteral("Quitter");
    options.cancelLabel = QStringLiteral("Continuer la course");
    options.destructive = true;
    return platform::onContext(app::ConfirmDialog::ask(this, options), this)
        .then([this](QFuture<bool> answer) {
            if (!answer.result())
                return;
            // The flag comes first, then the clock stops, then the dialog closes. done() with
            // Rejected makes openWaveTiming() return false.
            m_leaving = true;
            m_notifier->stopClock();
            done(QDialog::Rejected);
        });
}

QFuture<void> WaveTimingScreen::captureRunnerPhoto(qint64 studentId)
{
    const std::optional<platform::PickedFile> picked =
        m_files->pickFile(this, {.title = QStringLiteral("Photo de l'élève"),
                                 .extensions = platform::PhotoStore::allowedExtensions(),
                                 .withContent = false});
    // The teacher closed the file dialog without a choice, so the photo stays as it was and no
    // message appears.
    if (!picked)
        return platform::readyFuture();
    return platform::onContext(m_notifier->setRunnerPhoto(studentId, picked->path), this)
        .then([this](QFuture<WaveTimingNotifier::PhotoOutcome> done) {
            const WaveTimingNotifier::PhotoOutcome outcome = done.result();
            // The notifier words the message for both outcomes. A failure stays for 4 seconds
            // instead of 2, to leave time to read the reason.
            app::SnackBar::show(this, outcome.message,
                                {.duration = outcome.stored ? 2s : 4s,
                                 .background = outcome.stored ? app::colors::success : app::colors::error});
        });
}

// QDialog calls this for the Escape key. Until m_leaving is set it does not close anything but
// asks, and the dialog closes later from the answer in confirmExit().
void WaveTimingScreen::reject()
{
    if (m_leaving) {
        QDialog::reject();
        return;
    }
    confirmExit();
}

void WaveTimingScreen::closeEvent(QCloseEvent *event)
{
    if (m_leaving) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open, since the answer comes after this method has
    // returned.
    event->ignore();
    confirmExit();
}

void WaveTimingScreen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Most resizes end at the key comparison in renderBoard(). Only crossing 600 or 900 pixels
    // changes the column count, and with it the key, so only then are the tiles laid out again.
    if (m_notifier && m_stack->currentIndex() == boardPage)
        renderBoard();
}

// Installed on two kinds of object: the end dialog, whose closing it blocks, and the avatars,
// whose clicks it turns into a photo choice. Returning true stops the event there.
bool WaveTimingScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_endDialog) {
        // The end dialog closes only through its buttons.
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        // Escape would reject the dialog without passing through its buttons, and m_endDialog
        // would still be set.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Widgets without the property give an invalid QVariant and their event goes on as usual.
        const QVariant id = watched->property("studentId");
        if (id.isValid()) {
            // The file dialog runs its own loop: the click returns first.
            app::openLater(this, [this, studentId = id.toLongLong()] { captureRunnerPhoto(studentId); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the screen closes. True means the wave was saved and the dialog accepted; leaving
// through the exit question gives false. The screen lives on the stack, so its destructor, which
// stops the clock and lets the display sleep, has run when the caller goes on.
bool openWaveTiming(QWidget *parent, const WaveTimingRequest &request, const WaveTimingServices &services)
{
    WaveTimingScreen screen(request, services, parent);
    return screen.exec() == QDialog::Accepted;
}

} // namespace zoz::endurance
