/*
 * Renders the comparative cycle report to PDF and checks its phrases, table rows, section order
 * and page split, then tests two formatting helpers without rendering. inputsOf() builds the
 * figures and renderText() turns them into a file and reads it back in two forms. pages() looks
 * for phrases in the squeezed text, where line breaks are gone, and for table rows in the layout
 * text, where a row stays on one line. The two forms are not interchangeable: a wrapped phrase may
 * be missed in the second, and rows cannot be told apart in the first.
 */
#include "../export_kit/ExternalTools.h"
#include "export_kit/pdf/PdfFonts.h"
#include "sheets/CycleDetailedReportPages.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using namespace zoz::reports;

namespace {

// Selects how far inputsOf() fills the lists: empty stops before the first record, oneClass before
// the second class, twoClasses runs to the end.
enum class Fixture { twoClasses, empty, oneClass };

// Two 3AC classes: the second's behaviour maximum is 4 with 3.6, delta of 0 and below 0, five
// criteria (three distribution lines), class means 12.00 and 10.00.
CycleReportInputs inputsOf(Fixture fixture)
{
    CycleReportInputs in;
    in.sportName = QStringLiteral("Handball");
    in.semesterLabel = QStringLiteral("Semestre 2");
    in.levelCode = QStringLiteral("3AC");
    in.behaviourMax = 5;
    in.conceptualMax = 3;
    in.motorMax = 12;
    // The maxima are set before this return, because the empty report still prints them, as in
    // "5.00 / 5.0" and "0.00 / 3".
    if (fixture == Fixture::empty) {
        in.scopeLabel = QStringLiteral("Niveau 3AC (0 classes)");
        return in;
    }
    in.scopeLabel =
        fixture == Fixture::oneClass ? QStringLiteral("3AC-1") : QStringLiteral("Niveau 3AC (2 classes)");
    in.attendance = {{QStringLiteral("3AC-1"), 30, 2, 6, 3, 95.5, 4.8, 5}};
    in.conceptual = {{QStringLiteral("3AC-1"), 28, 1.2, 0.9, 2.1, 0.5, 3.0, 75.0}};
    in.finalMarks = {{QStringLiteral("3AC-1"), 7.5, 2.1, 4.8, 12.0, 6.5, 17.5, 80.0}};
    // The numbers are four diagnostic shares, the sum of the upper two, four final shares, their
    // upper sum, and the difference of the sums. Here 25 + 25 = 50 and 30 + 40 = 70, hence a delta
    // of 20. Keep the sums consistent when changing a share.
    CriterionComparisonRow passe{
        QStringLiteral("Passe"), QStringLiteral("individual"), 25, 25, 25, 25, 50, 10, 20, 30, 40, 70, 20};
    CriterionComparisonRow zero{
        QStringLiteral("Démarquage"), QStringLiteral("collective"), 0, 50, 50, 0, 50, 0, 50, 50, 0, 50, 0};
    // The type is left null on purpose of the row check for "Tir", which expects it to print as
    // "Coll.". The upper shares go from 50 + 50 = 100 to 96 + 0 = 96, a delta of -4.
    CriterionComparisonRow down{QStringLiteral("Tir"), QString(), 0, 0, 50, 50, 100, 0, 4, 96, 0, 96, -4};
    in.criteria = {passe, zero, down};
    if (fixture == Fixture::oneClass)
        return in;
    // The maximum of 4 differs from the 5 of the first class. The class row must show "3.60 / 4",
    // while the total row keeps the 5.
    in.attendance << ClassAttendanceStats{QStringLiteral("3AC-2"), 20, 0, 4, 1, 90.0, 3.6, 4};
    in.conceptual << ClassConceptualStats{QStringLiteral("3AC-2"), 20, 1.0, 1.0, 1.9, 0.0, 2.5, 50.0};
    in.finalMarks << ClassFinalMarkStats{QStringLiteral("3AC-2"), 6.0, 1.9, 3.6, 10.0, 4.0, 15.5, 40.0};
    // The members not named here take their default values; these two rows serve to bring the list
    // to five criteria.
    in.criteria << CriterionComparisonRow{.label = QStringLiteral("Défense"),
                                          .type = QStringLiteral("collective")}
                << CriterionComparisonRow{.label = QStringLiteral("Cinquième critère"),
                                          .type = QStringLiteral("individual")};
    return in;
}

// The text in reading order, spaces squeezed; the layout text (one table row a line) in layout.
QString renderText(const CycleReportInputs &in, QTemporaryDir &dir, int *pages, QString *first,
                   QString *layout)
{
    const auto document = CycleDetailedReportPages::document(in, {}, exportkit::pdf::PdfFonts::loadTheme());
    QString error;
    // Empty bytes mean a failed render. The message is returned as if it were the page text, so
    // the first phrase check in pages() fails and prints the reason.
    const QByteArray bytes = document->toPdf(&error);
    if (bytes.isEmpty())
        return QStringLiteral("render failed: ") + error;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QStringLiteral("write failed");
    // Closing flushes the buffered bytes; the tools below open the file by its path and could
    // otherwise read it cut short.
    file.close();
    // Each output pointer may be null, in which case its extraction is skipped.
    if (pages)
        *pages = pdfPageCount(path);
    if (first)
        *first = normalizedExtract(pdfText(path, 1)).simplified();
    // With -layout pdftotext keeps the columns of a row side by side, and "-" sends the text to
    // standard output. simplified() is not applied here, since it would remove the line breaks
    // that rowPattern() depends on.
    if (layout)
        *layout = normalizedExtract(QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                  QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                .out));
    return normalizedExtract(pdfText(path)).simplified();
}

