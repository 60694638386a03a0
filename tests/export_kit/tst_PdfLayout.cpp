/*
 * Lays out documents, writes them as PDF files and judges the result by what the command line
 * tools pdftotext, pdffonts, pdfinfo, pdfimages and pdftoppm report about them. The helpers ahead
 * of the class build a long official sheet, save a document through ExportPaths and turn a
 * finished file into text, page pictures or pixel counts. Headers and footers are functions called
 * with a page context, so several tests check that page numbers and heights agree with the pages
 * really written. Tests of single elements skip the file and call layout() or split() with the
 * context of a LayoutFixture.
 */
#include "ExternalTools.h"
#include "PdfTestSupport.h"

#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "export_kit/pdf/PdfTextLayer.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <numeric>

using namespace zoz;
using namespace zoz::exportkit;
using namespace zoz::exportkit::pdf;

namespace {

const QString kArabicLine = QString::fromUtf8("المملكة المغربية — وزارة التربية الوطنية");
const QColor kBlue(0x0D, 0x47, 0xA1);

// Each fourth student has an Arabic name: 3 takes the first of the list, 7 the second, 11 the
// third and 15 the first again. The number after it keeps repeated names apart. The others read
// "Élève01 Nom", with two digits so that officialSheetReadsBack can find them by pattern.
QString studentName(int i)
{
    static const QStringList arabic{QString::fromUtf8("محمد العلوي"),
                                    QString::fromUtf8("فاطمة الزهراء بنعلي"),
                                    QString::fromUtf8("يوسف الإدريسي")};
    return i % 4 == 3 ? arabic[(i / 4) % 3] + u' ' + QString::number(i)
                      : QStringLiteral("Élève%1 Nom").arg(i, 2, 10, QChar(u'0'));
}

// The page header of an official sheet: ministry header, an Arabic line and the volet band.
ElementPtr sheetHeader(const PageContext &page)
{
    // Built from the page context, as its band prints the page number and the count. The footer
    // ends with the same words, so a page of the sheet carries them twice.
    return column(
        {
            PdfKit::officialHeader(QStringLiteral("3AC-1"),
                                   QStringLiteral("FICHE D'ÉVALUATION BILAN (SOMMATIF)"),
                                   QStringLiteral("Football")),
            PdfKit::text(kArabicLine, {9, true, PdfKit::kInk}, Qt::AlignHCenter),
            gap(4),
            box({.padding = Edges::symmetric(8, 4),
                 .margin = Edges::only(0, 0, 0, 6),
                 .fill = QColor(0x1E, 0x3A, 0x8A),
                 .radius = 4,
                 .expandWidth = true},
                row({text(QStringLiteral("VOLET 1 : COMPÉTENCES INDIVIDUELLES (HABILETÉS MOTRICES)"),
                          {8.5, true, Qt::white}),
                     text(QStringLiteral("Page %1 / %2").arg(page.pageNumber).arg(page.pageCount),
                          {8, false, Qt::white})},
                    {.main = MainAxis::spaceBetween, .cross = CrossAxis::center})),
        },
        {.cross = CrossAxis::stretch});
}

// Nine columns: 24 and 105 points, six that share what is left, and 50. The group header and the
// data table both take this list, which keeps their columns in line although they are two separate
// tables.
QList<TableColumn> gridColumns()
{
    QList<TableColumn> columns{TableColumn::fixedWidth(24), TableColumn::fixedWidth(105)};
    for (int i = 0; i < 6; ++i)
        columns.append(TableColumn::flexible());
    columns.append(TableColumn::fixedWidth(50));
    return columns;
}

// The student grid: a merged group header (shown once) over a data table whose header repeats.
QList<ElementPtr> sheetBody(int students)
{
    const TextStyle white{7.5, true, Qt::white};
    TableRow group;
    group.fill = kBlue;
    group.minHeight = 18;
    auto cell = [&](const QString &t, int span, Qt::Alignment a) {
        return TableCell{text(t, white), span, {}, a, Edges::symmetric(4, 2)};
    };
    // The spans add up to the nine grid columns: 1 + 1 + 3 + 3 + 1. Changing the criteria columns
    // in gridColumns() means changing the two spans of 3 as well.
    group.cells = {
        cell(QStringLiteral("N°"), 1, Qt::AlignCenter),
        cell(QStringLiteral("Critères Individuels & Niveaux"), 1, Qt::AlignLeft | Qt::AlignVCenter),
        cell(QStringLiteral("Conduite de balle"), 3, Qt::AlignCenter),
        cell(QStringLiteral("Tir au but"), 3, Qt::AlignCenter),
        cell(QStringLiteral("Note"), 1, Qt::AlignCenter)};
    // The group row is passed as a body row and the list of header rows stays empty, because
    // header rows are repeated on each page the table reaches.
    auto groupTable = std::make_shared<Table>(gridColumns(), QList<TableRow>{}, QList<TableRow>{group},
                                              TableStyle{.lines = TableLines::all(0.5, Qt::white)});

    TextTableContent textTable;
    textTable.columns = gridColumns();
    textTable.headers = {QStringLiteral("N°"), QStringLiteral("Nom et Prénom")};
    // arg() replaces both %1 in one call, so column 2 reads "N2 (1.0p)" above "Critère 2". With
    // the two headers before and the one after, there are nine, one per grid column.
    for (int i = 1; i <= 6; ++i)
        textTable.headers << QStringLiteral("N%1 (1.0p)\nCritère %1").arg(i);
    textTable.headers << QStringLiteral("Note\nIndiv.");
    for (int i = 1; i <= students; ++i) {
        QStringList r{QString::number(i), studentName(i)};
        // One cross per student, in the criterion i % 6: student 7 gets it at k = 1, which is
        // table column 3. The other five cells stay empty.
        for (int k = 0; k < 6; ++k)
            r << (k == i % 6 ? QStringLiteral("X") : QString());
        r << QStringLiteral("%1.50").arg(8 + i % 10);
        textTable.rows << r;
    }
    textTable.headerStyle = {7, true, Qt::white};
    textTable.headerFill = kBlue;
    textTable.cellStyle = {7.5};
    textTable.columnAlign = {{1, Qt::AlignLeft | Qt::AlignVCenter}};
    textTable.evenRowFill = PdfKit::kCardFill;
    textTable.oddRowRule = {0.5, PdfKit::kRule};
    textTable.lines = TableLines::all(1, Qt::black);
    // Returning null leaves a cell to the table's own style. French names take that way, since
    // arabicCell() gives null for them; Arabic names and the crosses get an element of their own.
    textTable.cellBuilder = [](const QString &t, int, int column) -> ElementPtr {
        if (column == 1)
            return PdfKit::arabicCell(t, column);
        if (column >= 2 && t == u"X")
            return text(t, {10, true}, {.align = Qt::AlignHCenter});
        return nullptr;
    };
    // These elements follow each other down the page. No gap stands between the first two, so the
    // group header sits directly on the data table and looks like part of it.
    return {
        groupTable, table(textTable), gap(12),
        box({.padding = Edges::all(8),
             .fill = PdfKit::kCardFill,
             .border = Border::all(0.8, PdfKit::kRule),
             .radius = 6,
             .expandWidth = true},
            column(
                {text(QStringLiteral("SYNTHÈSE ➔ RÉPARTITION"), {8.5, true, kBlue}), gap(6),
                 PdfKit::levelDistributionBar(50, 30, 15, 5), gap(6),
                 PdfKit::kpiRow({{kBlue, QStringLiteral("Élèves Évalués"), QStringLiteral("Bilan sommatif"),
                                  QStringLiteral("%1 él.").arg(students)},
                                 {QColor(0x1B, 0x5E, 0x20), QStringLiteral("Moyenne Bilan"),
                                  QStringLiteral("Réussite: 62.0%"), QStringLiteral("12.40 / 20")}}),
                 gap(6),
                 PdfKit::sectionCard({{QColor(0x1B, 0x5E, 0x20), QStringLiteral("3AC-1"), 20,
                                       QStringLiteral("12.40 / 20 (+8.0%)"), 12.4},
                                      {QColor(0xFB, 0x8C, 0x00), QStringLiteral("3AC-2"), 20,
                                       QStringLiteral("9.10 / 20 (-2.0%)"), 9.1}},
                                     QStringLiteral("Moyenne générale comparée par classe (/20 pts) :"))},
                {.cross = CrossAxis::stretch}))};
}

PdfDocument sampleSheet(int students, const ReportHeaderInfo &info)
{
    PdfDocument doc(PdfFonts::loadTheme());
    doc.setTitle(QStringLiteral("Fiche d'évaluation"));
    // The footer function copies the header info: it is called when the PDF is written, after this
    // function has returned and its reference parameter may be gone.
    doc.addSection({PageFormat::a4Portrait(), sheetHeader,
                    [info](const PageContext &page) { return PdfKit::pageFooter(page, info); },
                    sheetBody(students)});
    return doc;
}

// Saves through the same ExportPaths call as a class report. A failure is logged and the path is
// returned in any case, so the tool checks of the caller are what fails then.
QString savePdf(const PdfDocument &doc, const QString &name)
{
    const ExportResult saved =
        ExportPaths::savePdfDocument(QStringLiteral("3AC-1"), {}, name, ExportFolderType::cycleBilan,
                                     QStringLiteral("3AC"), doc, QStringLiteral("Football"));
    if (!saved.ok())
        qWarning() << saved.error;
    // Kept for a look at it when asked (ZOZ_SAMPLE_DIR).
    const QString keep = qEnvironmentVariable("ZOZ_SAMPLE_DIR");
    if (saved.ok() && !keep.isEmpty()) {
        QDir().mkpath(keep);
        // QFile::copy does not overwrite, so a sample left by an earlier run has to go first.
        QFile::remove(keep + u'/' + name);
        QFile::copy(saved.path, keep + u'/' + name);
    }
    return saved.path;
}

// A class list as teachers type it: ligatures (لا, الله), letters that do not join before a
// kerned one (ري), hamzas and long names.
const QStringList kArabicClass{QStringLiteral("عبد الله بنكيران"),  QStringLiteral("عبدالله الإدريسي"),
                               QStringLiteral("يوسف الإدريسي"),     QStringLiteral("فاطمة الزهراء بنعلي"),
                               QStringLiteral("لالة سلمى الأمين"),  QStringLiteral("محمد أمين التازي"),
                               QStringLiteral("نور الهدى الكتاني"), QStringLiteral("إلياس بلحاج"),
                               QStringLiteral("رضى المنصوري"),      QStringLiteral("آدم الجراري"),
                               QStringLiteral("وئام القاسمي"),      QStringLiteral("ظريفة الإسماعيلي"),
                               QStringLiteral("ليلى بنشقرون"),      QStringLiteral("غيثة الحمداوي"),
                               QStringLiteral("العلوي سارة")};

// The text pdftotext gives, without the direction marks it adds: the letters must be there as typed.
QString extractedAsIs(const QString &pdfPath)
{
    // Just these marks are removed. Letters stay as extracted, so a presentation form standing in
    // for a typed letter still makes a name count as missing.
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return pdfText(pdfPath).remove(marks);
}

// Gives the class names that do not occur in the text as one unbroken run of letters. The list is
// returned instead of a yes or no so that a failed check can print the names.
QStringList missingNames(const QString &text)
{
    QStringList missing;
    for (const QString &name : kArabicClass)
        if (!text.contains(name))
            missing << name;
    return missing;
}

// The pages of a PDF as pdftoppm draws them.
QList<QImage> pagePictures(const QString &pdfPath)
{
    const QString prefix = pdfPath + QStringLiteral(".page");
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdfPath, prefix});
    QList<QImage> pictures;
    // pdftoppm numbers its files from 1, and the first number without a file ends the loop. From
    // ten pages on it pads the numbers with zeros, so this is meant for shorter documents.
    for (int page = 1; QFile::exists(prefix + QStringLiteral("-%1.png").arg(page)); ++page)
        pictures << QImage(prefix + QStringLiteral("-%1.png").arg(page));
    return pictures;
}

