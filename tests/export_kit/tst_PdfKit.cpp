/*
 * Tests the building blocks of the PDF reports at two depths: most checks call a function or read
 * the options of an element directly, while a few blocks are rendered to a real PDF and read back
 * as text. A slot ending in _data fills the rows that the slot of the same name then fetches one
 * at a time. A temporary profile is created before each run and released after it, and the font
 * test keeps its files there. The tests of the report header go through the shared database helper
 * and pin the clock first, since the school year depends on the date.
 */
#include "ExternalTools.h"
#include "PdfTestSupport.h"

#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"
#include "data/sql/DbWorker.h"
#include "platform/text/ArabicText.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/Clock.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace zoz;
using namespace zoz::exportkit;
using namespace zoz::platform;
using namespace zoz::exportkit::pdf;

// Lets FontSource be a column of fontSources_data and be fetched by QFETCH. The macro specialises
// a Qt template, so it has to stand outside the namespaces and name the type in full.
Q_DECLARE_METATYPE(zoz::exportkit::pdf::FontSource)

namespace {

// Makes the element the whole body of one A4 section without header or footer, writes the file
// through ExportPaths and extracts its text. A failed write gives an empty string, so the
// contains() checks of the callers fail on it.
QString renderToText(ElementPtr element, const QString &name)
{
    PdfDocument doc(PdfFonts::loadTheme());
    doc.addSection({PageFormat::a4Portrait(), {}, {}, {element}});
    const ExportResult r = ExportPaths::writeExportFile(doc.toPdf(), {}, name);
    return r.ok() ? normalizedExtract(pdfText(r.path)) : QString();
}

} // namespace

