/*
 * Renders summative sport evaluation sheets to PDF and checks what a reader would find in them.
 * The page tests fill a SummativeExportInputs by hand, writePdf turns it into a file, and
 * pdftotext, pdfinfo or pdffonts read that file back, so the assertions concern printed text, page
 * counts, page size and fonts. The expected strings follow from the inputs by arithmetic: changing
 * a mark in a fixture means recomputing the averages and percentages asserted for it. A temporary
 * profile, an output folder and a fixed clock are renewed around each test function and data row.
 */
#include "../export_kit/ExternalTools.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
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
using reports::OfficialSheetPdfBuilder;
using reports::SummativeExportInputs;

namespace {

// Only odd ids get a numero, so a list mixes students with and without one: id 1 has "1", id 2 has
// none. Patterns that start with a number, such as the one for Omar Idrissi, rely on it.
data::StudentRecord student(qint64 id, const QString &name, const QString &gender = QStringLiteral("M"),
                            bool exempted = false)
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    s.gender = gender;
    s.isExempted = exempted;
    if (id % 2 == 1)
        s.numero = QString::number(id);
    return s;
}

// Ids and names run from 1 to count, so the last name carries the count itself;
// pagesCountAcrossVolets looks for "Élève numéro 45" to see that the list was printed to its end.
QList<data::StudentRecord> manyStudents(int count)
{
    QList<data::StudentRecord> out;
    for (int i = 1; i <= count; ++i)
        out.append(student(i, QStringLiteral("Élève numéro ") + QString::number(i)));
    return out;
}

// A team sport with one individual criterion of two levels and one collective criterion
// without sub-criteria; a student with an Arabic name.
SummativeExportInputs handball(const QString &level = QStringLiteral("2BAC"))
{
    SummativeExportInputs in;
    in.className = QStringLiteral("2BAC-1");
    in.level = level;
    in.activity = QStringLiteral("Handball");
    in.family = assessment::SportFamily::criteria;
    in.students = {student(1, QStringLiteral("Amine Alaoui")), student(2, QStringLiteral("سلمى بناني"), "F"),
                   student(3, QStringLiteral("Omar Idrissi"))};
    in.criteria = {{7, QStringLiteral("Tir en suspension"), QStringLiteral("individual"), 6},
                   {8, QStringLiteral("Occupation de l'espace"), QStringLiteral("collective"), 6}};
    // Each entry gives its own id, the criterion id, the label, the points and the level. Level 3
    // comes before level 1 and is worth 0 points, so neither list position nor a positive score
    // can stand in for the level.
    in.subCriteria = {{72, 7, QStringLiteral("Tir cadré avec une impulsion franche"), 0, 3},
                      {71, 7, QStringLiteral("Tir non cadré"), 0.5, 1}};
    // Student 1 chose level 3 with 0 points; student 2 has 0.5 points on level 1. The
    // collective criterion's stand-in shares id 8 with no sub-criterion: "2_8" must not mark it.
    in.chosenLevels = {{1, {{7, 3}}}, {2, {{7, 1}}}};
    // Keys are student id, underscore, sub-criterion id. "1_72" holds 0.0, so the X of student 1
    // has to come from chosenLevels rather than from points.
    in.criterionPoints = {
        {QStringLiteral("1_72"), 0.0}, {QStringLiteral("2_71"), 0.5}, {QStringLiteral("2_8"), 3.0}};
    // Student 3 has zeros in the three mark maps and no entry in chosenLevels or criterionPoints,
    // which is how a student with nothing recorded looks here.
    in.individualMarks = {{1, 9.5}, {2, 0.5}, {3, 0}};
    in.collectiveMarks = {{1, 6}, {2, 0}, {3, 0}};
    in.motorMarks = {{1, 14}, {2, 0.5}, {3, 0}};
    return in;
}

// ZOZ_SHOTS=DIR keeps a copy of each sheet, to be looked at.
QString writePdf(const SummativeExportInputs &in, const QString &folder)
{
    const auto document =
        OfficialSheetPdfBuilder::summativeSheetDocument(in, {}, exportkit::pdf::PdfFonts::loadTheme());
    const QByteArray bytes = document->toPdf();
    // The name is fixed, so a second call with the same folder replaces the earlier sheet; read
    // what is needed from the first one before writing again.
    const QString path = folder + QStringLiteral("/sheet.pdf");
    QFile file(path);
    // An empty path reports a failed open or a short write, and callers test it with isEmpty().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // Closing flushes the bytes to disk before the copy below and before the external tools open
    // the file.
    file.close();
    if (const QString shots = qEnvironmentVariable("ZOZ_SHOTS"); !shots.isEmpty())
        QFile::copy(path, shots + u'/' + QString(QTest::currentTestFunction()) + u'-' +
                              QString::number(in.students.size()) + QStringLiteral(".pdf"));
    return path;
}

