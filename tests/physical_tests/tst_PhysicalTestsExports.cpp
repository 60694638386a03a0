/*
 * Produces the PDF and Excel exports of the physical tests and reads the finished files back with
 * outside tools, so the checks see what a user would open. Some cases fill the fixture database
 * and go through the controller or the export menu of the screen; others hand made-up profiles
 * straight to the builders. PDF text is folded to single spaces and searched for phrases, while
 * workbooks are read by small Python scripts that print JSON. The fixed date kToday runs through
 * the clock, the builders and the expected file names, which must agree.
 */
#include "../export_kit/ExternalTools.h"
#include "PhysicalTestsFixture.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "physical_tests/EntryDialog.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsPdf.h"
#include "physical_tests/PhysicalTestsScreen.h"
#include "physical_tests/PhysicalTestsWorkbooks.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>
#include <QTimer>

using namespace zoz;
using namespace zoz::physicaltests;
using testkit::await;

namespace {

// The single date of the file. The expected file names spell it out as 2026-03-10 or 20260310, so
// changing it means changing them too.
const QDate kToday(2026, 3, 10);

// The fixture's class with what a case adds to it.
using Setup = std::function<void(PhysicalTestsFixture &)>;

// Loads the report data and builds the PDF from it. A load that times out comes back as a failed
// export, so the caller has a single result to check.
exportkit::ExportResult writeReport(PhysicalTestsFixture &f, bool allClasses)
{
    PhysicalTestsController controller;
    // An empty optional instead of a class id asks for all classes; the label is passed separately
    // and ends up in the title and the file name.
    auto loaded = controller.loadAnalyticReport(
        allClasses ? std::nullopt : std::optional<qint64>(f.classroom),
        allClasses ? QStringLiteral("Toutes les classes") : QStringLiteral("TC 1"));
    if (!await(loaded))
        return exportkit::ExportResult::failure(QStringLiteral("load timed out"));
    // Reached only after a successful wait, since result() would block on an unfinished future.
    const AnalyticReportInput input = loaded.result();
    return PhysicalTestsPdf::buildAnalyticReport(input.source, input.header, kToday);
}

// The report's text with its spacing folded, so table cells read as one line.
QString folded(const QString &path)
{
    // simplified() turns every run of whitespace, line breaks included, into one space. An
    // expected phrase can therefore run across table cells and from one row into the next.
    return normalizedExtract(pdfText(path)).simplified();
}

// With ZOZ_SHOTS set, a copy of what a case produced, to look at.
void keep(const QString &path, const QString &tag, const QString &text = {})
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // Spaces and colons of the tag become underscores to suit a file name: the row "no result" is
    // kept as no_result.pdf with its text in no_result.txt.
    const QString base = dir + u'/' + QString(tag).replace(u' ', u'_').replace(u':', u'_');
    // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first.
    QFile::remove(base + u'.' + QFileInfo(path).suffix());
    QFile::copy(path, base + u'.' + QFileInfo(path).suffix());
    QFile out(base + QStringLiteral(".txt"));
    if (!text.isEmpty() && out.open(QIODevice::WriteOnly))
        out.write(text.toUtf8());
}

// Runs the script with the workbook's path as sys.argv[1] and parses the one JSON object it
// prints. If the script fails, its error text goes to the log and output that is not JSON gives an
// empty object, so the caller's comparisons fail rather than this function.
QJsonObject readWorkbook(const QString &path, const QString &script)
{
    const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, path});
    if (!run.ok())
        qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// Builds a profile without a database. Fields not passed keep their defaults, and a missing VMA or
// BMI stays an empty optional.
PhysicalProfile profile(const QString &name, const QString &number, std::optional<double> vma, double score,
                        std::optional<double> bmi = std::nullopt)
{
    PhysicalProfile p;
    p.student.name = name;
    p.student.number = number;
    p.vma = vma;
    p.bmi = bmi;
    p.compositeScore = score;
    // The score is clamped to 1 to 4 and then rounded, with halves going up: 0.8 becomes level 1
    // and 2.5 becomes level 3.
    p.compositeLevel = int(std::lround(std::clamp(score, 1.0, 4.0)));
    return p;
}

} // namespace

