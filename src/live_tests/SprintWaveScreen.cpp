/*
 * Shows a sprint wave and passes the teacher's presses to the SprintWaveController it owns. The
 * constructor builds the fixed widgets once; after that, each changed signal leads to render,
 * which reads the whole state again and keeps no copy beyond what renderRunners needs for its
 * comparison. Presses do not alter the widgets directly: they call the controller, and the new
 * state comes back through render. Since the clock tick also emits changed, the runner cards are
 * rebuilt just when something they show is different. The composer opens before a wave, and the
 * result dialog follows waveSaved.
 */
#include "live_tests/SprintWaveScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "platform/text/ArabicText.h"
#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/WindowPlacement.h"
#include "classes/StudentAvatar.h"
#include "domain/live_tests/LiveTestLevels.h"
#include "domain/live_tests/WaveComposerRules.h"
#include "domain/school/SchoolLevel.h"
#include "live_tests/WaveComposer.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/FileDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::livetests {

namespace {

const QColor kBlue(0x00, 0x57, 0xFF);
const QColor kPink(0xBE, 0x18, 0x5D);

// The avatar of a runner's card: a click asks for a photo.
// The avatar as a button: a click and a screen reader's "press" alike.
class AvatarButton final : public QAbstractButton
{
public:
    AvatarButton(QWidget *avatar, QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(avatar);
        // Mouse events pass through the avatar to the button around it, whatever the avatar itself
        // would do with them.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Prendre une photo"));
    }

protected:
    // QAbstractButton leaves this pure virtual, so a body is needed even with nothing to draw.
    void paintEvent(QPaintEvent *) override {} // the avatar paints itself
};

} // namespace

