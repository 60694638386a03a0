/*
 * Grades floor routines for three of four students, each by a different way of entry, then closes
 * the database and checks that a new screen brings back the same evaluations. The whole path runs
 * once for a 1AC class and once for a TC class, which differ in whether the flow slider or the
 * series toggle is used. Helpers open the screen and click the routine cell; the dialog's save
 * then feeds the notifier's gymEvals. A copy of that map, taken before the first screen is
 * destroyed, is the reference for everything checked after the restart.
 */
#include "SummativeFixture.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "assessment/AssessmentTableModel.h"
#include "gymnastics/GymElementPicker.h"
#include "gymnastics/GymElementPickerNotifier.h"
#include "gymnastics/GymRoutineEvalScreen.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::assessment;
using namespace zoz::gymnastics;

namespace {

// Grabs the whole window that holds the widget, so a child widget may be passed too. Does nothing
// unless ZOZ_SHOTS is set.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(150);
    w->window()->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Finds the routine column by its kind rather than its header, so the caption can change freely.
// Returns -1 if the cycle has no such column.
int routineColumn(const AssessmentTableModel *model)
{
    for (int c = 0; c < model->scoreColumns().size(); ++c) {
        if (model->scoreColumns().at(c).kind == ScoreColumn::Kind::routine)
            return c;
    }
    return -1;
}

// Turns a student id into a model row; the order of students() is the order of the rows. Returns
// -1 for an id that is not in the class.
int rowOf(const AssessmentTableModel *model, qint64 studentId)
{
    for (int r = 0; r < model->students().size(); ++r) {
        if (model->students().at(r).id == studentId)
            return r;
    }
    return -1;
}

} // namespace

// A teacher grades floor routines from the summative screen, closes the program and opens it again.
class TestGymRoutines : public QObject
{
    Q_OBJECT

    std::unique_ptr<SummativeFixture> m_f;
    // Palette and font as they were before the theme was applied, kept for cleanupTestCase.
    QPalette m_palette;
    QFont m_font;

    // Returns a shown and loaded screen, or null if the load does not end in time. QVERIFY cannot
    // be used here, since it leaves the function with a plain return and this one has a value to
    // give back, so callers check the pointer themselves.
    std::unique_ptr<AssessmentScreen> openScreen(qint64 cls, qint64 cycle)
    {
        auto screen =
            std::make_unique<AssessmentScreen>(app::ShellContext{}, cls, cycle, AssessmentServices{});
        screen->resize(1200, 800);
        screen->show();
        if (!testkit::waitUntil([&] { return !screen->notifier()->state().isLoading; }))
            return nullptr;
        return screen;
    }

