/*
 * Works the scoring dialog, the student grid and the save warning as a user would, with clicks,
 * typed keys and accessibility actions, and checks what reaches the notifier and the database.
 * prepare() fills a cycle with criteria and an absence and has to run before a notifier or a
 * screen is built on it. screen() does both and waits for the load, while the performance and
 * stopwatch tests build a dialog directly on a loaded notifier. A chosen level ends up in marks(),
 * a typed performance in performanceEntries.
 */
#include "SummativeFixture.h"
#include "app/theme/AppTheme.h"
#include "app/tour/TourTarget.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentColumnHeader.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNameHeader.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "assessment/AssessmentTableModel.h"
#include "assessment/EvaluationSaveWarningDialog.h"
#include "assessment/PerformanceStopwatch.h"
#include "assessment/SummativeScoringDialog.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::assessment;
using testkit::await;

namespace {

// Saves a picture of the widget when ZOZ_SHOTS names a folder, which must already exist. Ordinary
// runs return at once and skip the wait.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // Lets pending layout and paint events run, so that the picture shows the final state.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Finds the column of a level, or -1, which gives an invalid index. Callers use the result
// directly as a model column, so the score columns have to come first in the model.
int column(AssessmentTableModel *model, qint64 subId)
{
    for (int c = 0; c < model->scoreColumns().size(); ++c) {
        if (model->scoreColumns()[c].subCriterionId == subId)
            return c;
    }
    return -1;
}

} // namespace

class TestSummativeScoring : public QObject
{
    Q_OBJECT

    std::unique_ptr<SummativeFixture> m_f;
    // Set by prepare(), so it is valid only after that call.
    qint64 m_cycle = 0;