// Page 0 means the whole document; a positive page is passed as both first and last page, which
// limits the extract to it. The -layout option keeps the cells of a table row on one line, and the
// row patterns in the tests depend on that.
QString layoutText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The input path and "-" follow the options; "-" sends the text to standard output, where
    // runTool collects it.
    args << path << QStringLiteral("-");
    return normalizedExtract(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out));
}

} // namespace

class TestSummativeSheetPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no sheet or override
    // carries over from one to the next.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_dir = std::make_unique<QTemporaryDir>();
        // This day ends up in the export file names, so the "2027-05-14" strings in fileName_data
        // must change with it.
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(10, 0)));
    }
    // Qt Test runs this even when a QVERIFY has returned early from the test, so the teardown
    // belongs here and not at the end of the test bodies.
    void cleanup()
    {
        platform::Clock::setFixed(QDateTime());
        m_dir.reset();
        m_profile.reset();
    }

    void distributionBlock_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("absent");
        // With four zero counts there is no total to divide by, and a message replaces both the
        // legend and the shares.
        QTest::newRow("nothing evaluated") << QList<int>{0, 0, 0, 0} << QStringList{"Aucune donnée évaluée"}
                                           << QStringList{"N1 (Non acquis)", "N1:"};
        // The legend writes "N4 (Maîtrisé): 0" even for an empty level, while the share label "N4:
        // 0" is left out. The two forms differ by the bracketed name, so a search for one cannot
        // match the other.
        QTest::newRow("three equal") << QList<int>{1, 1, 1, 0}
                                     << QStringList{"N1: 1 (33%)", "N2: 1 (33%)", "N3: 1 (33%)",
                                                    "N4 (Maîtrisé): 0", "N1 (Non acquis): 1"}
                                     << QStringList{"N4: 0", "Aucune donnée"};
        QTest::newRow("two ends") << QList<int>{1, 0, 0, 1} << QStringList{"N1: 1 (50%)", "N4: 1 (50%)"}
                                  << QStringList{"N2:", "N3:"};
        // Halves round up: 1 of 40 is 2.5%, shown as 3%, and 39 of 40 is 97.5%, shown as 98%. The
        // shown shares may therefore add up to 101%.
        QTest::newRow("one in forty")
            << QList<int>{1, 0, 39, 0} << QStringList{"N1: 1 (3%)", "N3: 39 (98%)"} << QStringList{"N2:"};
    }
    void distributionBlock()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, absent);
        exportkit::pdf::PdfDocument document(exportkit::pdf::PdfFonts::loadTheme());
        exportkit::pdf::PdfSection section;
        // The block is put alone in a section, so a string found in the extract can come from no
        // other part of a sheet.
        section.body = {
            OfficialSheetPdfBuilder::levelDistributionBlock(counts[0], counts[1], counts[2], counts[3], 12)};
        document.addSection(section);
        const QByteArray bytes = document.toPdf();
        QVERIFY(!bytes.isEmpty());
        const QString path = m_dir->filePath(QStringLiteral("block.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QString text = layoutText(path);
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" in ") + text));
        for (const QString &a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a + QStringLiteral(" in ") + text));
    }

    // Checks the two volets page by page, so that a text printed on the wrong page fails instead
    // of being found elsewhere in the document.
    void criteriaPages()
    {
        const QString path = writePdf(handball(), m_dir->path());
        QVERIFY(!path.isEmpty());
        QCOMPARE(pdfPageCount(path), 2);
        const QString first = layoutText(path, 1);
        // The label "Tir cadré avec une impulsion franche" is cut after 20 characters and gets two
        // dots, while the 13 characters of "Tir non cadré" stay whole. The level heading shows
        // points only when they are not zero: "N1 (0.5p)" but plain "N3".
        for (const QString &e :
             {QStringLiteral("FICHE D'ÉVALUATION BILAN (SOMMATIF) — ACTIVITÉ : HANDBALL | CLASSE : 2BAC-1"),
              QStringLiteral("VOLET 1 : COMPÉTENCES INDIVIDUELLES (HABILETÉS MOTRICES)"),
              QStringLiteral("Page 1 / 2"), QStringLiteral("Critères Individuels &"),
              QStringLiteral("N1 (0.5p)"), QStringLiteral("N3"), QStringLiteral("Tir cadré avec une i.."),
              QStringLiteral("Tir non cadré"), QStringLiteral("سلمى بناني"), QStringLiteral("9.50"),
              QStringLiteral("Indiv.")})
            QVERIFY2(first.contains(e), qPrintable(e + QStringLiteral(" in ") + first));
        QVERIFY2(!first.contains(QStringLiteral("N3 (")), qPrintable(first)); // 0 points: no "(0.0p)"
        // Student 1 by his chosen level (0 points), student 2 by his points; student 3 has none.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("1\\s+Amine Alaoui\\s+X\\s+9.50"))),
                 qPrintable(first));
        // This pattern runs from the X to the mark of student 2 and leaves out the Arabic name.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("X\\s+0.50"))), qPrintable(first));
        // Only white space may stand between name and mark, so an X in any column of this row
        // would break the match.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("3\\s+Omar Idrissi\\s+0.00"))),
                 qPrintable(first));

        const QString second = layoutText(path, 2);
        // The average is (14 + 0.5) / 2 = 7.25 with a minimum of 0.5; counting the zero of student
        // 3 would give 4.83 and 0. The same two marks out of 14 fall in N4 and N1, hence 50% each.
        for (const QString &e :
             {QStringLiteral("VOLET 2 : COMPÉTENCES COLLECTIVES & NOTE MOTRICE FINALE"),
              QStringLiteral("Page 2 / 2"), QStringLiteral("Critères Collectifs &"),
              QStringLiteral("N2 (1.0p)"), QStringLiteral("Synthèse"), QStringLiteral("(/14)"),
              QStringLiteral("BILAN SOMMATIF — SYNTHÈSE MOTRICE (BARÈME : / 14)"),
              // Student 3 recorded nothing: out of the statistics.
              QStringLiteral("Moyenne : 7.25 | Max : 14.0 | Min : 0.5"), QStringLiteral("N1: 1 (50%)"),
              QStringLiteral("N4: 1 (50%)"), QStringLiteral("Professeur :")})
            QVERIFY2(second.contains(e), qPrintable(e + QStringLiteral(" in ") + second));
        // The stand-in column of a criterion without sub-criteria is never marked by a
        // sub-criterion key of the same number.
        QVERIFY2(!second.contains(QRegularExpression(QStringLiteral("بناني\\s+X"))) &&
                     !second.contains(QRegularExpression(QStringLiteral("X\\s+0.00\\s+0.50"))),
                 qPrintable(second));
        // The level decides the scale: the same marks with level 3AC must not print "/ 14" on
        // either volet. No page is given, so the whole document is searched.
        QVERIFY(!layoutText(writePdf(handball(QStringLiteral("3AC")), m_dir->path()))
                     .contains(QStringLiteral("/ 14")));
    }

    void pagesCountAcrossVolets()
    {
        SummativeExportInputs in = handball();
        // Only the students change; marks and levels still exist for ids 1 to 3 alone, and the
        // other 42 rows are printed without any.
        in.students = manyStudents(45);
        const QString path = writePdf(in, m_dir->path());
        QVERIFY(!path.isEmpty());
        const int pages = pdfPageCount(path);
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        // pdfinfo gives the size in points, and 595 x 842 is A4 upright. The pattern accepts
        // decimals after the width.
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}).out);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842"))),
                 qPrintable(info));
        // Zero stands for "not seen yet", which works because pages count from 1. Only the first
        // match is kept, so later pages with the same heading do not move it.
        int secondVoletStart = 0;
        for (int page = 1; page <= pages; ++page) {
            const QString text = layoutText(path, page);
            const QString number = QString::number(page) + QStringLiteral(" / ") + QString::number(pages);
            QVERIFY2(text.contains(QStringLiteral("Page ") + number), qPrintable(text));   // band
            QVERIFY2(text.contains(QStringLiteral("— Page ") + number), qPrintable(text)); // footer
            QVERIFY2(text.contains(QStringLiteral("Nom et Prénom")), qPrintable(text));    // header row
            if (!secondVoletStart && text.contains(QStringLiteral("VOLET 2")))
                secondVoletStart = page;
        }
        // Volet 1 took two pages: volet 2 starts on page 3.
        QCOMPARE(secondVoletStart, 3);
        // The last student must appear on page 2, the end of volet 1, which shows that the page
        // break dropped no rows at the tail.
        QVERIFY(layoutText(path, 2).contains(QStringLiteral("Élève numéro 45")));
    }

    void gymPages()
    {
        SummativeExportInputs in;
        in.className = QStringLiteral("1AC-2");
        in.level = QStringLiteral("1AC");
        in.activity = QStringLiteral("Gymnastique au sol");
        in.family = assessment::SportFamily::gymnastics;
        // Four situations in one list: evaluated, without a result, exempted, and without a result
        // with a lower-case gender that must be printed as "F".
        in.students = {student(1, QStringLiteral("Amine Alaoui")),
                       student(2, QStringLiteral("Sara Bennani"), "F"),
                       student(3, QStringLiteral("Omar Idrissi"), "M", true),
                       student(4, QStringLiteral("Nora Tazi"), "f")};
        // The parts add up to the total: 5 + 1.5 + 1 + 3 = 10.5. Keep them in step when changing
        // one.
        data::GymRoutineEval routine;
        routine.studentId = 1;
        routine.performedElementIds = {QStringLiteral("roulade_avant"), QStringLiteral("ATR")};
        routine.difficultyScore = 5;
        routine.specificFamiliesScore = 1.5;
        routine.flowScore = 1;
        routine.executionScore = 3;
        routine.totalMotorScore = 10.5;
        in.gymResults.insert(1, routine);
        in.gymResults.insert(3, routine); // exempted: not counted
        // 10.5 from the routine plus 2.5 and 3 makes the final 16. As the only mark counted, it is
        // also the class average expected below.
        in.finalMarks.insert(1, {2.5, 3, 16});
        const QString path = writePdf(in, m_dir->path());
        const QString text = layoutText(path);
        // The exempted student stays in the class size but not among the evaluated, hence 1 / 4
        // although two routines were inserted.
        for (const QString &e :
             {QStringLiteral("GRILLE D'ÉVALUATION SOMMATIVE · GYMNASTIQUE AU SOL"),
              QStringLiteral("ENCHAÎNEMENT AU SOL : DIFFICULTÉ, EXÉCUTION & SYNTHÈSE (/20)"),
              QStringLiteral("roulade_avant ➔ ATR"), QStringLiteral("10.50 / 14"), QStringLiteral("Confirmé"),
              QStringLiteral("16.00"), QStringLiteral("Dispensé(e)"), QStringLiteral("Non évalué"),
              QStringLiteral("Effectif Évalué : 1 / 4 él."),
              QStringLiteral("Moyenne Finale Classe : 16.00 / 20.0")})
            QVERIFY2(text.contains(e), qPrintable(e + QStringLiteral(" in ") + text));
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Nora Tazi\\s+F\\s+Non évalué"))),
                 qPrintable(text));
        // The routine stored for this student must not show: dashes fill the five cells between
        // the two DISP.
        QVERIFY2(text.contains(QRegularExpression(
                     QStringLiteral("Omar Idrissi\\s+M\\s+DISP\\s+-\\s+-\\s+-\\s+-\\s+-\\s+DISP"))),
                 qPrintable(text));
        // The arrow's font is embedded beside Cairo.
        const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path}).out);
        // pdffonts prints a heading and a line of dashes first, which mid(2) skips below.
        const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts);
        bool symbolFont = false;
        for (const QString &line : lines.mid(2)) {
            // Three yes/no columns precede the object number, and the first one tells whether the
            // font is embedded. Anchoring on the number keeps a "yes" in a later column from
            // passing for it.
            QVERIFY2(
                line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+(yes|no)\\s+\\d+"))),
                qPrintable(fonts)); // every font embedded
            if (!line.contains(QStringLiteral("Cairo")))
                symbolFont = true;
        }
        QVERIFY2(symbolFont, qPrintable(fonts));
    }

    void endurancePages()
    {
        SummativeExportInputs in;
        in.className = QStringLiteral("TC-4");
        in.level = QStringLiteral("TC");
        in.activity = QStringLiteral("Course de durée");
        in.family = assessment::SportFamily::endurance;
        in.students = {student(1, QStringLiteral("Sara Bennani"), "F"),
                       student(2, QStringLiteral("Omar Idrissi")),
                       student(3, QStringLiteral("Amine Alaoui"))};
        endurance::CourseDureeEval girl;
        girl.studentId = 1;
        girl.totalTimeSeconds = 180;
        // Laps are printed in whole seconds with the fraction dropped: 59.5 becomes 00:59 and 60.5
        // becomes 01:00. The two laps she lacks become dashes.
        girl.lapTimes = {60, 59.5, 60.5};
        girl.regularityScore = 5;
        girl.regularityDiffSec = 1;
        girl.stopsCount = 3;
        endurance::CourseDureeEval boy;
        boy.studentId = 2;
        boy.totalTimeSeconds = 240;
        // Seven laps for five columns: the fifth, 00:34, must be followed directly by the speed,
        // so the last two are not printed.
        boy.lapTimes = {30, 31, 32, 33, 34, 35, 45};
        boy.stopsCount = 0;
        in.enduranceResults = {{1, girl}, {2, boy}};
        endurance::CourseDureeConfig config;
        // Three stops at 1.5 each cost 4.5, more than the 4 points available, so the score stops
        // at 0.0 instead of going below. With 5 for regularity the page shows "Reg:5.0 + Arr:0.0".
        config.maxStopsScore = 4;
        config.stopPenaltyPerStop = 1.5;
        in.enduranceConfig = config;
        in.individualMarks = {{1, 4}, {2, 6}, {3, 0}};
        in.motorMarks = {{1, 9}, {2, 10}, {3, 0}};
        const QString path = writePdf(in, m_dir->path());
        QCOMPARE(pdfPageCount(path), 2);
        const QString first = layoutText(path, 1);
        QVERIFY2(first.contains(QStringLiteral("VOLET 1 : CHRONOMÉTRIE, ARRÊTS & TOURS DE PISTE (T1..T5)")),
                 qPrintable(first));
        // The distances come from the configuration's defaults: 12.0 km/h over 180 s is 600 m for
        // girls, and 15.0 km/h over 240 s is 1000 m for boys.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral(
                     "Sara Bennani\\s+03:00\\s+3\\s+01:00\\s+00:59\\s+01:00\\s+-\\s+-\\s+12.0 km/h"))),
                 qPrintable(first));
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("00:34\\s+15.0 km/h"))), qPrintable(first));
        // Without a result, time, stops, five laps and speed all become dashes, eight in total.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("Amine Alaoui(\\s+-){8}"))),
                 qPrintable(first));
        const QString second = layoutText(path, 2);
        // Only students with a result count: (9 + 10) / 2 = 9.50, where including the zero of
        // student 3 would give 6.33.
        for (const QString &e : {QStringLiteral("(/12)"), QStringLiteral("5.0 pts (±1.0s)"),
                                 QStringLiteral("4.00 pts"), QStringLiteral("5.0 pts (Reg:5.0 + Arr:0.0)"),
                                 QStringLiteral("9.00 / 12"), QStringLiteral("Effectif Évalué : 2 / 3 él."),
                                 QStringLiteral("Moyenne Note Motrice : 9.50 / 12")})
            QVERIFY2(second.contains(e), qPrintable(e + QStringLiteral(" in ") + second));
        // A configuration's girls' distance of 800 m.
        config.distanceGirlsM = 800;
        in.enduranceConfig = config;
        // 800 m in the same 180 s is 16.0 km/h, so the speed follows the configured distance.
        QVERIFY(layoutText(writePdf(in, m_dir->path()), 1).contains(QStringLiteral("16.0 km/h")));
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "2AC1"
                               << "Handball"
                               << "Bilan_Handball_2AC1_2027-05-14.pdf";
        // Characters that a file name cannot hold on Windows become underscores, in the class name
        // as well as in the activity.
        QTest::newRow("slash and colon") << "2AC/1"
                                         << "Hand:ball"
                                         << "Bilan_Hand_ball_2AC_1_2027-05-14.pdf";
    }
    // The level stays "2BAC" from handball() while the class name changes, so the "/2BAC/" folder
    // checked at the end comes from the level.
    void fileName()
    {
        QFETCH(QString, className);
        QFETCH(QString, activity);
        QFETCH(QString, expected);
        SummativeExportInputs in = handball();
        in.className = className;
        in.activity = activity;
        const exportkit::ExportResult written = OfficialSheetPdfBuilder::buildSummativeSheetFile(in, {});
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(QFileInfo(written.path).fileName(), expected);
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(written.path));
        QVERIFY(written.path.contains(QStringLiteral("/2BAC/")));
    }
};

// Registers the class while static objects are initialised, before main runs. The .moc include
// after it is needed because a Q_OBJECT class is declared in a .cpp file.
ZOZ_TEST_CLASS(TestSummativeSheetPdf)
#include "tst_SummativeSheetPdf.moc"