    // The routine cell of the student's row, clicked as the teacher does.
    GymRoutineEvalScreen *clickRoutineCell(AssessmentScreen &screen, qint64 studentId)
    {
        const QModelIndex cell =
            screen.model()->index(rowOf(screen.model(), studentId), routineColumn(screen.model()));
        // visualRect is in viewport coordinates, so the cell has to be scrolled into view first;
        // otherwise the click could land outside the viewport.
        screen.grid()->scrollTo(cell);
        QTest::mouseClick(screen.grid()->viewport(), Qt::LeftButton, {},
                          screen.grid()->visualRect(cell).center());
        // Read right after the click, without a wait: the dialog is expected to open within the
        // click itself. Callers check for null.
        return screen.gymRoutineDialog();
    }

private Q_SLOTS:
    // Drawn as the program draws itself; put back for the classes that follow.
    void initTestCase()
    {
        // The copies have to be taken before applyAppTheme runs.
        m_palette = QApplication::palette();
        m_font = QApplication::font();
        app::applyAppTheme(app::buildAppTheme(false));
    }
    void cleanupTestCase()
    {
        // These settings belong to the application, not to a window, so they would outlive this
        // class in a program that runs several test classes.
        qApp->setStyleSheet(QString());
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    // Qt Test calls init and cleanup around each data row, so the 1AC and TC runs each start on a
    // fixture of their own.
    void init() { m_f = std::make_unique<SummativeFixture>(); }
    void cleanup() { m_f.reset(); }

    // The level also goes into the class name and the picture names, which keeps the two rows
    // apart.
    void gradeSaveAndReopen_data()
    {
        QTest::addColumn<QString>("level");
        QTest::newRow("1AC") << QStringLiteral("1AC");
        QTest::newRow("TC") << QStringLiteral("TC");
    }
    void gradeSaveAndReopen()
    {
        QFETCH(QString, level);
        // Decides which control is used: the series toggle for TC, the flow slider for 1AC. The
        // checks after the restart branch on it in the same way.
        const bool lycee = level == u"TC";
        const qint64 cls = m_f->classroom(QStringLiteral("Classe ") + level, level);
        const QList<qint64> ids = m_f->students(cls, 4, QStringLiteral("Élève "));
        const qint64 cycle = m_f->cycle(QStringLiteral("Gymnastique au sol"), cls);
        // Declared outside the block so that it outlives the first screen.
        QMap<qint64, data::GymRoutineEval> entered;
        {
            // The block ends the first screen's life before the database is closed, so nothing it
            // holds carries over to the second one.
            auto screen = openScreen(cls, cycle);
            QVERIFY(screen);
            const QString tag = QStringLiteral("gym-") + level;
            shot(screen.get(), tag + QStringLiteral("-1-screen"));

            // By class buttons, a family chip, the flow or the series, two faults.
            GymRoutineEvalScreen *dialog = clickRoutineCell(*screen, ids[0]);
            QVERIFY(dialog);
            for (const GymDifficulty d :
                 {GymDifficulty::A, GymDifficulty::A, GymDifficulty::B, GymDifficulty::C})
                dialog->classButton(d)->click();
            dialog->familyChip(GymFamily::roulements)->click();
            dialog->familyChip(GymFamily::attitudes)->click();
            // The slider counts in quarter points: position 16 reads back as 4.00 after the
            // reopening, which is 16 × 0.25.
            if (lycee)
                dialog->seriesToggle()->click();
            else
                dialog->flowSlider()->setValue(16);
            dialog->faultButton(GymFault::medium, true)->click();
            dialog->faultButton(GymFault::fall, true)->click();
            shot(dialog, tag + QStringLiteral("-2-by-class"));
            QVERIFY(testkit::await(dialog->saveRoutine()));
            // Waiting for the dialog to go matters for the next student: clickRoutineCell returns
            // whatever gymRoutineDialog() holds, and a dialog still closing could be taken for the
            // new one.
            QVERIFY(testkit::waitUntil([&] { return !screen->gymRoutineDialog(); }));
            QVERIFY(screen->notifier()->state().gymEvals.contains(ids[0]));

            // Through the catalogue.
            dialog = clickRoutineCell(*screen, ids[1]);
            QVERIFY(dialog);
            GymElementPicker *picker = dialog->openCatalogue();
            // The ids must exist in the catalogue, because the lookup's result is dereferenced
            // without a check. They come from four different families, which familiesCovered is
            // compared with later.
            for (const char *id :
                 {"roul_av_a", "renv_roue_b", "rot_pirouette_c", "force_monter_poirier_tendu_b"})
                picker->notifier()->toggle(*findGymElementById(QString::fromLatin1(id)));
            shot(picker, tag + QStringLiteral("-3-picker"));
            // The future is taken before the confirm click, so the result can be awaited whatever
            // becomes of the picker afterwards.
            QFuture<GymElementPicker::Result> picked = picker->result();
            picker->confirmButton()->click();
            QVERIFY(testkit::await(picked));
            // One chip for each of the four elements picked. They are waited for separately, as
            // the picker's result may arrive before the dialog has taken it in.
            QVERIFY(testkit::waitUntil([&] { return dialog->chipCount() == 4; }));
            dialog->faultButton(GymFault::small, true)->click();
            shot(dialog, tag + QStringLiteral("-4-catalogue"));
            QVERIFY(testkit::await(dialog->saveRoutine()));
            QVERIFY(testkit::waitUntil([&] { return !screen->gymRoutineDialog(); }));

            // In global mode.
            dialog =
                screen->openGymRoutineDialog(screen->model()->students().at(rowOf(screen->model(), ids[2])));
            // Opened by a direct call with the student's record this time, not through a click on
            // the cell.
            QVERIFY(dialog);
            dialog->classButton(GymDifficulty::B)->click();
            dialog->classButton(GymDifficulty::D)->click();
            // Choice 1 is the one stored as GymExecutionMode::Global. The tier is chosen after the
            // mode, and both indexes must come back when the dialog is reopened.
            dialog->modeChoice()->button(1)->click();
            dialog->tierChoice()->button(2)->click(); // Moyenne
            shot(dialog, tag + QStringLiteral("-5-global"));
            QVERIFY(testkit::await(dialog->saveRoutine()));
            QVERIFY(testkit::waitUntil([&] { return !screen->gymRoutineDialog(); }));

            // Copied while the screen still exists. The fourth student is left ungraded, hence
            // three entries.
            entered = screen->notifier()->state().gymEvals;
            QCOMPARE(entered.size(), 3);
            // The cell's text tells the two states apart: "Modifier" once an evaluation exists,
            // "Évaluer" for the student who has none.
            const int row = rowOf(screen->model(), ids[1]);
            QCOMPARE(screen->model()->index(row, routineColumn(screen->model())).data().toString(),
                     QStringLiteral("Modifier"));
            QCOMPARE(screen->model()
                         ->index(rowOf(screen->model(), ids[3]), routineColumn(screen->model()))
                         .data()
                         .toString(),
                     QStringLiteral("Évaluer"));
            shot(screen.get(), tag + QStringLiteral("-6-graded"));
        }
        // The list comparison is ordered, so the families must come in the order in which the
        // elements were toggled.
        QCOMPARE(entered.value(ids[1]).familiesCovered,
                 (QStringList{"roulements", "renversements", "rotations", "force"}));
        QCOMPARE(entered.value(ids[2]).executionMode, GymExecutionMode::Global);
        // Only the TC row pressed the series toggle, so 0.4 is expected there and no bonus for
        // 1AC.
        QCOMPARE(entered.value(ids[0]).seriesBonus, lycee ? 0.4 : 0.0);

        // The program closed and started again.
        data::DatabaseHelper::instance().close();
        // Waited for, so that the repositories are ready before the new screen starts loading from
        // them.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        auto screen = openScreen(cls, cycle);
        QVERIFY(screen);
        // Compares the full evaluations of all three students, so a field that is lost or altered
        // in storage shows up here if GymRoutineEval's equality covers it.
        QCOMPARE(screen->notifier()->state().gymEvals, entered);
        for (const qint64 id : {ids[0], ids[1], ids[2]}) {
            GymRoutineEvalScreen *dialog = clickRoutineCell(*screen, id);
            QVERIFY(dialog);
            // The map can match while the dialog rebuilds its entry wrongly, so the total and the
            // element list are also checked in the reopened dialog.
            QCOMPARE(dialog->notifier()->score().totalMotorScore, entered.value(id).totalMotorScore);
            QCOMPARE(dialog->notifier()->entry().labels, entered.value(id).performedElementIds);
            // Only the third student was graded in global mode, so the mode and tier are checked
            // for that one alone.
            if (id == ids[2]) {
                QCOMPARE(dialog->modeChoice()->current(), 1);
                QCOMPARE(dialog->tierChoice()->current(), 2);
                shot(dialog, QStringLiteral("gym-") + level + QStringLiteral("-7-reopened-global"));
            }
            if (id == ids[0]) {
                QVERIFY(dialog->familyChip(GymFamily::attitudes)->isChecked());
                if (lycee)
                    QVERIFY(dialog->seriesToggle()->isChecked());
                else
                    QCOMPARE(dialog->flowValue()->text(), QStringLiteral("4.00"));
            }
            // Closed without saving, so the stored evaluations stay as they were for the students
            // still to be checked.
            dialog->closeButton()->click();
            QVERIFY(testkit::waitUntil([&] { return !screen->gymRoutineDialog(); }));
        }
    }
};

ZOZ_TEST_CLASS(TestGymRoutines)
#include "tst_GymRoutines.moc"
