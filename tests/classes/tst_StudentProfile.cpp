/*
 * Exercises the student profile: the text rules for birth date and gender, the sheet that shows
 * one student's details, and the avatar. The sheet tests fill a StudentRecord in memory, build a
 * StudentProfileSheet from it and read its labels back by object name, so those names are part of
 * what is checked. The attendance test alone makes a temporary profile and inserts rows, because
 * the sheet's notifier reads cycles in the background there; it must wait for isLoading to turn
 * false before it looks at the cards.
 */
#include "app/widgets/BottomSheet.h"
#include "domain/school/StudentRecord.h"
#include "classes/StudentAvatar.h"
#include "domain/classes/StudentProfileRules.h"
#include "classes/StudentProfileNotifier.h"
#include "classes/StudentProfileSheet.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QLabel>
#include <QTest>

using namespace zoz;
using namespace zoz::classes;

using OptText = std::optional<QString>;

class TestStudentProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Today is a column of the table, not the clock, so the ages stay right whenever the tests
    // run. The first two rows sit on either side of the birthday: born 2010-03-15, the student is
    // 14 on 2025-03-14 and 15 a day later.
    void birthDates_data()
    {
        // QFETCH must name the same type as the column it reads. OptText keeps "no date stored"
        // apart from a stored but blank text, and both are tested below.
        QTest::addColumn<OptText>("stored");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("shown");
        QTest::newRow("day before the birthday")
            << OptText(QStringLiteral("2010-03-15")) << QDate(2025, 3, 14)
            << QStringLiteral("15/03/2010 (14 ans)");
        QTest::newRow("birthday") << OptText(QStringLiteral("2010-03-15")) << QDate(2025, 3, 15)
                                  << QStringLiteral("15/03/2010 (15 ans)");
        // The time part is dropped: the same text and the same 15 years come out as for the bare
        // date.
        QTest::newRow("with a time") << OptText(QStringLiteral("2010-03-15T00:00:00.000"))
                                     << QDate(2025, 3, 15) << QStringLiteral("15/03/2010 (15 ans)");
        // Text that does not read as an ISO date is passed through untouched and gets no age, even
        // when it looks like a date to a person.
        QTest::newRow("not ISO, shown as stored")
            << OptText(QStringLiteral("15/03/2010")) << QDate(2025, 3, 15) << QStringLiteral("15/03/2010");
        // Born after today, so an age would be negative; the date is still reformatted, but the
        // brackets are left off.
        QTest::newRow("in the future, no age")
            << OptText(QStringLiteral("2030-01-01")) << QDate(2025, 3, 15) << QStringLiteral("01/01/2030");
        QTest::newRow("none") << OptText() << QDate(2025, 3, 15) << QStringLiteral("Non renseignée");
        // A single space counts as nothing stored, just like the absent value in the row before.
        QTest::newRow("blank") << OptText(QStringLiteral(" ")) << QDate(2025, 3, 15)
                               << QStringLiteral("Non renseignée");
    }
    void birthDates()
    {
        QFETCH(OptText, stored);
        QFETCH(QDate, today);
        QFETCH(QString, shown);
        QCOMPARE(birthDateWithAge(stored, today), shown);
    }

    // Case does not matter ("GARÇON" and "m" are both boys), and an absent gender falls back to
    // boy. A gender that is present but not recognised as a boy's gives false.
    void profileGenders_data()
    {
        QTest::addColumn<OptText>("gender");
        QTest::addColumn<bool>("boy");
        QTest::newRow("absent is a boy") << OptText() << true;
        QTest::newRow("garçon") << OptText(QStringLiteral("GARÇON")) << true;
        QTest::newRow("m") << OptText(QStringLiteral("m")) << true;
        QTest::newRow("Fille") << OptText(QStringLiteral("Fille")) << false;
        // This optional holds a value, an empty string, so it does not take the fallback of the
        // first row and gives false.
        QTest::newRow("empty text") << OptText(QString()) << false;
    }
    void profileGenders()
    {
        QFETCH(OptText, gender);
        QFETCH(bool, boy);
        QCOMPARE(isBoyOnProfile(gender), boy);
    }

    // Covers both ways to get a sheet: through showStudentProfileSheet(), which places it in a
    // window, and by constructing it directly with or without a classroom.
    void sheetTakesTheClassFromItsArguments()
    {
        QWidget window;
        window.resize(900, 800);
        window.show();
        data::StudentRecord s;
        s.name = QStringLiteral("Sara Alaoui");
        s.numero = QStringLiteral("7");
        data::Classroom c;
        c.id = 3;
        c.name = QStringLiteral("TC1");
        c.level = QStringLiteral("TC");

        // The future stands for the closing of the sheet, not its opening: the sheet is looked up
        // at once, while the future is checked only after close().
        QFuture<void> closed = showStudentProfileSheet(&window, c, s);
        // findChild() searches the whole tree below the window, so it does not matter how deep the
        // sheet is nested.
        auto *sheet = window.findChild<StudentProfileSheet *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->className(), OptText(QStringLiteral("TC1")));
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("Classe & Niveau"))->text(),
                 QStringLiteral("TC1 (TC)"));
        // The record was given no such code, and the label says so instead of staying blank.
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("Code Massar"))->text(), QStringLiteral("N/A"));
        // The avatar on the sheet shows the student's number, "7", and not the "S" of Sara.
        QCOMPARE(sheet->findChild<StudentAvatar *>()->letter(), QStringLiteral("7"));
        // Closing may take some turns of the event loop, so the check that follows polls instead
        // of looking once.
        app::BottomSheet::of(sheet)->close();
        QTRY_VERIFY(closed.isFinished());

        // An explicit class name wins over the classroom's: "Autre" is kept although c is called
        // TC1. The level is passed as nullopt and so is taken from c, which gives "TC".
        StudentProfileSheet given(s, c, QStringLiteral("Autre"), std::nullopt);
        QCOMPARE(given.className(), OptText(QStringLiteral("Autre")));
        QCOMPARE(given.level(), OptText(QStringLiteral("TC")));
        // With neither a classroom nor explicit texts there is nothing to fall back on: both
        // accessors stay empty and the label reads "Non assignée".
        StudentProfileSheet alone(s, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(!alone.className() && !alone.level());
        QCOMPARE(alone.findChild<QLabel *>(QStringLiteral("Classe & Niveau"))->text(),
                 QStringLiteral("Non assignée"));
    }

    // Height 170 and weight 65 read 170 cm, 65.0 kg, 22.5 kg/m² and "Poids normal"; without one
    // of them the box says the figures are missing.
    void biometrics_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QStringList>("shown"); // height, weight, BMI, class; empty: missing
        // BMI is the weight over the square of the height in metres: 65 / 1.7² = 65 / 2.89 =
        // 22.49, shown as 22.5.
        QTest::newRow("normal") << 170.0 << 65.0
                                << QStringList{"170 cm", "65.0 kg", "22.5 kg/m²", "Poids normal"};
        // 100 / 2² is exactly 25.0, which pins the limit: 25 already belongs to "Surpoids".
        QTest::newRow("exactly 25") << 200.0 << 100.0
                                    << QStringList{"200 cm", "100.0 kg", "25.0 kg/m²", "Surpoids"};
        // A weight of 0 means "not known", so no BMI is computed from it.
        QTest::newRow("no weight") << 170.0 << 0.0 << QStringList{};
    }
    void biometrics()
    {
        QFETCH(double, height);
        QFETCH(double, weight);
        QFETCH(QStringList, shown);
        data::StudentRecord s;
        s.name = QStringLiteral("Ali");
        s.heightCm = height;
        s.weightKg = weight;
        StudentProfileSheet sheet(s, std::nullopt, std::nullopt, std::nullopt);
        // The early return is needed: the figures' labels are looked up by name further down, and
        // the "IMC" label does not exist in this case, so reading its text would go through a null
        // pointer.
        if (shown.isEmpty()) {
            QVERIFY(sheet.findChild<QLabel *>(QStringLiteral("bmiMissing")));
            QVERIFY(!sheet.findChild<QLabel *>(QStringLiteral("IMC")));
            return;
        }
        QStringList got;
        // The order of these object names must follow the order of the texts in the "shown"
        // column, since the two lists are compared as a whole.
        for (const char *name : {"Taille", "Poids", "IMC", "bmiCategory"})
            got.append(sheet.findChild<QLabel *>(QLatin1String(name))->text());
        QCOMPARE(got, shown);
        // No class: no attendance section.
        QVERIFY(!sheet.notifier());
    }

    // One card per cycle of the class, every code shown also at 0; a failed read says there is
    // no cycle.
    void attendancePerCycle()
    {
        // Declared first so that it is destroyed last, after the two sheets that read from its
        // database.
        testkit::TempProfile profile;
        // Blocks until the hub is ready, because the year and the database are used right after.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        const auto db = data::DatabaseHelper::instance().database();
        const qint64 classId =
            db->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                     {QStringLiteral("level"), QStringLiteral("TC")},
                                                     {QStringLiteral("school_year_id"), year}});
        // The cycle gets no session rows, which is why the card is expected to say 0 séance(s) and
        // to show each code at 0.
        db->insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                             {QStringLiteral("classroom_id"), classId},
                                             {QStringLiteral("cycle_number"), 2},
                                             {QStringLiteral("semester"), 1},
                                             {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
        data::StudentRecord s;
        s.name = QStringLiteral("Ali");
        s.classroomId = classId;
        // The record takes the id of the row just inserted, so that it matches the student in the
        // database.
        s.id = db->insert(QStringLiteral("student"),
                          {{QStringLiteral("classroom_id"), classId}, {QStringLiteral("name"), s.name}});

        // No classroom is passed, but classroomId is set on the record, and that is enough for the
        // sheet to have a notifier. In biometrics() the id is not set and the notifier is null.
        StudentProfileSheet sheet(s, std::nullopt, std::nullopt, std::nullopt);
        QTRY_VERIFY(!sheet.notifier()->state().isLoading);
        const QList<QFrame *> cards = sheet.findChildren<QFrame *>(QStringLiteral("cycleAttendance"));
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first()->accessibleName(),
                 QStringLiteral("Cycle 2, 0 séance(s) : P 0, A 0, R 0, M 0, ST 0, SD 0, AV 0"));

        // An empty sink keeps whatever the failing read logs out of the test output.
        platform::Log::setSink([](const QString &) {});
        // Once the table is renamed, a query that names cycle fails. The change stays in this
        // temporary database, so nothing that needs the table can follow it in this test.
        db->execute(QStringLiteral("ALTER TABLE cycle RENAME TO gone"));
        StudentProfileSheet failed(s, std::nullopt, std::nullopt, std::nullopt);
        QTRY_VERIFY(!failed.notifier()->state().isLoading);
        platform::Log::setSink(nullptr);
        QVERIFY(failed.findChild<QLabel *>(QStringLiteral("noCycle")));
        // A failed read must not leave half-built cards beside the "noCycle" label.
        QVERIFY(failed.findChildren<QFrame *>(QStringLiteral("cycleAttendance")).isEmpty());
    }

    // The factories return plain pointers and no parent is given, so unique_ptr takes ownership
    // here.
    void avatarConstructors()
    {
        data::StudentRecord s;
        s.name = QStringLiteral(" nadia");
        s.numero = QStringLiteral("12");
        s.gender = QStringLiteral("F");
        // The name " nadia" has a leading space and a small first letter; the avatar must still
        // show "N".
        std::unique_ptr<StudentAvatar> small(StudentAvatar::small(s));
        QCOMPARE(small->size(), QSize(38, 38));
        QCOMPARE(small->cornerRadius(), 8.0);
        QCOMPARE(small->letter(), QStringLiteral("N")); // numbers only when asked for
        std::unique_ptr<StudentAvatar> numbered(
            StudentAvatar::fromStudent(s, 40, {.circular = true, .showNumber = true}));
        QCOMPARE(numbered->letter(), QStringLiteral("12"));
        // A circular avatar has a radius of half its side, 40 / 2 = 20, where the small one has 8.
        QCOMPARE(numbered->cornerRadius(), 20.0);
        QCOMPARE(numbered->boxColor(), QColor(0xEC, 0x48, 0x99));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below it; without
// that the Q_OBJECT members would have no definition.
ZOZ_TEST_CLASS(TestStudentProfile)
#include "tst_StudentProfile.moc"
