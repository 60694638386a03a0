/*
 * Checks the text of the interpretation PDF and the name under which it is saved. The helpers form
 * a chain: progression makes one student, handball adds the criteria and the computed summary,
 * writePdf renders to a file, layoutText reads it back with pdftotext, and hasLineWith looks for
 * values on one table row. A fresh profile, a fresh folder and a fixed clock surround each test,
 * so no result depends on the day or on an earlier test.
 */
#include "../export_kit/ExternalTools.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/Clock.h"
#include "sheets/BilanInterpretationPdf.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using interpretation::StudentProgression;
using reports::BilanInterpretationPdfInputs;
using reports::OfficialSheetPdfBuilder;

namespace {

// The level change is given by the caller, not computed from td and tb, so each call must keep
// them consistent. An empty td means no diagnostic; tbLevels maps criterion ids to levels.
StudentProgression progression(qint64 id, const QString &name, std::optional<int> td, int tb, int delta,
                               QMap<qint64, int> tbLevels = {})
{
    StudentProgression p;
    p.student.id = id;
    p.student.name = name;
    // Student 2 gets no number, so that the fallback to the place in the list can be tested. The
    // others get ten times their id, which cannot be confused with their place.
    if (id != 2)
        p.student.numero = QString::number(id * 10);
    p.tdGlobalLevel = td;
    p.globalLevel = tb;
    p.globalMean = tb;
    p.deltaLevels = delta;
    p.levelByCriterion = tbLevels;
    return p;
}

BilanInterpretationPdfInputs handball(QList<StudentProgression> progressions)
{
    BilanInterpretationPdfInputs in;
    in.className = QStringLiteral("TC-1");
    in.level = QStringLiteral("TC");
    in.sportName = QStringLiteral("Handball");
    // The ids 7 and 8 are the keys the tests use in tbLevels.
    in.criteria = {{7, QStringLiteral("Tir en suspension"), QStringLiteral("individual"), 6},
                   {8, QStringLiteral("Repli défensif"), QStringLiteral("collective"), 6}};
    in.progressions = std::move(progressions);
    // Must follow the move above and read in.progressions, since the parameter no longer holds the
    // list. Using the calculator keeps the summary in step with the rows.
    in.summary = interpretation::InterpretationCalculator::summarizeProgression(in.criteria, in.progressions);
    return in;
}

// Returns the path of the PDF, or an empty string if the file cannot be opened or is not written
// in full.
QString writePdf(const BilanInterpretationPdfInputs &in, const QString &folder)
{
    const auto document =
        OfficialSheetPdfBuilder::bilanInterpretationDocument(in, {}, exportkit::pdf::PdfFonts::loadTheme());
    const QByteArray bytes = document->toPdf();
    const QString path = folder + QStringLiteral("/bilan.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // Closed before the copy and before pdftotext reads it, so both see all the bytes.
    file.close();
    // The copy is named after the running test, so the tests do not collide. An existing copy is
    // not replaced.
    if (const QString shots = qEnvironmentVariable("ZOZ_SHOTS"); !shots.isEmpty())
        QFile::copy(path, shots + u'/' + QString(QTest::currentTestFunction()) + QStringLiteral(".pdf"));
    return path;
}

// pdftotext -layout of the whole file or of one page, so a table row stays on one line.
QString layoutText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Page 0 stands for the whole file. Giving the same number as first and last page limits the
    // output to that page.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    // The dash in the place of the output file sends the text to standard output, where runTool
    // picks it up.
    args << path << QStringLiteral("-");
    return normalizedExtract(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out));
}

// Parts are plain substrings, looked for in any order within one line. A part listed twice needs
// only one occurrence, and "2" is also found in "N2".
bool hasLineWith(const QString &text, const QStringList &parts)
{
    for (const QString &line : text.split(u'\n')) {
        if (std::all_of(parts.cbegin(), parts.cend(), [&line](const QString &p) { return line.contains(p); }))
            return true;
    }
    return false;
}

} // namespace

class TestBilanInterpretationPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Holds the PDFs that writePdf creates; the files go when it is reset.
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_dir = std::make_unique<QTemporaryDir>();
        // savedFile expects this date in the file name.
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(10, 0)));
    }
    void cleanup()
    {
        // Qt Test calls cleanup after a failed test too, so the fixed time does not carry over.
        // The folder and the profile then go in the reverse order of their creation.
        platform::Clock::setFixed(QDateTime());
        m_dir.reset();
        m_profile.reset();
    }

    // A class whose students are all exempted has no progression row: the criteria with zeros.
    void allExemptedClass()
    {
        // With no progressions, the summary must still list both criteria, with zero figures and
        // no division by an empty count showing up in the text.
        const QString text = layoutText(writePdf(handball({}), m_dir->path()));
        QVERIFY(text.contains(QStringLiteral("RAPPORT D'INTERPRÉTATION DU BILAN & PROGRESSION")));
        QVERIFY(text.contains(QStringLiteral("BILAN INDIVIDUEL DE PROGRESSION DES ÉLÈVES")));
        QVERIFY(hasLineWith(text, {QStringLiteral("Tir en suspension"), QStringLiteral("Individuel"),
                                   QStringLiteral("0.00"), QStringLiteral("0.0 %")}));
        QVERIFY(hasLineWith(text, {QStringLiteral("Repli défensif"), QStringLiteral("Collectif")}));
        QVERIFY(text.contains(QStringLiteral("En progrès : 0 | Stables : 0 | Régressions : 0")));
        QVERIFY(text.contains(QStringLiteral("Aucune donnée évaluée")));
        // The trailing space matters: the box always contains "Stables", which must not be taken
        // for a student's "Stable".
        QVERIFY(!text.contains(QStringLiteral("Stable ")));
    }

    void classWithProgressions()
    {
        // Four cases: a rise, a missing diagnostic, a final level of 0 and a fall. Criterion 8 is
        // assessed for the first student only.
        const BilanInterpretationPdfInputs in =
            handball({progression(1, QStringLiteral("Amine Alaoui"), 2, 3, 1, {{7, 3}, {8, 4}}),
                      progression(2, QStringLiteral("Omar Idrissi"), std::nullopt, 2, 0, {{7, 2}}),
                      progression(3, QStringLiteral("Salma Bennani"), 3, 0, 0),
                      progression(4, QStringLiteral("Yassine Tazi"), 4, 3, -1, {{7, 1}})});
        const QString text = layoutText(writePdf(in, m_dir->path()));
        QVERIFY(hasLineWith(text,
                            {QStringLiteral("10"), QStringLiteral("Amine Alaoui"), QStringLiteral("N2"),
                             QStringLiteral("N3"), QStringLiteral("En progression"), QStringLiteral("+1")}));
        // No number: his place in the list; no diagnostic: "-", and no progression to tell.
        QVERIFY(hasLineWith(text, {QStringLiteral("2"), QStringLiteral("Omar Idrissi"), QStringLiteral("-"),
                                   QStringLiteral("N2"), QStringLiteral("-"), QStringLiteral("-")}));
        // His level change is 0, which alone would read as stable, so the missing diagnostic has
        // to be taken into account as well.
        QVERIFY(!hasLineWith(text, {QStringLiteral("Omar Idrissi"), QStringLiteral("Stable")}));
        // The level 0 is printed as N0, yet she is not counted as stable in the box below,
        // although her change is 0 too.
        QVERIFY(
            hasLineWith(text, {QStringLiteral("Salma Bennani"), QStringLiteral("N3"), QStringLiteral("N0")}));
        QVERIFY(hasLineWith(
            text, {QStringLiteral("Yassine Tazi"), QStringLiteral("Régression"), QStringLiteral("-1")}));
        // Tir: N1, N2, N3 once each; mean 2.00; a third acquired.
        QVERIFY(hasLineWith(
            text, {QStringLiteral("Tir en suspension"), QStringLiteral("2.00"), QStringLiteral("33.3 %")}));
        // Only Amine has a level here, so the mean is 4 / 1. Students without one are left out of
        // the divisor, not counted as zero.
        QVERIFY(hasLineWith(
            text, {QStringLiteral("Repli défensif"), QStringLiteral("4.00"), QStringLiteral("100.0 %")}));
        // Only students with both global levels count in the box; the distribution counts TB 1 to 4.
        QVERIFY(text.contains(QStringLiteral("En progrès : 1 | Stables : 0 | Régressions : 1")));
        // Three final levels count: 3, 2 and 3. Salma's 0 is left out, so N2 is 1 of 3, or 33%,
        // and N3 is 2 of 3, or 67%.
        QVERIFY(text.contains(QStringLiteral("N2: 1 (33%)")));
        QVERIFY(text.contains(QStringLiteral("N3: 2 (67%)")));
    }

    void savedFile()
    {
        BilanInterpretationPdfInputs in = handball({progression(1, QStringLiteral("Amine"), 2, 3, 1)});
        // A colon is not allowed in Windows file names; the saved name must have an underscore in
        // its place.
        in.className = QStringLiteral("TC:1");
        const exportkit::ExportResult result = OfficialSheetPdfBuilder::buildBilanInterpretationPdf(in, {});
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Only the name is compared, because the builder chooses the folder itself.
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Interpretation_Bilan_Handball_TC_1_2027-05-14.pdf"));
        QVERIFY(QFileInfo(result.path).size() > 0);
    }
};

ZOZ_TEST_CLASS(TestBilanInterpretationPdf)
#include "tst_BilanInterpretationPdf.moc"
