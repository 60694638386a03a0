/*
 * Checks the import of physical test results from a workbook into a class, by reading back the
 * database rows it leaves. Sheets are built in memory, parsed into rows and given to the import
 * service, either directly or through the preview dialog, where a callback presses the buttons.
 * The service matches the rows to students, converts units, stores the values and extends the
 * class's chosen tests. The clock is fixed, because results are stored by date and a second import
 * on the same day must update, not add. The last test exports a class, wipes its values and
 * imports the export again to show that nothing is lost.
 */
#include "massar/MassarSportImport.h"

#include "app/ports/LocalMutationPort.h"
#include "app/widgets/SnackBar.h"
#include "classes/FakeFileDialogs.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "massar/ImportPreviewDialog.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsScreen.h"
#include "platform/Clock.h"
#include "platform/xlsx/XlsxReader.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"
#include "testkit/XlsxFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zoz;
using namespace zoz::massar;
using testkit::await;

using Measures = QList<std::pair<QString, double>>;
// The macro would split a type with a comma in it into two arguments, so the list of pairs is
// given by its alias.
Q_DECLARE_METATYPE(Measures)

namespace {

// Counts the notices the service sends about local changes, so a test can tell one notice per
// import from one per student, and none after a cancel.
class CountingMutations final : public app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// Dereferences whatever database the singleton holds at the moment, so it can be used only after
// init() has set up the profile.
data::Database &db()
{
    return *data::DatabaseHelper::instance().database();
}

// Returned as a variant so that a test can tell a NULL column from a zero with isNull().
QVariant value(const QString &sql, const data::Args &args = {})
{
    return db().scalar(sql, args);
}

// For COUNT queries; the conversion to a number would turn a NULL into 0, so it does not suit
// nullable columns.
qint64 count(const QString &sql, const data::Args &args = {})
{
    return value(sql, args).toLongLong();
}

// Decodes the bytes as UTF-8 explicitly, which the Arabic headings need.
QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The file: Sara (weight only, VMA, heart rate, sprint, long jump in cm, medicine ball in m,
// balance), Omar (weight, shuttle stages), Hind of another class by her code, last year's Karim
// by name, and an unknown fourth line whose row counter is Nour's number.
QList<QVariantList> sportSheet()
{
    // The headings carry the units the import has to convert from. Rows may stop early: Omar's
    // ends at the shuttle column, and cells that are missing count as no value, just like the null
    // ones.
    return {
        {QStringLiteral("Code Massar"), QStringLiteral("Nom et prénom"), QStringLiteral("Poids"),
         QStringLiteral("Taille"), QStringLiteral("FC repos"), QStringLiteral("VMA"),
         QStringLiteral("Navette"), QStringLiteral("Sprint 30 m"), str("القفز الأفقي (سم)"),
         str("رمي الكرة الطبية (متر)"), QStringLiteral("Équilibre (s)")},
        {QStringLiteral("J1"), QStringLiteral("Sara Alaoui"), 60.0, QVariant(), 72.9, 11.5, QVariant(), 5.1,
         190.0, 4.5, 25.0},
        {QStringLiteral("j2 "), QStringLiteral("Omar Tazi"), 65.0, QVariant(), QVariant(), QVariant(), 9.0},
        {QStringLiteral("J5"), QStringLiteral("Hind Kettani"), 50.0, 160.0},
        {QVariant(), QStringLiteral("Karim Saidi"), 70.0},
        {QVariant(), QStringLiteral("Inconnu Personne"), 80.0},
    };
}

} // namespace

// Each test starts from a fresh database with a class, another class of the same year and a class
// of last year bearing the same name as the first.
class TestMassarSportImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempProfile> m_profile;
    // Handed to the service by pointer and shared by all the tests, so init() sets its count back
    // to zero.
    CountingMutations m_mutations;
    // The class imported into, another class of the same year, and last year's class.
    qint64 m_class = 0, m_other = 0, m_old = 0;
    qint64 m_sara = 0, m_omar = 0, m_hind = 0, m_karimOld = 0, m_nour = 0;