// Builds the window from top to bottom: bar, clock panel, runner list, action buttons. Texts and
// enabled states are left to render. m_runnersHost has to be declared before m_runners in the
// class, because members are initialised in declaration order and the layout is created on the
// host.
SprintWaveScreen::SprintWaveScreen(qint64 classroomId, const QString &distance,
                                   const LiveTestsServices &services, QWidget *parent)
    : LiveTestScreen(QStringLiteral("Sprint"), QSize(1000, 720), services, parent)
    , m_controller(new SprintWaveController(classroomId, distance, services, this))
    , m_title(new QLabel)
    , m_distances(new app::ChoiceGroup(this))
    , m_changeWave(new QToolButton)
    , m_clock(new QLabel)
    , m_status(new QLabel)
    , m_runnersHost(new QWidget)
    , m_runners(new QVBoxLayout(m_runnersHost))
    , m_start(new QPushButton)
    , m_save(new QPushButton(QStringLiteral("Enregistrer Vague")))
{
    // The frame receives the same load that the constructor starts at its end, so the results can
    // be asked for again. The returned layout takes the four parts built below.
    QVBoxLayout *layout =
        buildFrame(m_controller, kBlue, Qt::white, [this] { m_controller->loadSprintResults(); });

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("appbar"));
    bar->setStyleSheet(
        QStringLiteral("QFrame#appbar { background: #0057FF; } QFrame#appbar QLabel { color: white; }"
                       "QFrame#appbar QPushButton { color: white; border: 1px solid white; "
                       "border-radius: 10px; padding: 2px 8px; background: transparent; min-width: 0px; }"
                       "QFrame#appbar QPushButton:checked { background: white; color: #0057FF; }"
                       "QFrame#appbar QToolButton { background: transparent; border: none; padding: 6px; }"));
    auto *b = new QHBoxLayout(bar);
    b->addWidget(m_back);
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    b->addWidget(m_title, 1);
    // The chips join the group in the order of sprintDistances(); the handler below and render
    // both rely on this when they use a button's id as an index into that list.
    for (const QString &d : sprintDistances()) {
        auto *chip = new QPushButton(d + QStringLiteral(" m"));
        chip->setAccessibleName(QStringLiteral("Distance ") + d + QStringLiteral(" m"));
        m_distances->addButton(chip);
        b->addWidget(chip);
    }
    // An id outside the list is ignored. setDistance puts the choice in the state, and render then
    // marks the chip from there.
    connect(m_distances, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0 && id < sprintDistances().size())
            m_controller->setDistance(sprintDistances().at(id));
    });
    m_changeWave->setIcon(app::appIcon(app::AppIcon::group, Qt::white));
    m_changeWave->setToolTip(QStringLiteral("Changer la vague"));
    m_changeWave->setAccessibleName(QStringLiteral("Changer la vague"));
    connect(m_changeWave, &QToolButton::clicked, this, &SprintWaveScreen::showWaveComposer);
    b->addWidget(m_changeWave);
    layout->addWidget(bar);

    auto *clockPanel = new QFrame;
    clockPanel->setObjectName(QStringLiteral("clock"));
    clockPanel->setStyleSheet(
        QStringLiteral("QFrame#clock { background: white; border-bottom: 1px solid #0F172A; }"));
    auto *c = new QVBoxLayout(clockPanel);
    m_clock->setStyleSheet(QStringLiteral("font-size: 36pt; font-weight: bold; color: #0F172A;"));
    m_clock->setAlignment(Qt::AlignCenter);
    m_clock->setAccessibleName(QStringLiteral("Chronomètre"));
    c->addWidget(m_clock);
    m_status->setAlignment(Qt::AlignCenter);
    c->addWidget(m_status);
    layout->addWidget(clockPanel);

    // The host follows the width of the viewport, and the stretch of 1 gives this area the height
    // that the bar, the clock and the buttons leave over.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_runnersHost);
    layout->addWidget(scroll, 1);

    auto *actions = new QFrame;
    auto *a = new QHBoxLayout(actions);
    m_start->setIcon(app::appIcon(app::AppIcon::timer, Qt::white));
    m_start->setStyleSheet(
        QStringLiteral("QPushButton { background: #0057FF; color: white; font-weight: bold; "
                       "padding: 12px; border-radius: 8px; } "
                       "QPushButton:disabled { background: #CBD5E1; }"));
    // The same button starts a wave and repeats it, since startWave clears earlier times and
    // abandons in both cases; render changes its label.
    connect(m_start, &QPushButton::clicked, m_controller, &SprintWaveController::startWave);
    a->addWidget(m_start, 1);
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: #158A3D; color: white; font-weight: bold; "
                       "padding: 12px; border-radius: 8px; } "
                       "QPushButton:disabled { background: #CBD5E1; }"));
    // The future that saveWave returns is not used here: success arrives through waveSaved, and a
    // failed write through the controller's snack signal.
    connect(m_save, &QPushButton::clicked, m_controller, &SprintWaveController::saveWave);
    a->addWidget(m_save, 1);
    layout->addWidget(actions);

    // Connected before the load starts, so that its result is drawn. The render below fills the
    // window from the initial state while the students are still being read.
    connect(m_controller, &SprintWaveController::changed, this, &SprintWaveScreen::render);
    connect(m_controller, &SprintWaveController::waveSaved, this, &SprintWaveScreen::showWaveResult);
    render();
    m_controller->loadSprintResults();
}

// The controller is a child of this widget, so it is deleted by the base class destructor, when
// this class's part is already gone. Disposing of it here stops the ticker while the screen is
// still whole.
SprintWaveScreen::~SprintWaveScreen()
{
    m_controller->dispose();
}