// Lets a Setup travel through QVariant, which is how QTest stores the data columns. The macro must
// stand at global scope, so it comes after the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class TestPhysicalTestsExports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The exports started from the screen are not handed a date by the test, so their file names
    // depend on this clock.
    void init() { platform::Clock::setFixed(QDateTime(kToday, QTime(10, 0))); }

    // A row gives the data to add, the phrases the report must contain and those it must not. Many
    // phrases join neighbouring cells on purpose, because that also checks which value stands
    // beside which label.
    void analyticReport_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<bool>("allClasses");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Omar is exempted, so the class counts 2 students. Without results the report has to show
        // zeros and dashes; the absent list catches figures that no data supports.
        QTest::newRow("no result")
            << Setup([](PhysicalTestsFixture &) {}) << false
            << QStringList{"VOLET 1 : ANALYSE DÉTAILLÉE PAR TEST & PAR GENRE (GARÇONS / FILLES)",
                           "VOLET 2 : SYNTHÈSE GLOBALE INTER-CLASSES & DÉTECTION ASS",
                           "Page 1 / 2",
                           "Page 2 / 2",
                           "2 él. — — —",
                           "1 Garçons | 1 Filles",
                           "Groupe A (Avancé) VMA >= 13.0 km/h 0 0 0 0.0 % Puissance & Régulation haute",
                           "Aucune performance enregistrée",
                           "Potentiel ASS - - - - -",
                           "TC 1 0.0 km/h"}
            << QStringList{"11.8", "55.0", "45.0", "Indice Masse Corporelle"};
        // The push-ups are stored first and Pompes also sorts before T-Test by name, so only
        // ordering by quality can put the agility test in front. The phrase ending in "100.0%
        // Pompes 1 min" checks that the two rows follow each other.
        QTest::newRow("two qualities: by quality, then name")
            << Setup([](PhysicalTestsFixture &f) {
                   f.result(f.amine, "STR_PUSHUPS_1MIN", 30, "2026-03-01");
                   f.result(f.salma, "AGI_T_TEST", 10.5, "2026-03-01");
               })
            << false
            << QStringList{"T-Test d'agilité Garçons (0) 0.0 s",
                           "Filles (1) 10.5 s - - - - -",
                           "Garçons (1) 30.0 reps",
                           "test physique : T-Test d'agilité 100.0% Pompes 1 min",
                           "2 él. — 0.0% 100.0%",
                           "Sélection ASS Recommandée"}
            << QStringList{"Aucune performance enregistrée"};
        // 64 / 1.6² is exactly 25.0. The dashes after it show that the BMI is listed with its mean
        // but without shares per level.
        QTest::newRow("anthropometry only: no level for the BMI")
            << Setup([](PhysicalTestsFixture &f) { f.measurement(f.amine, "2026-03-01", 160, 64); }) << false
            << QStringList{"Indice Masse Corporelle (IMC) Garçons (1) 25.0 kg/m2 - - - - -", "2 él. — — —"}
            << QStringList{"80.0%", "Aucune donnée évaluée"};
        // Stages become km/h as 8 plus half the stages, so 10 and 5 stages land exactly on the
        // lower bounds of groups A and B, which belong to the group. 4.98 stages give 10.49 and
        // fall just below. The mean is (13.0 + 10.5 + 10.49) / 3, shown as 11.3.
        QTest::newRow("VMA groups at their bounds, stages converted")
            << Setup([](PhysicalTestsFixture &f) {
                   f.result(f.amine, "END_SHUTTLE_20M", 10, "2026-03-01"); // 13.0 km/h: A
                   f.result(f.salma, "END_SHUTTLE_20M", 5, "2026-03-01");  // 10.5 km/h: B
                   const qint64 nadia = f.student("Nadia", 4, "F", false);
                   f.result(nadia, "END_SHUTTLE_20M", 4.98, "2026-03-02", 2); // 10.49 km/h: C
                   // Twelve stages would give 14.0 km/h and a fourth student; the headcount of 3
                   // and the shares of 33.3 % show that an exempted student is left out.
                   f.result(f.omar, "END_SHUTTLE_20M", 12, "2026-03-01");     // exempted
                   // The number 11 would pass for a speed. If it were taken as one, Amine would
                   // leave group A and the mean would move.
                   f.result(f.amine, "AGI_SHUTTLE_4X10", 11, "2026-03-01");   // seconds, not a VMA
               })
            << false
            << QStringList{"Groupe A (Avancé) VMA >= 13.0 km/h 1 0 1 33.3 %",
                           "Groupe B (Moyen) 10.5 <= VMA < 13.0 km/h 0 1 1 33.3 %",
                           "Groupe C (À Soutenir) VMA < 10.5 km/h 0 1 1 33.3 %", "3 él. 11.3 km/h",
                           "TC 1 11.3 km/h"}
            << QStringList{};
        // Retested on the 2nd: only that day counts, for the counts, the means, the groups, the
        // best performances and the BMI; a typed 0 where more is better is no performance.
        QTest::newRow("a retested student counts once, with his newest day")
            << Setup([](PhysicalTestsFixture &f) {
                   // Amine's newest shuttle run is 7 stages, so his VMA is 8 + 3.5 = 11.5 km/h and
                   // he falls into group B. He is the only one with a VMA, hence 100.0 %.
                   f.twoDays();
                   f.result(f.salma, "STR_PUSHUPS_1MIN", 0, "2026-03-01");
                   f.result(f.amine, "STR_PUSHUPS_1MIN", 25, "2026-03-01");
               })
            << false << QStringList{"Garçons (1) 7.0",
                                    "Garçons (1) 19.8 kg/m2",
                                    "Groupe B (Moyen) 10.5 <= VMA < 13.0 km/h 1 0 1 100.0 %",
                                    "2 él. 11.5 km/h",
                                    "TC 1 11.5 km/h",
                                    "25.0 reps"}
            << QStringList{"Garçons (2)"};
        QTest::newRow("a student without gender")
            << Setup([](PhysicalTestsFixture &f) {
                   // Inserted without a gender. The headcounts by gender and the total stay as
                   // they were, yet 10 stages make 13.0 km/h, and the student is counted in the
                   // first column of group A.
                   const qint64 nour = f.insert("student", {{"classroom_id", f.classroom}, {"name", "Nour"}});
                   f.result(nour, "END_SHUTTLE_20M", 10, "2026-03-01");
               })
            << false
            << QStringList{"2 él.", "Garçons (0)", "Filles (0)", "Ensemble (0)",
                           "Groupe A (Avancé) VMA >= 13.0 km/h 1 0 1 100.0 %"}
            << QStringList{};
        QTest::newRow("every class of the year but the archived one") << Setup([](PhysicalTestsFixture &f) {
            // The year is read from the fixture's class so that both new classes share it. The
            // archive flag is then the reason why TC 9 is missing from the report.
            const QVariant year =
                f.scalar("SELECT school_year_id FROM classroom WHERE id = ?", {f.classroom});
            f.insert("classroom", {{"name", "1BAC 2"}, {"level", "1BAC"}, {"school_year_id", year}});
            f.insert("classroom",
                     {{"name", "TC 9"}, {"level", "TC"}, {"school_year_id", year}, {"is_archived", 1}});
        }) << true << QStringList{"TOUTES LES CLASSES", "TC 1 0.0 km/h", "1BAC 2 0.0 km/h"}
                                                                      << QStringList{"TC 9"};
    }
    void analyticReport()
    {
        QFETCH(Setup, setup);
        QFETCH(bool, allClasses);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The fixture is new for each row, so the data of one setup cannot leak into the next.
        PhysicalTestsFixture f;
        setup(f);
        const exportkit::ExportResult result = writeReport(f, allClasses);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(result.path));
        QCOMPARE(QFileInfo(result.path).dir().dirName(), QStringLiteral("Tests Physiques"));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 allClasses ? QStringLiteral("Rapport_Analytique_Physique_Toutes les classes_2026-03-10.pdf")
                            : QStringLiteral("Rapport_Analytique_Physique_TC 1_2026-03-10.pdf"));
        // The page count is the same for every row: one page for the analysis by test and one for
        // the comparison of classes, however little data there is.
        QCOMPARE(pdfPageCount(result.path), 2);
        const ToolRun info = runTool(QStringLiteral("pdfinfo"), {result.path});
        // 595 by 842 points is A4 in portrait.
        QVERIFY2(info.out.contains("595 x 842 pts"), info.out.constData());
        const QString text = folded(result.path);
        // Copied before the text is searched, so that the file of a failing row can be looked at
        // too.
        keep(result.path, QTest::currentDataTag(), text);
        for (const QString &expected : present)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n in: ") + text));
        for (const QString &unexpected : absent)
            QVERIFY2(!text.contains(unexpected), qPrintable(unexpected));
    }

    // Each entry of the screen's export menu writes its file and shows its result.
    void exportMenu_data()
    {
        // The key is the data stored in the menu action, the title is that of the dialog shown
        // afterwards, and the file is the name to look for. The Massar file writes the date
        // without dashes, unlike the other three.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("one class") << "pdf_single"
                                   << "Rapport Analytique Tests Physiques Exporté"
                                   << "Rapport_Analytique_Physique_TC 1_2026-03-10.pdf";
        QTest::newRow("every class") << "pdf_multi"
                                     << "Rapport Analytique Multi-Classes Exporté"
                                     << "Rapport_Analytique_Physique_Toutes les classes_2026-03-10.pdf";
        QTest::newRow("raw results") << "standard"
                                     << "Tests Physiques Exportés"
                                     << "Tests_Physiques_TC 1_2026-03-10.xlsx";
        QTest::newRow("Massar Sport") << "massar"
                                      << "Export Massar Sport"
                                      << "Export_Sport_TC 1_20260310.xlsx";
    }
    void exportMenu()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, file);
        PhysicalTestsFixture f;
        f.twoDays();
        f.result(f.salma, "SPD_SPRINT_20", 4.4, "2026-03-02");
        PhysicalTestsScreen screen({}, f.classroom, {});
        screen.resize(1000, 700);
        screen.show();
        // The screen loads its class in the background. The menu entry is looked up and triggered
        // only once that is done.
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        QAction *entry = nullptr;
        // The action is found by its data and not by its label, so rewording the menu does not
        // break the case.
        for (QAction *a : screen.exportMenu()->actions()) {
            if (a->data().toString() == key)
                entry = a;
        }
        QVERIFY(entry && entry->isEnabled());
        QString shown;
        // Must be armed before the trigger, since the dialog appears as a consequence of it. It
        // fills shown with the dialog's title, and the wait below ends when that happens.
        testkit::rejectNextDialog(&screen, &shown);
        entry->trigger();
        QVERIFY(testkit::waitUntil([&] { return !shown.isEmpty(); }));
        QCOMPARE(shown, title);
        QStringList found;
        // The search covers the subfolders because the kinds of export go to different ones.
        QDirIterator it(exportkit::ExportPaths::exportRoot(), {file}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        // Checked before first() is used, which needs a list that is not empty. A second match
        // would mean that the export was written twice.
        QCOMPARE(found.size(), 1);
        keep(found.first(), QStringLiteral("menu-") + key,
             found.first().endsWith(u".pdf") ? folded(found.first()) : QString());
    }

    // After the picker replaced the battery, both workbooks show the battery of the cards; a heart
    // rate nobody typed is empty in the dialogs, the database and both workbooks.
    void exportsFollowTheCardsAndInventNoHeartRate()
    {
        PhysicalTestsFixture f;
        PhysicalTestsScreen screen({}, f.classroom, {});
        screen.resize(1000, 700);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.controller()->state().loading; }));
        // A reference to the screen's own controller: entries made through it are the ones that
        // the dialogs and exports of the screen see.
        PhysicalTestsController &c = *screen.controller();
        QList<data::PhysicalTest> battery;
        // Walking the catalogue gives the battery the catalogue's order. That order decides which
        // test is battery.at(1), and so which heading is expected in the workbook.
        for (const data::PhysicalTest &t : c.state().tests) {
            if (t.testCode == u"SPD_SPRINT_20" || t.testCode == u"END_RUN_1500")
                battery.append(t);
        }
        QCOMPARE(battery.size(), 2);
        QVERIFY(await(
            c.saveTestSelection(battery, {QStringLiteral("SPD_SPRINT_20"), QStringLiteral("END_RUN_1500")})));
        // 1500 m in 360 s is 4.17 m/s or 15.0 km/h, the VMA that both workbooks must show for
        // Amine.
        QVERIFY(await(c.enterResult(f.amine, QStringLiteral("END_RUN_1500"), QStringLiteral("360"))));

        // Looks a student up in the loaded state, as the dialogs take a Student and not an id. An
        // unknown id gives a default Student.
        const auto studentOf = [&](qint64 id) {
            for (const Student &s : c.state().students) {
                if (s.id == id)
                    return s;
            }
            return Student{};
        };
        // The dialog must open with a blank field when no heart rate is known; a suggested number
        // could be confirmed by accident and then be stored as if measured.
        EntryDialog *heart = screen.showHeartRateDialog(studentOf(f.amine));
        QCOMPARE(heart->field(0)->text(), QString());
        heart->reject();
        EntryDialog *bio = screen.showBiometricsDialog(studentOf(f.salma));
        QCOMPARE(bio->field(2)->text(), QString());
        bio->field(0)->setText(QStringLiteral("150"));
        bio->field(1)->setText(QStringLiteral("40"));
        // Confirming puts the height and weight into the state right away; the database gets them
        // with saveAll below. The heart rate field is left blank.
        bio->confirmButton()->click();
        QCOMPARE(c.state().anthropometry.value(f.salma).heightCm, std::optional<double>(150));
        QVERIFY(await(c.saveAll()));
        QVERIFY(c.state().saved);
        // Only rows with a heart rate are counted, because a record may well exist without one:
        // entering the 1500 m run stores Amine's VMA in the same table.
        QCOMPARE(
            f.count(QStringLiteral("SELECT COUNT(*) FROM student_medical_record WHERE fc_repos IS NOT NULL")),
            0);

        QString shown;
        // The export ends with a dialog of its own, so the handler that closes it has to be in
        // place before the export starts.
        testkit::rejectNextDialog(&screen, &shown);
        auto raw = screen.exportRawResults();
        QVERIFY(await(raw));
        QVERIFY2(raw.result().ok(), qPrintable(raw.result().error));
        // Row 4 holds the headings, and rows 5 and 6 the two students who are not exempted.
        const QJsonObject rawBook = readWorkbook(raw.result().path, QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Tests Physiques']
print(json.dumps({
  'heads': [ws.cell(4, c).value for c in range(1, ws.max_column + 1)],
  'rows': [[ws.cell(r, c).value for c in range(1, ws.max_column + 1)] for r in range(5, 7)],
}))
)"));
        const QJsonArray heads = rawBook.value("heads").toArray();
        // Eleven columns are fixed: nine before the tests, then the score and the level after
        // them. The two tests therefore stand at indexes 9 and 10.
        QCOMPARE(heads.size(), 2 + 11);
        QVERIFY2(heads.at(10).toString().startsWith(battery.at(1).testName),
                 qPrintable(heads.at(10).toString()));
        const QJsonArray rows = rawBook.value("rows").toArray();
        QCOMPARE(rows.size(), 2); // Amine and Salma; Omar is exempted
        QCOMPARE(rows.at(0).toArray().at(2).toString(), QStringLiteral("Amine"));
        QCOMPARE(rows.at(0).toArray().at(8).toString(), QStringLiteral("15.0"));
        // Index 7 is the heart rate. An unknown one is written as a dash in this workbook and left
        // blank in the Massar one.
        for (const QJsonValue &row : rows)
            QCOMPARE(row.toArray().at(7).toString(), QStringLiteral("-"));

        shown.clear();
        // The handler serves one dialog only, so the second export needs a new one.
        testkit::rejectNextDialog(&screen, &shown);
        auto massar = screen.exportMassarSport();
        QVERIFY(await(massar));
        QVERIFY2(massar.result().ok(), qPrintable(massar.result().error));
        // The data starts in row 4 here, and exempted students are included, which makes three
        // rows.
        const QJsonObject massarBook = readWorkbook(massar.result().path, QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1])['Evaluation']