    // Height is optional because an import that brings only a weight behaves differently for a
    // student whose height is already stored.
    qint64 student(qint64 classroom, const QString &name, const QVariant &code, const QString &numero,
                   const QVariant &height = {})
    {
        return db().insert(QStringLiteral("student"), {{"classroom_id", classroom},
                                                       {"name", name},
                                                       {"massar_code", code},
                                                       {"numero", numero},
                                                       {"gender", "M"},
                                                       {"height_cm", height}});
    }
    // Each call makes a new service, often a temporary that is gone at the end of the statement
    // while its future is still running. The work behind the future therefore must not rely on the
    // service object.
    MassarSportImportService service()
    {
        return MassarSportImportService({&data::RepositoryHub::instance(), &m_mutations, nullptr});
    }
    // Goes through a real workbook and the parser, so headings and units are tested too. It
    // returns the number of students updated, -1 when the import threw and -100 when it did not
    // finish in time.
    int import(const QList<QVariantList> &sheet)
    {
        const QList<ImportedStudentRow> rows = ExcelImportService::parseFile(
            testkit::makeXlsx({{QStringLiteral("Evaluation"), sheet}}), QStringLiteral("sport.xlsx"));
        auto future = service().importIntoClass(m_class, rows);
        // A separate code for the timeout keeps a hanging import from passing for the refused one,
        // which tests expect as -1.
        if (!await(future))
            return -100;
        try {
            // QFuture rethrows here what the import threw while running, so this call must lie
            // inside the try block.
            return future.result();
        } catch (const std::exception &) {
            return -1;
        }
    }
    // Joins value and level of the student's rows for one test, as in "5.1/3". No row gives an
    // empty string and two rows give a comma, so a duplicate fails the comparison too.
    QString result(qint64 studentId, const QString &code)
    {
        const data::Rows rows = db().query(
            QStringLiteral(
                "SELECT result_value, performance_level FROM student_test_results WHERE student_id = ? "
                "AND test_code = ?"),
            {studentId, code});
        QStringList out;
        for (const data::Row &r : rows)
            out << r.value("result_value").toString() + u'/' + r.value("performance_level").toString();
        return out.join(u',');
    }
    // Turns the tables an import can touch into one text, to be compared before and after. Rows
    // are ordered by rowid, so the comparison does not hang on the order in which the database
    // happens to return them.
    QString dump()
    {
        QStringList out;
        for (const QString &table :
             {QStringLiteral("student"), QStringLiteral("student_anthropometry"),
              QStringLiteral("student_medical_record"), QStringLiteral("student_test_results"),
              QStringLiteral("class_physical_config")}) {
            for (const data::Row &row :
                 db().query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"))) {
                QStringList cells;
                for (auto it = row.begin(); it != row.end(); ++it)
                    cells << it.key() + u'=' + it.value().toString();
                out << table + u':' + cells.join(u',');
            }
        }
        return out.join(u'\n');
    }

