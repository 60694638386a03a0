/*
 * Renders the diagnostic interpretation report of a class and reads it back to check group labels,
 * criterion figures, column alignment, repeated headers and the saved file name. student() and
 * volleyball() build the inputs; writePdf() renders them into the test's own folder, and
 * layoutText() with hasLineWith() checks which values share a table row. savedFile() goes through
 * the exporting call instead, which picks the name and place itself. The clock is fixed for each
 * test, because the inputs carry no date while the file name does.
 */
#include "../export_kit/ExternalTools.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/Clock.h"
#include "sheets/DiagnosticInterpretationPdf.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using interpretation::StudentInterpretation;
using reports::DiagnosticInterpretationPdfInputs;
using reports::OfficialSheetPdfBuilder;

namespace {

// The means and the profile letter are the same for all students, so rows differ by name, number,
// group and levels. globalLevel is also used as the global mean.
StudentInterpretation student(qint64 id, const QString &name, int globalLevel, QMap<qint64, int> levels = {},
                              const QString &savedGroup = {})
{
    StudentInterpretation r;
    r.student.id = id;
    r.student.name = name;
    // Id 2 gets no number, so that its row has to show the place in the list; the others get ten
    // times their id, which cannot be confused with that place.
    if (id != 2)
        r.student.numero = QString::number(id * 10);
    // Assigned only when given, so a student without a saved group keeps the field's default
    // instead of an empty name.
    if (!savedGroup.isEmpty())
        r.student.groupe = savedGroup;
    r.levelByCriterion = levels;
    r.individualMean = 2.5;
    r.collectiveMean = 1.25;
    r.globalLevel = globalLevel;
    r.globalMean = globalLevel;
    r.profileLetter = QStringLiteral("B");
    return r;
}

DiagnosticInterpretationPdfInputs volleyball(QList<StudentInterpretation> rows)
{
    DiagnosticInterpretationPdfInputs in;
    in.className = QStringLiteral("1BAC-2");
    in.level = QStringLiteral("1BAC");
    in.sportName = QStringLiteral("Volleyball");
    // The ids 7 and 8 are the keys that levels must use in student(); a criterion missing from
    // that map is one without a result for the student.
    in.criteria = {{7, QStringLiteral("Service"), QStringLiteral("individual")},
                   {8, QStringLiteral("Organisation"), QStringLiteral("collective")}};
    in.rows = std::move(rows);
    return in;
}

QString writePdf(const DiagnosticInterpretationPdfInputs &in, const QString &folder)
{
    const auto document = OfficialSheetPdfBuilder::diagnosticInterpretationDocument(
        in, {}, exportkit::pdf::PdfFonts::loadTheme());
    const QByteArray bytes = document->toPdf();
    const QString path = folder + QStringLiteral("/diagnostic.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    // Setting ZOZ_SHOTS to an existing folder keeps a copy of the PDF for viewing, named after the
    // test function. QFile::copy() does not overwrite, so a file already there stays, and of a
    // test with several data rows the first one is kept.
    if (const QString shots = qEnvironmentVariable("ZOZ_SHOTS"); !shots.isEmpty())
        QFile::copy(path, shots + u'/' + QString(QTest::currentTestFunction()) + QStringLiteral(".pdf"));
    return path;
}

// pdftotext -layout of the whole file or of one page, so a table row stays on one line.
QString layoutText(const QString &path, int page = 0)
{
    // Page 0 leaves out -f and -l, which makes pdftotext read all pages.
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return normalizedExtract(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out));
}

// The parts are plain substrings and may stand in any order on the line. A short part such as "2"
// says little alone and needs a name beside it to pin the row.
bool hasLineWith(const QString &text, const QStringList &parts)
{
    for (const QString &line : text.split(u'\n')) {
        if (std::all_of(parts.cbegin(), parts.cend(), [&line](const QString &p) { return line.contains(p); }))
            return true;
    }
    return false;
}

} // namespace

class TestDiagnosticInterpretationPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_dir = std::make_unique<QTemporaryDir>();
        // Set before anything is rendered; savedFile() expects this day in the file name.
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(10, 0)));
    }
    void cleanup()
    {
        // The null date replaces the fixed one, so 2027-05-14 does not carry over past this test.
        platform::Clock::setFixed(QDateTime());
        m_dir.reset();
        m_profile.reset();
    }

    // The teacher's saved groups are printed as saved; a student left out of them shows "G1".
    void savedGroupsPrinted()
    {
        // Three students have a saved group and the fourth has none. One saved group is enough to
        // switch off the automatic "Groupe A" labels for the whole class, which is why the fourth
        // shows "G1".
        const DiagnosticInterpretationPdfInputs in = volleyball(
            {student(1, QStringLiteral("Amine Alaoui"), 1, {{7, 1}, {8, 2}}, QStringLiteral("Équipe Rouge")),
             student(2, QStringLiteral("Omar Idrissi"), 3, {{7, 3}}, QStringLiteral("Équipe Bleue")),
             student(3, QStringLiteral("Salma Bennani"), 4, {{7, 4}, {8, 4}}, QStringLiteral("Équipe Rouge")),
             student(4, QStringLiteral("Yassine Tazi"), 0, {{7, 0}})});
        const QString text = layoutText(writePdf(in, m_dir->path()));
        QVERIFY(text.contains(QStringLiteral("RAPPORT D'INTERPRÉTATION DIAGNOSTIQUE")));
        QVERIFY(text.contains(QStringLiteral("PROFIL INDIVIDUEL ET GROUPES DIAGNOSTIQUES")));
        QVERIFY(text.contains(QStringLiteral("TABLEAU RÉCAPITULATIF PAR CRITÈRE & TAUX D’ACQUISITION")));
        QVERIFY(
            hasLineWith(text, {QStringLiteral("10"), QStringLiteral("Amine Alaoui"),
                               QStringLiteral("Équipe Rouge"), QStringLiteral("2.50"), QStringLiteral("1.25"),
                               QStringLiteral("Niveau 1"), QStringLiteral("Profil B")}));
        // No number: the place in the list.
        QVERIFY(hasLineWith(
            text, {QStringLiteral("2"), QStringLiteral("Omar Idrissi"), QStringLiteral("Équipe Bleue")}));
        QVERIFY(hasLineWith(text, {QStringLiteral("Salma Bennani"), QStringLiteral("Équipe Rouge")}));
        QVERIFY(hasLineWith(
            text, {QStringLiteral("Yassine Tazi"), QStringLiteral("G1"), QStringLiteral("Niveau 0")}));
        QVERIFY(!text.contains(QStringLiteral("Groupe A")));
        // Service: levels 1, 3, 4 and 0.
        QVERIFY(hasLineWith(text, {QStringLiteral("Service"), QStringLiteral("Individuel"),
                                   QStringLiteral("2.67"), QStringLiteral("66.7 %")}));
        // Only students 1 and 3 have a level here, 2 and 4: the mean is 6 / 2 = 3.00, and one of
        // two reaches level 3, so 50.0 %. For Service above, level 0 is left out of both figures:
        // (1 + 3 + 4) / 3 = 2.67 and 2 of 3 = 66.7 %.
        QVERIFY(hasLineWith(text, {QStringLiteral("Organisation"), QStringLiteral("Collectif"),
                                   QStringLiteral("3.00"), QStringLiteral("50.0 %")}));
        QVERIFY(text.contains(QStringLiteral("RÉPARTITION GLOBALE DES NIVEAUX DE MAÎTRISE DIAGNOSTIQUE")));
        // The level-0 row counts nowhere: three rows in the distribution.
        QVERIFY(text.contains(QStringLiteral("N1: 1 (33%)")));
        QVERIFY(text.contains(QStringLiteral("N4: 1 (33%)")));
    }

    // One alignment for the names column: an Arabic name starts at the column's left edge like a
    // Latin one, and reads in its own direction inside.
    void namesShareTheColumnStart_data()
    {
        // Both orders are tried, so the alignment cannot depend on which script comes first in the
        // table.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Arabic then Latin")
            << QStringList{QStringLiteral("العلوي سارة"), QStringLiteral("Amine Alaoui")};
        QTest::newRow("Latin then Arabic")
            << QStringList{QStringLiteral("Amine Alaoui"), QStringLiteral("بنعلي يوسف")};
    }
    void namesShareTheColumnStart()
    {
        QFETCH(QStringList, names);
        QList<StudentInterpretation> rows;
        for (int i = 0; i < names.size(); ++i)
            rows << student(i + 1, names.at(i), 2, {{7, 2}});
        const QString path = writePdf(volleyball(rows), m_dir->path());
        // With -bbox pdftotext writes one word element per word with its coordinates in points,
        // which the plain text does not give.
        const QString boxes = QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}).out);
        // The leftmost word of each name; poppler gives an Arabic name letter by letter, and
        // only the names hold Arabic letters.
        static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]+)</word>"));
        QList<double> starts;
        for (const QString &name : names) {
            const bool arabic = name.at(0).script() == QChar::Script_Arabic;
            // A value beyond any page position; if it is still there after the loop, the name was
            // not found and the check below says which one.
            double left = 1e9;
            for (auto it = word.globalMatch(boxes); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const QString w = m.captured(2);
                // A Latin word must equal one part of the name. For Arabic the script of the first
                // character is enough, since the name may arrive in single letters. Taking the
                // smallest xMin matters there: the text runs from right to left, so its first
                // letter is not the leftmost.
                const bool match =
                    arabic ? w.at(0).script() == QChar::Script_Arabic : name.split(u' ').contains(w);
                if (match)
                    left = std::min(left, m.captured(1).toDouble());
            }
            QVERIFY2(left < 1e9, qPrintable(name));
            starts << left;
        }
        // Less than two points apart counts as the same edge, which leaves room for the differing
        // side bearings of the glyphs. An Arabic name pushed to the right of the column would
        // exceed it.
        QVERIFY2(std::abs(starts.at(0) - starts.at(1)) < 2.0,
                 qPrintable(QStringLiteral("%1 / %2").arg(starts.at(0)).arg(starts.at(1))));
    }

    // Without saved groups, homogeneous groups of five from the highest level, on every page's
    // header row.
    void noSavedGroupGivesGroupsOfFive()
    {
        QList<StudentInterpretation> rows;
        // Numbers are padded to two digits so that no name is the start of another, as "Élève 1"
        // would be of "Élève 10". Five students at level 4 fill the first group exactly, and the
        // 35 at level 1 fill seven more: 40 / 5 = 8 groups, A to H.
        for (int i = 1; i <= 40; ++i)
            rows.append(student(i, QStringLiteral("Élève %1").arg(i, 2, 10, QChar(u'0')), i <= 5 ? 4 : 1));
        const QString path = writePdf(volleyball(rows), m_dir->path());
        const QString text = layoutText(path);
        for (int i = 1; i <= 5; ++i)
            QVERIFY(hasLineWith(
                text, {QStringLiteral("Élève %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Groupe A")}));
        // Students of equal level keep their list order, so number 6 opens the second group and
        // number 40 ends up in the last.
        QVERIFY(hasLineWith(text, {QStringLiteral("Élève 06"), QStringLiteral("Groupe B")}));
        QVERIFY(hasLineWith(text, {QStringLiteral("Élève 40"), QStringLiteral("Groupe H")}));
        QVERIFY(!text.contains(QStringLiteral("Groupe I")));
        QVERIFY(!text.contains(QStringLiteral("G1 ")));
        const int pages = pdfPageCount(path);
        QVERIFY(pages >= 2);
        const QString last = layoutText(path, pages);
        QVERIFY(last.contains(QStringLiteral("RAPPORT D'INTERPRÉTATION DIAGNOSTIQUE")));
        // The second page must repeat the column titles, and the last page above must repeat the
        // report title.
        QVERIFY(layoutText(path, 2).contains(QStringLiteral("Nom et Prénom")));
    }

    // Every student exempted: no row, criteria at zero, the empty distribution.
    void allExemptedClass()
    {
        const QString text = layoutText(writePdf(volleyball({}), m_dir->path()));
        QVERIFY(text.contains(QStringLiteral("Nom et Prénom")));
        // With no rows the mean and the share both print as zero; the criteria stay listed because
        // they come from the inputs, not from the students.
        QVERIFY(
            hasLineWith(text, {QStringLiteral("Service"), QStringLiteral("0.00"), QStringLiteral("0.0 %")}));
        QVERIFY(hasLineWith(
            text, {QStringLiteral("Organisation"), QStringLiteral("0.00"), QStringLiteral("0.0 %")}));
        QVERIFY(text.contains(QStringLiteral("Aucune donnée évaluée")));
        QVERIFY(!text.contains(QStringLiteral("Niveau 0")));
    }

    // The names keep their characters in the document; only the file name is made safe.
    void savedFile()
    {
        DiagnosticInterpretationPdfInputs in = volleyball({student(1, QStringLiteral("Amine"), 3)});
        // The colon is the character under test: it becomes an underscore in the file name and
        // must survive in the text of the page.
        in.className = QStringLiteral("TC:1");
        in.sportName = QStringLiteral("EPS");
        const exportkit::ExportResult result =
            OfficialSheetPdfBuilder::buildDiagnosticInterpretationPdf(in, {});
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Interpretation_Diagnostic_EPS_TC_1_2027-05-14.pdf"));
        QVERIFY(layoutText(result.path).contains(QStringLiteral("TC:1")));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticInterpretationPdf)
#include "tst_DiagnosticInterpretationPdf.moc"
