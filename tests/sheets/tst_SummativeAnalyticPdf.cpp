/*
 * Checks the summative analytic report, both as a finished PDF read back with pdftotext and
 * through the functions that give its file name, table rows and bar colours. levelReport supplies
 * two classes and five criteria whose figures make different ways of averaging give different
 * results. writePdf renders a report and hands back its page count, pageHolding finds the page
 * where a section starts, and hasLineWith checks that values stand in the same table row. An empty
 * report is rendered as well, to show what replaces missing classes and criteria.
 */
#include "../export_kit/ExternalTools.h"
#include "export_kit/pdf/PdfFonts.h"
#include "sheets/SummativeAnalyticReport.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using namespace zoz::reports;

namespace {

SummativeReportData levelReport()
{
    // Fields in order: class, students, evaluated, first and final mastery in %, gain, mark out of
    // 20 and a last percentage. The gain of TC-2 is deliberately not 0 - 10, so two figures
    // differ: the mean of the gains is (20 - 12.5) / 2 = 3.75, shown as +3.8%, while the
    // difference of the mean masteries is 30 - 25 = +5.0%. The mean mark is (12 + 8) / 2 = 10.00,
    // not weighted by class size.
    const ClassSummativeStats a{QStringLiteral("TC-1"), 30, 20, 40, 60, 20, 12, 60};
    const ClassSummativeStats b{QStringLiteral("TC-2"), 10, 2, 10, 0, -12.5, 8, 0};
    QList<CriterionProgressRow> criteria;
    // The four counts run from the lowest to the highest level, and mastery is the share of the
    // last two. Criterion 2 goes from 0 of 4, 0.0%, to (1 + 2) / 5 = 60.0%.
    for (int i = 1; i <= 5; ++i)
        criteria.append(
            assessmentCriterionVerdict(QStringLiteral("Critère numéro ") + QString::number(i),
                                       i == 2 ? QStringLiteral("collective") : QStringLiteral("individual"),
                                       {2, 2, 0, 0}, {1, 1, 1, i}));
    return summativeReportData(levelClassLabel(QStringLiteral("TC")), QStringLiteral("TC"),
                               QStringLiteral("Handball"), criteria, {a, b});
}

// Returns an empty path if the file cannot be written in full. The page count is stored only when
// a pointer is given.
QString writePdf(const SummativeReportData &data, const QString &folder, int *pages = nullptr)
{
    const auto document = SummativeAnalyticReport::document(data, {}, exportkit::pdf::PdfFonts::loadTheme());
    const QByteArray bytes = document->toPdf();
    // Read after toPdf, since the count belongs to the last rendering.
    if (pages)
        *pages = document->lastPageCount();
    const QString path = folder + QStringLiteral("/report.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    // The copy has one fixed name and QFile::copy does not overwrite, so the folder keeps the
    // first report put there.
    if (const QString shots = qEnvironmentVariable("ZOZ_SHOTS"); !shots.isEmpty())
        QFile::copy(path, shots + QStringLiteral("/summative-analytic.pdf"));
    return path;
}

// The lines of the page that hold every one of the texts, in reading order.
// pdftotext -layout of the whole file or of one page, so a table row stays on one line.
QString layoutText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return normalizedExtract(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out));
}

// The texts may stand in any order on the line and are matched as plain substrings, so "30" is
// also found inside a longer number. Pass enough cells to single out one row.
bool hasLineWith(const QString &text, const QStringList &parts)
{
    for (const QString &line : text.split(u'\n')) {
        if (std::all_of(parts.cbegin(), parts.cend(), [&line](const QString &p) { return line.contains(p); }))
            return true;
    }
    return false;
}

// Returns the first page with the text, counted from 1, or 0 if no page has it; callers have to
// rule out 0 before using the result as a page number.
int pageHolding(const QString &path, int pageCount, const QString &needle)
{
    for (int page = 1; page <= pageCount; ++page) {
        if (normalizedExtract(pdfText(path, page)).contains(needle))
            return page;
    }
    return 0;
}

} // namespace

class TestSummativeAnalyticPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        m_dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        m_dir.reset();
        m_profile.reset();
    }

    void fileNames()
    {
        const QDate day(2027, 5, 14);
        SummativeReportData data = levelReport();
        QCOMPARE(SummativeAnalyticReport::fileName(data, day),
                 QStringLiteral(
                     "Bilan_Analytique_Sommatif_Handball_Niveau _ TC — Toutes les classes_2027-05-14.pdf"));
        // The slash would split the file name into a folder and a file, so it becomes an
        // underscore. Blanks and accents are kept.
        data.classLabel = QStringLiteral("TC/1");
        data.sportName = QStringLiteral("Course de durée");
        QCOMPARE(SummativeAnalyticReport::fileName(data, day),
                 QStringLiteral("Bilan_Analytique_Sommatif_Course de durée_TC_1_2027-05-14.pdf"));
    }

    // Sections 1 and 2, then the comparison and the didactic text from a later page.
    void levelReportPages()
    {
        int pages = 0;
        const QString path = writePdf(levelReport(), m_dir->path(), &pages);
        QVERIFY(!path.isEmpty());
        QVERIFY(pages >= 2);
        // Page numbers are looked up instead of fixed, as they depend on how the text flows. Since
        // second is at least 1 and third must be larger, third is a real page when it is read
        // below.
        const int second = pageHolding(path, pages, QStringLiteral("SECTION 2"));
        const int third = pageHolding(path, pages, QStringLiteral("SECTION 3"));
        QVERIFY(second >= 1);
        QVERIFY2(third > second, qPrintable(QStringLiteral("%1 %2").arg(second).arg(third)));
        // Section 4 may share the page of section 3 or follow later, but must not come before it.
        QCOMPARE(pageHolding(path, pages, QStringLiteral("SECTION 4")) >= third, true);

        const QString first = layoutText(path, 1);
        QVERIFY(first.contains(QStringLiteral("RAPPORT ANALYTIQUE SOMMATIF")));
        // The cards: the sum of evaluated students and plain means over the classes.
        for (const QString &card :
             {QStringLiteral("22 él."), QStringLiteral("30.0%"), QStringLiteral("+3.8%"),
              QStringLiteral("10.00 / 20"), QStringLiteral("TD: 25.0% -> TB")})
            QVERIFY2(first.contains(card), qPrintable(card));
        // The values must share one line: each of them alone could come from another row. The type
        // "collective" is shortened to "Coll.".
        QVERIFY(
            hasLineWith(first, {QStringLiteral("Critère numéro 2"), QStringLiteral("Coll."),
                                QStringLiteral("0.0%"), QStringLiteral("60.0%"), QStringLiteral("+60.0%")}));
        QVERIFY(first.contains(QStringLiteral("Critère numéro 5")));
        // Three distribution lines only: the fourth criterion's label appears once, in the table.
        QCOMPARE(first.count(QStringLiteral("Critère numéro 4")), 1);
        // Once in the table and once in the distribution, which shows the first three criteria.
        QCOMPARE(first.count(QStringLiteral("Critère numéro 1")), 2);

        const QString comparison = layoutText(path, third);
        QVERIFY(comparison.contains(QStringLiteral("COMPARAISON INTER-CLASSES DU NIVEAU SCOLAIRE (TC)")));
        QVERIFY(
            hasLineWith(comparison, {QStringLiteral("TC-1"), QStringLiteral("30"), QStringLiteral("40.0%"),
                                     QStringLiteral("+20.0%"), QStringLiteral("12.00")}));
        QVERIFY(hasLineWith(comparison,
                            {QStringLiteral("TC-2"), QStringLiteral("-12.5%"), QStringLiteral("8.00")}));
        // The total row: sums, means, and the difference of the means as its gain.
        QVERIFY(hasLineWith(comparison, {QStringLiteral("Total / Moyenne Niveau TC"), QStringLiteral("40"),
                                         QStringLiteral("22"), QStringLiteral("25.0%"),
                                         QStringLiteral("+5.0%"), QStringLiteral("10.00")}));
        // The bar labels join the mark with the class's own gain, sign included.
        QVERIFY(comparison.contains(QStringLiteral("12.00 / 20 (+20.0%)")));
        QVERIFY(comparison.contains(QStringLiteral("8.00 / 20 (-12.5%)")));
        // Searched in the whole text with line breaks collapsed, because the sentence may wrap.
        // The gain is the mean of 3.75 again, here without a plus sign.
        const QString all = normalizedExtract(pdfText(path)).simplified();
        QVERIFY(all.contains(QStringLiteral("gain d'apprentissage moyen de 3.8% entre")));
    }

    // A level without data: the stand-in class row and the default criteria.
    void emptyReport()
    {
        // Both lists are empty, yet the report must still have a class row, criteria and a total
        // row, with zeros instead of failed divisions.
        const SummativeReportData data = summativeReportData(QStringLiteral("TC-9"), QStringLiteral("TC"),
                                                             QStringLiteral("Handball"), {}, {});
        int pages = 0;
        const QString path = writePdf(data, m_dir->path(), &pages);
        const QString all = normalizedExtract(pdfText(path)).simplified();
        for (const QString &text :
             {QStringLiteral("0 él."), QStringLiteral("+0.0%"), QStringLiteral("0.00 / 20"),
              QStringLiteral("En attente d'évaluation"),
              QStringLiteral("Habiletés motrices & Réalisation technique"),
              QStringLiteral("0.00 / 20 (+0.0%)"), QStringLiteral("Total / Moyenne Niveau TC")})
            QVERIFY2(all.contains(text), qPrintable(text));
    }

    void rowTexts()
    {
        // Percentages are rounded to one decimal and marks to two; a gain of zero still carries a
        // plus sign.
        const ClassSummativeStats row{QStringLiteral("1BAC-2"), 12, 0, 33.333, 0, 0, 0, 0};
        QCOMPARE(SummativeAnalyticReport::classTableRow(row),
                 (QStringList{"1BAC-2", "12", "0", "33.3%", "0.0%", "+0.0%", "0.00", "0.0%"}));
        CriterionProgressRow c;
        c.label = QStringLiteral("Tir");
        c.type = QStringLiteral("Individual");
        // One decimal turns -0.05 into -0.1%, not -0.0%. The type is compared with case, so
        // "Individual" with a capital is shown as "Coll.".
        c.deltaPct = -0.05;
        QCOMPARE(SummativeAnalyticReport::criterionTableRow(c).mid(1, 4),
                 (QStringList{"Coll.", "0.0%", "0.0%", "-0.1%"}));
        // Only the mark varies, so the colour can depend on nothing else. 12 is already green and
        // 11.99 is blue, so the upper limit is inclusive; 9.99 is orange.
        const auto colour = [](double mark) {
            return SummativeAnalyticReport::classBarItem({QStringLiteral("X"), 1, 1, 0, 0, 0, mark, 0}).color;
        };
        QCOMPARE(colour(12), QColor(0x1B, 0x5E, 0x20));
        QCOMPARE(colour(11.99), QColor(0x19, 0x76, 0xD2));
        QCOMPARE(colour(9.99), QColor(0xFB, 0x8C, 0x00));
    }
};

ZOZ_TEST_CLASS(TestSummativeAnalyticPdf)
#include "tst_SummativeAnalyticPdf.moc"
