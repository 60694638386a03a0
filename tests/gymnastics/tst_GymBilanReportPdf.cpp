/*
 * Builds the PDF report from sample classes and checks the extracted text, the file name and
 * folder, and the step from the general report header to the one used here. Texts are compared as
 * regular expressions on pdftotext output, with a list that must be found and a list that must
 * not. Header and day are passed straight to the builder, so neither the stored profile nor the
 * clock plays a part. Each test that writes a file has its own temporary profile, which must live
 * until the file has been read.
 */
#include "../export_kit/ExternalTools.h"
#include "GymBilanSamples.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ReportHeaderInfo.h"
#include "gymnastics/GymBilanReportPdf.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

// Declared before the first table that holds them.
Q_DECLARE_METATYPE(zoz::gymnastics::GymBilanInputs)
Q_DECLARE_METATYPE(zoz::gymnastics::GymBilanReportHeader)

namespace {

// Shared by the builds in this file; it shows up as 10/03/2026 in the text and as 2026-03-10 in
// file names.
const QDate kToday(2026, 3, 10);

// Fills every field the tests look for, with an Arabic academy beside French texts so that both
// directions occur in one header.
GymBilanReportHeader fullHeader()
{
    GymBilanReportHeader h;
    h.academy = QStringLiteral("الأكاديمية الجهوية للتربية والتكوين");
    h.directorate = QStringLiteral("Direction Provinciale de Settat");
    h.establishment = QStringLiteral("Lycée Ibn Khaldoun");
    h.teacherName = QStringLiteral("Ahmed Alami");
    h.schoolYear = QStringLiteral("2025/2026");
    return h;
}

// With ZOZ_SHOTS set, a copy of the report to look at.
void keep(const QString &path, const QString &tag)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    const QString target = dir + QStringLiteral("/bilan_") + tag + QStringLiteral(".pdf");
    // QFile::copy refuses to overwrite, so without this step a second run would leave the old
    // picture of the report in place.
    QFile::remove(target);
    QFile::copy(path, target);
}

} // namespace