// Ink of one colour looked for in an area of the page, in points from its top left.
struct InkCheck
{
    QRectF area;
    QColor color;
    // True asks for at least one pixel near the colour in the area, false for none at all.
    bool present = true;
};

// How many pixels of a 72-dpi page picture are near a colour inside an area.
int inkIn(const QImage &page, const QRectF &area, const QColor &color)
{
    int count = 0;
    // At 72 dpi one point is one pixel, so an area in points serves as it is. It is widened to
    // whole pixels and then clipped to the picture, because pixelColor() must not be asked for a
    // point outside.
    const QRect pixels = area.toAlignedRect().intersected(page.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The differences of the three channels are added up, which lets the slightly blended
            // edge pixels of a letter count. Against red (220, 0, 0), the pixel (240, 30, 30) is
            // 80 away and counts, while white is 35 + 255 + 255 = 545 away and black is 220 away.
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <
                90)
                ++count;
        }
    }
    return count;
}

// The height of 30 is part of the arithmetic of tableCellsKeepTheirLook_data: row r starts at 20 +
// 30 * r. A text too high for it would push the later rows away from the areas that are checked.
TableRow cellsRow(QList<TableCell> cells)
{
    TableRow row;
    row.cells = std::move(cells);
    row.minHeight = 30;
    return row;
}

} // namespace