class TestPdfKit : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // Qt Test calls this before each data row, not just once per test function, so rows do not
    // share a profile object.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    // Runs after a failed check too, so a test that returns early still releases its profile.
    void cleanup() { m_profile.reset(); }

    // The rows sit on the edges of the Unicode ranges: U+0750 and U+08A0 open their blocks, U+FDFF
    // closes the first block of presentation forms, and U+05FF lies one below the main Arabic
    // block at U+0600. One Arabic letter is enough to make a mixed text count as Arabic.
    void arabicScript_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        QTest::newRow("french") << QStringLiteral("Élève Benali") << false;
        QTest::newRow("one arabic word in french") << QString::fromUtf8("Classe de محمد") << true;
        QTest::newRow("supplement") << QString(QChar(0x0750)) << true;
        QTest::newRow("extended-a") << QString(QChar(0x08A0)) << true;
        QTest::newRow("forms-a") << QString(QChar(0xFDFF)) << true;
        QTest::newRow("forms-b") << QString(QChar(0xFEFC)) << true;
        // U+FEFF is the last code point of the second presentation forms block, so a range test
        // running to the end of that block would take this French text for Arabic.
        QTest::newRow("byte-order mark before french") << (QChar(0xFEFF) + QStringLiteral("Nom")) << false;
        QTest::newRow("just below the block") << QString(QChar(0x05FF)) << false;
    }
    void arabicScript()
    {
        QFETCH(QString, text);
        QFETCH(bool, arabic);
        QCOMPARE(containsArabic(text), arabic);
    }

    // Alignment and direction are decided separately: an alignment given by the caller wins over
    // the one derived from the script, but Arabic text still runs right to left.
    void directionAwareText_data()
    {
        QTest::addColumn<QString>("value");
        // 0 means that the caller gives no alignment; the test turns it into std::nullopt.
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("french") << QStringLiteral("Nom") << 0 << int(Qt::AlignLeft) << false;
        QTest::newRow("blank") << QStringLiteral(" ") << 0 << int(Qt::AlignLeft) << false;
        QTest::newRow("arabic") << QString::fromUtf8("محمد") << 0 << int(Qt::AlignRight) << true;
        QTest::newRow("centred arabic still right to left")
            << QString::fromUtf8("محمد") << int(Qt::AlignHCenter) << int(Qt::AlignHCenter) << true;
    }
    void directionAwareText()
    {
        QFETCH(QString, value);
        QFETCH(int, given);
        QFETCH(int, align);
        QFETCH(bool, rtl);
        auto element = std::dynamic_pointer_cast<Text>(PdfKit::text(
            value, {8}, given ? std::optional<Qt::Alignment>(Qt::Alignment(given)) : std::nullopt));
        QVERIFY(element);
        // The dereference needs a value here, so text() has to fill in an alignment even when it
        // was given none.
        QCOMPARE(int(*element->options().align), align);
        QCOMPARE(element->options().direction == TextDirection::rightToLeft, rtl);
    }

    // A null result is the normal answer for a number, a Latin text or an empty variant. A table's
    // cell builder can hand it on, and the table then draws the cell in its own style.
    void arabicCellsOnly()
    {
        QVERIFY(!PdfKit::arabicCell(12.5, 3));
        QVERIFY(!PdfKit::arabicCell(QStringLiteral("Sara B."), 1));
        QVERIFY(!PdfKit::arabicCell(QVariant(), 1));
        auto cell =
            std::dynamic_pointer_cast<Text>(PdfKit::arabicCell(QString::fromUtf8("سارة"), 1, {7, true}));
        QVERIFY(cell);
        QCOMPARE(cell->options().direction, TextDirection::rightToLeft);
    }

    // The title is put in capitals, then completed with the activity and the class where it lacks
    // them. With "Rapport — Activité : Gym" the activity is found, so just " | CLASSE : 2BAC-1" is
    // added and Football is not used.
    void officialTitleLine_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title alone")
            << QStringLiteral("FICHE DE TEST DIAGNOSTIQUE")
            << QStringLiteral("FICHE DE TEST DIAGNOSTIQUE — ACTIVITÉ : FOOTBALL | CLASSE : 2BAC-1");
        QTest::newRow("activity given") << QStringLiteral("Rapport — Activité : Gym")
                                        << QStringLiteral("RAPPORT — ACTIVITÉ : GYM | CLASSE : 2BAC-1");
        QTest::newRow("both given") << QStringLiteral("Bilan Activité : Gym Classe : X")
                                    << QStringLiteral("BILAN ACTIVITÉ : GYM CLASSE : X");
        // The labels are searched in the title as typed, with case: "ACTIVITÉ" is not taken for
        // "Activité", so both parts are appended after it.
        QTest::newRow("capitals do not match")
            << QStringLiteral("R — ACTIVITÉ : GYM")
            << QStringLiteral("R — ACTIVITÉ : GYM — ACTIVITÉ : FOOTBALL | CLASSE : 2BAC-1");
    }
    void officialTitleLine()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(PdfKit::officialTitleLine(QStringLiteral("2BAC-1"), title, QStringLiteral("Football")),
                 expected);
    }

    // Page 2 of 3 with an empty header info: each blank field prints as a dash instead of leaving
    // a hole after its label. The line is compared at its start and its end, so the spacing
    // between these two parts is not fixed here.
    void footerLine()
    {
        const QString line = PdfKit::pageFooterLine({2, 3}, ReportHeaderInfo{});
        QVERIFY(line.startsWith(QStringLiteral("Professeur : —   |   Établissement : —")));
        QVERIFY(line.endsWith(QStringLiteral("Année Scolaire : —   —   Page 2 / 3")));
    }

    // The filled part of a bar is value / maximum in thousandths, held between 0 and 1000. 25 out
    // of 20 would give 1250 and is cut to 1000; a zero maximum gives 0 instead of a division by
    // zero.
    void barWeights_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("filled");
        QTest::newRow("half") << 10.0 << 20.0 << 500;
        QTest::newRow("rounded half away") << 1.0 << 8.0 << 125; // 0.125 x 1000
        QTest::newRow("zero maximum") << 5.0 << 0.0 << 0;
        QTest::newRow("negative value") << -3.0 << 20.0 << 0;
        QTest::newRow("above the maximum") << 25.0 << 20.0 << 1000;
        QTest::newRow("a third") << 1.0 << 3.0 << 333;
    }
    void barWeights()
    {
        QFETCH(double, value);
        QFETCH(double, maximum);
        QFETCH(int, filled);
        // The second weight is the empty rest of the bar, so the pair has to add up to 1000 for
        // the bar to keep its full width.
        const auto [f, e] = PdfKit::barWeights({Qt::red, QStringLiteral("x"), maximum, {}, value});
        QCOMPARE(f, filled);
        QCOMPARE(e, 1000 - filled);
    }

    // Each percentage becomes tenths of a percent and is clamped by itself: 150 gives 1000, -4
    // gives 0, 0.05 gives 0.5 and rounds to 1, 33.333 gives 333. The four weights are not scaled
    // to a common total; the clamped row adds up to 1334.
    void distributionWeights_data()
    {
        QTest::addColumn<QList<double>>("percentages");
        QTest::addColumn<QList<int>>("weights");
        QTest::newRow("usual") << QList<double>{50, 30, 15, 5} << QList<int>{500, 300, 150, 50};
        QTest::newRow("clamped") << QList<double>{150, -4, 0.05, 33.333} << QList<int>{1000, 0, 1, 333};
    }
    void distributionWeights()
    {
        QFETCH(QList<double>, percentages);
        QFETCH(QList<int>, weights);
        const auto w =
            PdfKit::distributionWeights(percentages[0], percentages[1], percentages[2], percentages[3]);
        // The extra parentheses keep the commas between the braces from being read as separate
        // macro arguments.
        QCOMPARE((QList<int>{w[0], w[1], w[2], w[3]}), weights);
    }

    // Blocks without data must still be drawable: the distribution bar shows a message instead of
    // dividing by a zero total, the row of figures takes no height, and a card without entries
    // keeps its title.
    void emptyBlocksRender()
    {
        QVERIFY(renderToText(PdfKit::levelDistributionBar(0, 0, 0, 0), QStringLiteral("d.pdf"))
                    .contains(QStringLiteral("Aucune donnée évaluée")));
        LayoutFixture f;
        QCOMPARE(PdfKit::kpiRow({})->layout(f.context(), Constraints::loose(500)).height(), 0.0);
        const QString card =
            renderToText(PdfKit::sectionCard({}, QStringLiteral("Titre seul")), QStringLiteral("c.pdf"));
        QVERIFY(card.contains(QStringLiteral("Titre seul")));
    }

    // The first three columns say which places hold a font file. The places are tried in the order
    // of the rows, and the first one that has a file wins even when later ones have it too.
    void fontSources_data()
    {
        QTest::addColumn<bool>("asset");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("system");
        QTest::addColumn<FontSource>("regular");
        QTest::addColumn<FontSource>("bold");
        QTest::newRow("assets first") << true << true << true << FontSource::asset << FontSource::asset;
        QTest::newRow("then a file beside") << false << true << true << FontSource::file << FontSource::file;
        QTest::newRow("then the system")
            << false << false << true << FontSource::system << FontSource::system;
        QTest::newRow("then the standard face")
            << false << false << false << FontSource::standard << FontSource::standard;
    }
    void fontSources()
    {
        QFETCH(bool, asset);
        QFETCH(bool, file);
        QFETCH(bool, system);
        QFETCH(FontSource, regular);
        QFETCH(FontSource, bold);
        const QString missing = m_profile->path(QStringLiteral("none.ttf"));
        const QString copy = m_profile->path(QStringLiteral("Cairo-copy.ttf"));
        // A real file on disk is needed for the "file" and "system" places. The same regular copy
        // serves for both faces, since the test looks at where a font came from and not at its
        // weight.
        QFile::copy(QStringLiteral(":/fonts/Cairo-Regular.ttf"), copy);
        FontLocations where;
        where.regularAsset =
            asset ? QStringLiteral(":/fonts/Cairo-Regular.ttf") : QStringLiteral(":/fonts/none.ttf");
        where.boldAsset =
            asset ? QStringLiteral(":/fonts/Cairo-Bold.ttf") : QStringLiteral(":/fonts/none.ttf");
        where.regularFile = file ? copy : missing;
        where.boldFile = file ? copy : missing;
        where.systemRegular = {missing, system ? copy : missing};
        where.systemBold = {missing};
        // The bold system list holds just the missing path, so in the system row the copy listed
        // under systemRegular is the one existing file that the bold face can come from.
        PdfFonts::setLocations(where);
        PdfFonts::reset();
        const PdfFont r = PdfFonts::cairoRegular();
        const PdfFont b = PdfFonts::cairoBold();
        // The locations are set through static functions and outlive this test, so the defaults go
        // back before the first QCOMPARE, which leaves the function when it fails.
        PdfFonts::setLocations(FontLocations::defaults());
        PdfFonts::reset();
        QCOMPARE(r.source, regular);
        QCOMPARE(b.source, bold);
        // The standard face is no Cairo file, so its family name is left unchecked.
        if (regular != FontSource::standard)
            QCOMPARE(r.family, QStringLiteral("Cairo"));
    }

    // Expected are the name, the establishment and the direction. Outer blanks are trimmed, and a
    // value that is empty, NULL or just blanks prints as a dash; a missing last name leaves the
    // first name alone, without a space before it.
    void headerInfoFromTheProfile_data()
    {
        QTest::addColumn<QVariantList>(
            "profile"); // first name, last name, establishment, direction[, created_at]; empty: no row
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no profile") << QVariantList{} << QStringList{u"—"_qs, u"—"_qs, u"—"_qs};
        // The name in the order of "Nom & Prénom": "Karim Alaoui" typed there is stored as the last
        // name "Karim" and the first name "Alaoui", and printed as typed.
        QTest::newRow("full") << QVariantList{u" Alaoui "_qs, u"Karim"_qs, u" Lycée Ibn Sina "_qs,
                                              u"Agadir"_qs}
                              << QStringList{u"Karim Alaoui"_qs, u"Lycée Ibn Sina"_qs, u"Agadir"_qs};
        QTest::newRow("first name only") << QVariantList{u"Karim"_qs, u""_qs, QVariant(), u"  "_qs}
                                         << QStringList{u"Karim"_qs, u"—"_qs, u"—"_qs};
        // The footer reads the names even when another column of the row cannot be read.
        QTest::newRow("unreadable creation date")
            << QVariantList{u"Alaoui"_qs, u"Karim"_qs, u"Lycée"_qs, u"Agadir"_qs, u"hier"_qs}
            << QStringList{u"Karim Alaoui"_qs, u"Lycée"_qs, u"Agadir"_qs};
    }
    void headerInfoFromTheProfile()
    {
        QFETCH(QVariantList, profile);
        QFETCH(QStringList, expected);
        // March 2025 belongs to the school year begun in 2024, hence 2024/2025 below; October 2025
        // in the next test already gives 2025/2026.
        platform::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        auto db = data::DatabaseHelper::instance().database();
        if (!profile.isEmpty()) {
            // Rows of four values get a readable creation date here; a row of five brings its own,
            // which is how the unreadable one reaches the table.
            if (profile.size() == 4)
                profile.append(QStringLiteral("2025-03-05 10:00:00"));
            db->execute(QStringLiteral("INSERT INTO professor_profile (first_name, last_name, establishment, "
                                       "direction, created_at) VALUES (?, ?, ?, ?, ?)"),
                        profile);
        }
        const ReportHeaderInfo info =
            loadReportHeaderInfo(data::DbWorker::instance(), data::DatabaseHelper::instance()).result();
        QCOMPARE((QStringList{info.professorName, info.establishment, info.direction}), expected);
        QCOMPARE(info.schoolYear, QStringLiteral("2024/2025"));
    }

    // Dropping the table makes the query itself fail, unlike a missing row. The names fall back to
    // the dash, and the school year is still right because it comes from the clock.
    void headerInfoWhenTheReadFails()
    {
        platform::Clock::setFixed(QDateTime(QDate(2025, 10, 1), QTime(10, 0)));
        data::DatabaseHelper::instance().database()->execute(QStringLiteral("DROP TABLE professor_profile"));
        const ReportHeaderInfo info =
            loadReportHeaderInfo(data::DbWorker::instance(), data::DatabaseHelper::instance()).result();
        QCOMPARE(info.professorName, QStringLiteral("—"));
        QCOMPARE(info.schoolYear, QStringLiteral("2025/2026"));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in a .cpp file; without
// it the slots and the meta-object would have no definition.
ZOZ_TEST_CLASS(TestPdfKit)
#include "tst_PdfKit.moc"