// Runs on each clock tick too, so it updates existing widgets and leaves the cards to
// renderRunners. With a load error it returns after showError, and the widgets below keep what
// they last showed.
void SprintWaveScreen::render()
{
    const SprintWaveState &s = m_controller->state();
    if (s.loadError) {
        showError(*s.loadError);
        return;
    }
    showContent();
    m_title->setText(QStringLiteral("Sprint ") + s.distance + QStringLiteral(" m · Vague ") +
                     QString::number(s.waveNumber));
    m_distances->setCurrent(int(sprintDistances().indexOf(s.distance)));
    // The controller refuses a new distance during a run; disabling the chips makes that rule
    // visible.
    for (int i = 0; i < m_distances->count(); ++i)
        m_distances->button(i)->setEnabled(!s.isRunning);
    m_changeWave->setEnabled(!s.isRunning);
    m_clock->setText(s.elapsedText);
    if (s.isRunning) {
        m_status->setText(QStringLiteral("⚡ Course en direct · Appuyez sur FINISH pour chaque élève"));
        m_status->setStyleSheet(QStringLiteral("color: #FF5A00; font-weight: bold;"));
    } else if (s.allArrived) {
        // An ended wave has three wordings: 0 abandons gives the text that all have arrived, 1 the
        // singular, 2 or more the plural.
        const auto abandons = std::count_if(s.runners.begin(), s.runners.end(),
                                            [](const SprintRunner &r) { return r.abandoned; });
        m_status->setText(abandons == 0
                              ? QStringLiteral("✅ Tous les élèves sont arrivés")
                              : QStringLiteral("✅ Vague terminée · ") + QString::number(abandons) +
                                    (abandons > 1 ? QStringLiteral(" abandons (aucun temps enregistré)")
                                                  : QStringLiteral(" abandon (aucun temps enregistré)")));
        m_status->setStyleSheet(QStringLiteral("color: #158A3D; font-weight: bold;"));
    } else {
        m_status->setText(QStringLiteral("Appuyez sur Démarrer au coup de sifflet"));
        m_status->setStyleSheet(QStringLiteral("color: #33404D;"));
    }
    m_start->setText(s.allArrived ? QStringLiteral("Recommencer") : QStringLiteral("Démarrer Vague"));
    m_start->setEnabled(!s.isRunning);
    // One time is enough to save. When all runners abandoned, the button stays off, in line with
    // saveWave, which returns false without a time. isSaving keeps a second press out while a save
    // is pending.
    const bool anyTimed = std::any_of(s.runners.begin(), s.runners.end(),
                                      [](const SprintRunner &r) { return r.time.has_value(); });
    m_save->setEnabled(!s.isRunning && anyTimed && !s.isSaving);
    renderRunners();
}