// The macro must stand at global scope, which is why the unnamed namespace is closed before it and
// opened again after it. Both types travel through the test data columns.
Q_DECLARE_METATYPE(InkCheck)
Q_DECLARE_METATYPE(QList<zoz::exportkit::pdf::TableRow>)

namespace {

// The file is closed when the function returns, so its bytes are on disk before a tool opens it.
// The path comes back even if the file could not be opened.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace

class TestPdfLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

    // The names drawn by Qt's writer alone, in both faces and several sizes.
    static QByteArray namesDrawnByQtAlone(const PdfTheme &theme)
    {
        // Gives the input for the tests of the typed text pass: a PDF that holds the names as Qt's
        // writer puts them, without the PDF classes tested here. Each line mixes a number in Latin
        // digits with Arabic letters.
        QByteArray raw;
        {
            // The inner block matters: painter, writer and buffer are destroyed in that order at
            // its end, which completes the PDF in raw before it is returned.
            QBuffer buffer(&raw);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            // At 72 dpi one unit of the painter is one point, so the fifteen lines, 30 units
            // apart, end at 40 + 30 * 14 = 460 and stay on one page.
            writer.setResolution(72);
            QPainter painter(&writer);
            for (int i = 0; i < kArabicClass.size(); ++i) {
                QFont font(i % 2 ? theme.boldFamily : theme.regularFamily);
                font.setBold(i % 2 == 1);
                // The sizes go 8, 11, 14, 17 and start again. As odd lines are bold, the regular
                // face is drawn at 8 and 14 and the bold one at 11 and 17.
                font.setPointSizeF(8 + (i % 4) * 3);
                painter.setFont(font);
                painter.drawText(QPointF(40, 40 + 30 * i),
                                 QString::number(i + 1) + QStringLiteral(". ") + kArabicClass[i]);
            }
        }
        return raw;
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    // A sheet whose table spans pages, read back as a person would read it.
    void officialSheetReadsBack()
    {
        ReportHeaderInfo info;
        info.professorName = QStringLiteral("Karim Amrani");
        info.establishment = QStringLiteral("Lycée Ibn Sina");
        info.schoolYear = QStringLiteral("2024/2025");
        // Enough rows to carry the table past the first page, which the repeated header and the
        // row counts below depend on.
        const int students = 45;
        const QString path = savePdf(sampleSheet(students, info), QStringLiteral("Fiche_Bilan_3AC-1.pdf"));
        QVERIFY(QFile::exists(path));
        const int pages = pdfPageCount(path);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));

