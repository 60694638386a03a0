/*
 * Runs the controller that holds a class's physical tests against a fixture database, and checks
 * both its state in memory and the rows it writes. A typical case builds a fixture, adds rows,
 * waits for loadData and only then makes entries. Entries change the state at once and saveAll
 * writes the changed ones, while enterResult stores a VMA and saveTestSelection a battery without
 * waiting for it. What was stored is read back with SQL or by a second controller that loads the
 * class anew. The platform clock is shared by the cases and dates the saved rows, so init fixes it
 * again before each run.
 */
#include "PhysicalTestsFixture.h"
#include "domain/physical_tests/DefaultBattery.h"
#include "physical_tests/PhysicalTestsController.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::physicaltests;
using zoz::testkit::await;

namespace {

// True only if the future finished in time and also reported success. The order matters: result()
// blocks until a value is there, so it may be asked only once await has succeeded.
bool awaited(QFuture<bool> future)
{
    return await(future) && future.result();
}

// Keeps the order of the list, so comparing two code lists checks the order of the tests as well
// as their presence.
QStringList codesOf(const QList<zoz::data::PhysicalTest> &tests)
{
    QStringList out;
    for (const auto &t : tests)
        out.append(t.testCode);
    return out;
}

} // namespace

// QTest runs the private slots, and a slot ending in _data supplies the rows for the slot of the
// same name. Cases build their own fixture and controller, so none depends on entries made by
// another.
class TestPhysicalTestsController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each data row. It also undoes the step to 11 March
    // that savesChangedEntriesPerDay makes.
    void init() { zoz::platform::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0))); }

    void loadKeepsNewestAndDefaults()
    {
        PhysicalTestsFixture f;
        // Gives Amine results and measurements on more than one day, so the values 7 and 162 below
        // can only come out if the load picks the newest ones.
        f.twoDays();
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        const PhysicalTestsState &s = c.state();
        QVERIFY(!s.loadError);
        QCOMPARE(s.className, QStringLiteral("TC 1"));
        QCOMPARE(s.students.size(), 3);
        // Newest result of each test; latest measurement; no medical record: no heart rate.
        QCOMPARE(s.results.value(resultKey(f.amine, QStringLiteral("END_SHUTTLE_20M"))).resultValue,
                 std::optional<double>(7));
        QCOMPARE(s.anthropometry.value(f.amine).heightCm, std::optional<double>(162));
        QCOMPARE(s.anthropometry.value(f.amine).restingHeartRate, std::optional<qint64>());
        // Nothing known: no measure and no heart rate; the exempted student has no entry.
        QCOMPARE(s.anthropometry.value(f.salma).heightCm, std::nullopt);
        // The BMI is a plain double, so 0.0 stands for unknown here, while the height and the
        // heart rate use an empty optional.
        QCOMPARE(s.anthropometry.value(f.salma).bmi, 0.0);
        QCOMPARE(s.anthropometry.value(f.salma).restingHeartRate, std::optional<qint64>());
        // This has to ask contains(): value() hands back a default record for a missing key, which
        // would look just like Salma's entry with nothing known.
        QVERIFY(!s.anthropometry.contains(f.omar));
        // No saved battery: the default seven, in catalogue order.
        QCOMPARE(s.battery.size(), 7);
        QStringList expected;
        // The expected list is built by walking the catalogue and not by copying
        // defaultBatteryCodes(), so the comparison fails if the battery follows the order of the
        // default list instead.
        for (const auto &t : s.tests) {
            if (defaultBatteryCodes().contains(t.testCode))
                expected.append(t.testCode);
        }
        QCOMPARE(codesOf(s.battery), expected);
    }

    // The size tells the rows apart: 2 for a stored selection that matches, 5 for the fallback to
    // the start of the catalogue and 7 for the default battery.
    void batteryOfTheClass_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("size");
        QTest::newRow("two codes") << "PWR_SLJ,END_SHUTTLE_20M" << 2;
        QTest::newRow("matching nothing: first five") << "NOPE_1,NOPE_2" << 5;
        QTest::newRow("empty list: the default") << "" << 7;
    }
    void batteryOfTheClass()
    {
        QFETCH(QString, stored);
        QFETCH(int, size);
        PhysicalTestsFixture f;
        // The stored selection must be in place before loadData, because the battery is chosen
        // while loading.
        f.insert(QStringLiteral("class_physical_config"), {{QStringLiteral("classroom_id"), f.classroom},
                                                           {QStringLiteral("selected_test_codes"), stored}});
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        QCOMPARE(c.state().battery.size(), size);
        // Only the row whose codes match nothing expects five tests, so the size also selects this
        // check that they are the first five of the catalogue, in order.
        if (size == 5)
            QCOMPARE(codesOf(c.state().battery), codesOf(c.state().tests.mid(0, 5)));
    }

    // A failed load still finishes its future. The failure shows in loadError, and a later saveAll
    // then ends with false and sets an error instead of writing.
    void missingClassIsAnError()
    {
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom + 99)));
        QVERIFY(c.state().loadError);
        // The future is kept so that finishing and the result can be checked separately; negating
        // awaited() would also accept a save that never finished.
        const QFuture<bool> saved = c.saveAll();
        QVERIFY(await(saved));
        QVERIFY(!saved.result());
        QVERIFY(c.state().error);
    }

    // Only changed entries are written, each into the row of its day; older rows stay.
    void savesChangedEntriesPerDay()
    {
        PhysicalTestsFixture f;
        f.twoDays();
        // Declared before the controller, which holds its address, so that it is destroyed after
        // it.
        CountingMutations mutations;
        PhysicalTestsController c(&mutations);
        QVERIFY(await(c.loadData(f.classroom)));
        // The comma is read as a decimal point, giving 150.5 cm. With 40 kg the BMI is 40 /
        // 1.505², about 17.7, hence the category Sous-poids checked below.
        c.enterBiometrics(f.salma, QStringLiteral("150,5"), QStringLiteral("40"), QString());
        c.setResult(f.amine, QStringLiteral("SPD_SPRINT_20"), 3.7);
        c.setResult(f.amine, QStringLiteral("PWR_SLJ"), std::nullopt); // no value: not written
        QVERIFY(awaited(c.saveAll()));
        QVERIFY(c.state().saved);
        // One save reports one mutation, although it wrote a result and a measurement for two
        // different students.
        QCOMPARE(mutations.count, 1);
        // Three results come from twoDays and the sprint makes four. The jump without a value
        // would have made it five.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_test_results WHERE student_id = ?"),
                         {f.amine}),
                 4);
        // Counts over all students, so an unchanged older result copied into today's date would
        // show up here.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_test_results WHERE measured_date = "
                                        "'2026-03-10'")),
                 1);
        // Amine's measurements untouched, Salma's of today with her comma height.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_anthropometry WHERE student_id = ?"),
                         {f.amine}),
                 2);
        QCOMPARE(f.scalar(QStringLiteral("SELECT height_cm FROM student_anthropometry WHERE student_id = ? "
                                         "AND measured_date = '2026-03-10'"),
                          {f.salma})
                     .toDouble(),
                 150.5);
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT bmi_category FROM student_anthropometry WHERE student_id = ?"),
                     {f.salma})
                .toString(),
            QStringLiteral("Sous-poids"));

        // The same day again updates that row; the next day adds one.
        c.setResult(f.amine, QStringLiteral("SPD_SPRINT_20"), 3.6);
        QVERIFY(awaited(c.saveAll()));
        // The clock moves on while the same controller stays loaded, so the date of a row must not
        // be one remembered from the load.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2026, 3, 11), QTime(10, 0)));
        c.setResult(f.amine, QStringLiteral("SPD_SPRINT_20"), 3.5);
        QVERIFY(awaited(c.saveAll()));
        // One sprint result was already there from twoDays; 10 March was updated in place from 3.7
        // to 3.6, and 11 March added the third row.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_test_results WHERE student_id = ? AND "
                                        "test_code = 'SPD_SPRINT_20'"),
                         {f.amine}),
                 3);
        // No student is named in the query: the sprint is the only result dated 10 March, as
        // counted above.
        QCOMPARE(f.scalar(QStringLiteral("SELECT result_value FROM student_test_results WHERE "
                                         "measured_date = '2026-03-10'"))
                     .toDouble(),
                 3.6);
        // A fresh controller knows nothing of the entries made above, so these values can only
        // come from the stored rows, and 3.5 of 11 March has to win over 3.6.
        PhysicalTestsController again;
        QVERIFY(await(again.loadData(f.classroom)));
        QCOMPARE(again.state().results.value(resultKey(f.amine, QStringLiteral("SPD_SPRINT_20"))).resultValue,
                 std::optional<double>(3.5));
        QCOMPARE(again.state().anthropometry.value(f.salma).heightCm, std::optional<double>(150.5));
    }

    // A save must clear only the changes it has written. If it cleared the whole changed set when
    // it finished, the 1.7 typed in the meantime would stay on screen but never reach the
    // database.
    void entryDuringSaveIsWrittenNextTime()
    {
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        const QString key = resultKey(f.amine, QStringLiteral("PWR_SLJ"));
        c.setResult(f.amine, QStringLiteral("PWR_SLJ"), 1.5);
        const QFuture<bool> saving = c.saveAll();
        // Entered after saveAll was started and before its end is awaited, so the running save
        // carries 1.5 and the state already holds 1.7.
        c.setResult(f.amine, QStringLiteral("PWR_SLJ"), 1.7);
        QVERIFY(awaited(saving));
        QVERIFY(c.state().changedResults.contains(key));
        QVERIFY(awaited(c.saveAll()));
        QVERIFY(c.state().changedResults.isEmpty());
        // Both saves fall on the same day and concern the same test, so the second one updates the
        // single row of the table.
        QCOMPARE(f.scalar(QStringLiteral("SELECT result_value FROM student_test_results")).toDouble(), 1.7);
    }

    // A save is all or nothing: Amine's entries are valid by themselves, yet they must not be
    // stored when Salma's result cannot be.
    void failedSaveWritesNothing()
    {
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        c.enterBiometrics(f.amine, QStringLiteral("170"), QStringLiteral("60"), QStringLiteral("65"));
        c.setResult(f.salma, QStringLiteral("PWR_SLJ"), 1.8);
        // Removes the student behind the controller's back, after the load. The state still lists
        // her, so the save tries to write her result and fails.
        f.db().execute(QStringLiteral("DELETE FROM student WHERE id = ?"), {f.salma});
        QVERIFY(!awaited(c.saveAll()));
        QCOMPARE(c.state().error, std::optional<QString>(
                                      QStringLiteral("❌ Erreur lors de la sauvegarde des tests physiques.")));
        // The busy flag has to fall on the failure path too, not only after a successful save.
        QVERIFY(!c.state().busy);
        // Measurements, heart rate and battery go to three tables. All three must be empty, which
        // shows that nothing written before the failure is kept.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_anthropometry")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_medical_record")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM class_physical_config")), 0);
    }

    // A result may carry a code that the catalogue lacks. It is held and graded in the state, but
    // saving leaves it out and still succeeds.
    void unknownTestCodeIsSkipped()
    {
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        c.setResult(f.amine, QStringLiteral("XX_IMPORTED"), 8);
        // The value 8 has reached 5 and 7 but not 9, which makes level 3 of 4.
        QCOMPARE(c.state().results.value(resultKey(f.amine, QStringLiteral("XX_IMPORTED"))).performanceLevel,
                 3); // thresholds 5, 7, 9 of a test nobody knows
        c.setResult(f.amine, QStringLiteral("PWR_SLJ"), 1.9);
        QVERIFY(awaited(c.saveAll()));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_test_results")), 1);
        // saveAll stores the battery along with the entries. Seven codes mean that the default was
        // written and the unknown code was not added to it.
        QCOMPARE(f.scalar(QStringLiteral("SELECT selected_test_codes FROM class_physical_config"))
                     .toString()
                     .split(u',')
                     .size(),
                 7);
    }

    // The result dialog: a comma is a decimal point; a shuttle run writes its VMA at once.
    void resultEntry_data()
    {
        // An invalid QVariant in the value or vma column means that nothing is expected. For a
        // shuttle run the VMA is 8 plus half a km/h per stage: 9 stages give 12.5. Zero stages are
        // kept as a result but give no VMA.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("vma");
        QTest::newRow("comma") << "PWR_SLJ"
                               << "1,85" << QVariant(1.85) << QVariant();
        QTest::newRow("empty") << "PWR_SLJ"
                               << "" << QVariant() << QVariant();
        QTest::newRow("shuttle 9 stages") << "END_SHUTTLE_20M"
                                          << "9" << QVariant(9.0) << QVariant(12.5);
        QTest::newRow("other name, km/h") << "END_LUC_LEGER"
                                          << "30" << QVariant(30.0) << QVariant(30.0);
        QTest::newRow("shuttle 0") << "END_SHUTTLE_20M"
                                   << "0" << QVariant(0.0) << QVariant();
    }
    void resultEntry()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(QVariant, vma);
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        // No saveAll follows, so a VMA found in the medical record below was written by
        // enterResult itself.
        QVERIFY(await(c.enterResult(f.amine, code, text)));
        const auto held = c.state().results.value(resultKey(f.amine, code)).resultValue;
        QCOMPARE(held.has_value(), value.isValid());
        if (held)
            QCOMPARE(*held, value.toDouble());
        const QVariant stored = f.scalar(
            QStringLiteral("SELECT vma FROM student_medical_record WHERE student_id = ?"), {f.amine});
        // An invalid variant and a null one both count as no VMA stored.
        QCOMPARE(stored.isValid() && !stored.isNull(), vma.isValid());
        if (vma.isValid())
            QCOMPARE(stored.toDouble(), vma.toDouble());
    }

    // A rate of 0 in the table stands for an unknown heart rate. Text is taken whole or not at
    // all: 6a is not cut to 6 and 62.5 is not rounded.
    void heartRateEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rate"); // 0: still unknown
        QTest::newRow("whole number") << "62" << 62;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("not whole") << "6a" << 0;
        QTest::newRow("decimal") << "62.5" << 0;
    }
    void heartRateEntries()
    {
        QFETCH(QString, text);
        QFETCH(int, rate);
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        // Changes the state directly, so there is no future to wait for.
        c.enterHeartRate(f.salma, text);
        QCOMPARE(c.state().anthropometry.value(f.salma).restingHeartRate,
                 rate ? std::optional<qint64>(rate) : std::nullopt);
    }

    void biometricsKeepHeartRate()
    {
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        c.enterHeartRate(f.salma, QStringLiteral("58"));
        // The blank heart rate leaves the 58 typed before in place. The BMI is 50 / 1.6² =
        // 19.53125, held rounded to 19.53.
        c.enterBiometrics(f.salma, QStringLiteral("160"), QStringLiteral("50"), QString());
        QCOMPARE(c.state().anthropometry.value(f.salma).restingHeartRate, std::optional<qint64>(58));
        QCOMPARE(c.state().anthropometry.value(f.salma).bmi, 19.53);
        // A height that is not a number rejects the heart rate typed with it as well: the valid 60
        // does not replace 58.
        c.enterBiometrics(f.salma, QStringLiteral("x"), QStringLiteral("50"), QStringLiteral("60"));
        QCOMPARE(c.state().anthropometry.value(f.salma).restingHeartRate, std::optional<qint64>(58));
        // The exempted student gets an entry, and the heart rate comes back after a save.
        c.enterBiometrics(f.omar, QStringLiteral("175"), QStringLiteral("70"), QStringLiteral("66"));
        QVERIFY(awaited(c.saveAll()));
        PhysicalTestsController again;
        QVERIFY(await(again.loadData(f.classroom)));
        QCOMPARE(again.state().anthropometry.value(f.salma).restingHeartRate, std::optional<qint64>(58));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM student_anthropometry WHERE student_id = ?"),
                         {f.omar}),
                 1);
    }

    // The first argument of saveTestSelection becomes the battery in memory and the second is the
    // list of codes to store. The two are handled separately, as the differing sizes below show.
    void pickerChoiceIsStoredInOrder()
    {
        PhysicalTestsFixture f;
        PhysicalTestsController c;
        QVERIFY(await(c.loadData(f.classroom)));
        const auto catalogue = c.state().tests;
        QVERIFY(await(c.saveTestSelection({}, {})));
        QCOMPARE(c.state().battery.size(), 0);
        // The running controller shows the empty battery it was given, but a new load finds no
        // stored choice to use and falls back to the seven defaults.
        PhysicalTestsController again;
        QVERIFY(await(again.loadData(f.classroom)));
        QCOMPARE(again.state().battery.size(), 7);
        const QStringList codes = {QStringLiteral("SPD_SPRINT_20"), QStringLiteral("PWR_SLJ")};
        QVERIFY(awaited(c.saveTestSelection({}, codes)));
        // The codes are joined with commas in the order of the list, without sorting them.
        QCOMPARE(f.scalar(QStringLiteral("SELECT selected_test_codes FROM class_physical_config")).toString(),
                 QStringLiteral("SPD_SPRINT_20,PWR_SLJ"));
    }
};

// A class with Q_OBJECT that is defined in a .cpp file needs its moc output included in that same
// file, after the class definition.
ZOZ_TEST_CLASS(TestPhysicalTestsController)
#include "tst_PhysicalTestsController.moc"