// Has no init or cleanup: the tests that build a report create their profile as a local variable.
class TestGymBilanReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void report_data()
    {
        // Brackets, dots and plus signs in the patterns are escaped because each entry is used as
        // a regular expression.
        QTest::addColumn<GymBilanInputs>("inputs");
        QTest::addColumn<GymBilanReportHeader>("header");
        // Patterns found, and not found, in the text folded to single blanks.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        // The bonus counts towards composition here: (1.5 + 0.4 + 1.0 + 0.0) / 2 = 1.45. The
        // maxima 2, 5 and 7 add up to the 14 points of the scale. One of the two evaluated
        // students earned the bonus, hence 50%, and two of three students evaluated round to 67%.
        QTest::newRow("2BAC") << gymbilan::sampleClass(QStringLiteral("2BAC SP 1"), QStringLiteral("2BAC"))
                              << fullHeader()
                              << QStringList{
                                     "ROYAUME DU MAROC",
                                     "Professeur : Ahmed Alami",
                                     "Année Scolaire : 2025/2026",
                                     "Date : 10/03/2026",
                                     "Orientations Pédagogiques 2007 \\(Lycée\\)",
                                     "Établissement : Lycée Ibn Khaldoun",
                                     "Direction Provinciale de Settat",
                                     "RAPPORT OFFICIEL BILAN SOMMATIF & PROGRESSION",
                                     "Barème Moteur : / 14 pts",
                                     "Évalués : 2 / 3 \\(67%\\)",
                                     "Effectif : 3 élèves \\(2 G · 1 F\\)",
                                     // composition, execution and difficulty maxima of 2BAC
                                     "Note Moyenne : 1\\.45 / 2 pts",
                                     "Note Moyenne : 1\\.40 / 5 pts",
                                     "Note Moyenne : 3\\.50 / 7 pts",
                                     "Bonus Série Acrobatique \\(\\+0\\.4\\) : 1 / 2 élèves \\(50%\\)",
                                     "Roulements 2 / 2 \\(100%\\)",
                                     "Diff D : 1\\.0 pt",
                                     "Diff E : 1\\.5 pt",
                                     "Légères \\(-0\\.1\\)",
                                     "Régression \\(Δ ≤ -0\\.5\\)", "1 élèves \\(50\\.0%\\)",
                                     "Prof\\. Ahmed Alami",
                                     "Fait à : \\.+, le : 10/03/2026",
                                     "Page 1 / \\d",
                                     "Non évalué",
                                 }
                              << QStringList{"2009 \\(Collège\\)", "L'Enseignant\\(e\\)"};

        // At a collège level the flow score joins the families instead: (1.5 + 3.0 + 1.0 + 0.0) /
        // 2 = 2.75. The full row pins the column order: estimate 4.67, difficulty 4.0, composition
        // 1.5 + 3.0 = 4.5, execution 1.6, total 10.10, gain +5.4.
        QTest::newRow("1AC")
            << gymbilan::sampleClass(QStringLiteral("1AC-2"), QStringLiteral("1AC")) << fullHeader()
            << QStringList{"Orientations Pédagogiques 2009 \\(Collège\\)",
                           "Note Moyenne : 2\\.75 / 6 pts",
                           "Note Moyenne : 1\\.40 / 2 pts",
                           "Note Moyenne : 3\\.50 / 6 pts",
                           "Diff A : 1\\.0 pt \\(Acquis de base\\)",
                           "Diff B : 1\\.5 pt",
                           "Total Bilan",
                           "1 Benali Amal F 4\\.67 4\\.0 4\\.5 1\\.6 10\\.10 \\+5\\.4 Progression"}
            << QStringList{"Bonus Série", "Diff C :", "Diff D :", "2007 \\(Lycée\\)"};

        // With nobody evaluated, averages and rates read zero instead of failing on a division by
        // zero. The scale is 12, so N1 gives an estimate of 4.00, and a student without a
        // diagnostic gets 0.00.
        QTest::newRow("no routine") << gymbilan::sampleClass(QStringLiteral("3AC 1"), QStringLiteral("3AC"),
                                                             false)
                                    << fullHeader()
                                    << QStringList{"Évalués : 0 / 3 \\(0%\\)", "Moyenne Bilan \\(TB\\)",
                                                   "0\\.00 / 12", "\\+0\\.00 pts", "Taux de Progression",
                                                   "0\\.0%", "Note Moyenne : 0\\.00 / 4 pts",
                                                   // the estimate still shows, every routine cell reads "-"
                                                   "1 Benali Amal F 4\\.00 - - - - - Non évalué",
                                                   "3 Karim Idrissi G 0\\.00 - - - - - Non évalué"}
                                    << QStringList{"Bonus Série", "Diff D :"};

        // The school year is the one field filled in. The report must leave out the lines of the
        // others and sign with the general wording instead of a name.
        GymBilanReportHeader blank;
        blank.schoolYear = QStringLiteral("2025/2026");
        QTest::newRow("blank teacher fields")
            << gymbilan::sampleClass(QStringLiteral("TC 4"), QStringLiteral("TC")) << blank
            << QStringList{"L'Enseignant\\(e\\)", "Année Scolaire : 2025/2026"}
            << QStringList{"Professeur :", "(?<!d')Établissement :", "Prof\\. "};
    }
    void report()
    {
        QFETCH(GymBilanInputs, inputs);
        QFETCH(GymBilanReportHeader, header);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Declared first, so it is destroyed last and the written file can still be read by the
        // checks below.
        testkit::TempProfile profile;
        const GymBilanComparison comparison(inputs);
        const exportkit::ExportResult result = GymBilanReportPdf::build(comparison, header, kToday);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Runs before the text checks, so a report that fails them is kept for viewing too.
        keep(result.path, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        const QString text = gymbilan::layoutText(result.path);
        // On failure the message carries the pattern and the whole text, because a missing match
        // alone does not tell what the report said.
        for (const QString &pattern : present)
            QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern + u'\n' + text));
        for (const QString &pattern : absent)
            QVERIFY2(!QRegularExpression(pattern).match(text).hasMatch(), qPrintable(pattern));
    }

    // Arabic texts come out in logical order: shaped and laid out right to left, not reversed.
    void arabicInLogicalOrder()
    {
        testkit::TempProfile profile;
        const GymBilanComparison comparison(
            gymbilan::sampleClass(QStringLiteral("TC 1"), QStringLiteral("TC")));
        const exportkit::ExportResult result = GymBilanReportPdf::build(comparison, fullHeader(), kToday);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Takes the text from pdfText and not from layoutText, since the order of the letters
        // matters here and not the rows of a table. A reversed name would not contain the expected
        // text.
        const QString text = normalizedExtract(pdfText(result.path));
        QVERIFY2(text.contains(QStringLiteral("أمين العلوي")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("الأكاديمية الجهوية للتربية والتكوين")));
    }

    void fileAndFolder()
    {
        // The slash and the colon cannot stay in a file or folder name; both become underscores,
        // so 2BAC/SP:1 turns into 2BAC_SP_1 in the two places.
        testkit::TempProfile profile;
        const GymBilanComparison comparison(
            gymbilan::sampleClass(QStringLiteral("2BAC/SP:1"), QStringLiteral("2BAC")));
        const exportkit::ExportResult first = GymBilanReportPdf::build(comparison, fullHeader(), kToday);
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(QFileInfo(first.path).fileName(),
                 QStringLiteral("Rapport_Bilan_Gym_2BAC_SP_1_2026-03-10.pdf"));
        // cleanPath brings the expected path to the tidy form that absolutePath returns, so only
        // real differences count.
        QCOMPARE(QFileInfo(first.path).absolutePath(),
                 QDir::cleanPath(exportkit::ExportPaths::exportRoot() +
                                 QStringLiteral("/2BAC/2BAC_SP_1/Gymnastique au sol")));
        // A second build on the same day must replace the first file. The count of one also shows
        // that no numbered copy or working file is left beside it.
        const exportkit::ExportResult second = GymBilanReportPdf::build(comparison, fullHeader(), kToday);
        QCOMPARE(second.path, first.path);
        QCOMPARE(QDir(QFileInfo(first.path).absolutePath()).entryList(QDir::Files).size(), 1);
    }

    void headerFromReportIdentity_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("given");
        // A dash stands for a missing value in the general header, so it must end up as no value,
        // just as blanks do.
        QTest::newRow("dash") << "—" << false;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("name") << "Ahmed Alami" << true;
    }
    void headerFromReportIdentity()
    {
        QFETCH(QString, name);
        QFETCH(bool, given);
        // The same text goes into two fields to show that name and academy follow one rule. The
        // school year is carried over as it is.
        exportkit::ReportHeaderInfo info;
        info.professorName = name;
        info.academy = name;
        info.schoolYear = QStringLiteral("2026/2027");
        const GymBilanReportHeader h = GymBilanReportHeader::fromReportHeader(info);
        QCOMPARE(h.teacherName.has_value(), given);
        QCOMPARE(h.academy.has_value(), given);
        QCOMPARE(h.schoolYear, QStringLiteral("2026/2027"));
    }
};

// The class with Q_OBJECT sits in a .cpp file, so its moc output has to be included below, after
// the class is complete.
ZOZ_TEST_CLASS(TestGymBilanReportPdf)
#include "tst_GymBilanReportPdf.moc"