// The words of a table row, spaces between cells squeezed.
QRegularExpression rowPattern(const QStringList &cells)
{
    // Cells are escaped so that dots and plus signs match literally: {"Passe", "Indiv."} gives
    // Passe[ \t]+Indiv\. as pattern. The separator leaves out the newline, so the cells must be
    // neighbours on one line. Nothing anchors the ends, so the leading cells of a row are enough.
    QStringList escaped;
    for (const QString &c : cells)
        escaped << QRegularExpression::escape(c);
    return QRegularExpression(escaped.join(QStringLiteral("[ \\t]+")));
}

} // namespace

// Test data columns store their values through QMetaType. The macro has to stand at global scope,
// outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Fixture)

class TestCycleDetailedReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // present and absent are searched in the squeezed text, rows in the layout text; a new data
    // row must fill the columns in the order they are added here.
    void pages_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("absent");

        // The total rows average the classes without weighting by headcount. Presence is (95.5 +
        // 90.0) / 2 = 92.75, shown as 92.8; weighted by 30 and 20 students it would be 93.3.
        // Behaviour is (4.8 + 3.6) / 2 = 4.20 and the final mean (12.0 + 10.0) / 2 = 11.00.
        // Headcounts are summed: 30 + 20 = 50 and 28 + 20 = 48.
        QTest::newRow("two classes")
            << Fixture::twoClasses
            << QStringList{QStringLiteral("HANDBALL (SEMESTRE 2)"), QStringLiteral("NIVEAU 3AC (2 CLASSES)"),
                           QStringLiteral("50 él."), QStringLiteral("92.8%"), QStringLiteral("4.20 / 5.0"),
                           QStringLiteral("3.60 / 4"), QStringLiteral("+0.0%"), QStringLiteral("-4.0%"),
                           QStringLiteral("+20.0%"), QStringLiteral("Cinquième critère"),
                           QStringLiteral("Répartition finale des niveaux de maîtrise au Bilan Sommatif (TB) :"),
                           QStringLiteral("Comparaison des moyennes générales du cycle par classe (/20 pts) :"),
                           QStringLiteral("(/5)"),
                           QStringLiteral("SECTION 2 : BILAN DES CONNAISSANCES CONCEPTUELLES (/3.00 PTS)")}
            << QList<QStringList>{
                   // Section 1: sums, mean presence, mean behaviour over the first record's maximum.
                   {QStringLiteral("Total / Moyenne Niveau 3AC"), QStringLiteral("50"), QStringLiteral("2"),
                    QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("92.8 %"), QStringLiteral("4.20 / 5")},
                   // Section 2: lowest min and highest max over the classes.
                   {QStringLiteral("Total / Moyenne Niveau 3AC"), QStringLiteral("48"), QStringLiteral("1.10"),
                    QStringLiteral("0.95"), QStringLiteral("2.00 / 3"), QStringLiteral("0.0 - 3.0"),
                    QStringLiteral("62.5 %")},
                   // Section 4.
                   {QStringLiteral("Total / Moyenne Niveau 3AC"), QStringLiteral("6.75"), QStringLiteral("2.00"),
                    QStringLiteral("4.20"), QStringLiteral("11.00 / 20"), QStringLiteral("4.0"),
                    QStringLiteral("17.5"), QStringLiteral("60.0 %")},
                   {QStringLiteral("Passe"), QStringLiteral("Indiv."), QStringLiteral("25% -> 10%")},
                   {QStringLiteral("Tir"), QStringLiteral("Coll.")}}
            << QStringList{};
        // Without classes, presence shows 100.0% and behaviour its full maximum, while the
        // conceptual mean shows 0.00. The total row and both chart titles must disappear.
        QTest::newRow("empty lists") << Fixture::empty
                                     << QStringList{QStringLiteral("NIVEAU 3AC (0 CLASSES)"),
                                                    QStringLiteral("0 él."),
                                                    QStringLiteral("100.0%"),
                                                    QStringLiteral("5.00 / 5.0"),
                                                    QStringLiteral("0.00 / 3"),
                                                    QStringLiteral("0.0%")}
                                     << QList<QStringList>{}
                                     << QStringList{QStringLiteral("Total / Moyenne Niveau"),
                                                    QStringLiteral("Répartition finale"),
                                                    QStringLiteral("Comparaison des moyennes")};
        // A single class still gets a total row, with the same figures as its own row. The absent
        // text is upper case and the search is case-sensitive, so "Niveau 3AC" in that total row
        // does not trip it.
        QTest::newRow("one class")
            << Fixture::oneClass
            << QStringList{QStringLiteral("3AC-1"), QStringLiteral("HANDBALL (SEMESTRE 2)")}
            << QList<QStringList>{{QStringLiteral("3AC-1"), QStringLiteral("30"), QStringLiteral("2"),
                                   QStringLiteral("6"), QStringLiteral("3"), QStringLiteral("95.5 %"),
                                   QStringLiteral("4.80 / 5")},
                                  {QStringLiteral("Total / Moyenne Niveau 3AC"), QStringLiteral("30"),
                                   QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("3"),
                                   QStringLiteral("95.5 %"), QStringLiteral("4.80 / 5")}}
            << QStringList{QStringLiteral("NIVEAU 3AC")};
    }

    void pages()
    {
        QFETCH(Fixture, fixture);
        QFETCH(QStringList, present);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, absent);
        QTemporaryDir dir;
        int pages = 0;
        QString first;
        QString layout;
        const QString text = renderText(inputsOf(fixture), dir, &pages, &first, &layout);
        QVERIFY2(text.contains(CycleDetailedReportPages::kTitle), qPrintable(text));
        for (const QString &expected : present)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        for (const QStringList &cells : rows)
            QVERIFY2(layout.contains(rowPattern(cells)),
                     qPrintable(cells.join(u'|') + QStringLiteral(" in ") + layout));
        for (const QString &missing : absent)
            QVERIFY2(!text.contains(missing), qPrintable(missing));
        // The sections in order; 3 and 4 on a page run of their own.
        qsizetype at = -1;
        // indexOf() gives -1 for a missing heading, and at starts at -1, so the strict comparison
        // below fails both for a missing heading and for one out of order.
        for (const char *heading :
             {"SECTION 1 : BILAN D'ASSIDUITÉ & CONNAISSANCES COMPORTEMENTALES",
              "SECTION 2 :", "SECTION 3 : ANALYSE COMPARATIVE DES CRITÈRES (TEST DIAGNOSTIQUE -> BILAN)",
              "SECTION 4 : SYNTHÈSE FINALE DES NOTES DU CYCLE (/20 PTS)"}) {
            const qsizetype next = text.indexOf(QString::fromUtf8(heading));
            QVERIFY2(next > at, heading);
            at = next;
        }
        QVERIFY(pages >= 2);
        // Section 2 has to fit on the first page with section 1, and section 3 has to start after
        // it, whatever the number of classes.
        QVERIFY(first.contains(QStringLiteral("SECTION 2")));
        QVERIFY(!first.contains(QStringLiteral("SECTION 3")));
    }

    void formats_data()
    {
        // One value feeds both helpers, though one reads it as a percentage change and the other
        // as a mean out of 20.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("delta");
        QTest::addColumn<QColor>("bar");
        QTest::newRow("12.00") << 12.0 << QStringLiteral("+12.0%") << QColor(0x1B, 0x5E, 0x20);
        // The colour is chosen from the unrounded value: 11.99 prints as 12.0 but stays below the
        // limit of 12, as 9.99 does below 10. Both limits belong to the higher colour.
        QTest::newRow("11.99") << 11.99 << QStringLiteral("+12.0%") << QColor(0x19, 0x76, 0xD2);
        QTest::newRow("10") << 10.0 << QStringLiteral("+10.0%") << QColor(0x19, 0x76, 0xD2);
        QTest::newRow("9.99") << 9.99 << QStringLiteral("+10.0%") << QColor(0xFB, 0x8C, 0x00);
        // Zero carries a plus sign, so a criterion without change prints "+0.0%".
        QTest::newRow("0") << 0.0 << QStringLiteral("+0.0%") << QColor(0xFB, 0x8C, 0x00);
        QTest::newRow("-4") << -4.0 << QStringLiteral("-4.0%") << QColor(0xFB, 0x8C, 0x00);
    }

    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, delta);
        QFETCH(QColor, bar);
        QCOMPARE(CycleDetailedReportPages::deltaText(value), delta);
        QCOMPARE(CycleDetailedReportPages::meanColor(value), bar);
    }
};

ZOZ_TEST_CLASS(TestCycleDetailedReportPdf)
#include "tst_CycleDetailedReportPdf.moc"
