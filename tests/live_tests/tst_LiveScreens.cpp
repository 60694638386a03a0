/*
 * Drives the shuttle-run and sprint screens, and the board, tile and banner widgets, the way a
 * user would: clicks, ticks and a screen reader's press. The widget tests build their input with
 * runner() and need no database. The screen tests open a screen on the fixture's class and wait
 * for its wave composer to appear before doing anything else. Where time matters it is moved by
 * hand, through the controller or the manual clock, and the French texts on display are compared.
 * In those tests the fixture is declared before the screen, so the screen is destroyed first.
 */
#include "LiveTestsFixture.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "classes/StudentAvatar.h"
#include "live_tests/RunnerBoard.h"
#include "live_tests/ShuttleRunScreen.h"
#include "live_tests/SprintWaveScreen.h"
#include "live_tests/StageBanner.h"
#include "live_tests/WaveComposer.h"
#include "platform/ui/FileDialogs.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz::livetests;
using zoz::testkit::waitUntil;

namespace {

// Texts in the composer's own row order, so comparing the list checks the sorting as well as the
// labels.
QStringList rowTitles(const WaveComposer *composer)
{
    QStringList out;
    for (QCheckBox *row : composer->rows())
        out << row->text();
    return out;
}

QStringList tileNames(const RunnerBoard *board)
{
    QStringList out;
    for (RunnerTile *tile : board->tiles())
        out << tile->accessibleName();
    return out;
}

// Counts the file pickers asked for and answers "cancelled".
class CountingFileDialogs final : public zoz::platform::FileDialogs
{
public:
    int asked = 0;
    std::optional<zoz::platform::PickedFile> pickFile(QWidget *,
                                                      const zoz::platform::FilePickRequest &) override
    {
        ++asked;
        return std::nullopt;
    }
};

ShuttleRunner runner(qint64 id)
{
    ShuttleRunner r;
    r.student.id = id;
    r.student.name = QStringLiteral("R%1").arg(id);
    r.student.numero = QString::number(id);
    return r;
}

} // namespace

class TestLiveScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The 300-wide row has one runner and still expects three columns, so the count is not cut
    // down to the number of runners.
    void boardColumns_data()
    {
        QTest::addColumn<QSize>("viewport");
        QTest::addColumn<int>("runners");
        QTest::addColumn<int>("columns");
        QTest::newRow("700 wide") << QSize(700, 500) << 9 << 5;
        QTest::newRow("300 wide") << QSize(300, 500) << 1 << 3;
        QTest::newRow("1400 wide") << QSize(1400, 500) << 21 << 8;
    }
    void boardColumns()
    {
        QFETCH(QSize, viewport);
        QFETCH(int, runners);
        RunnerBoard board;
        QList<ShuttleRunner> list;
        for (int i = 1; i <= runners; ++i)
            list << runner(i);
        board.setViewport(viewport);
        board.setRunners(list);
        QTEST(board.columns(), "columns");
        QCOMPARE(board.tiles().size(), runners);
        for (RunnerTile *tile : board.tiles())
            QVERIFY(tile->height() >= RunnerBoard::kMinTileHeight);
    }

    // A small window keeps readable tiles: the board grows and scrolls.
    void smallWindowKeepsTiles()
    {
        RunnerBoard board;
        QList<ShuttleRunner> list;
        for (int i = 1; i <= 21; ++i)
            list << runner(i);
        board.setViewport(QSize(420, 60));
        board.setRunners(list);
        QCOMPARE(board.tiles().first()->height(), RunnerBoard::kMinTileHeight);
        // In three columns, 21 runners make 7 rows, so the hint must reach seven minimum heights,
        // whatever the 60 px viewport offers.
        QVERIFY(board.sizeHint().height() >= 7 * RunnerBoard::kMinTileHeight);
    }

    void stoppedTilePill()
    {
        ShuttleRunner r = runner(4);
        r.stopped = true;
        r.stage = 5.0;
        RunnerTile tile(r, 0, QSize(140, 140));
        QCOMPARE(tile.pillText(), QStringLiteral("P. 5"));
        QVERIFY(tile.accessibleName().contains(QStringLiteral("P. 5")));
        // The pill leaves the middle of the photo, where the runner's number is, in sight.
        const auto *pill = tile.findChild<QLabel *>(QStringLiteral("stagePill"));
        QVERIFY(pill);
        QVERIFY(!pill->geometry().contains(tile.photoArea().center()));
        QVERIFY(tile.photoArea().contains(pill->geometry()));
        // Without a photo the number is written in the middle; no corner badge.
        QVERIFY(!tile.findChild<QLabel *>(QStringLiteral("numberBadge")));
    }

    // A stopped runner's photo is drawn in greys, with his number in a corner badge.
    void stoppedRunnerPhotoInGreys()
    {
        QTemporaryDir dir;
        // Pure red has full saturation (255) and any grey has 0, which lets one pixel tell the two
        // tiles apart.
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString path = dir.filePath(QStringLiteral("p.png"));
        QVERIFY(red.save(path));
        ShuttleRunner r = runner(4);
        r.photoPath = path;
        RunnerTile running(r, 0, QSize(140, 140));
        // Changed after the running tile is built, so that both tiles start from the same runner
        // and photo.
        r.stopped = true;
        r.stage = 5.0;
        RunnerTile stopped(r, 0, QSize(140, 140));
        for (RunnerTile *tile : {&running, &stopped}) {
            const auto *badge = tile->findChild<QLabel *>(QStringLiteral("numberBadge"));
            QVERIFY(badge);
            QCOMPARE(badge->text(), QStringLiteral("#4"));
        }
        // Under the photo's top middle, clear of the number badge and the stage pill.
        const auto photoColour = [](RunnerTile &tile) {
            auto *avatar = tile.findChild<zoz::classes::StudentAvatar *>();
            const QPoint at =
                avatar->geometry().topLeft() + QPoint(avatar->width() / 2, avatar->height() / 4);
            return tile.grab().toImage().pixelColor(at);
        };
        // The limits of 150 and 20 stay well inside 255 and 0, leaving room for scaling and
        // drawing differences.
        QVERIFY(photoColour(running).saturation() > 150);
        QVERIFY(photoColour(stopped).saturation() < 20);
    }

    void bannerTexts()
    {
        QWidget host;
        host.resize(800, 600);
        StageBanner banner(&host);
        // Stage 1 over, 7 shuttles, 140 m: 140 / 7 gives 20 m a shuttle. The pill announces the
        // stage after the one passed in, hence Palier 2.
        banner.showStage(1, 7, 140);
        QCOMPARE(banner.title(), QStringLiteral("PALIER 1 TERMINÉ !"));
        QCOMPARE(banner.pill(), QStringLiteral("Entrée au Palier 2 · 9.0 km/h"));
        QCOMPARE(banner.line(), QStringLiteral("7 navettes validées (140 m parcourus)"));
        // Read before the event loop runs again, while the banner still stands at its starting
        // scale; the wait below lets it grow to 1.0 within 2 seconds.
        QCOMPARE(banner.scale(), 0.85);
        QVERIFY(waitUntil([&] { return banner.scale() == 1.0; }, 2000));
    }

    void shuttleComposer()
    {
        LiveTestsFixture f;
        // An empty number sorts Sami after Lina's 10 below, yet his row reads "N° 4" as Nora's
        // does, so a title does not identify a student.
        const qint64 sami = f.student(QStringLiteral("Sami"), QString(), QStringLiteral("M"));
        // Numbers sort as numbers: as text, this 10 would come before Nora's 4.
        const qint64 lina = f.student(QStringLiteral("Lina"), QStringLiteral("10"), QStringLiteral("F"));
        // One stored shuttle result is enough to count Salma as tested, which puts her last and
        // keeps her out of the "non-testés" buttons.
        f.insert(QStringLiteral("student_test_results"),
                 {{QStringLiteral("student_id"), f.salma},
                  {QStringLiteral("session_id"), 1},
                  {QStringLiteral("test_code"), QStringLiteral("END_SHUTTLE_20M")},
                  {QStringLiteral("result_value"), 3},
                  {QStringLiteral("performance_level"), 1},
                  {QStringLiteral("measured_date"), QStringLiteral("2026-01-05")}});
        ShuttleRunScreen screen(f.classroom, f.services());
        screen.show();
        // The class is read asynchronously, so the composer is absent right after show().
        QVERIFY(waitUntil([&] { return screen.composer() != nullptr; }));
        WaveComposer *composer = screen.composer();
        QCOMPARE(composer->counter()->text(), QStringLiteral("0 coureur sélectionné"));
        QVERIFY(!composer->launchButton()->isEnabled());
        // Untested first in number order (none as 999), the tested one last, the exempted one never.
        QCOMPARE(rowTitles(composer),
                 (QStringList{QStringLiteral("N° 1 · Amine"), QStringLiteral("N° 4 · Nora"),
                              QStringLiteral("N° 10 · Lina"), QStringLiteral("N° 4 · Sami"),
                              QStringLiteral("N° 2 · Salma")}));
        composer->setFilter(GenderFilter::boys);
        QCOMPARE(rowTitles(composer).size(), 2);
        composer->rows().first()->setChecked(true);
        QCOMPARE(composer->counter()->text(), QStringLiteral("1 coureur sélectionné"));
        QTest::mouseClick(composer->quickButton(QStringLiteral("Filles non-testées")), Qt::LeftButton);
        // The quick button replaces the selection instead of adding to it: Amine, ticked just
        // above, is gone. It also selects girls although the list was filtered to boys.
        QCOMPARE(composer->selection(), (QSet<qint64>{f.nora, lina}));
        QCOMPARE(composer->counter()->text(), QStringLiteral("2 coureurs sélectionnés"));
        QCOMPARE(composer->launchButton()->text(), QStringLiteral("Lancer Vague 1 (2 élèves)"));
        QTest::mouseClick(composer->quickButton(QStringLiteral("Non-testés")), Qt::LeftButton);
        QCOMPARE(composer->selection(), (QSet<qint64>{f.amine, f.nora, sami, lina}));
        QTest::mouseClick(composer->quickButton(QStringLiteral("Tout décocher")), Qt::LeftButton);
        QVERIFY(composer->selection().isEmpty());
        QTest::mouseClick(composer->quickButton(QStringLiteral("Garçons non-testés")), Qt::LeftButton);
        QTest::mouseClick(composer->launchButton(), Qt::LeftButton);
        // The local composer pointer must not be used past this point, once the screen has dropped
        // its sheet.
        QVERIFY(waitUntil([&] { return screen.composer() == nullptr; }));
        QCOMPARE(screen.controller()->state().runners.size(), 2);
        QCOMPARE(screen.board()->tiles().size(), 2);
        QCOMPARE(screen.mainButton()->text(), QStringLiteral("Démarrer Vague 1"));
        QVERIFY(screen.instructions()->isVisible());
    }

    void shuttleDisplays()
    {
        LiveTestsFixture f;
        ShuttleRunScreen screen(f.classroom, f.services());
        screen.resize(900, 700);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.composer() != nullptr; }));
        // The composer opens by itself when the class is loaded; it is closed here so the wave can
        // be launched from the controller with chosen runners.
        zoz::app::BottomSheet::of(screen.composer())->close();
        QVERIFY(zoz::testkit::await(screen.controller()->launchWave({f.amine, f.salma, f.nora})));
        QTest::qWait(20);
        QCOMPARE(screen.stageChip()->text(), QStringLiteral("⏱ DÉPART DANS 9s"));
        QTest::mouseClick(screen.audioChip(), Qt::LeftButton);
        QCOMPARE(screen.audioChip()->accessibleName(), QStringLiteral("Muet"));
        QTest::mouseClick(screen.audioChip(), Qt::LeftButton);
        QCOMPARE(screen.audioChip()->accessibleName(), QStringLiteral("Audio ON"));
        QTest::mouseClick(screen.mainButton(), Qt::LeftButton);
        QCOMPARE(screen.mainButton()->text(), QStringLiteral("Pause"));
        QVERIFY(!screen.instructions()->isVisible());
        // The timers are off, so elapsed seconds are passed in directly: 7.6 still falls within
        // the countdown, 68.23 is past the end of stage 1.
        screen.controller()->onElapsed(7.6);
        QCOMPARE(screen.stageChip()->text(), QStringLiteral("⏱ DÉPART DANS 1s"));
        screen.controller()->onElapsed(68.23);
        QCOMPARE(screen.stageChip()->text(), QStringLiteral("⏱ PALIER 2"));
        QVERIFY(screen.banner()->isVisible());
        QCOMPARE(screen.banner()->title(), QStringLiteral("PALIER 1 TERMINÉ !"));
        QCOMPARE(screen.banner()->line(), QStringLiteral("7 navettes validées (140 m parcourus)"));
        screen.controller()->hideStageBanner();
        QVERIFY(!screen.banner()->isVisible());
        // Dragging the first tile onto the third.
        Q_EMIT screen.board()->moveRequested(0, 2);
        // Amine, Salma, Nora becomes Salma, Nora, Amine: the tile is taken out and put back at
        // index 2. A plain swap of 0 and 2 would put Nora first.
        QCOMPARE(tileNames(screen.board()).first(), QStringLiteral("#2 Salma"));
        QCOMPARE(tileNames(screen.board()).last(), QStringLiteral("#1 Amine"));
        // A screen reader's press on the first tile stops its runner, as a double-click does.
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(screen.board()->tiles().first());
        QCOMPARE(tile->role(), QAccessible::Button);
        tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Tiles and runners share one order, so after the move the first tile and runners[0] are
        // both Salma.
        QVERIFY(screen.controller()->state().runners[0].stopped);
        QTest::mouseClick(screen.finishButton(), Qt::LeftButton);
        // The dialog follows an asynchronous save, so it is awaited; while it is open, both
        // buttons stay disabled.
        QVERIFY(waitUntil([&] { return screen.waveDialog() != nullptr; }));
        QVERIFY(!screen.mainButton()->isEnabled());
        QVERIFY(!screen.finishButton()->isEnabled());
        const auto *message = screen.waveDialog()->findChild<QLabel *>(QStringLiteral("message"));
        QCOMPARE(message->text(),
                 QStringLiteral("Les paliers des 3 élèves de la vague 1 ont été enregistrés avec succès."));
        // Three results cover the class, because the exempted Omar is not counted as left to test.
        const auto *remaining = screen.waveDialog()->findChild<QLabel *>(QStringLiteral("remaining"));
        QCOMPARE(remaining->text(), QStringLiteral("🎉 Tous les élèves de la classe ont été testés !"));
    }

    void sprintComposerRefusesASixth()
    {
        LiveTestsFixture f;
        // Three more boys bring the eligible students to six, one over the limit of five; with
        // fewer, no tick could be refused.
        for (int i = 5; i <= 7; ++i)
            f.student(QStringLiteral("Extra %1").arg(i), QString::number(i), QStringLiteral("M"));
        SprintWaveScreen screen(f.classroom, QStringLiteral("30"), f.services());
        screen.show();
        QVERIFY(waitUntil([&] { return screen.composer() != nullptr; }));
        WaveComposer *composer = screen.composer();
        QCOMPARE(composer->selection().size(), 4); // the first four untested, Omar exempted
        QVERIFY(!composer->selection().contains(f.omar));
        QCOMPARE(composer->counter()->text(), QStringLiteral("4 coureurs (max 5)"));
        QList<QCheckBox *> rows = composer->rows();
        QCOMPARE(rows.size(), 6);
        // Four rows are ticked already, so the loop really adds two: the fifth is accepted, and
        // the sixth is unticked again and answered with the snack bar.
        for (QCheckBox *row : rows)
            row->setChecked(true);
        QCOMPARE(composer->selection().size(), 5);
        QVERIFY(!rows.last()->isChecked());
        QCOMPARE(zoz::app::SnackBar::current(composer)->text(),
                 QStringLiteral("Maximum 5 coureurs par vague."));
        QCOMPARE(composer->launchButton()->text(), QStringLiteral("Lancer avec cette vague (5 coureurs)"));
        QCOMPARE(screen.titleLabel()->text(), QStringLiteral("Sprint 30 m · Vague 1"));
        // Index 3 is the choice for the "30" given to the constructor.
        QCOMPARE(screen.distanceGroup()->current(), 3);
    }

    // A runner's photo is a button: a screen reader's press returns before the file dialog.
    void sprintPhotoPressReturnsBeforeThePicker()
    {
        LiveTestsFixture f;
        CountingFileDialogs files;
        zoz::livetests::LiveTestsServices services = f.services();
        services.files = &files;
        SprintWaveScreen screen(f.classroom, QStringLiteral("20"), services);
        screen.show();
        QVERIFY(waitUntil([&] { return screen.composer() != nullptr; }));
        QTest::mouseClick(screen.composer()->launchButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return screen.composer() == nullptr; }));
        QAbstractButton *photo = nullptr;
        QVERIFY(waitUntil([&] {
            // The photo buttons appear some time after the composer has gone, so the search is
            // repeated. It has no break, so the last visible match is kept; any runner's button
            // serves here.
            for (QAbstractButton *b : screen.findChildren<QAbstractButton *>()) {
                if (b->accessibleName() == QStringLiteral("Prendre une photo") && b->isVisible())
                    photo = b;
            }
            return photo != nullptr;
        }));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(photo);
        QVERIFY(face->actionInterface());
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Nothing has been asked right after the press: the request waits for the event loop,
        // which the next line runs. A picker opened inside doAction would hold up the screen
        // reader until it closed.
        QCOMPARE(files.asked, 0);
        QVERIFY(waitUntil([&] { return files.asked == 1; }));
    }

    void sprintFailingSaveShowsRed()
    {
        LiveTestsFixture f;
        SprintWaveScreen screen(f.classroom, QStringLiteral("20"), f.services());
        screen.show();
        QVERIFY(waitUntil([&] { return screen.composer() != nullptr; }));
        QTest::mouseClick(screen.composer()->launchButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return screen.composer() == nullptr; }));
        QTest::mouseClick(screen.startButton(), Qt::LeftButton);
        QVERIFY(!screen.distanceGroup()->button(0)->isEnabled());
        // One refused runner out of three is enough: the save as a whole must then be reported as
        // failed.
        f.refuseResultsOf(f.nora);
        // Milliseconds on the manual clock, so the run lasts 3210 ms, read below as 3.21 s.
        f.clock.now += 3210;
        for (int i = 0; i < 3; ++i) {
            // Asked for again on each pass, because a click changes which buttons are left. The
            // lambda tests the pointer itself and so finds the first entry that is not null.
            const QList<QPushButton *> buttons = screen.finishButtons();
            const auto next = std::find_if(buttons.begin(), buttons.end(), [](QPushButton *b) { return b; });
            QVERIFY(next != buttons.end());
            QTest::mouseClick(*next, Qt::LeftButton);
        }
        QCOMPARE(screen.startButton()->text(), QStringLiteral("Recommencer"));
        QCOMPARE(screen.statusLabel()->text(), QStringLiteral("✅ Tous les élèves sont arrivés"));
        QTest::mouseClick(screen.saveButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return zoz::app::SnackBar::current(&screen) != nullptr; }));
        QCOMPARE(zoz::app::SnackBar::current(&screen)->text(),
                 QStringLiteral("❌ Erreur lors de l'enregistrement"));
        // After the failure the times are still there and saving stays possible, so a retry needs
        // no new run.
        QVERIFY(screen.saveButton()->isEnabled());
        QVERIFY(screen.resultDialog() == nullptr);
        QCOMPARE(*screen.controller()->state().runners[0].time, 3.21);
    }
};

ZOZ_TEST_CLASS(TestLiveScreens)
#include "tst_LiveScreens.moc"