print(json.dumps({'rows': [[ws.cell(r, c).value for c in range(1, 13)] for r in range(4, 7)]}))
)"));
        const QJsonArray massarRows = massarBook.value("rows").toArray();
        QCOMPARE(massarRows.at(1).toArray().at(1).toString(), QStringLiteral("Salma"));
        QCOMPARE(massarRows.at(1).toArray().at(3).toDouble(), 150.0);
        // Covers Omar's row as well: no row may hold a heart rate.
        for (const QJsonValue &row : massarRows)
            QVERIFY(row.toArray().at(4).isNull());
        // Index 5 is the VMA, a real number in this workbook, while the raw results hold it as the
        // text 15.0.
        QCOMPARE(massarRows.at(0).toArray().at(5).toDouble(), 15.0);
    }

    // Builds a document from the header, cards and footer of the groups export and checks the
    // figures it prints. The second group's averages are VMA (12.0 + 13.0) / 2 = 12.5, leaving out
    // Karim who has none, and score (2 + 3 + 2) / 3 = 2.33.
    void groupsDocument()
    {
        // A group without members must not divide by zero: its VMA average is a dash and its score
        // 0.0.
        PhysicalGroup empty{0, QStringLiteral("Groupe vide"), 0xFF9E9E9E, {}};
        PhysicalProfile girl = profile(QStringLiteral("سلمى بناني"), QString(), 12.0, 2.0, 21.5);
        girl.student.gender = QStringLiteral("FILLE");
        // Height and weight are cut to whole numbers, not rounded: 172.8 and 64.9 are expected as
        // 172cm and 64kg.
        girl.height = 172.8;
        girl.weight = 64.9;
        // Karim has no number, gender, height, BMI or VMA. His line shows his position 2, the
        // letter G, and dashes for the missing values.
        PhysicalProfile boy = profile(QStringLiteral("Karim"), QString(), std::nullopt, 3.0);
        boy.weight = 64.9;
        PhysicalProfile third = profile(QStringLiteral("Yassine"), QString(), 13.0, 2.0);
        PhysicalGroup group{1, QStringLiteral("Groupe rouge"), 0xFFE53935, {girl, boy, third}};

        // One group per line of the members table, read back from a document built of the pieces.
        exportkit::pdf::PdfDocument document(exportkit::pdf::PdfFonts::loadTheme());
        exportkit::pdf::PdfSection section;
        // The groups are captured by copy, so the callback does not depend on variables of this
        // function when the document calls it to lay out a page.
        section.header = [group, empty](const exportkit::pdf::PageContext &) {
            return PhysicalTestsPdf::groupsDocumentHeader(QStringLiteral("TC 1"), {empty, group},
                                                          QStringLiteral("10/03/2026"));
        };
        section.footer = [](const exportkit::pdf::PageContext &page) {
            return PhysicalTestsPdf::groupsDocumentFooter(page);
        };
        section.body = PhysicalTestsPdf::groupCards({empty, group});
        // The section is moved into the document and must not be used afterwards.
        document.addSection(std::move(section));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("groups.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document.toPdf());
        // Closing flushes the buffered bytes to disk; the text is then extracted from the file by
        // its path.
        file.close();
        const QString text = folded(path);
        keep(path, QStringLiteral("groups-document"), text);
        for (const QString &expected :
             {QStringLiteral("BILAN CONDITION PHYSIQUE & GROUPES : TC 1"),
              QStringLiteral("Date : 10/03/2026"), QStringLiteral("Groupes : 2"),
              QStringLiteral("GROUPE VIDE"),
              QStringLiteral("Effectif : 0 | VMA Moyenne : - | Score : 0.0/4.0"),
              QStringLiteral("Effectif : 3 | VMA Moyenne : 12.5 km/h | Score : 2.33/4.0"),
              QStringLiteral("سلمى بناني"), QStringLiteral("F 172cm / 64kg 21.5 12.0 km/h 2.0 Niveau 2"),
              QStringLiteral("2 Karim G -cm / 64kg - - 3.0 Niveau 3"), QStringLiteral("3 Yassine G"),
              QStringLiteral("Tests d’Aptitude Physique — Évaluation Diagnostique"),
              QStringLiteral("Page 1 sur 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n in: ") + text));
    }

    // Checks the Massar sheet for an evaluated student and an exempted one: order of the rows,
    // units, cell types and the right-to-left layout.
    void massarSportWorkbook()
    {
        MassarSportInput input;
        input.classLabel = QStringLiteral("TC 1");
        Student amal;
        amal.id = 1;
        amal.name = QStringLiteral("أمل");
        amal.number = QStringLiteral("2");
        amal.massarCode = QStringLiteral("J130");
        // These older figures differ from the measurement record below on purpose. The sheet must
        // show 160.0 and 51.3, so the record wins over the student's own fields.
        amal.heightCm = 158;
        amal.weightKg = 50;
        Student omar;
        omar.id = 2;
        omar.name = QStringLiteral("Omar");
        omar.number = QStringLiteral("1");
        omar.isExempted = true;
        input.students = {amal, omar};
        data::AnthropometryRecord a;
        a.studentId = 1;
        a.heightCm = 160.04;
        a.weightKg = 51.26;
        a.restingHeartRate = 72;
        input.anthropometry.insert(1, a);
        // The values are stored in the units of the tests and come out in those of the headings: 9
        // stages as 12.5 km/h, 3.456 s as 3.46, 2.15 m as 215 cm and 640 cm as 6.4 m.
        for (const auto &[code, value] : QList<std::pair<QString, double>>{{"END_SHUTTLE_20M", 9},
                                                                           {"SPD_SPRINT_20", 3.456},
                                                                           {"PWR_SLJ", 2.15},
                                                                           {"PWR_MB_THROW", 640}}) {
            data::PhysicalTestResult r;
            r.studentId = 1;
            r.testCode = code;
            r.resultValue = value;
            input.results.insert(resultKey(1, code), r);
        }
        const exportkit::ExportResult result = buildMassarSportWorkbook(input, kToday);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // The whole path is compared, folder included; the check below makes sure that no copy
        // lies directly in the documents directory.
        QCOMPARE(result.path,
                 QDir::cleanPath(exportkit::ExportPaths::exportRoot() +
                                 QStringLiteral("/Massar Notes/Export_Sport_TC 1_20260310.xlsx")));
        keep(result.path, QStringLiteral("massar-sport"));
        QVERIFY(!QFileInfo::exists(exportkit::ExportPaths::documentsDirectory() +
                                   QStringLiteral("/Export_Sport_TC 1_20260310.xlsx")));

        // For each cell the script returns the value together with its type, where n is a number
        // and s a string, since a number written as text would look the same by value.
        const QJsonObject got = readWorkbook(result.path, QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Evaluation']
def cell(r, c):
    v = ws.cell(r, c)
    return {'v': v.value, 't': v.data_type, 'border': v.border.left.style, 'fill': v.fill.fgColor.rgb if v.fill.fill_type else None}
print(json.dumps({
  'sheets': wb.sheetnames, 'rtl': ws.sheet_view.rightToLeft,
  'merged': [str(m) for m in ws.merged_cells.ranges],
  'title': ws['A1'].value, 'titleBold': ws['A1'].font.b, 'titleSize': ws['A1'].font.sz,
  'heads': [ws.cell(3, c).value for c in range(1, 13)],
  'widthE': ws.column_dimensions['E'].width,
  'row4': [cell(4, c) for c in range(1, 13)],
  'row5': [cell(5, c) for c in range(1, 13)],
}))
)"));
        QCOMPARE(got.value("sheets").toArray(), QJsonArray{"Evaluation"});
        QCOMPARE(got.value("rtl").toBool(), true);
        // Column L is the twelfth, so the title spans exactly the twelve headings.
        QCOMPARE(got.value("merged").toArray(), QJsonArray{"A1:L1"});
        QCOMPARE(got.value("title").toString(), QStringLiteral("الاختبارات البدنية و الانثروبومترية"));
        QCOMPARE(got.value("titleSize").toDouble(), 16.0);
        const QJsonArray heads = got.value("heads").toArray();
        QCOMPARE(heads.size(), 12);
        QCOMPARE(heads.at(5).toString(), QStringLiteral("السرعة القصوى الهوائية  (كلم/س)"));
        QCOMPARE(heads.at(7).toString(), QStringLiteral("القفز الأفقي (سم) "));
        QCOMPARE(heads.at(9).toString(), QStringLiteral("رمي الكرة الطبية (3 كلغ) (متر)"));
        // The stored width may differ slightly from the 31 asked for, hence the tolerance of 1.
        QVERIFY(std::abs(got.value("widthE").toDouble() - 31) < 1);

        // Sorted by number: Omar (1, exempted) first, with only his identity and bordered empty cells.
        const QJsonArray omarRow = got.value("row4").toArray();
        QCOMPARE(omarRow.at(0).toObject().value("v").toString(), QStringLiteral("1"));
        QCOMPARE(omarRow.at(1).toObject().value("v").toString(), QStringLiteral("Omar"));
        // Blank cells are still written with their border; skipping them would leave gaps in the
        // grid of an exempted student's row.
        for (int c = 2; c < 12; ++c) {
            QVERIFY(omarRow.at(c).toObject().value("v").isNull());
            QCOMPARE(omarRow.at(c).toObject().value("border").toString(), QStringLiteral("thin"));
        }
        const QJsonArray amalRow = got.value("row5").toArray();
        // The first column prefers the Massar code, J130, over the number 2. Omar has no code, so
        // his number stands there.
        QCOMPARE(amalRow.at(0).toObject().value("v").toString(), QStringLiteral("J130"));
        QCOMPARE(amalRow.at(0).toObject().value("t").toString(), QStringLiteral("s"));
        // The expected values of columns 2 to 7 in order: weight, height, heart rate, VMA, sprint
        // and jump.
        const QList<double> numbers{51.3, 160.0, 72, 12.5, 3.46, 215.0};
        for (int c = 2; c < 8; ++c) {
            const QJsonObject cell = amalRow.at(c).toObject();
            QCOMPARE(cell.value("t").toString(), QStringLiteral("n"));
            QCOMPARE(cell.value("v").toDouble(), numbers.at(c - 2));
        }
        QCOMPARE(amalRow.at(9).toObject().value("v").toDouble(), 6.4);
        // No result was given for this column. The cell must stay blank rather than hold a zero,
        // which would read as a performance.
        QVERIFY(amalRow.at(8).toObject().value("v").isNull());

        // The sheet part itself says right to left once.
        const ToolRun sheet = runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), result.path,
                                                                QStringLiteral("xl/worksheets/sheet1.xml")});
        // Looks at the raw XML because an attribute may occur only once in an element; written
        // twice, the sheet would not be well-formed.
        QCOMPARE(sheet.out.count("rightToLeft=\"1\""), 1);
    }

    // The averages column lists the entire last row of the sheet, with tests + 11 cells and blank
    // ones given as empty text. Its length therefore changes with the number of tests.
    void rawResults_data()
    {
        QTest::addColumn<QList<PhysicalProfile>>("profiles");
        QTest::addColumn<int>("tests");
        QTest::addColumn<QJsonArray>("averages");
        // With nobody to evaluate the means must not divide by zero: BMI and VMA become dashes,
        // and the score 0 still gives level 1, the lowest there is.
        QTest::newRow("everyone exempted")
            << QList<PhysicalProfile>{} << 1
            << QJsonArray{
                   "MOYENNES DE CLASSE :", "Effectif : 0", "", "", "", "", "-", "", "-", "", 0, "Niveau 1"};
        // Missing values do not count as zero: the VMA mean is (12.0 + 10.0) / 2 = 11.0, and the
        // BMI mean is the 20.0 of the only student who has one. The score (2.0 + 3.0 + 2.5) / 3 =
        // 2.5 rounds up to level 3.
        QTest::newRow("three tests, VMA mean without the missing one")
            << QList<PhysicalProfile>{profile("A", "1", 12.0, 2.0, 20.0),
                                      profile("B", QString(), std::nullopt, 3.0), profile("C", "", 10.0, 2.5)}
            << 3
            << QJsonArray{"MOYENNES DE CLASSE :",
                          "Effectif : 3",
                          "",
                          "",
                          "",
                          "",
                          "20.0 kg/m²",
                          "",
                          "11.0 km/h",
                          "",
                          "",
                          "",
                          2.5,
                          "Niveau 3"};
        // No tests at all leaves just the eleven fixed columns, with the score right after the
        // VMA.
        QTest::newRow("mean below 1 is level 1")
            << QList<PhysicalProfile>{profile("A", "1", std::nullopt, 0.8)} << 0
            << QJsonArray{
                   "MOYENNES DE CLASSE :", "Effectif : 1", "", "", "", "", "-", "", "-", 0.8, "Niveau 1"};
    }
    void rawResults()
    {
        QFETCH(QList<PhysicalProfile>, profiles);
        QFETCH(int, tests);
        QFETCH(QJsonArray, averages);
        QList<data::PhysicalTest> battery;
        // Makes as many tests as the row asks for, with the codes T0, T1 and so on.
        for (int i = 0; i < tests; ++i) {
            data::PhysicalTest t;
            t.testCode = QStringLiteral("T%1").arg(i);
            t.testName = QStringLiteral("Test %1").arg(i);
            t.unit = QStringLiteral("s");
            battery << t;
        }
        // Guarded because the row with everyone exempted has no first profile. The 7 must come out
        // as 7.0 in the first test column.
        if (!profiles.isEmpty())
            profiles[0].results.insert(QStringLiteral("T0"), 7);
        const exportkit::ExportResult result =
            buildPhysicalResultsWorkbook(battery, QStringLiteral("TC 1"), profiles, kToday);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(), QStringLiteral("Tests_Physiques_TC 1_2026-03-10.xlsx"));
        keep(result.path, QStringLiteral("raw-") + QString::fromLatin1(QTest::currentDataTag()));
        QCOMPARE(QFileInfo(result.path).dir().dirName(), QStringLiteral("Tests Physiques"));
        const QJsonObject got = readWorkbook(result.path, QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb['Tests Physiques']
print(json.dumps({
  'sheets': wb.sheetnames, 'sub': ws['A3'].value, 'columns': ws.max_column,
  'heads': [ws.cell(4, c).value for c in range(1, ws.max_column + 1)],
  'rows': [[ws.cell(r, c).value for c in range(1, ws.max_column + 1)] for r in range(5, ws.max_row + 1)],
}))
)"));
        QCOMPARE(got.value("sheets").toArray(), QJsonArray{"Tests Physiques"});
        // Eleven fixed columns plus one for each test.
        QCOMPARE(got.value("columns").toInt(), tests + 11);
        QVERIFY(got.value("sub").toString().contains(
            QStringLiteral("Effectif évalué : %1 élèves").arg(profiles.size())));
        const QJsonArray heads = got.value("heads").toArray();
        // The score and the level follow the last test, so their indexes shift with the number of
        // tests.
        QCOMPARE(heads.at(tests + 9).toString(), QStringLiteral("Score (1-4)"));
        QCOMPARE(heads.at(tests + 10).toString(), QStringLiteral("Niveau Global"));
        const QJsonArray rows = got.value("rows").toArray();
        QJsonArray last = rows.last().toArray();
        // openpyxl reports a blank cell as None, which arrives here as null. It is turned into
        // empty text to match the notation of the expected row.
        for (qsizetype c = 0; c < last.size(); ++c) {
            if (last.at(c).isNull())
                last[c] = QString();
        }
        QCOMPARE(last, averages);
        // Only the row with three profiles has students to inspect one by one. Their lines come in
        // the order given, and test and VMA values are texts while the score is a number.
        if (profiles.size() == 3) {
            QCOMPARE(rows.at(0).toArray().at(9).toString(), QStringLiteral("7.0"));
            QCOMPARE(rows.at(0).toArray().at(tests + 9).toDouble(), 2.0);
            QCOMPARE(rows.at(1).toArray().at(0).toString(), QStringLiteral("2")); // no number: its position
            QVERIFY(rows.at(2).toArray().at(0).isNull() || rows.at(2).toArray().at(0).toString().isEmpty());
            QCOMPARE(rows.at(1).toArray().at(8).toString(), QStringLiteral("-"));
        }
    }
};

ZOZ_TEST_CLASS(TestPhysicalTestsExports)
#include "tst_PhysicalTestsExports.moc"
