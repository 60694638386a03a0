/*
 * Builds real diagnostic sheet PDFs from in-memory class data and reads their text back with
 * pdftotext. The page tests start from the same three-student basketball data, change what the
 * sport under test needs, write the file through writePdf and match labels and table rows in the
 * output of layoutText. One last test goes through the export path instead and looks at the name
 * and place of the saved file. Every test gets its own profile, scratch folder and fixed clock.
 * Expected averages and levels follow from the sample data, so changing that data shifts results
 * in several tests.
 */
#include "../export_kit/ExternalTools.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/Clock.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using reports::DiagnosticSheetData;
using reports::OfficialSheetPdfBuilder;

namespace {

// Gender is "M" unless given. The endurance test depends on this: student 1 is its boy and student
// 2, built with "F", its girl.
data::StudentRecord student(qint64 id, const QString &name, const QString &gender = QStringLiteral("M"))
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    s.gender = gender;
    s.numero = QString::number(id);
    return s;
}

// Basketball: one individual criterion of two descriptors, one collective criterion without
// any (its placeholder takes the criterion's id 1, which is also descriptor 1's id).
DiagnosticSheetData basketball()
{
    DiagnosticSheetData in;
    in.className = QStringLiteral("TC-3");
    in.sportName = QStringLiteral("Basketball");
    in.students = {student(1, QStringLiteral("Amine Alaoui")), student(2, QStringLiteral("سلمى بناني"), "F"),
                   student(3, QStringLiteral("Omar Idrissi"))};
    // Order matters here: noCollectiveCriteria removes index 1 to drop the collective criterion.
    in.criteria = {{1, QStringLiteral("Dribble en progression rapide"), QStringLiteral("individual")},
                   {2, QStringLiteral("Jeu sans ballon"), QStringLiteral("collective")},
                   {3, QStringLiteral("Autre"), QStringLiteral("Individual")}};
    // A descriptor's id equals its level in this data (1 and 4), so a single mark on descriptor 4
    // must average 4.00 and one on descriptor 1 must average 1.00.
    in.subCriteria = {{1, 1, QStringLiteral("Regard au sol"), 0, 1},
                      {4, 1, QStringLiteral("Tête haute"), 0, 4}};
    // Student 1 on descriptor 4, student 2 on descriptor 1 and on the collective placeholder.
    in.selections = {{QStringLiteral("1_4"), QStringLiteral("very_strong")},
                     {QStringLiteral("2_1"), QStringLiteral("weak")},
                     {QStringLiteral("2_2"), QStringLiteral("strong")}};
    // Derived from the selections, so it is filled after them; a test that changes the selections
    // later has to compute it again.
    in.subCriterionLevels = diagnostic::studentSubCriterionLevels(in.selections);
    return in;
}

// Returns the path of the written sheet, or an empty string if the file cannot be opened or takes
// fewer bytes than were rendered. The name is fixed, so a second call with the same folder
// replaces the first file.
QString writePdf(const DiagnosticSheetData &in, const QString &folder)
{
    const auto document =
        OfficialSheetPdfBuilder::diagnosticSheetDocument(in, {}, exportkit::pdf::PdfFonts::loadTheme());
    const QByteArray bytes = document->toPdf();
    const QString path = folder + QStringLiteral("/sheet.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // QFile buffers its writes: without closing first, the copy below or pdftotext could read an
    // incomplete PDF.
    file.close();
    // When ZOZ_SHOTS names a folder, a copy is kept there under the running test's name.
    // QFile::copy does not overwrite, so an earlier copy of that name stays, and a failed copy
    // does not fail the test.
    if (const QString shots = qEnvironmentVariable("ZOZ_SHOTS"); !shots.isEmpty())
        QFile::copy(path, shots + QStringLiteral("/diagnostic-") + QString(QTest::currentTestFunction()) +
                              QStringLiteral(".pdf"));
    return path;
}

// Pages count from 1, and 0 reads the whole file. The -layout option keeps the cells of a table
// row side by side, which the row patterns below depend on.
QString layoutText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return normalizedExtract(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out));
}

// A missing text makes QVERIFY2 return from this helper only: the failure is recorded, the
// remaining texts are skipped and the calling test goes on.
void expectAll(const QString &text, const QStringList &expected)
{
    for (const QString &e : expected)
        QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" in ") + text));
}

} // namespace

class TestDiagnosticSheetPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_dir = std::make_unique<QTemporaryDir>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 10, 4), QTime(10, 0)));
    }
    void cleanup()
    {
        // Qt Test calls cleanup after a failed test too, so the date fixed in init does not carry
        // over. The steps run in the reverse order of init.
        platform::Clock::setFixed(QDateTime());
        m_dir.reset();
        m_profile.reset();
    }

    void criteriaPages()
    {
        const QString path = writePdf(basketball(), m_dir->path());
        QVERIFY(!path.isEmpty());
        QCOMPARE(pdfPageCount(path), 2);
        const QString first = layoutText(path, 1);
        expectAll(first, {QStringLiteral("FICHE DE TEST DIAGNOSTIQUE"),
                          QStringLiteral("VOLET 1 : COMPÉTENCES INDIVIDUELLES (HABILETÉS MOTRICES)"),
                          QStringLiteral("Page 1 / 2"), QStringLiteral("Critères & Niveaux"),
                          QStringLiteral("Regard au sol"), QStringLiteral("Tête haute"),
                          QStringLiteral("Moy."), QStringLiteral("سلمى بناني")});
        // Student 1: descriptor 4 (level 4); student 2: descriptor 1 (level 1); 3: nothing.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("Amine Alaoui\\s+X\\s+4.00"))),
                 qPrintable(first));
        // Student 2 is matched by mark and average, without the Arabic name. The unmarked
        // descriptor is not a zero: the average is 1 / 1 = 1.00, not 1 / 2 = 0.50.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("X\\s+1.00"))), qPrintable(first));
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("Omar Idrissi\\s+-"))), qPrintable(first));
        // A type that is neither "individual" nor "collective" is on no page.
        QVERIFY2(!first.contains(QStringLiteral("Autre")), qPrintable(first));

        const QString second = layoutText(path, 2);
        // The class mean covers only students with a collective mark. That is student 2 alone, so
        // the mean is 1.00 and N1 is 100%; dividing by all three would give 0.33. The headcount
        // still says 3.
        expectAll(second, {QStringLiteral("VOLET 2 : COMPÉTENCES COLLECTIVES & BILAN MOTEUR"),
                           QStringLiteral("Page 2 / 2"), QStringLiteral("Critères Collectifs &"),
                           QStringLiteral("Jeu sans ballon"), QStringLiteral("Bilan & Synthèse"),
                           QStringLiteral("SYNTHÈSE DU TEST DIAGNOSTIQUE — CLASSE : TC-3"),
                           QStringLiteral("Effectif : 3 él."),
                           QStringLiteral("Moyenne Générale : 1.00 / 4.0"), QStringLiteral("N1: 1 (100%)")});
        // The placeholder (weight 1) is marked only for student 2; the others show "-" twice, no
        // invented "N2".
        QVERIFY2(second.contains(QRegularExpression(QStringLiteral("X\\s+1.00\\s+N1"))), qPrintable(second));
        QVERIFY2(second.contains(QRegularExpression(QStringLiteral("Amine Alaoui\\s+-\\s+-"))),
                 qPrintable(second));
        QVERIFY2(second.contains(QRegularExpression(QStringLiteral("Omar Idrissi\\s+-\\s+-"))),
                 qPrintable(second));
    }

    void noCollectiveCriteria()
    {
        DiagnosticSheetData in = basketball();
        // The selection "2_2" stays behind without its criterion and must count for nothing, while
        // page 2 is still drawn.
        in.criteria.removeAt(1);
        const QString second = layoutText(writePdf(in, m_dir->path()), 2);
        expectAll(second,
                  {QStringLiteral("Moyenne Générale : 0.00 / 4.0"), QStringLiteral("Aucune donnée évaluée")});
    }

    void gymPages_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("fiveClasses");
        QTest::newRow("TC") << "TC" << false;
        QTest::newRow("1BAC") << "1BAC" << true;
    }
    void gymPages()
    {
        QFETCH(QString, level);
        QFETCH(bool, fiveClasses);
        DiagnosticSheetData in = basketball();
        in.sportName = QStringLiteral("Gymnastique au sol");
        // The basketball criteria and selections stay in the data, yet the sheet must come out as
        // one gymnastics page. The class name also stays TC-3, so the level alone differs between
        // the two rows.
        in.family = assessment::SportFamily::gymnastics;
        in.level = level;
        // Student 1: the chandelle (A, renversements) at N3 and an unknown key; student 2: only unknown keys.
        in.gymMasteries = {{1,
                            {{QStringLiteral("renv_chandelle_a"), data::MasteryLevel::N3},
                             {QStringLiteral("nothing"), data::MasteryLevel::N1}}},
                           {2, {{QStringLiteral("nothing"), data::MasteryLevel::N2}}}};
        const QString path = writePdf(in, m_dir->path());
        QCOMPARE(pdfPageCount(path), 1);
        const QString text = layoutText(path);
        // Only student 1 has a rating on a known element, hence 1 of 3 evaluated and a single N3.
        // The N1 degree printed in student 3's row is not added to the N1 count.
        expectAll(text, {QStringLiteral("GRILLE D'OBSERVATION DIAGNOSTIQUE · GYMNASTIQUE AU SOL"),
                         QStringLiteral("MATRICE SYNTHÉTIQUE : DIFFICULTÉS (A..E) & COMPOSITION (FAMILLES)"),
                         QStringLiteral("Diff. A"), QStringLiteral("Diff. C"), QStringLiteral("Roul."),
                         QStringLiteral("Effectif Évalué : 1 / 3 él."),
                         QStringLiteral("Profils : N1: 0 | N2: 0 | N3: 1"), QStringLiteral("Page 1 / 1")});
        // The column heads tell the levels apart; the matrix heading reads (A..E) for both.
        QCOMPARE(text.contains(QStringLiteral("Diff. E")), fiveClasses);
        QCOMPARE(text.contains(QStringLiteral("Diff. D")), fiveClasses);
        // Keys that name no element: "-" everywhere and "N1" as degree.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Omar Idrissi\\s+M(\\s+-)+\\s+N1"))),
                 qPrintable(text));
    }

    void endurancePages()
    {
        DiagnosticSheetData in = basketball();
        in.sportName = QStringLiteral("Course en durée");
        in.family = assessment::SportFamily::endurance;
        endurance::CourseDureeEval boy;
        boy.studentId = 1;
        // 240 s prints as 04:00, and 15.0 km/h corresponds to 1000 m (1000 / 240 x 3.6). The
        // girl's 12.0 km/h in 180 s corresponds to 600 m.
        boy.totalTimeSeconds = 240;
        boy.lapTimes = {50, 48, 47, 46, 45, 44};
        boy.regularityDiffSec = 2.5;
        boy.stopsCount = 1;
        endurance::CourseDureeEval girl;
        girl.studentId = 2;
        girl.totalTimeSeconds = 180;
        endurance::CourseDureeEval untimed;
        untimed.studentId = 3;
        // Without a total time there is no speed, so this run is left out of the evaluated count,
        // but its row is still graded.
        untimed.totalTimeSeconds = 0;
        untimed.lapTimes = {60};
        untimed.regularityDiffSec = 8.1;
        in.runsByStudent = {{1, boy}, {2, girl}, {3, untimed}};
        const QString path = writePdf(in, m_dir->path());
        QCOMPARE(pdfPageCount(path), 2);
        const QString first = layoutText(path, 1);
        expectAll(first, {QStringLiteral("FICHE DE TEST DIAGNOSTIQUE · COURSE EN DURÉE"),
                          QStringLiteral("VOLET 1 : CHRONOMÉTRIE, TOURS (T1..T5) & VITESSE MOYENNE"),
                          QStringLiteral("04:00"), QStringLiteral("15.0 km/h"), QStringLiteral("12.0 km/h"),
                          QStringLiteral("00:45")});
        QVERIFY2(!first.contains(QStringLiteral("00:44")), qPrintable(first)); // T6 is not shown
        const QString second = layoutText(path, 2);
        // The class speed is the mean of the timed runs, (15.0 + 12.0) / 2 = 13.5; taking the
        // untimed run as 0 would give 9.0.
        expectAll(second,
                  {QStringLiteral("VOLET 2 : RÉGULARITÉ, PROCESSUS / PRODUIT & NIVEAU GLOBAL"),
                   QStringLiteral("N4 (±2.5s)"), QStringLiteral("N4 (1 arr.)"), QStringLiteral("N1 (±8.1s)"),
                   QStringLiteral("Effectif Évalué : 2 / 3 él."),
                   QStringLiteral("Vitesse Moyenne Classe : 13.5 km/h"), QStringLiteral("Page 2 / 2")});
        // The girl: 12 km/h gives N3, no laps: global (3 + 2) / 2 gives N2. The untimed run:
        // product N2, regularity 1, global (2 + 1) / 2 gives N1.
        QVERIFY2(second.contains(QRegularExpression(QStringLiteral("12.0 km/h\\s+-\\s+N3\\s+-\\s+N2"))),
                 qPrintable(second));
        // Halves go down in the global level: 1.5 gives N1 here, as 2.5 gave N2 for the girl.
        QVERIFY2(second.contains(
                     QRegularExpression(QStringLiteral("N1 \\(±8.1s\\)\\s+N2\\s+N1 \\(0 arr.\\)\\s+N1"))),
                 qPrintable(second));
    }

    // The sheet lands in the class's diagnostic folder of the activity, dated today.
    void savedFile()
    {
        // No date is passed, so the day in the file name comes from the clock fixed in init.
        const exportkit::ExportResult result =
            OfficialSheetPdfBuilder::buildDiagnosticSheetFile(basketball(), {});
        QVERIFY2(result, qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Diagnostic_Basketball_TC-3_2027-10-04.pdf"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(result.path));
        QVERIFY(QFileInfo(result.path).size() > 0);
    }
};

// The .moc file must be included after the class: a Q_OBJECT class defined in a .cpp file has its
// meta-object code there, and Qt Test finds the slots through it.
ZOZ_TEST_CLASS(TestDiagnosticSheetPdf)
#include "tst_DiagnosticSheetPdf.moc"