    // The screen's Massar Sport workbook of the class, as written.
    QByteArray exportWorkbook()
    {
        // Uses the real screen for the export, so the round trip covers what a user would get.
        // Every failure on the way gives an empty array, which the caller has to check.
        physicaltests::PhysicalTestsScreen screen({}, m_class, {});
        screen.show();
        // The controller loads the class after the screen is shown; exporting earlier could write
        // a sheet without its values.
        if (!testkit::waitUntil([&] { return !screen.controller()->state().loading; }))
            return {};
        // Set up before the export starts, because a dialog it opens would otherwise stay open and
        // hold up the wait below.
        testkit::rejectNextDialog(&screen);
        auto written = screen.exportMassarSport();
        if (!await(written) || !written.result().ok())
            return {};
        QFile file(written.result().path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QList<QStringList> workbookRows(const QByteArray &bytes)
    {
        const auto book = platform::xlsx::readWorkbook(bytes);
        QList<QStringList> rows;
        // Starts at index 3 to leave out the rows above the first student. An unreadable workbook
        // ends the loop at once and gives an empty list.
        for (int r = 3; book && r < book->sheets.first().rows.size(); ++r) {
            QStringList cells;
            // Cells are compared as the text the import itself would read, so formatting that does
            // not alter the text plays no part.
            for (const platform::xlsx::Cell &c : book->sheets.first().rows.at(r))
                cells << ExcelImportService::cellText(c);
            rows << cells;
        }
        return rows;
    }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        auto &hub = data::RepositoryHub::instance();
        // Must follow the creation of the profile, so that the hub opens its database there.
        hub.reinitialize().waitForFinished();
        const qint64 year = hub.getActiveSchoolYearId().result();
        hub.run([](data::RepositoryHub &h) { return h.physicalTestRepository()->getPhysicalTests().size(); })
            .waitForFinished();
        // An inactive year, needed for a student whom the import must not find by name.
        const qint64 lastYear =
            db().insert(QStringLiteral("school_year"), {{"label", "2019-2020"}, {"is_active", 0}});
        m_class = db().insert(QStringLiteral("classroom"),
                              {{"name", "TC-1"}, {"level", "TC"}, {"school_year_id", year}});
        m_other = db().insert(QStringLiteral("classroom"),
                              {{"name", "TC-2"}, {"level", "TC"}, {"school_year_id", year}});
        // Last year's class is also called TC-1, so telling the two apart takes the year or the
        // id, not the name.
        m_old = db().insert(QStringLiteral("classroom"),
                            {{"name", "TC-1"}, {"level", "TC"}, {"school_year_id", lastYear}});
        m_sara = student(m_class, QStringLiteral("Sara Alaoui"), QStringLiteral("J1"), QStringLiteral("1"));
        // Omar's height is stored beforehand, while the sheet gives him just a weight. Sara has
        // neither, which makes the two cases differ.
        m_omar =
            student(m_class, QStringLiteral("Omar Tazi"), QStringLiteral("J2"), QStringLiteral("2"), 170.0);
        // Nour's number is 5, the position of the unknown person among the sheet's data rows. An
        // import that took its own row counter for a student number would write 80 kg to Nour.
        m_nour = student(m_class, QStringLiteral("Nour Bennani"), QVariant(), QStringLiteral("5"));
        m_hind = student(m_other, QStringLiteral("Hind Kettani"), QStringLiteral("J5"), QStringLiteral("1"));
        m_karimOld = student(m_old, QStringLiteral("Karim Saidi"), QVariant(), QStringLiteral("1"));
        m_mutations.count = 0;
        // The date ends up in measured_date, so it has to be known in advance. It also decides
        // whether a second import updates or adds.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    }
    void cleanup()
    {
        // Clears the fixed time, so that later tests do not run on the date set here.
        platform::Clock::setFixed(QDateTime());
        m_profile.reset();
    }

    void writesKnownValues()
    {
        // Sara, Omar and Hind are counted. Karim and the unknown person find no student and leave
        // the count unchanged.
        QCOMPARE(import(sportSheet()), 3);

        // Sara: no height anywhere, so no measurement row; only her weight is stored.
        QCOMPARE(count("SELECT COUNT(*) FROM student_anthropometry WHERE student_id = ?", {m_sara}), 0);
        // The weight is kept on the student even though no body measurement can be made of it.
        QCOMPARE(value("SELECT weight_kg FROM student WHERE id = ?", {m_sara}).toDouble(), 60.0);
        QVERIFY(value("SELECT height_cm FROM student WHERE id = ?", {m_sara}).isNull());
        // The sheet says 72.9 and 72 is stored: the heart rate is cut to a whole number, not
        // rounded.
        QCOMPARE(value("SELECT fc_repos FROM student_medical_record WHERE student_id = ?", {m_sara}).toInt(),
                 72);
        QCOMPARE(value("SELECT vma FROM student_medical_record WHERE student_id = ?", {m_sara}).toDouble(),
                 11.5);
        QCOMPARE(result(m_sara, "END_SHUTTLE_20M"), QString()); // a VMA is no shuttle result
        // The value 5.1 is in seconds as in the sheet, followed by the performance level the
        // import worked out.
        QCOMPARE(result(m_sara, "SPD_SPRINT_30"), QStringLiteral("5.1/3"));
        // The heading names 30 m, so the result must not also appear under the 20 m sprint,
        // although that test is in the default battery.
        QCOMPARE(result(m_sara, "SPD_SPRINT_20"), QString());
        // The heading says centimetres and the test is stored in metres, so 190 becomes 1.9.
        QCOMPARE(result(m_sara, "PWR_SLJ"), QStringLiteral("1.9/3"));
        // Here the conversion goes the other way: 4.5 metres in the sheet are stored as 450
        // centimetres.
        QCOMPARE(result(m_sara, "PWR_MB_THROW"), QStringLiteral("450/2"));
        QCOMPARE(result(m_sara, "BAL_ONE_LEG"), QStringLiteral("25/3"));

        // Omar: his stored height completes the measurement; the stages give the timetable's VMA.
        const data::Row omar =
            db().query(QStringLiteral("SELECT * FROM student_anthropometry WHERE student_id = ?"), {m_omar})
                .value(0);
        QCOMPARE(omar.value("height_cm").toDouble(), 170.0);
        // 65 kg over 1.70 m squared, that is 65 / 2.89 = 22.491, kept with two decimals.
        QCOMPARE(omar.value("bmi").toDouble(), 22.49);
        QCOMPARE(omar.value("bmi_category").toString(), QStringLiteral("Poids normal"));
        // The date comes from the fixed clock and not from the system.
        QCOMPARE(omar.value("measured_date").toString(), QStringLiteral("2026-03-02"));
        // The number of stages is stored as the shuttle result itself, while the speed derived
        // from it goes to the medical record.
        QCOMPARE(result(m_omar, "END_SHUTTLE_20M"), QStringLiteral("9/4"));
        QCOMPARE(value("SELECT vma FROM student_medical_record WHERE student_id = ?", {m_omar}).toDouble(),
                 12.5);

        // Hind of the other class by her code; last year's namesake and the row counter match nobody.
        QCOMPARE(value("SELECT height_cm FROM student WHERE id = ?", {m_hind}).toDouble(), 160.0);
        QVERIFY(value("SELECT weight_kg FROM student WHERE id = ?", {m_karimOld}).isNull());
        QVERIFY(value("SELECT weight_kg FROM student WHERE id = ?", {m_nour}).isNull());

        // The class had chosen no tests: it keeps the default battery it was shown, and the
        // imported sprint is added.
        QCOMPARE(
            value("SELECT selected_test_codes FROM class_physical_config WHERE classroom_id = ?", {m_class})
                .toString(),
            QStringLiteral("FLX_SIT_REACH,STR_PUSHUPS_1MIN,PWR_VJ,PWR_SLJ,SPD_SPRINT_15,SPD_SPRINT_20,"
                           "END_SHUTTLE_20M,SPD_SPRINT_30"));

        // The same file again on the same day updates the same rows.
        const qint64 results = count("SELECT COUNT(*) FROM student_test_results");
        const qint64 measured = count("SELECT COUNT(*) FROM student_anthropometry");
        QCOMPARE(import(sportSheet()), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM student_test_results"), results);
        QCOMPARE(count("SELECT COUNT(*) FROM student_anthropometry"), measured);
        // A later day adds rows and keeps the earlier ones.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        // Results are kept per student, test and day, so another date doubles their number instead
        // of replacing the earlier ones.
        QCOMPARE(import(sportSheet()), 3);
        QCOMPARE(count("SELECT COUNT(*) FROM student_test_results"), 2 * results);
    }

    // The results and the chosen tests land together or not at all.
    void failingWriteWritesNothing_data()
    {
        // Each case holds the middle part of a trigger that makes the database refuse one
        // particular insert.
        QTest::addColumn<QString>("trigger");
        // Only Omar has a shuttle result, so Sara's accepted values belong to the same import and
        // have to disappear with it.
        QTest::newRow("a result refused")
            << QStringLiteral("BEFORE INSERT ON student_test_results WHEN NEW.test_code = 'END_SHUTTLE_20M'");
        // The students' values can all be accepted here, and the refusal concerns the class's
        // choice alone; they still must not stay.
        QTest::newRow("the chosen tests refused") << QStringLiteral("BEFORE INSERT ON class_physical_config");
    }
    void failingWriteWritesNothing()
    {
        QFETCH(QString, trigger);
        // Taken before the trigger exists, with the students from init() and without any result.
        const QString before = dump();
        // A temporary trigger is seen only by the connection that creates it, so it works because
        // the import writes through that same connection. RAISE(ABORT) makes the insert fail with
        // an error.
        db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse ") + trigger +
                     QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // The refusal has to reach the caller as an exception, which import() reports as -1, and
        // not be passed over with a smaller count.
        QCOMPARE(import(sportSheet()), -1);
        // Dropped before the comparison, so the check reads an unhindered database.
        db().execute(QStringLiteral("DROP TRIGGER refuse"));
        QCOMPARE(dump(), before);
    }

    // A class that chose its tests keeps its choice, extended by the imported ones.
    void extendsTheSavedChoice()
    {
        // The 30 m sprint is already in the choice and is also in the sheet, which shows whether
        // an imported test gets listed twice.
        db().insert(QStringLiteral("class_physical_config"),
                    {{"classroom_id", m_class}, {"selected_test_codes", "PWR_VJ,SPD_SPRINT_30"}});
        // The saved codes stay in front in their order, and the long jump and the shuttle are
        // added behind them. The medicine ball and balance results are in the sheet too, but their
        // codes do not appear in the expected choice.
        QCOMPARE(import(sportSheet()), 3);
        QCOMPARE(
            value("SELECT selected_test_codes FROM class_physical_config WHERE classroom_id = ?", {m_class})
                .toString(),
            QStringLiteral("PWR_VJ,SPD_SPRINT_30,PWR_SLJ,END_SHUTTLE_20M"));
    }

    // Amine Alaoui of the class is K9, another class's is K3: a row K2 of that name is nobody's,
    // listed as such, and writes nothing into either namesake.
    void namesakesWithOtherCodesAreNobody()
    {
        const qint64 amine =
            student(m_class, QStringLiteral("Amine Alaoui"), QStringLiteral("K9"), QStringLiteral("6"));
        const qint64 other =
            student(m_other, QStringLiteral("Amine Alaoui"), QStringLiteral("K3"), QStringLiteral("2"));
        // The first row has a name that exists twice and a code that belongs to neither student.
        // The second has its code in lower case and its name turned round, and still means K3.
        const QList<QVariantList> sheet{{QStringLiteral("Code Massar"), QStringLiteral("Nom et prénom"),
                                         QStringLiteral("Poids"), QStringLiteral("FC repos")},
                                        {QStringLiteral("K2"), QStringLiteral("Amine Alaoui"), 52.0, 80.0},
                                        {QStringLiteral("k3"), QStringLiteral("Alaoui Amine"), 61.0}};
        const QList<ImportedStudentRow> rows = ExcelImportService::parseFile(
            testkit::makeXlsx({{QStringLiteral("Evaluation"), sheet}}), QStringLiteral("sport.xlsx"));
        // Gives one answer per row in the order of the sheet, so the preview can name the rows
        // without a student before anything is written.
        auto matched = service().matchRows(m_class, rows);
        QVERIFY(await(matched));
        QCOMPARE(matched.result(), (QList<bool>{false, true}));

        // Only the K3 row is written. A code that fits nobody is not replaced by a match on the
        // name.
        QCOMPARE(import(sheet), 1);
        QVERIFY(value("SELECT weight_kg FROM student WHERE id = ?", {amine}).isNull());
        QCOMPARE(count("SELECT COUNT(*) FROM student_medical_record WHERE student_id = ?", {amine}), 0);
        QCOMPARE(value("SELECT weight_kg FROM student WHERE id = ?", {other}).toDouble(), 61.0);
        // The heart rate of 80 stood in the K2 row alone, so a medical record for anyone would
        // mean that row had been used.
        QCOMPARE(count("SELECT COUNT(*) FROM student_medical_record"), 0);
    }

    void previewsThenImports()
    {
        testkit::FakeFileDialogs files;
        // Five lines of the sheet and the three added below make eight, more than the preview
        // shows at once.
        QList<QVariantList> sheet = sportSheet();
        // These names belong to no student, so they add to the rows without a match.
        for (int i = 0; i < 3; ++i)
            sheet.append({QVariant(), QStringLiteral("Élève %1").arg(i), 40.0});
        files.answers.enqueue(platform::PickedFile{QStringLiteral("sport.xlsx"),
                                                   {},
                                                   testkit::makeXlsx({{QStringLiteral("Evaluation"), sheet}}),
                                                   {}});
        // Parent of the preview and of the short messages, which the test later looks up through
        // it.
        QWidget host;
        host.resize(800, 600);
        host.show();

        QStringList seen;
        // Set up before the import is called, because the preview is modal: by the time it opens,
        // the test is waiting and cannot act by itself.
        testkit::whenReady(
            this,
            [] { return qobject_cast<ImportPreviewDialog *>(QApplication::activeModalWidget()) != nullptr; },
            [&seen] {
                auto *dialog = qobject_cast<ImportPreviewDialog *>(QApplication::activeModalWidget());
                seen << QString::number(dialog->findChild<QTableWidget *>()->rowCount());
                seen << dialog->findChild<QLabel *>(QStringLiteral("moreRows"))->text();
                seen << dialog->findChild<QLabel *>(QStringLiteral("unmatchedRows"))->text();
                for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
                    if (b->text().startsWith(QStringLiteral("Confirmer")))
                        seen << b->text();
                }
                // The click comes in a loop of its own after the texts have been collected, as it
                // ends the dialog they are read from.
                for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
                    if (b->text().startsWith(QStringLiteral("Confirmer")))
                        b->click();
                }
            });
        auto future = service().importMassarSportWorkbook(&host, m_class);
        // The file is read off the UI thread: the click's handler returns before any preview.
        QVERIFY(seen.isEmpty());
        QVERIFY(!future.isFinished());
        QVERIFY(await(future));
        QCOMPARE(future.result(), true);
        // The file has eight rows: six are shown, so two more are announced. Three find a student,
        // which leaves five to be named and makes 3 the number on the button.
        QCOMPARE(seen,
                 (QStringList{
                     "6", "+ 2 autres élèves dans le fichier.",
                     "⚠️ 5 ligne(s) sans élève correspondant (même code Massar, ou même nom et même "
                     "date de naissance sans code) ne seront pas importées : Karim Saidi, Inconnu "
                     "Personne, Élève 0, Élève 1, Élève 2",
                     "Confirmer l'importation (3)"}));
        // One notice for the whole import, not one for each of the three students.
        QCOMPARE(m_mutations.count, 1);
        QCOMPARE(app::SnackBar::current(&host)->text(),
                 QStringLiteral("✅ 3 élèves mis à jour avec succès dans la base de données."));

        // "Annuler" writes nothing and tells nothing.
        const QString before = dump();
        // Sara would be recognised by name and her weight would change from 60 to 99, so the
        // comparison below can tell a cancelled import from one that had nothing to write.
        files.answers.enqueue(platform::PickedFile{
            QStringLiteral("sport.csv"), {}, QByteArray("Nom et prenom;Poids\nSara Alaoui;99\n"), {}});
        testkit::whenReady(
            this,
            [] { return qobject_cast<ImportPreviewDialog *>(QApplication::activeModalWidget()) != nullptr; },
            [] {
                auto *dialog = qobject_cast<ImportPreviewDialog *>(QApplication::activeModalWidget());
                for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
                    if (b->text() == QStringLiteral("Annuler"))
                        b->click();
                }
            });
        auto cancelled = service().importMassarSportWorkbook(&host, m_class);
        QVERIFY(await(cancelled));
        QCOMPARE(cancelled.result(), false);
        QCOMPARE(dump(), before);
        // The count still stands at the one notice of the first import.
        QCOMPARE(m_mutations.count, 1);

        // A file without any student line says so.
        files.answers.enqueue(
            platform::PickedFile{QStringLiteral("vide.csv"), {}, QByteArray("a;b\n1;2\n"), {}});
        // No callback is set up this time, since no preview is expected for a file without
        // recognisable columns.
        auto empty = service().importMassarSportWorkbook(&host, m_class);
        QVERIFY(await(empty));
        QCOMPARE(empty.result(), false);
        QCOMPARE(app::SnackBar::current(&host)->text(),
                 QStringLiteral("Aucun élève ni test physique détecté dans le fichier sélectionné."));

        // A workbook the reader refuses says why.
        files.answers.enqueue(
            platform::PickedFile{QStringLiteral("ancien.xls"),
                                 {},
                                 QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0'),
                                 {}});
        // The reader's refusal has to come back as a message and a false result, not as an
        // exception in the future.
        auto legacy = service().importMassarSportWorkbook(&host, m_class);
        QVERIFY(await(legacy));
        QCOMPARE(legacy.result(), false);
        QVERIFY2(app::SnackBar::current(&host)->text().startsWith(
                     QStringLiteral("❌ Format .xls non pris en charge")),
                 qPrintable(app::SnackBar::current(&host)->text()));
    }