// Replaces all the cards together and does not update single ones, so one arrival rebuilds the
// whole list.
void SprintWaveScreen::renderRunners()
{
    const SprintWaveState &s = m_controller->state();
    // Covers all the fields of SprintRunner. A field added there and shown on a card must be
    // compared here as well, or its change would not appear.
    const auto same = [](const SprintRunner &a, const SprintRunner &b) {
        return a.student == b.student && a.photoPath == b.photoPath && a.time == b.time &&
               a.finished == b.finished && a.abandoned == b.abandoned;
    };
    // A tick changes the clock text alone, so this returns early about 33 times a second and the
    // buttons stay in place under the finger. isRunning is compared because a first start changes
    // it and not the runners. The sizes come before std::equal, which reads as many entries from
    // the second list as the first one has. The count test lets the very first call through: no
    // runners would equal none shown, yet the selection button must still be made.
    if (s.isRunning == m_shownRunning && s.runners.size() == m_shownRunners.size() &&
        std::equal(s.runners.begin(), s.runners.end(), m_shownRunners.begin(), same) &&
        m_runners->count() > 0)
        return;
    m_shownRunners = s.runners;
    m_shownRunning = s.isRunning;
    // Later: the FINISH button that changed the wave is still handling its click.
    while (QLayoutItem *item = m_runners->takeAt(0)) {
        // Taking the item out of the layout leaves its widget a child of the host, so it is hidden
        // until the event loop deletes it. The stretch after the cards is an item without a
        // widget, hence the test.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Both lists point to buttons that are about to be deleted, so they are emptied before
    // anything else can read them.
    m_finishButtons.clear();
    m_abandonButtons.clear();
    // Returns before the stretch is added, so the selection button has the list area to itself.
    // The lists of buttons stay empty.
    if (s.runners.isEmpty()) {
        auto *pick = new QPushButton(QStringLiteral("Sélectionner une vague"));
        connect(pick, &QPushButton::clicked, this, &SprintWaveScreen::showWaveComposer);
        m_runners->addWidget(pick, 0, Qt::AlignCenter);
        return;
    }
    // The lambdas keep the position i, not the runner. This works because a changed runner list
    // leads to new cards, and the controller checks the index again on each finish or abandon.
    for (int i = 0; i < s.runners.size(); ++i) {
        const SprintRunner &r = s.runners[i];
        const bool girl = data::isGirl(r.student.gender.value_or(QString()));
        const QColor gender = girl ? kPink : kBlue;
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("card"));
        // Green at half opacity once the runner has finished, whether arrived or abandoned; before
        // that, the gender colour at 0.4. HexArgb carries the opacity into the style sheet, which
        // the plain colour name would lose.
        QColor border = r.finished ? QColor(0x15, 0x8A, 0x3D) : gender;
        border.setAlphaF(r.finished ? 0.5f : 0.4f);
        card->setStyleSheet(
            QStringLiteral("QFrame#card { background: white; border: 1.5px solid %1; border-radius: 10px; }")
                .arg(border.name(QColor::HexArgb)));
        auto *h = new QHBoxLayout(card);
        // Positions are shown from 1: the runner at index 0 gets C1.
        auto *lane = new QLabel(QStringLiteral("C") + QString::number(i + 1));
        lane->setStyleSheet(QStringLiteral("font-weight: bold; color: #33404D;"));
        h->addWidget(lane);
        classes::StudentAvatar::Options options;
        options.name = r.student.name;
        // A student without a number gets a question mark here, while the name line below shows
        // the # sign with nothing after it.
        options.label = r.student.numero.value_or(QStringLiteral("?"));
        options.gender = r.student.gender.value_or(QStringLiteral("M"));
        options.photo = r.photoPath;
        options.size = 50;
        options.borderRadius = 10;
        options.color = gender;
        auto *avatar = new AvatarButton(new classes::StudentAvatar(options));
        // The file dialog runs its own loop: the press returns first.
        connect(avatar, &QAbstractButton::clicked, this,
                [this, i] { app::openLater(this, [this, i] { pickPhoto(i); }); });
        h->addWidget(avatar);
        auto *names = new QVBoxLayout;
        // The number first, at the card's left edge, an Arabic name after it.
        auto *name =
            new QLabel(platform::leftToRightLine(QStringLiteral("#") + r.student.numero.value_or(QString()) +
                                                 QStringLiteral(" · ") + r.student.name));
        name->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        names->addWidget(name);
        auto *sub = new QLabel(genderLabel(r.student));
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(gender.name()));
        names->addWidget(sub);
        h->addLayout(names, 1);
        // The right end of a card has three forms: two buttons for a runner not yet finished, a
        // red label for an abandon, a green label with the time for an arrival.
        if (!r.finished) {
            auto *finish = new QPushButton(QStringLiteral("🏁 FINISH"));
            finish->setFixedSize(90, 48);
            finish->setAccessibleName(QStringLiteral("FINISH ") + r.student.name);
            finish->setStyleSheet(
                QStringLiteral("QPushButton { background: #FF5A00; color: white; font-weight: bold; "
                               "border-radius: 8px; } QPushButton:disabled { background: #FDBA74; }"));
            // Before the start the buttons are already visible but off. The start changes
            // isRunning, which rebuilds the cards with the buttons on.
            finish->setEnabled(s.isRunning);
            connect(finish, &QPushButton::clicked, m_controller,
                    [this, i] { m_controller->finishRunner(i); });
            // A runner who falls or stops: no time for him, the others' times are kept.
            auto *abandon = new QPushButton(QStringLiteral("Abandon"));
            abandon->setFixedSize(80, 48);
            abandon->setAccessibleName(QStringLiteral("Abandon ") + r.student.name);
            abandon->setStyleSheet(
                QStringLiteral("QPushButton { background: white; color: #D6291B; font-weight: bold; "
                               "border: 1.5px solid #D6291B; border-radius: 8px; } "
                               "QPushButton:disabled { color: #F3A59E; border-color: #F3A59E; }"));
            abandon->setEnabled(s.isRunning);
            connect(abandon, &QPushButton::clicked, m_controller,
                    [this, i] { m_controller->abandonRunner(i); });
            h->addWidget(abandon);
            h->addWidget(finish);
            m_finishButtons.append(finish);
            m_abandonButtons.append(abandon);
        } else if (r.abandoned) {
            auto *out = new QLabel(QStringLiteral("✖ Abandon"));
            out->setObjectName(QStringLiteral("time"));
            out->setFixedSize(90, 48);
            out->setAlignment(Qt::AlignCenter);
            out->setStyleSheet(QStringLiteral("background: #FEE2E2; color: #B91C1C; font-weight: bold; "
                                              "border-radius: 8px;"));
            h->addWidget(out);
            // The null keeps the runner's place, so that entry i in both lists belongs to runner
            // i. With three runners and the first one out, the finish list holds null, button,
            // button.
            m_finishButtons.append(nullptr);
            m_abandonButtons.append(nullptr);
        } else {
            // The abandon case has to be tested before this one: an abandoned runner is finished
            // too but has no time, and would be shown here with 0 seconds.
            auto *time = new QLabel(QStringLiteral("✔ ") + platform::formatFixed(r.time.value_or(0), 2) +
                                    QStringLiteral(" s"));
            time->setObjectName(QStringLiteral("time"));
            time->setFixedSize(90, 48);
            time->setAlignment(Qt::AlignCenter);
            time->setStyleSheet(QStringLiteral("background: #DCFCE7; color: #158A3D; font-weight: bold; "
                                               "border-radius: 8px;"));
            h->addWidget(time);
            m_finishButtons.append(nullptr);
            m_abandonButtons.append(nullptr);
        }
        m_runners->addWidget(card);
    }
    // Takes up the spare height below the cards, so that a wave of two or three runners stays at
    // the top and is not spread over the area.
    m_runners->addStretch(1);
}