        // Counts each French name over all pages, so that a row lost or repeated where the table
        // is split shows up as a count other than 1.
        QMap<QString, int> seen;
        static const QRegularExpression namePattern(QStringLiteral("Élève\\d\\d Nom"));
        for (int p = 1; p <= pages; ++p) {
            const QString page = normalizedExtract(pdfText(path, p));
            const QString pageOfN = QStringLiteral("Page %1 / %2").arg(p).arg(pages);
            QVERIFY2(page.contains(QStringLiteral("ROYAUME DU MAROC")), qPrintable(page));
            QVERIFY(page.contains(QStringLiteral(
                "FICHE D'ÉVALUATION BILAN (SOMMATIF) — ACTIVITÉ : FOOTBALL | CLASSE : 3AC-1")));
            QVERIFY2(page.contains(normalizedExtract(kArabicLine)), qPrintable(page));
            // Twice: in the volet band and at the end of the footer.
            QCOMPARE(page.count(pageOfN), 2);
            // pdftotext gives runs of spaces as one.
            QVERIFY2(page.simplified().contains(
                         QStringLiteral("Professeur : Karim Amrani | Établissement : Lycée Ibn Sina")),
                     qPrintable(page));
            QVERIFY2(page.contains(QStringLiteral("Nom et Prénom")), "the header row repeats on every page");
            // The pattern leaves out the Arabic names, which are looked for separately in the text
            // of the whole file.
            for (auto it = namePattern.globalMatch(page); it.hasNext();)
                ++seen[it.next().captured(0)];
            // The merged group header is shown above the first page's table only.
            QCOMPARE(page.simplified().contains(QStringLiteral("Critères Individuels")), p == 1);
        }
        // Every French student exactly once: no row lost or doubled at a page end.
        int french = 0;
        for (int i = 1; i <= students; ++i) {
            if (i % 4 == 3)
                continue;
            ++french;
            QCOMPARE(seen.value(QStringLiteral("Élève%1 Nom").arg(i, 2, 10, QChar(u'0'))), 1);
        }
        // Of 45 students, 11 have Arabic names (3, 7, up to 43), which leaves 34. Comparing the
        // sizes also rules out a French name that nobody put in the list.
        QCOMPARE(seen.size(), french);
        const QString all = normalizedExtract(pdfText(path));
        QVERIFY(all.contains(normalizedExtract(QString::fromUtf8("فاطمة الزهراء بنعلي"))));
        QVERIFY(all.contains(QStringLiteral("50.0%")));
        QVERIFY(all.contains(QStringLiteral("15.0%")));
        // The lookbehind keeps the "5.0%" inside "15.0%" from matching, so the check concerns the
        // label of the 5 percent segment itself.
        QVERIFY(
            !all.contains(QRegularExpression(QStringLiteral("(?<![0-9.])5\\.0%")))); // too narrow for a label
        QVERIFY(all.contains(QString::fromUtf8("➔")));