    void previewSummaries_data()
    {
        QTest::addColumn<Measures>("measures");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << Measures{} << QStringLiteral("Aucun test renseigné");
        // The input order is not the output order: the measures with a French name come first in a
        // fixed order, and jump_v follows under its own key. Whole numbers get one decimal, so 45
        // reads 45.0.
        QTest::newRow("named first, others after")
            << Measures{{"weight", 45}, {"heart_rate", 72}, {"jump_v", 35.5}, {"vma", 11.5}}
            << QStringLiteral("Poids: 45.0 kg · VMA: 11.5 km/h · FC: 72.0 bpm · jump_v: 35.5");
    }
    void previewSummaries()
    {
        QFETCH(Measures, measures);
        QFETCH(QString, summary);
        // The summary depends on the measures alone, so the row's other fields can stay empty.
        ImportedStudentRow row;
        row.measures = measures;
        QCOMPARE(ImportPreviewDialog::measureSummary(row), summary);
    }

    // Rows with every measure show whole inside the dialog: each cell lies in the table's view
    // (no column past its right edge, no row under its bottom) and each row is as tall as its
    // wrapped texts.
    void previewShowsRowsWhole_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("one") << 1;
        QTest::newRow("four") << 4;
        // Nine lines are given but only the preview's limit is shown, which makes the tallest
        // table the dialog has to hold.
        QTest::newRow("six of nine") << 9;
    }
    void previewShowsRowsWhole()
    {
        QFETCH(int, rows);
        QList<ImportedStudentRow> lines;
        for (int i = 0; i < rows; ++i) {
            ImportedStudentRow row;
            row.numero = QString::number(i + 1);
            row.massarCode = QStringLiteral("J1300%1").arg(i);
            // A long name that has to wrap in a narrow column, so rows need more than one line of
            // height.
            row.fullName = QStringLiteral("Alaoui Sara Bent Mohammed %1").arg(i);
            row.gender = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
            // Many measures at once make a long summary, which puts pressure on both the width of
            // the table and the height of its rows.
            row.measures = {{"weight", 45.5}, {"height", 160},    {"vma", 11.5},    {"sprint", 7.25},
                            {"jump_h", 182},  {"heart_rate", 72}, {"jump_v", 35.5}, {"souplesse", -4}};
            lines << row;
        }
        ImportPreviewDialog dialog(lines);
        // A fixed size makes the check repeatable; in a wider dialog the texts might not wrap at
        // all.
        dialog.resize(600, 700);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("previewTable"));
        QVERIFY(table);
        // Nine lines give min(9, 6) = 6 rows. The cast gives std::min two arguments of the same
        // type.
        QCOMPARE(table->rowCount(), std::min(rows, int(ImportPreviewDialog::previewCount)));
        // A cell outside the view, or a row lower than its wrapped texts need, cuts the row.
        const auto cut = [table] {
            // Collects each cell or row that is cut, so a failure names the places and sizes and
            // not just that something is wrong.
            QStringList out;
            for (int r = 0; r < table->rowCount(); ++r) {
                // QTableView declares sizeHintForRow as protected while the base class has it
                // public, so the call goes through the base type.
                const int wanted = static_cast<const QAbstractItemView *>(table)->sizeHintForRow(r);
                if (table->rowHeight(r) < wanted)
                    out << QStringLiteral("row %1 %2 < %3").arg(r).arg(table->rowHeight(r)).arg(wanted);
                for (int c = 0; c < table->columnCount(); ++c) {
                    // The viewport leaves out headers and scroll bars, and the cell's rectangle
                    // must lie wholly inside it, so a column cut at the edge counts as a fault.
                    if (!table->viewport()->rect().contains(table->visualRect(table->model()->index(r, c))))
                        out << QStringLiteral("%1,%2 %3").arg(r).arg(c).arg(table->item(r, c)->text());
                }
            }
            return out;
        };
        // Once laid out; a table wider than the dialog never settles.
        QTRY_VERIFY2(cut().isEmpty(), qPrintable(cut().join(u" | ")));
    }

    // The Massar Sport workbook the screen writes reads back to the values it was written from.
    void roundTrip()
    {
        // Sara gets a complete body measurement, so height and weight both make the trip through
        // the workbook.
        db().insert(QStringLiteral("student_anthropometry"), {{"student_id", m_sara},
                                                              {"height_cm", 158.0},
                                                              {"weight_kg", 48.5},
                                                              {"bmi", 19.43},
                                                              {"measured_date", "2026-02-01"}});
        db().insert(QStringLiteral("student_medical_record"),
                    {{"student_id", m_sara}, {"fc_repos", 74}, {"vma", 11.5}});
        // Omar has a heart rate but no speed stored, so his row in the sheet differs from Sara's
        // in what it leaves blank.
        db().insert(QStringLiteral("student_medical_record"), {{"student_id", m_omar}, {"fc_repos", 66}});
        // The long jump is stored in metres and the throw in centimetres. A unit converted on the
        // way out but not on the way back would change these values.
        const Measures saraResults{{"SPD_SPRINT_30", 5.12}, {"PWR_SLJ", 1.85},       {"PWR_VJ", 38.0},
                                   {"PWR_MB_THROW", 520.0}, {"FLX_SIT_REACH", 12.0}, {"BAL_ONE_LEG", 21.0}};
        for (const auto &[code, v] : saraResults)
            db().insert(QStringLiteral("student_test_results"), {{"student_id", m_sara},
                                                                 {"session_id", 1},
                                                                 {"test_code", code},
                                                                 {"result_value", v},
                                                                 {"performance_level", 1},
                                                                 {"measured_date", "2026-02-01"}});
        db().insert(QStringLiteral("student_test_results"), {{"student_id", m_omar},
                                                             {"session_id", 1},
                                                             {"test_code", "END_SHUTTLE_20M"},
                                                             {"result_value", 7.0},
                                                             {"performance_level", 1},
                                                             {"measured_date", "2026-02-01"}});
        const QByteArray first = exportWorkbook();
        QVERIFY(!first.isEmpty());
        // One row for each student of the class, Nour included, although nothing is stored for
        // her.
        QCOMPARE(workbookRows(first).size(), 3);

        // The same students without any measure, then the workbook imported into them.
        for (const QString &table :
             {QStringLiteral("student_anthropometry"), QStringLiteral("student_medical_record"),
              QStringLiteral("student_test_results")})
            db().execute(QStringLiteral("DELETE FROM ") + table);
        // The student rows keep height and weight of their own. Left in place, they could fill the
        // second export without the import having done anything.
        db().execute(QStringLiteral("UPDATE student SET height_cm = NULL, weight_kg = NULL"));
        // Parsed from the very bytes the screen wrote, so the headings of the export have to be
        // ones the import understands.
        auto imported = service().importIntoClass(
            m_class, ExcelImportService::parseFile(first, QStringLiteral("sport.xlsx")));
        QVERIFY(await(imported));
        // Sara and Omar. Nour's row holds no values, so it does not count as an update.
        QCOMPARE(imported.result(), 2);

        // Compared as cell texts from the first student row on, not as bytes, which could differ
        // between two files with the same content.
        QCOMPARE(workbookRows(exportWorkbook()), workbookRows(first));
        // Makes sure the first export really contained a value, since two sheets with equally
        // empty cells would pass the comparison above.
        QVERIFY2(workbookRows(first).at(0).join(u'|').contains(QStringLiteral("11.5")),
                 qPrintable(workbookRows(first).at(0).join(u'|')));
    }
};

ZOZ_TEST_CLASS(TestMassarSportImport)
#include "tst_MassarSportImport.moc"
