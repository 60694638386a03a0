/*
 * Checks how export names and folders are formed, how files are written under the export root, and
 * how decimals are rounded and read. The writing tests mostly take the folder returned by
 * exportDirectory, pass it to writeExportFile and read the disk back. Refusals matter there too:
 * empty data, a folder outside the root and a link leading out must all fail without touching
 * existing files or creating new ones. The number tests hold the direct routines against text
 * conversions, first on chosen rows and then over long generated ranges.
 */
#include "platform/text/DecimalFormat.h"
#include "export_kit/ExportPaths.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cmath>

using namespace zoz;
using namespace zoz::exportkit;
using namespace zoz::platform;

// Lets the enum travel through a QtTest data column, which stores its values by metatype. The
// macro has to stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(zoz::exportkit::ExportFolderType)

class TestExportPaths : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Spells the layout out instead of asking ExportPaths, so the tests would notice a moved root.
    // It reads m_profile and is therefore valid only between init and cleanup.
    QString root() const { return m_profile->documents() + QStringLiteral("/ZozidORE/export"); }

private Q_SLOTS:
    // Runs before every data row as well, so a folder found by exportDirectory's test was created
    // by that row's own call.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void sanitizeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // Outer blanks go, the inner one stays, and each reserved character becomes one
        // underscore.
        QTest::newRow("separators and reserved characters")
            << QStringLiteral("  3AC/1: Foot?  ") << QStringLiteral("3AC_1_ Foot_");
        QTest::newRow("all nine") << QStringLiteral("a\\b/c:d*e?f\"g<h>i|j")
                                  << QStringLiteral("a_b_c_d_e_f_g_h_i_j");
        QTest::newRow("accents, dots and hyphens stay")
            << QStringLiteral("Éq. 2-B été") << QStringLiteral("Éq. 2-B été");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("Sans_Nom");
        QTest::newRow("empty") << QString() << QStringLiteral("Sans_Nom");
        // A name made only of dots and blanks has nothing left after trimming, so it takes the
        // same fallback as an empty one.
        QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("Sans_Nom");
        QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("Sans_Nom");
        QTest::newRow("only dots and blanks") << QStringLiteral(" . .. ") << QStringLiteral("Sans_Nom");
        // Only the slashes are replaced. Leading dots may stay, since without separators the
        // result is a single ordinary name.
        QTest::newRow("climbing out")
            << QStringLiteral("../../etc/passwd") << QStringLiteral(".._.._etc_passwd");
        QTest::newRow("trailing dot and blank") << QStringLiteral("name. ") << QStringLiteral("name");
        // Dots and blanks are stripped from the end together until neither is left; one pass for
        // each would leave some behind.
        QTest::newRow("trailing dots inside the blanks")
            << QStringLiteral("Bilan TC1 . . ") << QStringLiteral("Bilan TC1");
        // The trailing dot goes and the CON that remains still gets its underscore, so trimming
        // cannot bring a device name back.
        QTest::newRow("device name with a trailing dot") << QStringLiteral("CON.") << QStringLiteral("CON_");
        // The 13 character tail is too long to be kept as an extension. Cutting at 120 leaves 119
        // letters and a dot, and the dot is then trimmed, so trailing dots must be dealt with
        // after the cut too.
        QTest::newRow("dot left at the cut")
            << (QString(119, u'c') + QStringLiteral(".xyzxyzxyzxyz")) << QString(119, u'c');
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\x01") << QStringLiteral("a_b_c_");
        QTest::newRow("device name") << QStringLiteral("CON") << QStringLiteral("CON_");
        // The underscore goes before the extension, so the file type survives, and the case of the
        // name is kept.
        QTest::newRow("device name any case, with extension")
            << QStringLiteral("com1.pdf") << QStringLiteral("com1_.pdf");
        QTest::newRow("lpt9") << QStringLiteral("LPT9") << QStringLiteral("LPT9_");
        // The whole base name has to match a device; merely starting with CON is not enough.
        QTest::newRow("not a device") << QStringLiteral("CONSOLE") << QStringLiteral("CONSOLE");
        QTest::newRow("com0 is no device") << QStringLiteral("COM0") << QStringLiteral("COM0");
        // The stem gives way to the extension: 120 - 5 characters for .xlsx leaves 115 letters.
        QTest::newRow("long name keeps its extension") << (QString(130, u'a') + QStringLiteral(".xlsx"))
                                                       << (QString(115, u'a') + QStringLiteral(".xlsx"));
        QTest::newRow("long name without extension") << QString(200, u'b') << QString(120, u'b');
        // The emoji takes two UTF-16 units, at positions 119 and 120. A cut at 120 would keep the
        // first half alone, so the whole character is dropped and 119 remain.
        QTest::newRow("a surrogate pair is never cut in two")
            << (QString(119, u'x') + QString::fromUtf8("😀") + QStringLiteral("yy")) << QString(119, u'x');
    }
    void sanitizeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // Qualified because the test slot of the same name hides the free function inside this
        // class.
        const QString got = exportkit::sanitizeFileName(name);
        QCOMPARE(got, expected);
        // size() counts UTF-16 units, so the limit is in units, not in visible characters or
        // bytes.
        QVERIFY(got.size() <= kMaxFileNameLength);
    }

    void levelFolderName_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("expected");
        // Case and the blank between the digit and the letters do not matter when the level is
        // read from a class name.
        QTest::newRow("2 bac from class")
            << QString() << QStringLiteral("2 bac sp 1") << QStringLiteral("2BAC");
        QTest::newRow("tc from class") << QString() << QStringLiteral("TCS 3") << QStringLiteral("TC");
        // This name fits two rules; the 2BAC rule has to be tried before the TC one.
        QTest::newRow("rule order") << QString() << QStringLiteral("2BAC TC") << QStringLiteral("2BAC");
        QTest::newRow("1.bac") << QString() << QStringLiteral("1.bac sx") << QStringLiteral("1BAC");
        QTest::newRow("tronc commun")
            << QString() << QStringLiteral("Tronc commun 2") << QStringLiteral("TC");
        QTest::newRow("3 ac") << QString() << QStringLiteral("3 AC-4") << QStringLiteral("3AC");
        QTest::newRow("1ac") << QString() << QStringLiteral("1ac2") << QStringLiteral("1AC");
        // A class name that fits no rule ends up in TC, as does an empty one.
        QTest::newRow("no rule") << QString() << QStringLiteral("Classe A") << QStringLiteral("TC");
        // A given level wins over the class name and is kept as written, blank included, not
        // reduced to 2BAC.
        QTest::newRow("given level kept")
            << QStringLiteral("2 BAC") << QStringLiteral("1AC-1") << QStringLiteral("2 BAC");
        QTest::newRow("nothing") << QString() << QString() << QStringLiteral("TC");
        // A level that is nothing but dots counts as not given, so the class name decides.
        QTest::newRow("hostile level")
            << QStringLiteral("..") << QStringLiteral("3AC1") << QStringLiteral("3AC");
        QTest::newRow("level with a slash")
            << QStringLiteral("1AC/2") << QString() << QStringLiteral("1AC_2");
    }
    void levelFolderName()
    {
        QFETCH(QString, level);
        QFETCH(QString, className);
        QFETCH(QString, expected);
        QCOMPARE(exportkit::levelFolderName(level, className), expected);
    }

    void exportDirectory_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<ExportFolderType>("type");
        QTest::addColumn<QString>("cycleLabel");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("expected");
        using T = ExportFolderType;
        // With an activity given, the path is level, class, activity, each trimmed; the level
        // comes from the class name here.
        QTest::newRow("activity given")
            << QStringLiteral("3AC-1") << T::cycleBilan << QString() << QStringLiteral(" Football ")
            << QString() << QStringLiteral("3AC/3AC-1/Football");
        // The activity is the part after the hyphen with the bracketed suffix removed: "Cycle 2 -
        // Handball (S1)" gives Handball.
        QTest::newRow("activity from cycle label")
            << QStringLiteral("3AC-1") << T::synthesis << QStringLiteral("Cycle 2 - Handball (S1)")
            << QString() << QStringLiteral("3AC") << QStringLiteral("3AC/3AC-1/Handball");
        QTest::newRow("label without hyphen")
            << QStringLiteral("1AC-2") << T::attendance << QStringLiteral("Handball") << QString()
            << QString() << QStringLiteral("1AC/1AC-2/Handball");
        // Nothing is left once the hyphen and the brackets are gone, so the general folder name is
        // used instead of an empty segment.
        QTest::newRow("blank activity from label")
            << QStringLiteral("TC-1") << T::conceptual << QStringLiteral("- (S1)") << QString() << QString()
            << QStringLiteral("TC/TC-1/EPS Général");
        QTest::newRow("empty class") << QString() << T::cycleDiagnostic << QString() << QString()
                                     << QStringLiteral("2AC")
                                     << QStringLiteral("2AC/Classe_Sans_Nom/EPS Général");
        QTest::newRow("blank class leaves no empty segment")
            << QStringLiteral("   ") << T::cycleBilan << QString() << QStringLiteral("Volley")
            << QStringLiteral("1AC") << QStringLiteral("1AC/Classe_Sans_Nom/Volley");
        // The folder type outranks both the activity and the cycle label, although the two are
        // filled in.
        QTest::newRow("physical tests ignore the activity")
            << QStringLiteral("2BAC-3") << T::physicalTests << QStringLiteral("Cycle 1 - Foot")
            << QStringLiteral("Foot") << QString() << QStringLiteral("2BAC/2BAC-3/Tests Physiques");
        // Level reports belong to no single class, so the class segment is left out and the path
        // has two parts.
        QTest::newRow("level analytics")
            << QStringLiteral("3AC-1") << T::levelAnalytics << QString() << QString() << QStringLiteral("3AC")
            << QStringLiteral("3AC/Rapports analytiques de niveau");
        // The class name alone can lead to the level reports folder, even though the type says
        // cycleBilan.
        QTest::newRow("multi-class name")
            << QStringLiteral("Multi-Classes") << T::cycleBilan << QString() << QString()
            << QStringLiteral("1BAC") << QStringLiteral("1BAC/Rapports analytiques de niveau");
        QTest::newRow("analytic class name")
            << QStringLiteral("Rapport analytique 1BAC") << T::synthesis << QString() << QString()
            << QString() << QStringLiteral("1BAC/Rapports analytiques de niveau");
        // The level of dots is ignored and the class fits no rule, giving TC. The class "../.."
        // becomes ".._..", then loses its trailing dots and ends as ".._"; the activity keeps its
        // dots because they are not at the end.
        QTest::newRow("hostile names stay inside the tree")
            << QStringLiteral("../..") << T::cycleBilan << QString() << QStringLiteral("../../../tmp")
            << QStringLiteral("..") << QStringLiteral("TC/.._/.._.._.._tmp");
    }
    void exportDirectory()
    {
        QFETCH(QString, className);
        QFETCH(ExportFolderType, type);
        QFETCH(QString, cycleLabel);
        QFETCH(QString, activity);
        QFETCH(QString, level);
        QFETCH(QString, expected);
        // Designated initialisers must follow the order in which the options struct declares its
        // fields.
        const ExportResult dir = ExportPaths::exportDirectory(
            className, type, {.cycleLabel = cycleLabel, .activityName = activity, .level = level});
        QVERIFY2(dir.ok(), qPrintable(dir.error));
        QCOMPARE(dir.path, root() + u'/' + expected);
        // The call has to create the folder, not just name it, since writing comes next.
        QVERIFY(QDir(dir.path).exists());
    }

    void folderTypeNames()
    {
        // The text carries the type name as a prefix, not the bare enumerator.
        QCOMPARE(exportFolderTypeName(ExportFolderType::cycleBilan),
                 QStringLiteral("ExportFolderType.cycleBilan"));
        QCOMPARE(exportFolderTypeName(ExportFolderType::levelAnalytics),
                 QStringLiteral("ExportFolderType.levelAnalytics"));
    }

    void writeReplacesWholeAndLeavesNoTemporaryFile()
    {
        const ExportResult dir =
            ExportPaths::exportDirectory(QStringLiteral("3AC-1"), ExportFolderType::synthesis);
        QVERIFY(dir.ok());
        // The first content is longer on purpose: writing over it without truncating would leave
        // its tail behind "second".
        QVERIFY(
            ExportPaths::writeExportFile("first version, longer", dir.path, QStringLiteral("a.pdf")).ok());
        const ExportResult second = ExportPaths::writeExportFile("second", dir.path, QStringLiteral("a.pdf"));
        QVERIFY2(second.ok(), qPrintable(second.error));
        QFile file(second.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        // One entry in the listing means that no temporary file stays beside the export.
        QCOMPARE(QDir(dir.path).entryList(QDir::Files), QStringList{QStringLiteral("a.pdf")});
    }

    void writingNothingIsAFailureAndKeepsTheOldFile()
    {
        const ExportResult dir =
            ExportPaths::exportDirectory(QStringLiteral("3AC-1"), ExportFolderType::synthesis);
        QVERIFY(ExportPaths::writeExportFile("kept", dir.path, QStringLiteral("b.xlsx")).ok());
        // Empty data is refused before the old file suffers: the error has a text to show and the
        // earlier content is read back below.
        const ExportResult empty = ExportPaths::writeExportFile({}, dir.path, QStringLiteral("b.xlsx"));
        QVERIFY(!empty.ok());
        QVERIFY(!empty.error.isEmpty());
        QFile file(dir.path + QStringLiteral("/b.xlsx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("kept"));
    }

    void writeWithoutFolderGoesToTheRoot()
    {
        // An empty folder means the export root, and no exportDirectory call is needed beforehand.
        const ExportResult r = ExportPaths::writeExportFile("x", {}, QStringLiteral("liste.csv"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.path, root() + QStringLiteral("/liste.csv"));
    }

    void hostileFileNameStaysInItsFolder()
    {
        const ExportResult dir =
            ExportPaths::exportDirectory(QStringLiteral("3AC-1"), ExportFolderType::synthesis);
        const ExportResult r =
            ExportPaths::writeExportFile("x", dir.path, QStringLiteral("../../../../evil.pdf"));
        QVERIFY2(r.ok(), qPrintable(r.error));
        // Only the folder is checked, not the name finally chosen: the parent steps in the name
        // must not move the file out of it.
        QCOMPARE(QFileInfo(r.path).absolutePath(), dir.path);
    }

    void pathsOutsideTheRootAreRefused()
    {
        // m_profile->root() is the profile's own folder, above the export root that root()
        // returns. The next check makes sure the refusal came without a file being written.
        QVERIFY(!ExportPaths::writeExportFile("x", m_profile->root(), QStringLiteral("a.pdf")).ok());
        QVERIFY(!QFile::exists(m_profile->root() + QStringLiteral("/a.pdf")));
        // A link planted inside the tree does not lead outside it.
        QVERIFY(QDir().mkpath(root()));
        // The path through the link starts with the export root, so comparing text would accept
        // it; refusing it takes resolving the link. Creating the link is verified, or the refusal
        // could come from a missing folder.
        QVERIFY(QFile::link(m_profile->root(), root() + QStringLiteral("/escape")));
        const ExportResult viaLink =
            ExportPaths::writeExportFile("x", root() + QStringLiteral("/escape"), QStringLiteral("b.pdf"));
        QVERIFY(!viaLink.ok());
        QVERIFY(!QFile::exists(m_profile->root() + QStringLiteral("/b.pdf")));
    }

    void decimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // 2.625 is exact in binary, so this is a true tie; half to even would give 2.62.
        QTest::newRow("half away, as written") << 2.625 << 2 << QStringLiteral("2.63");
        QTest::newRow("11.25") << 11.25 << 1 << QStringLiteral("11.3");
        QTest::newRow("1.25 Ko") << 1.25 << 1 << QStringLiteral("1.3");
        // Ties move away from zero on both sides, so -2.5 becomes -3 and not -2.
        QTest::newRow("negative") << -2.5 << 0 << QStringLiteral("-3");
        // 9.995 has no exact binary form. Rounding goes by the decimal as written, and the carry
        // runs through both nines to 10.00.
        QTest::newRow("carry") << 9.995 << 2 << QStringLiteral("10.00");
        QTest::newRow("small") << 0.004 << 2 << QStringLiteral("0.00");
        // A negative value that rounds to zero loses its minus sign.
        QTest::newRow("negative to zero") << -0.004 << 2 << QStringLiteral("0.00");
        QTest::newRow("large") << 123456789.0 << 1 << QStringLiteral("123456789.0");
        QTest::newRow("tiny") << 1e-7 << 3 << QStringLiteral("0.000");
        QTest::newRow("padding") << 5.0 << 2 << QStringLiteral("5.00");
        // On paper the product is 3.225, so 3.23 is expected whatever the last binary digits of
        // the computed value.
        QTest::newRow("computed product as shown") << 0.75 * 4.3 << 2 << QStringLiteral("3.23");
        QTest::newRow("computed sum as shown") << 0.1 + 0.2 + 0.15 << 1 << QStringLiteral("0.5");
    }
    void decimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(formatFixed(value, decimals), expected);
        // QCOMPARE on doubles allows a small relative difference; the exact comparison is made in
        // the next test.
        QCOMPARE(roundHalfAwayFromZero(value, decimals), expected.toDouble());
    }

    // The number is the text read back, for sums and products of marks as the grids make them,
    // halves, negatives, and magnitudes from tiny to huge.
    void roundingIsTheTextReadBack()
    {
        // Hand-picked edges: both zeros, ties, a value just under a tie at three decimals and
        // more, and magnitudes whose fixed notation is very long or all zeros.
        QList<double> values{0.0,   -0.0,      0.5,    -0.5,  1.5,   2.5,
                             0.045, 0.0049999, 1e-300, 1e300, -1e-9, 123456.785};
        // Each step adds eight values, so 4001 steps give about 32000, each tried at five
        // precisions. Thousandths, twentieths and products by 4.3 bring many ties and near ties.
        for (int i = -2000; i <= 2000; ++i) {
            values << i / 1000.0 << i * 0.05 << i * 0.25 * 4.3 << i / 7.0 << 0.75 * i / 3.0;
            values << (i * 0.1 + 0.2) << i * 1e-5 << i * 12345.678;
        }
        for (const double value : std::as_const(values)) {
            for (const int decimals : {0, 1, 2, 3, 6}) {
                const double expected = formatFixed(value, decimals).toDouble();
                const double got = roundHalfAwayFromZero(value, decimals);
                // Compared exactly, with the sign bit apart because -0.0 equals 0.0 and would
                // otherwise pass.
                if (got != expected || std::signbit(got) != std::signbit(expected))
                    QFAIL(qPrintable(QStringLiteral("%1 to %2 decimals: %3, the text reads %4")
                                         .arg(value, 0, 'g', 17)
                                         .arg(decimals)
                                         .arg(got, 0, 'g', 17)
                                         .arg(expected, 0, 'g', 17)));
            }
        }
    }

    // The quick readers answer only for the plain shapes, and then as the text conversions do.
    void quickReadersAgreeWithTheTextConversions_data()
    {
        // plainDecimal says whether readPlainDecimal should answer at all; wholeInteger says
        // whether readInteger should take the text to its end.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plainDecimal");
        QTest::addColumn<bool>("wholeInteger");
        QTest::newRow("digits") << QStringLiteral("12") << true << true;
        QTest::newRow("leading zeros") << QStringLiteral("007") << true << true;
        QTest::newRow("point") << QStringLiteral("4.10") << true << false;
        QTest::newRow("comma") << QStringLiteral("4,10") << true << false;
        // Same shape as 4.10, but refused for its length, which leaves such texts to the full
        // conversion.
        QTest::newRow("long fraction")
            << QStringLiteral("0.1000000000000000055511151231257827") << false << false;
        QTest::newRow("many digits") << QStringLiteral("123456789012345678.25") << true << false;
        // The two readers differ on the sign: the decimal one takes no minus, the integer one
        // does.
        QTest::newRow("negative") << QStringLiteral("-3") << false << true;
        QTest::newRow("minus alone") << QStringLiteral("-") << false << false;
        QTest::newRow("plus") << QStringLiteral("+3") << false << false;
        QTest::newRow("spaces") << QStringLiteral(" 3 ") << false << false;
        QTest::newRow("mark first") << QStringLiteral(".5") << false << false;
        QTest::newRow("mark last") << QStringLiteral("5.") << false << false;
        QTest::newRow("two marks") << QStringLiteral("1.2.3") << false << false;
        QTest::newRow("exponent") << QStringLiteral("1e3") << false << false;
        QTest::newRow("infinity") << QStringLiteral("inf") << false << false;
        // U+0663 is a digit in Unicode, but only ASCII digits count here.
        QTest::newRow("arabic digits") << QStringLiteral("\u0663") << false << false;
        QTest::newRow("empty") << QString() << false << false;
        // One past the largest signed 64-bit value: too big for the integer reader, still fine as
        // a decimal.
        QTest::newRow("past 64 bits") << QStringLiteral("9223372036854775808") << true << false;
        QTest::newRow("64 bits") << QStringLiteral("9223372036854775807") << true << true;
        // The lowest value has a magnitude one above the highest, so a reader that builds the
        // positive number first and negates it afterwards would overflow.
        QTest::newRow("lowest") << QStringLiteral("-9223372036854775808") << false << true;
    }
    void quickReadersAgreeWithTheTextConversions()
    {
        QFETCH(QString, text);
        QFETCH(bool, plainDecimal);
        QFETCH(bool, wholeInteger);
        const std::optional<double> decimal = readPlainDecimal(text);
        QCOMPARE(decimal.has_value(), plainDecimal);
        if (decimal) {
            QString dotted = text;
            dotted.replace(u',', u'.');
            bool ok = false;
            QCOMPARE(*decimal, dotted.toDouble(&ok));
            QVERIFY(ok);
        }
        qsizetype at = 0;
        qint64 integer = 0;
        // readInteger moves at forward as it reads, so the call must come before the comparison.
        // Reaching the end tells a whole integer from a text with something after the digits.
        const bool read = readInteger(text, at, integer) && at == text.size();
        QCOMPARE(read, wholeInteger);
        if (read) {
            bool ok = false;
            QCOMPARE(integer, text.toLongLong(&ok));
            QVERIFY(ok);
        }
    }

    // Every performance and mark a teacher types: the quick reading is the slow one's number.
    void plainDecimalsReadAsTheTextConversion()
    {
        for (int whole = 0; whole <= 400; ++whole) {
            // The fraction is not padded: 7 gives "12,7", 14 gives "12,14" and 994 gives "12,994",
            // so one to three decimals are covered. With 143 fractions for each of 401 whole
            // parts, some 57000 texts are read.
            for (int hundredths = 0; hundredths < 1000; hundredths += 7) {
                const QString text = QString::number(whole) + u',' + QString::number(hundredths);
                const std::optional<double> quick = readPlainDecimal(text);
                QVERIFY2(quick, qPrintable(text));
                QString dotted = text;
                dotted.replace(u',', u'.');
                // A plain inequality instead of QCOMPARE, because the two readings must be the
                // same double to the last bit.
                if (*quick != dotted.toDouble())
                    QFAIL(qPrintable(text + QStringLiteral(" reads %1").arg(*quick, 0, 'g', 17)));
            }
        }
    }
};

ZOZ_TEST_CLASS(TestExportPaths)
#include "tst_ExportPaths.moc"