    // Criteria 7 and 3 (individual) and 1 (collective), each with levels <id>1 (1 pt) and <id>2
    // (1.5 pts); the class's third student is absent.
    void prepare(const QString &sport)
    {
        m_cycle = m_f->cycle(sport);
        // The order is neither by id nor by kind grouped with ids, so a test can tell a sorted
        // list from insertion order.
        const std::pair<int, const char *> kinds[] = {
            {7, "individual"}, {3, "individual"}, {1, "collective"}};
        for (const auto &[id, type] : kinds) {
            // The ids are given explicitly so that tests can name them: criterion 7 has levels 71
            // and 72.
            m_f->insert(QStringLiteral("assessment_criterion"),
                        {{QStringLiteral("id"), id},
                         {QStringLiteral("cycle_id"), m_cycle},
                         {QStringLiteral("school_level"), QStringLiteral("TC")},
                         {QStringLiteral("label"), QStringLiteral("Critère %1").arg(id)},
                         {QStringLiteral("type"), QString::fromLatin1(type)},
                         {QStringLiteral("max_points"), id == 1 ? 0.0 : 6.0}});
            for (int level = 1; level <= 2; ++level)
                m_f->insert(QStringLiteral("assessment_sub_criterion"),
                            {{QStringLiteral("id"), id * 10 + level},
                             {QStringLiteral("criterion_id"), id},
                             {QStringLiteral("label"), QStringLiteral("Niveau %1").arg(level)},
                             {QStringLiteral("points"), level == 1 ? 1.0 : 1.5},
                             {QStringLiteral("practice_level"), level}});
        }
        // An attendance row refers to a session, so one has to be created before the absence can
        // be recorded.
        const qint64 session =
            m_f->insert(QStringLiteral("session"),
                        {{QStringLiteral("cycle_id"), m_cycle}, {QStringLiteral("session_number"), 1}});
        m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                   {QStringLiteral("student_id"), m_f->studentsA[2]},
                                                   {QStringLiteral("state_code"), QStringLiteral("A")}});
    }

    // The caller owns the screen as a local variable, so it is destroyed before cleanup removes
    // the fixture beneath it.
    std::unique_ptr<AssessmentScreen> screen(const QString &sport)
    {
        prepare(sport);
        auto s = std::make_unique<AssessmentScreen>(app::ShellContext{}, m_f->classA, m_cycle,
                                                    AssessmentServices{});
        s->resize(1100, 700);
        s->show();
        // The screen loads in the background; before isLoading falls, the model and the student
        // list are not ready to be read. The lambda gives QVERIFY a void function to return from.
        [&] { QVERIFY(testkit::waitUntil([&] { return !s->notifier()->state().isLoading; })); }();
        return s;
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<SummativeFixture>(); }
    void cleanup() { m_f.reset(); }

    // Counter and buttons over the visible students, cards in order, a level per criterion and
    // the final box out of the level's motor maximum.
    void scoringDialog()
    {
        auto s = screen(QStringLiteral("Football"));
        // The list is the one the dialog steps through, so position 1 opens on "2 / 3".
        const QList<data::StudentRecord> visible = s->notifier()->visibleStudents();
        SummativeScoringDialog *dialog = s->openScoringDialog(visible.at(1));
        QVERIFY(dialog);
        QCOMPARE(dialog->counter()->text(), QStringLiteral("2 / 3"));
        // The argument is a step relative to the current student, not an index.
        dialog->goToStudent(-1);
        QCOMPARE(dialog->counter()->text(), QStringLiteral("1 / 3"));
        QVERIFY(!dialog->previousButton()->isEnabled());
        dialog->goToStudent(-1); // beyond the first: ignored
        QCOMPARE(dialog->currentIndex(), 0);
        QList<qint64> order;
        for (const data::AssessmentCriterion &c : dialog->sortedCriteria())
            order.append(c.id);
        // Individual criteria come first, by id, then the collective one. Sorting by id alone
        // would put 1 at the front.
        QCOMPARE(order, (QList<qint64>{3, 7, 1}));
        // levelButtons takes the position of the card, not a criterion id: card 1 is criterion 7,
        // whose first level is worth 1 point.
        QVERIFY(dialog->levelButtons(1).first()->text().endsWith(QStringLiteral("1.00 pt")));

        const qint64 first = visible.at(0).id.value_or(0);
        // Card 0 is criterion 3, so this click chooses level 32 and the next one replaces it with
        // 31. Card 2 is the collective criterion, where the second button is level 12.
        QTest::mouseClick(dialog->levelButtons(0).at(1), Qt::LeftButton);
        QTest::mouseClick(dialog->levelButtons(0).at(0), Qt::LeftButton); // moves the mark
        QTest::mouseClick(dialog->levelButtons(2).at(1), Qt::LeftButton);
        const QMap<QString, double> &points = s->notifier()->marks()->state().pointsByKey;
        QVERIFY(points.contains(markKey(first, 31)));
        QVERIFY(!points.contains(markKey(first, 32)));
        QVERIFY(dialog->levelButtons(0).at(0)->isChecked());
        // Level 31 gives 1.0 and level 12 gives 1.5, together 2.50. Criterion 7 has no mark yet
        // and adds nothing.
        QCOMPARE(dialog->finalMarkText(), QStringLiteral("2.50 / 12"));
        QCOMPARE(dialog->splitText(), QStringLiteral("Ind 1.0 | Coll 1.5"));
        shot(dialog, QStringLiteral("scoring-dialog"));

        // Two steps from index 0 reach the third student, who is absent but still has a place in
        // the dialog.
        dialog->goToStudent(1);
        dialog->goToStudent(1);
        QCOMPARE(dialog->counter()->text(), QStringLiteral("3 / 3"));
        QVERIFY(!dialog->nextButton()->isEnabled());
        QVERIFY(!dialog->levelButtons(0).at(0)->isChecked()); // the levels follow the student
    }

    void pointLabels_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("label");
        // Values of 1 and below take the singular, as in French: 0.5 and 1 give "pt", 1.5 gives
        // "pts".
        QTest::newRow("one") << 1.0 << "1.00 pt";
        QTest::newRow("one and a half") << 1.5 << "1.50 pts";
        QTest::newRow("half") << 0.5 << "0.50 pt";
    }
    void pointLabels()
    {
        QFETCH(double, points);
        QFETCH(QString, label);
        QCOMPARE(SummativeScoringDialog::pointsLabel(points), label);
    }

    void colon_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        // An empty selection at 1 is a caret after the first character, so the result is "4" + ":"
        // + "05" and the caret moves to 2, just behind the colon.
        QTest::newRow("caret after the 4") << "405" << 1 << 1 << "4:05" << 2;
        // A start of -1 stands for no usable position: the colon goes to the end of the three
        // characters and the caret to 4.
        QTest::newRow("no valid selection") << "405" << -1 << -1 << "405:" << 4;
        // The end is exclusive: from 1 to 2 only the "x" is replaced.
        QTest::newRow("selection replaced") << "4x05" << 1 << 2 << "4:05" << 2;
        // Both bounds are brought back to the text's length of 1, so 3 and 5 act as a caret at the
        // end.
        QTest::newRow("selection past the end") << "4" << 3 << 5 << "4:" << 2;
    }
    void colon()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        const PerformanceStopwatch::Edit edit = PerformanceStopwatch::insertColon(text, start, end);
        QCOMPARE(edit.text, result);
        QCOMPARE(edit.caret, caret);
    }

    // The performance card's ":" edits the field and the student's entry; the points follow.
    void performanceField()
    {
        prepare(QStringLiteral("Saut en longueur"));
        AssessmentNotifier notifier(m_f->classA, m_cycle);
        QVERIFY(await(notifier.load()));
        const data::StudentRecord student = notifier.visibleStudents().first();
        // The dialog works on the notifier through a pointer, so the notifier is declared first
        // and outlives it.
        SummativeScoringDialog dialog(&notifier, student);
        QVERIFY(dialog.performanceField());
        QTest::keyClicks(dialog.performanceField(), QStringLiteral("4,5"));
        // The entry keeps the text exactly as typed, comma included; it is turned into a number
        // only for the score.
        QCOMPARE(notifier.state().performanceEntries.value(student.id.value_or(0)), QStringLiteral("4,5"));
        QVERIFY(dialog.productScore() > 0);
        QCOMPARE(dialog.productScore(), notifier.athleticsScoreOf(student));
        dialog.performanceField()->setText(QStringLiteral("405"));
        // setText moves the cursor to the end of a QLineEdit, so the position has to be set
        // afterwards. From 1, the colon lands between "4" and "05".
        dialog.performanceField()->setCursorPosition(1);
        dialog.insertColon();
        QCOMPARE(dialog.performanceField()->text(), QStringLiteral("4:05"));
        QCOMPARE(dialog.performanceField()->cursorPosition(), 2);
        QCOMPARE(notifier.state().performanceEntries.value(student.id.value_or(0)), QStringLiteral("4:05"));
        QVERIFY(dialog.finalMarkText().endsWith(QStringLiteral(" / 12")));
    }

    // The sprint stopwatch reads its clock; moving on while timing stops and zeroes it.
    void sprintStopwatch()
    {
        prepare(QStringLiteral("Course de vitesse"));
        AssessmentNotifier notifier(m_f->classA, m_cycle);
        QVERIFY(await(notifier.load()));
        // The clock is a lambda that reads this variable by reference, so the test moves time
        // forward without waiting. It must be declared before the dialog that keeps the lambda.
        qint64 now = 1000;
        const data::StudentRecord student = notifier.visibleStudents().first();
        SummativeScoringDialog dialog(&notifier, student, [&now] { return now; });
        // A child of a window that is not shown reports isVisible() as false, so the checks on the
        // reset button need the dialog on screen.
        dialog.show();
        dialog.startChrono();
        QVERIFY(dialog.stopwatch()->isRunning());
        // 9870 milliseconds on the clock become 9.87 seconds; the starting value of 1000 cancels
        // out.
        now += 9870;
        dialog.stopChrono();
        QCOMPARE(dialog.performanceField()->text(), QStringLiteral("9.87"));
        QCOMPARE(notifier.state().performanceEntries.value(student.id.value_or(0)), QStringLiteral("9.87"));
        QCOMPARE(dialog.elapsedLabel()->text(), QStringLiteral("9.87s"));
        QVERIFY(dialog.resetButton()->isVisible());
        shot(&dialog, QStringLiteral("scoring-sprint"));
        // A second timing is started and left open, so that the move to the next student happens
        // while the clock runs.
        dialog.startChrono();
        now += 500;
        dialog.goToStudent(1);
        QVERIFY(!dialog.stopwatch()->isRunning());
        QCOMPARE(dialog.stopwatch()->elapsedSeconds(), 0.0);
        QVERIFY(!dialog.resetButton()->isVisible());
        // The half second of the interrupted timing is dropped: the first student keeps the time
        // that was stopped properly.
        QCOMPARE(notifier.state().performanceEntries.value(student.id.value_or(0)), QStringLiteral("9.87"));
    }

    // A tap picks a level, a second one moves it; an absent row ignores taps.
    void criterionCells()
    {
        auto s = screen(QStringLiteral("Football"));
        AssessmentTableModel *model = s->model();
        const qint64 first = model->students().first().id.value_or(0);
        // chooseCell tells whether the tap was accepted. Levels 71 and 72 belong to the same
        // criterion, so the second tap has to remove the first mark.
        QVERIFY(model->chooseCell(model->index(0, column(model, 71))));
        QVERIFY(model->chooseCell(model->index(0, column(model, 72))));
        const QMap<QString, double> &points = s->notifier()->marks()->state().pointsByKey;
        QVERIFY(points.contains(markKey(first, 72)));
        QVERIFY(!points.contains(markKey(first, 71)));
        // The absent student prepared as the third of the class stands in the last row.
        const int absent = model->rowCount() - 1;
        QVERIFY(model->headerData(absent, Qt::Vertical).toString().startsWith(QStringLiteral("ABS · ")));
        // The refusal must show in both places: the call returns false and no mark is stored under
        // the student's key.
        QVERIFY(!model->chooseCell(model->index(absent, column(model, 71))));
        QVERIFY(!points.contains(markKey(m_f->studentsA[2], 71)));
    }

    // A name row: avatar, badge and name; only its "Évaluer" button opens the student's dialog.
    // A criterion's columns share one header band.
    void nameRowsAndHeaders()
    {
        auto s = screen(QStringLiteral("Football"));
        AssessmentTableModel *model = s->model();
        auto *names = qobject_cast<AssessmentNameHeader *>(s->grid()->verticalHeader());
        QVERIFY(names);
        const QRect button = names->evaluateButtonRect(1);
        // The click is at the height of the button of row 1 but at x = 60, over the name part,
        // where it must not open anything.
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, QPoint(60, button.center().y()));
        QVERIFY(!s->scoringDialog());
        // Row 1 is the second student, hence "2 / 3" in the dialog that opens.
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, button.center());
        QVERIFY(s->scoringDialog());
        QCOMPARE(s->scoringDialog()->counter()->text(), QStringLiteral("2 / 3"));
        s->scoringDialog()->close();
        // The dialog may go away only when the event loop runs after close(), so the check is
        // repeated until it has.
        QTRY_VERIFY(!s->scoringDialog());
        // A screen reader presses the same button through the row's header.
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(s->grid());
        QAccessibleInterface *name = grid->child(2 * (model->columnCount() + 1));
        QCOMPARE(name->role(), QAccessible::RowHeader);
        QVERIFY(name->actionInterface());
        name->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(s->scoringDialog());
        QCOMPARE(s->scoringDialog()->counter()->text(), QStringLiteral("2 / 3"));
        s->scoringDialog()->close();

        const int absent = model->rowCount() - 1;
        QCOMPARE(model->nameRow(absent).badge, QStringLiteral("ABS"));
        QVERIFY(model->nameRow(absent).notAssessable);
        QVERIFY(model->nameRow(0).badge.isEmpty());
        QVERIFY(model->nameRow(0).showPhoto);
        shot(s.get(), QStringLiteral("summative-names"));
        s->photosButton()->click();
        // The change of the photo setting is awaited rather than read at once, since it may reach
        // the model after the click returns.
        QVERIFY(testkit::waitUntil([&] { return !model->nameRow(0).showPhoto; }));

        auto *columns = qobject_cast<AssessmentColumnHeader *>(s->grid()->horizontalHeader());
        QVERIFY(columns);
        // The span is the first and last column of the criterion that owns the given column:
        // asking from 72 gives 71 to 72, and asking from 11 gives 11 to 12.
        QCOMPARE(columns->criterionSpan(column(model, 72)), std::pair(column(model, 71), column(model, 72)));
        QCOMPARE(columns->criterionSpan(column(model, 11)), std::pair(column(model, 11), column(model, 12)));
    }

    // One present student left unmarked: the warning, then "Enregistrer quand même" writes the
    // report into the journal.
    // Under the theme the white "Compléter" keeps a dark text, and a numbered Arabic name keeps
    // "(N° 2)" on its right, unmirrored.
    void saveWarningReadable()
    {
        // Applies the theme to the whole application, because the button's text colour is decided
        // by the style sheet in force.
        app::applyAppTheme(app::buildAppTheme(false));
        data::StudentRecord student;
        // The student and the report are built by hand, so the dialog is tested without a class or
        // a load.
        student.id = 5;
        student.name = QStringLiteral("بناني يوسف");
        student.numero = QStringLiteral("2");
        IncompleteEvaluationReport report;
        report.entries.append(IncompleteEvaluationEntry::of(student, QStringLiteral("INCOMPLETE")));
        report.incompleteStudentIds.insert(5);
        EvaluationSaveWarningDialog dialog(report);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        shot(&dialog, QStringLiteral("save-warning-arabic"));
        // The button is read as an image because the colour that is finally painted results from
        // theme and widget style together.
        const QImage button = dialog.completeButton()->grab().toImage();
        // Counts pixels with a lightness below 100 on a scale up to 255. White text on the white
        // button would give almost none; asking for more than 40 keeps a few edge pixels from
        // passing as a text.
        int dark = 0;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                dark += button.pixelColor(x, y).lightness() < 100;
        QVERIFY2(dark > 40, qPrintable(QString::number(dark)));
        QStringList rows;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            if (label->text().contains(student.name))
                rows.append(label->text());
        // U+200E is an invisible left-to-right mark. Placed first, it fixes the direction of the
        // line, so the Arabic name stays on the left and the number on its right. Exactly one
        // label may contain the name.
        QCOMPARE(rows, QStringList{QChar(0x200E) + student.name + QStringLiteral(" (N° 2)")});
        // The style sheet belongs to the application, so it is removed here to keep it out of the
        // tests that follow.
        qApp->setStyleSheet(QString());
    }

    // The first student gets a level in every criterion, the second none, and the third is absent,
    // so the save finds one incomplete evaluation.
    void saveAnyway()
    {
        auto s = screen(QStringLiteral("Football"));
        AssessmentEvalNotifier *marks = s->notifier()->marks();
        // criterion * 10 + 2 is the second level of each criterion, 72, 32 and 12, each worth 1.5.
        for (qint64 criterion : {7, 3, 1})
            marks->setPoints(criterion, criterion * 10 + 2, m_f->studentsA[0], 1.5);
        shot(s.get(), QStringLiteral("summative-grid"));
        // The call returns while the warning is open, which lets the test go on and press its
        // button.
        s->confirmAndSave();
        EvaluationSaveWarningDialog *warning = s->saveWarning();
        QVERIFY(warning);
        QVERIFY(warning->isVisible());
        shot(warning, QStringLiteral("save-warning"));
        QTest::mouseClick(warning->saveAnywayButton(), Qt::LeftButton);
        const QString journal =
            QStringLiteral("SELECT COUNT(*) FROM class_observation WHERE classroom_id = ?");
        // The save runs in the background after the click, so the journal is polled until its row
        // appears.
        QVERIFY(testkit::waitUntil([&] { return m_f->count(journal, {m_f->classA}) == 1; }));
        // The message may come later than the database row, and until then there may be no bar at
        // all, hence the null check.
        QVERIFY(testkit::waitUntil([&] {
            app::SnackBar *bar = app::SnackBar::current(s.get());
            return bar && bar->text().startsWith(QStringLiteral("⚠️ Notes enregistrées"));
        }));
        // The absent student has no marks either but is not listed as incomplete.
        QCOMPARE(s->notifier()->state().incompleteStudentIds, QSet<qint64>{m_f->studentsA[1]});
    }

    // The wide app bar, and the compact one with its menu below 600 pixels.
    void appBar()
    {
        // A running sport is used so that the live race button is offered as well.
        auto s = screen(QStringLiteral("Course en durée"));
        QVERIFY(!s->isCompact());
        QVERIFY(s->interpretationButton()->isVisible());
        QVERIFY(s->saveAllButton()->isVisible());
        QVERIFY(!s->moreButton()->isVisible());
        QVERIFY(s->liveRaceButton()->isVisible());
        QVERIFY(s->liveRaceTarget()->isVisible());
        QCOMPARE(s->liveRaceTarget()->key(), QStringLiteral("liveRunAnchor"));
        QCOMPARE(s->interpretationTarget()->key(), QStringLiteral("interpretationAnchor"));
        // The tour target wraps the button, so hiding the button alone would leave an empty target
        // behind; the compact part below checks both.
        QCOMPARE(s->interpretationTarget()->child(), s->interpretationButton());
        QVERIFY(s->guideButton()->isVisible());
        s->resize(500, 700);
        // The resize is followed by a short turn of the event loop, so that the new layout is in
        // place before it is read.
        QTest::qWait(20);
        QVERIFY(s->isCompact());
        QVERIFY(!s->interpretationButton()->isVisible());
        QVERIFY(!s->interpretationTarget()->isVisible());
        QVERIFY(s->moreButton()->isVisible());
        // Saving stays directly reachable at 500 pixels, while the interpretation button gives way
        // to the menu.
        QVERIFY(s->saveAllButton()->isVisible());
    }
};

ZOZ_TEST_CLASS(TestSummativeScoring)
#include "tst_SummativeScoring.moc"
