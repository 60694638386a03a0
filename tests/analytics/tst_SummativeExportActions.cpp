/*
 * Checks the summative exports of a class, an Excel grid and an official PDF sheet. sportFamily()
 * builds the inputs by hand and calls the two builders directly; most other tests write rows
 * through MarksFixture, load an AssessmentNotifier from them and run the exports as the screen
 * would. The files are then read back and compared with the synthesis mark or the expected names.
 * Rows must be written before loaded() is called, since the notifier takes its data from the
 * database at that moment.
 */
#include "../marks/MarksFixture.h"
#include "GridReader.h"
#include "assessment/AssessmentNotifier.h"
#include "export_kit/ExportPaths.h"
#include "marks/CycleGrade.h"
#include "marks/SynthesisComputation.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"
#include "analytics/EvaluationGridExcelBuilder.h"
#include "analytics/SummativeExports.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

using namespace zoz;

namespace {

// Lists files at any depth. A root that was not created gives an empty list, so a test can use it
// to show that nothing was written.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

class TestSummativeExportActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarksFixture> m_f;

    // Returns a notifier whose data has been read, ready to be exported. A null cycle id is
    // accepted by the signature, but the tests here pass a real one.
    std::unique_ptr<assessment::AssessmentNotifier> loaded(qint64 classId, std::optional<qint64> cycleId)
    {
        auto n = std::make_unique<assessment::AssessmentNotifier>(classId, cycleId, nullptr,
                                                                  &data::RepositoryHub::instance());
        // QVERIFY returns from the enclosing function without a value, which does not compile in
        // one that returns a pointer; the lambda gives it a void function to leave. A failed load
        // is therefore recorded as a test failure, but the notifier is still returned.
        [&] { QVERIFY(testkit::await(n->load())); }();
        return n;
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<MarksFixture>(QStringLiteral("1AC"));
        // This day ends up in the exported file names as 2027-05-14.
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(9, 0)));
    }
    void cleanup()
    {
        platform::Clock::setFixed(QDateTime());
        m_f.reset();
    }

    // One classifier decides the sheet's layout, the grid and how the marks are made up.
    void sportFamily_data()
    {
        // The family is stored as an int, and reportData's side of the comparison is cast the same
        // way, so the enum needs no support from QTest.
        QTest::addColumn<QString>("sport");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("marks");
        const QString criteria = QStringLiteral("VOLET 1 : COMPÉTENCES INDIVIDUELLES");
        const QString run = QStringLiteral("VOLET 1 : CHRONOMÉTRIE");
        const QString gym = QStringLiteral("ENCHAÎNEMENT AU SOL");
        using F = assessment::SportFamily;
        QTest::newRow("Demi-fond") << "Demi-fond" << int(F::endurance) << "Bilan Course en Durée" << run
                                   << "athletics";
        QTest::newRow("1000m") << "1000m" << int(F::endurance) << "Bilan Course en Durée" << run
                               << "athletics";
        QTest::newRow("Course de durée")
            << "Course de durée" << int(F::endurance) << "Bilan Course en Durée" << run << "athletics";
        // The near miss of the row above: "Course" alone is athletics, and only the longer name
        // makes it endurance. The two differ in grid and sheet but share the same kind of marks.
        QTest::newRow("Course") << "Course" << int(F::athletics) << "Test Bilan Sommatif" << criteria
                                << "athletics";
        QTest::newRow("Course de vitesse")
            << "Course de vitesse" << int(F::athletics) << "Test Bilan Sommatif" << criteria << "athletics";
        QTest::newRow("Gymnastique au sol")
            << "Gymnastique au sol" << int(F::gymnastics) << "Gymnastique Sommative" << gym << "gymnastics";
        QTest::newRow("Basket-ball") << "Basket-ball" << int(F::criteria) << "Test Bilan Sommatif" << criteria
                                     << "collective";
    }
    void sportFamily()
    {
        QFETCH(QString, sport);
        QFETCH(int, family);
        QFETCH(QString, grid);
        QFETCH(QString, sheet);
        QFETCH(QString, marks);
        QCOMPARE(int(assessment::sportFamilyOf(sport)), family);
        assessment::ScoreInputs in;
        in.sportName = sport;
        // The kind is derived from the same name as sportName; the two must agree for the inputs
        // to describe one sport.
        in.kind = assessment::ActivityKind::of(sport);
        data::StudentRecord s;
        s.id = 1;
        s.name = QStringLiteral("Amine");
        // Both builders below receive this one object, so the grid and the sheet cannot start from
        // different families.
        const reports::SummativeExportInputs inputs =
            reports::summativeExportInputs(in, {s}, QStringLiteral("1AC-1"));
        QCOMPARE(int(inputs.family), family);
        // "collective" is passed for each sport, but only Basket-ball comes out as such: for the
        // other rows the name decides and the given type is not used.
        QCOMPARE(marks::synthesisFamily(sport, QStringLiteral("collective")), marks);
        const exportkit::ExportResult written =
            reports::EvaluationGridExcelBuilder::buildSummativeGrid(inputs);
        QVERIFY2(written.ok(), qPrintable(written.error));
        // Compares the whole array, so the workbook must have exactly one sheet, with the family's
        // own name.
        QCOMPARE(readGrid(written.path).value("sheets").toArray(), QJsonArray{grid});
        const exportkit::ExportResult pdf =
            reports::OfficialSheetPdfBuilder::buildSummativeSheetFile(inputs, {});
        QVERIFY2(pdf.ok(), qPrintable(pdf.error));
        QVERIFY(normalizedExtract(pdfText(pdf.path, 1)).contains(sheet));
    }

    void emptyClassWritesNothing()
    {
        // A class with a valid cycle but no students, so that the empty list is the only thing
        // that can stop the exports.
        const qint64 empty =
            m_f->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("Vide")},
                                                      {QStringLiteral("level"), QStringLiteral("1AC")},
                                                      {QStringLiteral("school_year_id"), m_f->year}});
        const qint64 cycle = m_f->insert(QStringLiteral("cycle"),
                                         {{QStringLiteral("school_year_id"), m_f->year},
                                          {QStringLiteral("classroom_id"), empty},
                                          {QStringLiteral("cycle_number"), 1},
                                          {QStringLiteral("semester"), 1},
                                          {QStringLiteral("sport_name"), QStringLiteral("Handball")}});
        auto notifier = loaded(empty, cycle);
        QWidget screen;
        const reports::SheetExportServices services{&data::RepositoryHub::instance()};
        // Both exports are started before either is awaited; neither may leave a file.
        auto pdf = reports::exportSummativeSheetPdf(&screen, *notifier, services);
        auto excel = reports::exportSummativeGridExcel(&screen, *notifier, services);
        QVERIFY(testkit::await(pdf) && testkit::await(excel));
        QCOMPARE(pdf.result().error, QStringLiteral("⚠️ Aucun élève à exporter."));
        QVERIFY(!excel.result().ok());
        QVERIFY(exportedFiles().isEmpty());
    }

    // The gym grid and sheet print the mark out of 20 the synthesis gives, with its conceptual
    // and behaviour parts.
    void gymFinalMarkIsTheSynthesisTotal()
    {
        m_f->threeCycles();
        // Written before the notifier is loaded, so that the roll call is part of what it reads.
        m_f->rollCall(m_f->gym, 1, m_f->amine, QStringLiteral("A"), 0.3);
        auto notifier = loaded(m_f->classroom, m_f->gym);
        QWidget screen;
        const reports::SheetExportServices services{&data::RepositoryHub::instance()};
        // Each success ends in the result dialog, closed here with its title kept.
        QString excelTitle, pdfTitle;
        testkit::rejectNextDialog(&screen, &excelTitle);
        auto excel = reports::exportSummativeGridExcel(&screen, *notifier, services);
        QVERIFY(testkit::await(excel));
        QVERIFY2(excel.result().ok(), qPrintable(excel.result().error));
        QTRY_COMPARE(excelTitle, QStringLiteral("Bilan Sommatif Exporté"));
        QCOMPARE(QFileInfo(excel.result().path).fileName(),
                 QStringLiteral("Bilan_Gymnastique_2AC-3_2027-05-14.xlsx"));

        // The reference value, computed from the database by the marks module and not taken from
        // the notifier, so an agreement means that two separate paths give the same mark.
        const std::optional<marks::StudentCycleGrade> grade =
            data::RepositoryHub::instance()
                .run([this](data::RepositoryHub &hub) {
                    return marks::computeStudentCycleGrade(hub, m_f->classroom, m_f->gym, m_f->amine);
                })
                .result();
        QVERIFY(grade);
        QVERIFY(grade->final > 10.0); // more than the motor mark alone
        const QJsonObject grid = readGrid(excel.result().path);
        // Looks for Amine in rows 5 to 7 and stops at 8 if he is in none of them; the comparison
        // after the loop then decides whether the row found is his.
        int row = 5;
        while (row < 8 && gridTexts(grid, row).at(2) != QStringLiteral("Amine Alaoui"))
            ++row;
        QCOMPARE(gridTexts(grid, row).at(2), QStringLiteral("Amine Alaoui"));
        // Columns 10, 11 and 12 hold the conceptual part, the behaviour part and the mark out of
        // 20. The parts are compared as they are, the total after rounding to two decimals, halves
        // away from zero: 12.125 becomes 12.13.
        QCOMPARE(gridCell(grid, row, 10).at(0).toDouble(), grade->con);
        QCOMPARE(gridCell(grid, row, 11).at(0).toDouble(), grade->com);
        QCOMPARE(gridCell(grid, row, 12).at(0).toDouble(), platform::roundHalfAwayFromZero(grade->final, 2));

        testkit::rejectNextDialog(&screen, &pdfTitle);
        auto pdf = reports::exportSummativeSheetPdf(&screen, *notifier, services);
        QVERIFY(testkit::await(pdf));
        QVERIFY2(pdf.result().ok(), qPrintable(pdf.result().error));
        QTRY_COMPARE(pdfTitle, QStringLiteral("Bilan Sommatif PDF Exporté"));
        // The sheet prints the total as text with two decimals, so it is searched for in that
        // form.
        QVERIFY(
            normalizedExtract(pdfText(pdf.result().path)).contains(platform::formatFixed(grade->final, 2)));
        // One folder for the cycle: its workbook beside its sheet.
        QCOMPARE(QFileInfo(excel.result().path).absolutePath(), QFileInfo(pdf.result().path).absolutePath());
        QCOMPARE(QFileInfo(pdf.result().path).dir().dirName(), QStringLiteral("Gymnastique au sol"));
    }

    // Whatever the screen filters, the sheet and the grid are the class's: Amine and Salma (Omar
    // is exempted).
    void filtersLeaveTheWholeClass_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("girls") << "F";
        QTest::newRow("boys") << "M";
        QTest::newRow("everyone") << "all";
    }
    void filtersLeaveTheWholeClass()
    {
        QFETCH(QString, filter);
        m_f->threeCycles();
        auto notifier = loaded(m_f->classroom, m_f->handball);
        notifier->setGenderFilter(filter);
        // Shows first that the filter really works on the screen: one student for "F" or "M", two
        // for "all". Without this the checks below could pass with a filter that did nothing.
        QCOMPARE(notifier->visibleStudents().size(), filter == u"all" ? 2 : 1);
        const std::optional<reports::SummativeExportInputs> in = reports::summativeInputsOf(*notifier);
        QVERIFY(in);
        QList<qint64> ids;
        for (const data::StudentRecord &s : in->students)
            ids << s.id.value_or(0);
        // Compares order as well as content, so Amine must come before Salma whichever filter is
        // set.
        QCOMPARE(ids, (QList<qint64>{m_f->amine, m_f->salma}));

        QWidget screen;
        const reports::SheetExportServices services{&data::RepositoryHub::instance()};
        // The title is not checked here; the call is only needed to close the dialog.
        testkit::rejectNextDialog(&screen, nullptr);
        auto excel = reports::exportSummativeGridExcel(&screen, *notifier, services);
        QVERIFY(testkit::await(excel));
        QVERIFY2(excel.result().ok(), qPrintable(excel.result().error));
        const QJsonObject grid = readGrid(excel.result().path);
        QStringList cells;
        // Gathers the texts of the first twelve rows into one list, because only the presence of
        // both names matters and not their position.
        for (int row = 0; row < 12; ++row)
            cells << gridTexts(grid, row);
        QVERIFY2(cells.contains(QStringLiteral("Amine Alaoui")) &&
                     cells.contains(QStringLiteral("سلمى بناني")),
                 qPrintable(cells.join(u'|')));
        // The first call dealt with the Excel dialog, so the PDF export needs its own.
        testkit::rejectNextDialog(&screen, nullptr);
        auto pdf = reports::exportSummativeSheetPdf(&screen, *notifier, services);
        QVERIFY(testkit::await(pdf));
        QVERIFY2(pdf.result().ok(), qPrintable(pdf.result().error));
        const QString text = normalizedExtract(pdfText(pdf.result().path)).simplified();
        QVERIFY2(text.contains(QStringLiteral("Amine Alaoui")) && text.contains(QStringLiteral("سلمى بناني")),
                 qPrintable(text));
    }

    void classNameNotLoaded()
    {
        // Built but not loaded, so it has no students, and there are no inputs to export.
        assessment::AssessmentNotifier notifier(12345, std::nullopt, nullptr,
                                                &data::RepositoryHub::instance());
        QVERIFY(!reports::summativeInputsOf(notifier)); // nothing listed
        // With no class name to print, the label falls back on the class id.
        QCOMPARE(reports::summativeClassName(QString(), 12), QStringLiteral("Classe 12"));
    }
};

ZOZ_TEST_CLASS(TestSummativeExportActions)
#include "tst_SummativeExportActions.moc"
