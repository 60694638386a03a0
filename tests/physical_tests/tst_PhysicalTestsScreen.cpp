/*
 * Exercises the physical tests screen through its real widgets, with rows put in the database by a
 * fixture that each test builds for itself. A test shows the screen on the fixture's class, waits
 * for the controller's asynchronous load to end, then reads the texts of the chips on the cards.
 * Changes go in by clicks and key presses, or straight through the controller, and are checked on
 * the cards, in the controller's state or by SQL. Checks that follow asynchronous work wait for
 * their condition rather than for a fixed time. The clock and the application's style sheet are
 * shared by the tests, so their order of setting and resetting matters.
 */
#include "PhysicalTestsFixture.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/ChoiceGroup.h"
#include "physical_tests/EntryDialog.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsScreen.h"
#include "physical_tests/TestPickerDialog.h"
#include "testkit/Await.h"
#include "testkit/WaitUntil.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace zoz;
using namespace zoz::physicaltests;
using testkit::await;

namespace {

// Writes a picture of the widget only when ZOZ_SHOTS names a folder. In an ordinary run it returns
// before the wait, so the calls scattered through the tests cost no time.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // Runs the event loop for a moment so that pending layout and painting are done before the
    // grab.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// The texts of the chips on the cards, in order.
QStringList chipTexts(QWidget *cards)
{
    QStringList out;
    for (QPushButton *b : cards->findChildren<QPushButton *>())
        out.append(b->text());
    return out;
}

// Looks for the text anywhere in the joined chip texts, so a part of a chip is enough: "162cm"
// finds "162cm / 52kg". It also means that "9 paliers" would be found inside "19 paliers"; give
// enough of the text to tell values apart.
bool anyChip(QWidget *cards, const QString &text)
{
    return chipTexts(cards).join(u'|').contains(text);
}

// Returns a copy, which stays usable when a later reload replaces the controller's list. An
// unknown id gives a default Student rather than a failure.
Student studentOf(const PhysicalTestsController &c, qint64 id)
{
    for (const Student &s : c.state().students) {
        if (s.id == id)
            return s;
    }
    return {};
}

// Types one text per field, in the dialog's field order, then confirms. The old content is
// selected first so that the keys replace it. An empty text sends no key at all, so that field
// keeps what it held; it isn't cleared.
void fillAndConfirm(EntryDialog *dialog, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        dialog->field(i)->selectAll();
        QTest::keyClicks(dialog->field(i), texts[i]);
    }
    dialog->confirmButton()->click();
}

} // namespace

class TestPhysicalTestsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. It puts the clock back to 10
    // March after asATeacher has moved it on by a day, and the measured_date asked for in that
    // test is this very day.
    void init() { platform::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0))); }

    void cardsAsLoaded()
    {
        PhysicalTestsFixture f;
        f.twoDays();
        PhysicalTestsScreen screen({}, f.classroom, {});
        screen.resize(1200, 800);
        screen.show();
        // The load ends in the event loop, after show() has returned; reading the cards earlier
        // would find them without their data.
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        QCOMPARE(screen.batteryButton()->text(), QStringLiteral("7 tests sélectionnés"));
        QWidget *cards = screen.cardList();
        // Amine's newest shuttle run with its VMA; Salma and Omar with unknown measures.
        QVERIFY(anyChip(cards, QStringLiteral("7 paliers (11.5 km/h)")));
        QVERIFY(anyChip(cards, QStringLiteral("162cm / 52kg")));
        QVERIFY(anyChip(cards, QStringLiteral("—cm / —kg")));
        // Nobody's heart rate was typed: none is shown.
        QVERIFY(anyChip(cards, QStringLiteral("Saisir bpm 💓")));
        QVERIFY(!anyChip(cards, QStringLiteral("70 bpm")));
        QVERIFY(anyChip(cards, QStringLiteral("Non saisi")));
        QCOMPARE(screen.exportMenu()->actions().size(), 5); // four entries and a divider
        shot(&screen, "1-cards");
        // The girls only.
        screen.genderFilter()->button(2)->click();
        // findChildren also returns hidden widgets, and no event runs between the click and this
        // search. The filter must therefore take the other cards out of the widget tree at once;
        // merely hiding them would fail here.
        const QList<QLabel *> labels = cards->findChildren<QLabel *>();
        QCOMPARE(std::count_if(labels.begin(), labels.end(),
                               [](QLabel *l) { return l->text().startsWith(QStringLiteral("👧")); }),
                 1);
        QVERIFY(!anyChip(cards, QStringLiteral("162cm")));
    }

    // A numbered Arabic name stays after its number; a long test name takes two lines on its
    // chip, whole in the tooltip and the accessible name.
    void cardTextsWhole()
    {
        PhysicalTestsFixture f;
        f.twoDays();
        f.student(QStringLiteral("العلوي سارة"), 4, QStringLiteral("F"), false);
        PhysicalTestsScreen screen({}, f.classroom, {});
        screen.resize(1200, 800);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        shot(&screen, "2-cards-arabic");
        QWidget *cards = screen.cardList();
        QStringList names;
        for (QLabel *label : cards->findChildren<QLabel *>())
            if (label->text().contains(QStringLiteral("سارة")))
                names.append(label->text());
        // U+200E is the left-to-right mark. As the first strong character it sets the direction of
        // the line, which keeps "4." ahead of the Arabic name. Comparing the whole list also
        // proves that just one label bears the name.
        QCOMPARE(names, QStringList{QChar(0x200E) + QStringLiteral("👧 4. العلوي سارة")});
        int twoLines = 0;
        for (QPushButton *chip : cards->findChildren<QPushButton *>()) {
            if (chip->toolTip().isEmpty())
                continue;
            // The last line of a chip is its value and the lines before it are the test's name. A
            // text of the form "A\nB\nvalue" leaves the two lines A and B once the value is taken
            // off.
            QStringList lines = chip->text().split(u'\n');
            const QString value = lines.takeLast();
            QVERIFY2(lines.size() <= 2, qPrintable(chip->text()));
            twoLines += lines.size() == 2;
            // Wrapping puts a line break where the name had a space, so joining with a space must
            // give the name back. For a shortened name, the ellipsis is dropped and the rest must
            // be the start of the tooltip.
            const QString shown = lines.join(u' ');
            if (shown.endsWith(QChar(0x2026))) // longer than two lines: the start of it
                QVERIFY2(chip->toolTip().startsWith(shown.chopped(1)), qPrintable(shown));
            else
                QCOMPARE(shown, chip->toolTip());
            QCOMPARE(chip->accessibleName(), chip->toolTip() + QStringLiteral(" : ") + value);
        }
        // Without this, the loop would also pass if no chip had wrapped, or if none had a tooltip.
        QVERIFY(twoLines > 0);
    }

    // Each result with its unit, its decimals and, for a run, its VMA.
    void resultsPerUnit()
    {
        PhysicalTestsFixture f;
        // The chosen battery is one row per class with the codes separated by commas; these three
        // give the "3 tests" on the button.
        f.insert(QStringLiteral("class_physical_config"),
                 {{QStringLiteral("classroom_id"), f.classroom},
                  {QStringLiteral("selected_test_codes"),
                   QStringLiteral("PWR_MB_THROW,SPD_SPRINT_20,END_RUN_1500")}});
        f.result(f.amine, QStringLiteral("PWR_MB_THROW"), 450, QStringLiteral("2026-03-01"));
        f.result(f.amine, QStringLiteral("SPD_SPRINT_20"), 4.25, QStringLiteral("2026-03-01"));
        // 1500 m in 360 s is 4.1667 m/s, and times 3.6 that makes the 15.0 km/h expected on the
        // chip.
        f.result(f.amine, QStringLiteral("END_RUN_1500"), 360, QStringLiteral("2026-03-01"));
        PhysicalTestsScreen screen({}, f.classroom, {});
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        QCOMPARE(screen.batteryButton()->text(), QStringLiteral("3 tests sélectionnés"));
        // The leading line break ties each value to the start of its line, so "\n450 cm" can't be
        // satisfied by "1450 cm".
        for (const QString &text :
             {QStringLiteral("\n450 cm"), QStringLiteral("\n4.25 s"), QStringLiteral("\n360 s (15.0 km/h)")})
            QVERIFY2(anyChip(screen.cardList(), text), qPrintable(chipTexts(screen.cardList()).join(u'|')));
    }

    // The press returns before the import's file dialog; while the import's future runs, its
    // button is disabled and says so; a second press is ignored; its end reloads the screen.
    void importBusyState()
    {
        PhysicalTestsFixture f;
        int calls = 0;
        // The test holds the promise, so the import lasts exactly until finish() is called below.
        // The counter, the promise and the services are declared before the screen and therefore
        // outlive it, which the lambda's captures by reference need.
        QPromise<bool> pending;
        PhysicalTestsServices services;
        services.importMassarSport = [&](QWidget *, qint64) {
            ++calls;
            pending.start();
            return pending.future();
        };
        PhysicalTestsScreen screen({}, f.classroom, services);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        // The button is looked up once and its pointer kept, because its accessible name changes
        // while the import runs and a second search by this name would fail.
        QToolButton *button = nullptr;
        for (QToolButton *b : screen.findChildren<QToolButton *>()) {
            if (b->accessibleName() == QStringLiteral("Importer depuis Massar (Excel)"))
                button = b;
        }
        QVERIFY(button && button->isEnabled());
        button->click();
        // The busy flag is already set when click() returns, ahead of the service call itself, so
        // there is no gap in which the screen looks idle.
        QVERIFY(screen.isImporting());
        // The import opens a file dialog: it starts after the press has returned.
        QCOMPARE(calls, 0);
        QVERIFY(testkit::waitUntil([&] { return calls == 1; }));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->accessibleName(), QStringLiteral("Importation Massar en cours..."));
        QCOMPARE(button->text(), QStringLiteral("Importation Massar en cours..."));
        // click() does nothing on a disabled button, so the count stays at one.
        button->click();
        QCOMPARE(calls, 1);
        // The pupil is added while the import is still pending, as a real import would do. Only a
        // reload after the end can bring the count from the fixture's three to four.
        f.insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), f.classroom},
                                             {QStringLiteral("name"), QStringLiteral("Nouveau")},
                                             {QStringLiteral("numero"), QStringLiteral("9")},
                                             {QStringLiteral("gender"), QStringLiteral("M")}});
        // The result has to be added before finish(): a finished promise takes no more results.
        pending.addResult(true);
        pending.finish();
        QVERIFY(testkit::waitUntil([&] { return !screen.isImporting(); }));
        QVERIFY(button->isEnabled());
        QCOMPARE(button->accessibleName(), QStringLiteral("Importer depuis Massar (Excel)"));
        // A wait of its own, since the reload is asynchronous and may still be running when the
        // import is reported as over.
        QVERIFY(testkit::waitUntil([&] { return screen.controller()->state().students.size() == 4; }));
    }

    // Under the theme, the six sprint distances of "Lancer un Test Direct" sit side by side or
    // wrap, never over one another.
    void sprintDistancesDoNotOverlap()
    {
        // The style sheet is set on the whole application and changes paddings and minimum sizes,
        // hence the sizes this test compares.
        zoz::app::applyAppTheme(zoz::app::buildAppTheme(false));
        PhysicalTestsFixture f;
        PhysicalTestsServices services;
        services.openSprintWave = [](QWidget *, qint64, const QString &) { return QFuture<bool>(); };
        PhysicalTestsScreen screen({}, f.classroom, services);
        screen.resize(900, 800);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        screen.showLiveTestSheet();
        QList<QPushButton *> sprints;
        // The sheet may take several turns of the event loop to appear. Each try empties the list
        // before filling it again, otherwise buttons from an earlier try would be counted twice
        // and the six never matched.
        QVERIFY(testkit::waitUntil([&] {
            sprints.clear();
            for (QPushButton *b : screen.findChildren<QPushButton *>()) {
                if (b->text().startsWith(QStringLiteral("Sprint ")) && b->isVisible())
                    sprints << b;
            }
            return sprints.size() == 6;
        }));
        // Delivers the layout requests still in the queue, so that the positions read below are
        // the final ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList overlaps;
        for (int i = 0; i < sprints.size(); ++i) {
            // Positions are taken relative to the screen because two buttons may have different
            // parents, and their own coordinates couldn't then be compared.
            const QRect a(sprints[i]->mapTo(&screen, QPoint()), sprints[i]->size());
            // Starting at i + 1 compares each pair once, 15 pairs for six buttons. Buttons that
            // only touch pass: x from 0 to 99 and x from 100 to 199 share no pixel.
            for (int k = i + 1; k < sprints.size(); ++k) {
                const QRect b(sprints[k]->mapTo(&screen, QPoint()), sprints[k]->size());
                if (a.intersects(b))
                    overlaps << sprints[i]->text() + u'/' + sprints[k]->text();
            }
        }
        // Reset before the check, since a failing QVERIFY2 leaves the function at once and the
        // theme would stay on for the tests that follow.
        qApp->setStyleSheet(QString());
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(u", ")));
    }

    // Under the theme, every chip of every card shows its label and its value whatever the size
    // of the class: the list scrolls rather than squeezing the cards.
    void chipsWholeInAnyClass_data()
    {
        // Only the number of extra pupils varies: 9 added to the three make the row of 12.
        QTest::addColumn<int>("added"); // beside the fixture's three
        QTest::newRow("3 pupils") << 0;
        QTest::newRow("5 pupils") << 2;
        QTest::newRow("12 pupils") << 9;
    }
    void chipsWholeInAnyClass()
    {
        QFETCH(int, added);
        zoz::app::applyAppTheme(zoz::app::buildAppTheme(false));
        PhysicalTestsFixture f;
        for (int i = 0; i < added; ++i)
            f.student(QStringLiteral("Élève %1").arg(i), 10 + i, QStringLiteral("F"), false);
        PhysicalTestsScreen screen({}, f.classroom, {});
        screen.resize(1280, 700);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        // Waits for at least nine chips per pupil, 27 for the smallest class and 108 for the
        // largest, all visible. Measuring sooner could miss cards or read heights that no layout
        // has set yet.
        QVERIFY(testkit::waitUntil([&] {
            const QList<QPushButton *> chips = screen.cardList()->findChildren<QPushButton *>();
            return chips.size() >= 9 * (3 + added) &&
                   std::all_of(chips.begin(), chips.end(), [](QPushButton *b) { return b->isVisible(); });
        }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QStringList cut;
        for (QPushButton *chip : screen.cardList()->findChildren<QPushButton *>()) {
            if (chip->toolTip().isEmpty())
                continue;
            // The size hint is the height that the chip's text needs under the current style. A
            // smaller height means that the layout squeezed the chip and that a line of it is cut.
            if (chip->height() < chip->sizeHint().height())
                cut << QStringLiteral("%1 (%2 < %3)")
                           .arg(chip->accessibleName())
                           .arg(chip->height())
                           .arg(chip->sizeHint().height());
        }
        shot(&screen, "3-cards-theme");
        qApp->setStyleSheet(QString());
        // Names at most four chips, which keeps the message readable when a whole class is cut.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 4).join(u", ")));
    }

    void badClassShowsAnError()
    {
        // No class has this id, so the load ends in an error. The wait is on loadError itself, and
        // the card list must then stay hidden rather than show an empty class.
        PhysicalTestsFixture f;
        PhysicalTestsScreen screen({}, f.classroom + 50, {});
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.controller()->state().loadError.has_value(); }));
        QVERIFY(!screen.cardList()->isVisible());
    }

    // Battery of five, heights and weights with a comma, a heart rate, three results with a
    // shuttle run; save, reopen; a new result the next day keeps the earlier row.
    void asATeacher()
    {
        // Runs a whole session in order, each stage building on the one before: choose the
        // battery, type values, save, close, reopen, then measure again the next day.
        PhysicalTestsFixture f;
        CountingMutations mutations;
        // Created with new so that it can be deleted halfway. The second screen then has only the
        // database to read from.
        auto *screen = new PhysicalTestsScreen({}, f.classroom, {&mutations});
        screen->resize(1200, 800);
        screen->show();
        QVERIFY(testkit::waitUntil([&] { return !screen->controller()->state().loading; }));

        TestPickerDialog *picker = screen->showTestPicker();
        // Starts from nothing ticked. Clicking a box toggles it, so a test already in the battery
        // would otherwise be switched off below.
        picker->uncheckAllButton()->click();
        const QStringList five = {QStringLiteral("END_SHUTTLE_20M"), QStringLiteral("SPD_SPRINT_20"),
                                  QStringLiteral("PWR_SLJ"), QStringLiteral("STR_PUSHUPS_1MIN"),
                                  QStringLiteral("FLX_SIT_REACH")};
        // The boxes show names while the battery is given by codes, so the codes are first turned
        // into names through the loaded tests.
        QStringList names;
        for (const auto &t : screen->controller()->state().tests) {
            if (five.contains(t.testCode))
                names.append(t.testName);
        }
        for (QCheckBox *box : picker->findChildren<QCheckBox *>()) {
            if (names.contains(box->text()))
                box->click();
        }
        QCOMPARE(picker->applyButton()->text(), QStringLiteral("Appliquer (5 tests)"));
        QVERIFY(testkit::waitUntil([&] { return picker->findChildren<QCheckBox *>().first()->isVisible(); }));
        shot(picker, "2-picker");
        // The search is still active when the choice is applied. The battery must come out with
        // five tests all the same: filtering the list doesn't untick what it hides.
        picker->searchField()->setText(QStringLiteral("sprint"));
        shot(picker, "3-picker-search");
        picker->applyButton()->click();
        QVERIFY(
            testkit::waitUntil([&] { return screen->batteryButton()->text() == u"5 tests sélectionnés"; }));

        // A reference into the screen, valid only until the delete below.
        const auto &c = *screen->controller();
        EntryDialog *bio = screen->showBiometricsDialog(studentOf(c, f.amine));
        shot(bio, "4-biometrics");
        // The comma is typed as the decimal separator, and the empty third text leaves the heart
        // rate untouched.
        fillAndConfirm(bio, {QStringLiteral("165,5"), QStringLiteral("55,2"), QString()});
        EntryDialog *heart = screen->showHeartRateDialog(studentOf(c, f.salma));
        shot(heart, "5-heart-rate");
        fillAndConfirm(heart, {QStringLiteral("62")});
        const QString shuttleName = [&] {
            for (const auto &t : c.state().tests) {
                if (t.testCode == u"END_SHUTTLE_20M")
                    return t.testName;
            }
            return QString();
        }();
        EntryDialog *result = screen->showResultDialog(
            studentOf(c, f.amine), QStringLiteral("END_SHUTTLE_20M"), shuttleName, QStringLiteral("paliers"));
        shot(result, "6-result");
        fillAndConfirm(result, {QStringLiteral("9")});
        fillAndConfirm(screen->showResultDialog(studentOf(c, f.salma), QStringLiteral("SPD_SPRINT_20"),
                                                QStringLiteral("Sprint"), QStringLiteral("s")),
                       {QStringLiteral("3,85")});
        // Typed with a point, where the sprint above used a comma: both are accepted.
        fillAndConfirm(screen->showResultDialog(studentOf(c, f.omar), QStringLiteral("PWR_SLJ"),
                                                QStringLiteral("Saut"), QStringLiteral("m")),
                       {QStringLiteral("1.9")});
        // Nine stages give 12.5 km/h where seven gave 11.5 in cardsAsLoaded, half a km/h per
        // stage.
        QVERIFY(testkit::waitUntil(
            [&] { return anyChip(screen->cardList(), QStringLiteral("9 paliers (12.5 km/h)")); }));
        // The VMA reaches the medical record before saveAll() is called, so entering the run is
        // enough to write it. The comparison can be exact because 12.5 has an exact binary form.
        QVERIFY(testkit::waitUntil([&] {
            return f.scalar(QStringLiteral("SELECT vma FROM student_medical_record WHERE student_id = ?"),
                            {f.amine})
                       .toDouble() == 12.5;
        }));
        // The card shows whole numbers by cutting the decimals off: 165.5 rounded would read 166.
        QVERIFY(anyChip(screen->cardList(), QStringLiteral("165cm / 55kg")));
        shot(screen, "7-entered");
        // Two separate checks: the future has to finish, and its result then has to say that the
        // save succeeded.
        auto saved = screen->saveAll();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        // Amine's heart rate was left blank in his dialog: nothing is written for it.
        QVERIFY(f.scalar(QStringLiteral("SELECT fc_repos FROM student_medical_record WHERE student_id = ?"),
                         {f.amine})
                    .isNull());
        shot(screen, "8-saved");
        delete screen;

        PhysicalTestsScreen reopened({}, f.classroom, {});
        reopened.resize(1200, 800);
        reopened.show();
        QVERIFY(testkit::waitUntil([&] { return !reopened.controller()->state().loading; }));
        QCOMPARE(reopened.batteryButton()->text(), QStringLiteral("5 tests sélectionnés"));
        for (const QString &text :
             {QStringLiteral("9 paliers (12.5 km/h)"), QStringLiteral("3.85 s"), QStringLiteral("1.9 m"),
              QStringLiteral("165cm / 55kg"), QStringLiteral("62 bpm")})
            QVERIFY2(anyChip(reopened.cardList(), text), qPrintable(text));
        shot(&reopened, "9-reopened");

        // The date decides between a correction and a new measure, so the clock must move before
        // the result is entered.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(9, 0)));
        reopened.controller()->enterResult(f.salma, QStringLiteral("SPD_SPRINT_20"), QStringLiteral("3.7"));
        QVERIFY(await(reopened.saveAll()));
        // One row per day: the 3.7 of 11 March is added beside the 3.85 of 10 March, which the
        // next query finds unchanged.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_test_results WHERE student_id = ? AND "
                                        "test_code = 'SPD_SPRINT_20'"),
                         {f.salma}),
                 2);
        QCOMPARE(f.scalar(QStringLiteral("SELECT result_value FROM student_test_results WHERE "
                                         "student_id = ? AND measured_date = '2026-03-10'"),
                          {f.salma})
                     .toDouble(),
                 3.85);
    }
};

ZOZ_TEST_CLASS(TestPhysicalTestsScreen)
#include "tst_PhysicalTestsScreen.moc"