// Does nothing during a run, after a failed load or while a composer is already open. The last
// test matters because several paths lead here, such as the bar's button and the selection button,
// and a second dialog must not cover the first.
void SprintWaveScreen::showWaveComposer()
{
    const SprintWaveState &s = m_controller->state();
    if (s.isRunning || s.loadError || composer())
        return;
    WaveComposer::Options options;
    options.title = QStringLiteral("Composition Vague ") + QString::number(s.waveNumber) +
                    QStringLiteral(" (") + s.distance + QStringLiteral(" m)");
    options.intro = QStringLiteral("Sélectionnez 3, 4 ou 5 coureurs pour cette vague :");
    options.maxRunners = kSprintWaveMax;
    // The 5 in this text is written out, as it is in the intro above, so a change of
    // kSprintWaveMax does not reach either of them.
    options.counterText = [](int k) -> QString {
        return QString::number(k) + QStringLiteral(" coureurs (max 5)");
    };
    options.launchText = [](int k) -> QString {
        return QStringLiteral("Lancer avec cette vague (") + QString::number(k) +
               QStringLiteral(" coureurs)");
    };
    // The suggested selection is worked out from the same students and tested ids that the
    // composer receives, so both describe the same moment.
    openComposer(options, s.students, s.testedStudentIds, sprintPreselection(s.students, s.testedStudentIds),
                 75);
}

// Called once the controller has put the saved results in its state, so the untested count already
// leaves out the runners timed in this wave. Number and distance are read from the summary, which
// describes the wave as it was saved.
void SprintWaveScreen::showWaveResult(const SprintWaveSummary &summary)
{
    WaveEnd end;
    end.title =
        QStringLiteral("✅ Vague ") + QString::number(summary.waveNumber) + QStringLiteral(" Enregistrée !");
    end.message = QStringLiteral("Les temps de sprint (") + summary.distance +
                  QStringLiteral(" m) ont été enregistrés avec succès.");
    end.untested = summary.untested;
    end.againStyle =
        QStringLiteral("background: #FF5A00; color: white; padding: 8px 14px; border-radius: 8px;");
    showWaveEnd(end);
}

} // namespace zoz::livetests