        const QString fonts = QString::fromUtf8(runTool(QStringLiteral("pdffonts"), {path}).out);
        // pdffonts prints name, type, encoding and then the embedded flag. Both faces must be
        // there, as the sheet uses regular and bold text.
        QVERIFY2(QRegularExpression(QStringLiteral("Cairo-Regular\\s+CID TrueType\\s+Identity-H\\s+yes"))
                     .match(fonts)
                     .hasMatch(),
                 qPrintable(fonts));
        QVERIFY2(QRegularExpression(QStringLiteral("Cairo-Bold\\s+CID TrueType\\s+Identity-H\\s+yes"))
                     .match(fonts)
                     .hasMatch(),
                 qPrintable(fonts));
        // Every font of the file is embedded (the "emb" column, fifth from the right).
        const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines) {
            // The columns are counted from the right because the type may be two words, as in "CID
            // TrueType". From the end come the two numbers of the object ID, then "uni", "sub" and
            // "emb".
            const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(cols.size() >= 6 && cols[cols.size() - 5] == u"yes", qPrintable(line));
        }
    }

    // Follows the class list through the whole chain: table cells made by PdfKit::text, the saved
    // document, and the extracted text, in which each name must stand letter for letter.
    void arabicNamesReadAsTyped()
    {
        TextTableContent list;
        list.columns = {TableColumn::fixedWidth(30), TableColumn::flexible()};
        list.headers = {QStringLiteral("N°"), QStringLiteral("Nom et Prénom")};
        for (int i = 0; i < kArabicClass.size(); ++i)
            list.rows << QStringList{QString::number(i + 1), kArabicClass[i]};
        list.cellStyle = {9};
        list.cellBuilder = [](const QString &t, int row, int column) -> ElementPtr {
            // Every other name in bold: both faces are embedded.
            return column == 1 ? PdfKit::text(t, {9, row % 2 == 1}) : nullptr;
        };
        PdfDocument doc(PdfFonts::loadTheme());
        doc.addSection({PageFormat::a4Portrait(), {}, {}, {table(list)}});
        const QString path = savePdf(doc, QStringLiteral("Liste_Arabe.pdf"));
        const QStringList missing = missingNames(extractedAsIs(path));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
    }

    // Runs the text pass on a PDF drawn by Qt alone and compares before and after: the extracted
    // names must change and the drawn page must not.
    void typedTextLayerKeepsThePages()
    {
        const PdfTheme theme = PdfFonts::loadTheme();
        const QByteArray raw = namesDrawnByQtAlone(theme);
        const QTemporaryDir dir;
        const QString before = writeFile(dir, QStringLiteral("before.pdf"), raw);
        const QString after =
            writeFile(dir, QStringLiteral("after.pdf"),
                      withTypedText(raw, singleGlyphLigatures({theme.regularFamily, theme.boldFamily})));
        // Shows that the pass has work to do: before it, none of the fifteen names can be read as
        // typed. If some could, finding them afterwards would prove less.
        QCOMPARE(missingNames(extractedAsIs(before)).size(), kArabicClass.size()); // the forms, not the names
        const QStringList missing = missingNames(extractedAsIs(after));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'|')));
        const QList<QImage> drawn = pagePictures(before);
        QCOMPARE(drawn.size(), 1);
        // Compares the pictures pixel by pixel, so a glyph moved or replaced by the pass would be
        // noticed at the drawn resolution.
        QVERIFY(drawn == pagePictures(after));
        // Not a PDF: given back as it came.
        QCOMPARE(withTypedText(QByteArrayLiteral("not a pdf")), QByteArrayLiteral("not a pdf"));
    }

    // Without its module the pass gives the PDF back as Qt wrote it, and says so once.
    void typedTextWithoutItsModuleKeepsWhatQtWrote()
    {
        const PdfTheme theme = PdfFonts::loadTheme();
        const QByteArray raw = namesDrawnByQtAlone(theme);
        const QHash<int, QString> ligatures = singleGlyphLigatures({theme.regularFamily, theme.boldFamily});
        // With its module the pass does change these bytes. Without this check, getting raw back
        // below could just mean that there was nothing to do.
        QVERIFY(withTypedText(raw, ligatures) != raw); // what the module would change
        const QString module = QStringLiteral("zoz_pdf_text_not_built");
        QStringList lines;
        // The sink keeps just the lines that name the module, so other log output does not disturb
        // the count.
        platform::Log::setSink([&lines, module](const QString &line) {
            if (line.contains(module))
                lines << line;
        });
        const QByteArray first = withTypedTextUsing(module, raw, ligatures);
        const QByteArray second = withTypedTextUsing(module, raw, ligatures);
        // The sink refers to a local list, so it is taken away before the comparisons, which may
        // leave the function early.
        platform::Log::setSink({});
        QCOMPARE(first, raw);
        QCOMPARE(second, raw);
        // Two calls, one line: the missing module is reported the first time and passed over in
        // silence the second.
        QCOMPARE(lines.size(), 1);
    }

    // The page number and the count run over the whole document, while pageInSection starts again
    // at 1. Two portrait pages and one landscape page make the last one "Page 3 / 3 (section 2,
    // page 1)"; the section index counts from 0, hence the + 1.
    void sectionsMixOrientationsAndCountPagesAcross()
    {
        PdfDocument doc(PdfFonts::loadTheme());
        auto numbered = [](const PageContext &page) {
            return text(QStringLiteral("Page %1 / %2 (section %3, page %4)")
                            .arg(page.pageNumber)
                            .arg(page.pageCount)
                            .arg(page.section + 1)
                            .arg(page.pageInSection));
        };
        doc.addSection({PageFormat::a4Portrait(),
                        numbered,
                        {},
                        {text(QStringLiteral("Premier")), pageBreak(), text(QStringLiteral("Deuxième"))}});
        doc.addSection(
            {PageFormat::a4Landscape({16, 18, 16, 18}), numbered, {}, {text(QStringLiteral("Paysage"))}});
        const QString path = savePdf(doc, QStringLiteral("Sections.pdf"));
        QCOMPARE(pdfPageCount(path), 3);
        QVERIFY(pdfText(path, 3).contains(QStringLiteral("Page 3 / 3 (section 2, page 1)")));
        QVERIFY(pdfText(path, 2).contains(QStringLiteral("Deuxième")));
        // With a page range pdfinfo prints one size line per page. The expected texts include its
        // padding of the page number, and the swapped width and height show that the third page is
        // really landscape.
        const QString sizes = QString::fromUtf8(
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("3"), path})
                .out);
        QVERIFY2(sizes.contains(QStringLiteral("Page    1 size:  595 x 842 pts (A4)")), qPrintable(sizes));
        QVERIFY2(sizes.contains(QStringLiteral("Page    3 size:  842 x 595 pts (A4)")), qPrintable(sizes));
    }

    // A footer that grows once the pages are counted takes room from the body: the pages are
    // planned again, and every line still lands above the footer of its page.
    void bandsThatGrowWithTheCountPlanThePagesAgain()
    {
        PdfDocument doc(PdfFonts::loadTheme());
        auto footer = [](const PageContext &page) -> ElementPtr {
            const ElementPtr line =
                text(QStringLiteral("Page %1 / %2").arg(page.pageNumber).arg(page.pageCount));
            // The height of the footer depends on the count that the layout is still working out.
            // One line is enough below two pages; from two on, a box of 300 points comes on top
            // and leaves less room for the body, which may raise the count again.
            if (page.pageCount < 2)
                return line;
            return column({box({.height = 300, .fill = Qt::gray, .expandWidth = true}), line},
                          {.cross = CrossAxis::stretch});
        };
        QList<ElementPtr> body;
        for (int i = 1; i <= 120; ++i)
            body << text(QStringLiteral("Ligne %1").arg(i), {8});
        doc.addSection({PageFormat::a4Portrait(), {}, footer, body});
        const QString path = savePdf(doc, QStringLiteral("GrowingFooter.pdf"));
        const int pages = pdfPageCount(path);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // The count kept by the document must be that of the last plan, the one written to the
        // file, and not the count of an earlier try.
        QCOMPARE(doc.lastPageCount(), pages);
        QVERIFY(pdfText(path, pages).contains(QStringLiteral("Page %1 / %1").arg(pages)));
        QVERIFY(pdfText(path, pages).contains(QStringLiteral("Ligne 120")));
        // Every line stands above the grey band, which begins 300 points and a line above the
        // bottom margin.
        const QString boxes = QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}).out);
        // With -bbox pdftotext writes one element per word with its edges in points, y growing
        // downwards from the top of the page. "Ligne" stands once in each body line and not in the
        // footer, so one match is one line.
        static const QRegularExpression line(QStringLiteral("yMax=\"([0-9.]+)\">Ligne</word>"));
        int lines = 0;
        for (auto it = line.globalMatch(boxes); it.hasNext(); ++lines) {
            // The limit is 842 - 20 - 300 = 522: page height, bottom margin and grey box. The
            // footer's text line is left out of the sum, so the test is slightly looser than the
            // real edge.
            const double bottom = it.next().captured(1).toDouble();
            QVERIFY2(bottom < 842 - 20 - 300, qPrintable(QString::number(bottom)));
        }
        // A pattern that matched nothing would pass the loop without a single check; the count
        // rules that out and shows that no line was lost.
        QCOMPARE(lines, 120);
    }

    // A header tall on the first page of a section only: the later pages, under a short header,
    // hold more lines, and every line is on a page.
    void bandsOfEachPageKeepTheirHeight()
    {
        PdfDocument doc(PdfFonts::loadTheme());
        auto header = [](const PageContext &page) -> ElementPtr {
            // Depends on the page within its section: 300 points on the first page, 20 on the
            // later ones. Using the first height for the whole section would leave 280 points
            // empty on each later page.
            return box(
                {.height = page.pageInSection == 1 ? 300.0 : 20.0, .fill = Qt::gray, .expandWidth = true});
        };
        QList<ElementPtr> body;
        for (int i = 1; i <= 150; ++i)
            body << text(QStringLiteral("Ligne %1").arg(i), {8});
        doc.addSection({PageFormat::a4Portrait(), header, {}, body});
        const QString path = savePdf(doc, QStringLiteral("FirstPageHeader.pdf"));
        const int pages = pdfPageCount(path);
        // With three pages or more, the second is not the last, so it is full and can fairly be
        // compared with the first.
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QList<int> lines;
        for (int page = 1; page <= pages; ++page)
            lines << int(pdfText(path, page).count(QStringLiteral("Ligne")));
        QVERIFY2(lines[1] > lines[0], qPrintable(QStringLiteral("%1 then %2").arg(lines[0]).arg(lines[1])));
        // The sum over the pages finds a line dropped or printed twice where the height of the
        // header changes.
        QCOMPARE(std::accumulate(lines.cbegin(), lines.cend(), 0), 150);
        QVERIFY(pdfText(path, pages).contains(QStringLiteral("Ligne 150")));
    }

    // Cells of one text share its lines only when they lay it out alike: the same word keeps the
    // side of its own cell.
    void equalTextsKeepTheirCellsLayout()
    {
        // Two rows with the same word and style but opposite sides. If laid out lines were shared
        // by text alone, the second word would take the position of the first.
        TableRow left, right;
        left.cells = {{.content = text(QStringLiteral("Même")), .align = Qt::AlignLeft | Qt::AlignVCenter}};
        right.cells = {{.content = text(QStringLiteral("Même")), .align = Qt::AlignRight | Qt::AlignVCenter}};
        TableStyle style;
        auto grid = std::make_shared<Table>(QList<TableColumn>{TableColumn::fixedWidth(200)},
                                            QList<TableRow>{}, QList<TableRow>{left, right}, style);
        PdfDocument doc(PdfFonts::loadTheme());
        doc.addSection({PageFormat::a4Portrait(), {}, {}, {grid}});
        const QString path = savePdf(doc, QStringLiteral("EqualTexts.pdf"));
        const QString boxes = QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}).out);
        static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>Même</word>"));
        QList<double> starts;
        for (auto it = word.globalMatch(boxes); it.hasNext();)
            starts << it.next().captured(1).toDouble();
        QCOMPARE(starts.size(), 2);
        // The column runs from x = 20 to 220. The left word starts just after 20, hence below 40;
        // the right one ends near 220 and is short enough to start beyond 150.
        QVERIFY2(starts[0] < 40 && starts[1] > 150, qPrintable(boxes));
    }

    // Table cells drawn as on screen: each text in its own colours, a text past its cell cut at
    // the cell's edge, and no line between cells through a merged one. Cells are 100 points
    // wide and 30 high from the top left of the content (20, 20), the lines 2 points wide.
    void tableCellsKeepTheirLook_data()
    {
        QTest::addColumn<QList<TableRow>>("rows");
        QTest::addColumn<QList<InkCheck>>("checks");
        const QColor red(220, 0, 0), blue(0, 0, 220);
        const TextStyle redStyle{14, true, red}, blueStyle{14, true, blue}, blackStyle{14, true};
        // Each area is its cell drawn in by 4 points: the first cell covers 20 to 120 across and
        // 20 to 50 down, its area 24 to 116 and 24 to 46. This keeps the lines around the cell out
        // of the count.
        const QRectF first(24, 24, 92, 22), second(124, 24, 92, 22), third(224, 24, 92, 22);
        QTest::newRow("a colour per cell")
            << QList<TableRow>{cellsRow({{.content = text(QStringLiteral("ROUGE"), redStyle)},
                                         {.content = text(QStringLiteral("BLEU"), blueStyle)},
                                         {.content = text(QStringLiteral("ROUGE"), redStyle)}})}
            << QList<InkCheck>{{first, red},         {first, blue, false}, {second, blue},
                               {second, red, false}, {third, red},         {third, blue, false}};
        // Both colours have to appear within the first cell, and neither may carry over to the
        // black text drawn after it.
        QTest::newRow("two colours in one text")
            << QList<TableRow>{cellsRow({{.content = richText({{QStringLiteral("RO"), redStyle},
                                                               {QStringLiteral("BLEU"), blueStyle}})},
                                         {.content = text(QStringLiteral("NOIR"), blackStyle)}})}
            << QList<InkCheck>{{first, red}, {first, blue}, {second, red, false}, {second, blue, false}};
        // Without wrapping the four words stay on one line that is wider than the 100 points of
        // the cell. The second cell is empty, so red found there could come from nothing but the
        // overflow.
        QTest::newRow("a text past its cell")
            << QList<TableRow>{cellsRow({{.content = text(QStringLiteral("ROUGE ROUGE ROUGE ROUGE"), redStyle,
                                                          {.softWrap = false})},
                                         {.content = text(QString())}})}
            << QList<InkCheck>{{first, red}, {second, red, false}};
        // Between the two columns (x = 120): lines in the first and last rows only.
        const auto between = [](int row) { return QRectF(119, 20 + 30 * row + 5, 2, 20); };
        // The middle row is one cell over both columns. Its area, x 119 to 121 and y 55 to 75,
        // lies on the line between the columns but clear of the lines above and below, so black
        // there would mean that the column line runs through the merged cell.
        QTest::newRow("a merged cell")
            << QList<TableRow>{cellsRow({{.content = text(QStringLiteral("a"))},
                                         {.content = text(QStringLiteral("b"))}}),
                               cellsRow({{.content = text(QStringLiteral("ab")), .span = 2}}),
                               cellsRow({{.content = text(QStringLiteral("a"))},
                                         {.content = text(QStringLiteral("b"))}})}
            << QList<InkCheck>{
                   {between(0), Qt::black}, {between(1), Qt::black, false}, {between(2), Qt::black}};
    }

    void tableCellsKeepTheirLook()
    {
        QFETCH(QList<TableRow>, rows);
        QFETCH(QList<InkCheck>, checks);
        // The number of columns is taken from the cells of the first row, so a data row must not
        // begin with a merged cell.
        const QList<TableColumn> columns(rows.first().cells.size(), TableColumn::fixedWidth(100));
        TableStyle style;
        style.lines = TableLines::all(2, Qt::black);
        PdfDocument doc(PdfFonts::loadTheme());
        doc.addSection({PageFormat::a4Portrait(),
                        {},
                        {},
                        {std::make_shared<Table>(columns, QList<TableRow>{}, rows, style)}});
        QTemporaryDir dir;
        const QString path = writeFile(dir, QStringLiteral("cells.pdf"), doc.toPdf());
        // 72 dpi makes one pixel of one point, as inkIn() expects. With -singlefile the picture is
        // named cells.png, without a page number.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("cells"))});
        const QImage page(dir.filePath(QStringLiteral("cells.png")));
        // A tool that is absent or failed leaves no picture. On an empty one the checks for absent
        // ink would pass without having looked at anything.
        QVERIFY(!page.isNull());
        for (const InkCheck &check : checks) {
            const int ink = inkIn(page, check.area, check.color);
            QVERIFY2(check.present ? ink > 0 : ink == 0, qPrintable(QStringLiteral("%1 px of %2 in (%3, %4)")
                                                                        .arg(ink)
                                                                        .arg(check.color.name())
                                                                        .arg(check.area.x())
                                                                        .arg(check.area.y())));
        }
    }

    // 2000 points are more than an A4 page holds, so moving the block to the next page cannot make
    // it fit. The layout has to go on all the same, and the text after the block lands on the
    // third and last page.
    void blockTallerThanAPageDoesNotLoop()
    {
        PdfDocument doc(PdfFonts::loadTheme());
        doc.addSection(
            {PageFormat::a4Portrait(),
             {},
             {},
             {text(QStringLiteral("Avant")), box({.height = 2000, .fill = Qt::gray, .expandWidth = true}),
              text(QStringLiteral("Après"))}});
        const QString path = savePdf(doc, QStringLiteral("Tall.pdf"));
        QCOMPARE(pdfPageCount(path), 3);
        QVERIFY(pdfText(path, 3).contains(QStringLiteral("Après")));
    }

    void rowSharesWidthBetweenFixedAndFlexibleChildren()
    {
        LayoutFixture f;
        // The children are kept in variables because their sizes are read after the row has been
        // laid out.
        auto fixedLeft = box({.width = 80});
        auto flexible = expanded(box({}), 1);
        auto twice = expanded(box({}), 2);
        auto r = row({fixedLeft, flexible, hgap(8), twice}, {});
        QCOMPARE(r->layout(f.context(), Constraints::loose(400)).width(), 400.0);
        // The fixed 80 and the gap of 8 leave 312 of the 400 points; factors 1 and 2 share them as
        // 104 and 208.
        QCOMPARE(flexible->size().width(), 104.0);
        QCOMPARE(twice->size().width(), 208.0);
        // Without flexible children and with shrinkToContent the row is as wide as its content, 30
        // + 5 + 20 = 55, instead of the 400 offered.
        auto shrink = row({box({.width = 30}), box({.width = 20})}, {.spacing = 5, .shrinkToContent = true});
        QCOMPARE(shrink->layout(f.context(), Constraints::loose(400)).width(), 55.0);
    }

    void textWrapsAndRespectsItsLineLimit()
    {
        LayoutFixture f;
        const QString longText = QString(QStringLiteral("mot ")).repeated(60);
        auto wrapped = std::make_shared<Text>(QList<TextSpan>{{longText, {8}}}, TextOptions{});
        const QSizeF s = wrapped->layout(f.context(), Constraints::loose(100));
        QVERIFY(wrapped->lineCount() > 5);
        QVERIFY(s.width() <= 100);
        // The same text as above, which needs more than five lines at this width, so the limit is
        // what stops it at two.
        auto twoLines = std::make_shared<Text>(QList<TextSpan>{{longText, {8}}}, TextOptions{.maxLines = 2});
        twoLines->layout(f.context(), Constraints::loose(100));
        QCOMPARE(twoLines->lineCount(), 2);
        // Both words fit in 100 points at this size, so the second line comes from the line break
        // in the text and not from wrapping.
        auto oneLine =
            std::make_shared<Text>(QList<TextSpan>{{QStringLiteral("Note\nIndiv."), {7}}}, TextOptions{});
        oneLine->layout(f.context(), Constraints::loose(100));
        QCOMPARE(oneLine->lineCount(), 2);
    }

    void chipsWrapOntoNewLines()
    {
        LayoutFixture f;
        QList<ElementPtr> chips;
        for (int i = 0; i < 4; ++i)
            chips.append(box({.width = 60, .height = 12}));
        // The gap is 6 between chips and 4 between lines. In 130 points two chips take 60 + 6 + 60
        // = 126 and a third does not fit, which gives 12 + 4 + 12 = 28 in height.
        auto flow = wrap(chips, 6, 4);
        // Two chips and a gap per line in 130 points: two lines and the space between them.
        QCOMPARE(flow->layout(f.context(), Constraints::loose(130)).height(), 28.0);
        // Four chips and three gaps need 258 points, so at 300 one line holds them. The same
        // object is laid out again here, so nothing of the narrower layout may remain.
        QCOMPARE(flow->layout(f.context(), Constraints::loose(300)).height(), 12.0);
    }

    // One picture is placed twice, first cropped into a rounded square and then scaled to a width,
    // and both uses must reach the file as image data.
    void picturesAreEmbedded()
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        PdfDocument doc(PdfFonts::loadTheme());
        doc.addSection({PageFormat::a4Portrait(),
                        {},
                        {},
                        {image(picture, {.width = 54, .height = 54, .fit = ImageFit::cover, .radius = 27}),
                         image(picture, {.width = 100})}});
        const QString path = savePdf(doc, QStringLiteral("Images.pdf"));
        const QString list =
            QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}).out);
        // pdfimages -list begins with two heading lines, which are taken off before counting.
        QCOMPARE(list.split(u'\n', Qt::SkipEmptyParts).size() - 2, 2);
    }

    void tableColumnsAndPageSplit()
    {
        LayoutFixture f;
        TextTableContent textTable;
        textTable.columns = {TableColumn::fixedWidth(24), TableColumn::fixedWidth(105),
                             TableColumn::flexible(), TableColumn::flexible(3)};
        textTable.headers = {QStringLiteral("N°"), QStringLiteral("Nom"), QStringLiteral("A"),
                             QStringLiteral("B")};
        for (int i = 0; i < 30; ++i)
            textTable.rows << QStringList{QString::number(i), QStringLiteral("x"), QStringLiteral("y"),
                                          QStringLiteral("z")};
        auto t = table(textTable);
        // After the fixed 24 and 105 points, 400 are left for factors 1 and 3, giving 100 and 300.
        QCOMPARE(t->columnWidths(529), (QList<double>{24, 105, 100, 300}));
        // Fixed columns wider than the table shrink together.
        QCOMPARE(t->columnWidths(64.5), (QList<double>{12, 52.5, 0, 0}));

        const double full = t->layout(f.context(), Constraints::loose(529)).height();
        // Splits at half the full height. The last argument tells whether the table stands at the
        // top of a page, which matters when not a single row fits.
        auto parts = t->split(f.context(), 529, full / 2, false);
        QVERIFY(parts && parts->head && parts->tail);
        auto head = std::static_pointer_cast<Table>(parts->head);
        auto tail = std::static_pointer_cast<Table>(parts->tail);
        // The two parts together must hold the 30 rows. The repeated header is counted apart, as a
        // header row of the second part.
        QCOMPARE(head->bodyRowCount() + tail->bodyRowCount(), 30);
        QCOMPARE(tail->headerRowCount(), 1);
        // The first part is laid out anew, so the promise to fit covers its header as well as its
        // rows.
        QVERIFY(head->layout(f.context(), Constraints::loose(529)).height() <= full / 2);
        // Not even one row fits: at the top of a page one row still goes, elsewhere none.
        QVERIFY(!t->split(f.context(), 529, 1, false)->head);
        // With one point of room, the null head above tells the caller to try the next page. At
        // the top of a page that would change nothing, so one row is placed although it is too
        // high, and the split moves forward.
        QCOMPARE(std::static_pointer_cast<Table>(t->split(f.context(), 529, 1, true)->head)->bodyRowCount(),
                 1);
    }
};

ZOZ_TEST_CLASS(TestPdfLayout)
#include "tst_PdfLayout.moc"
