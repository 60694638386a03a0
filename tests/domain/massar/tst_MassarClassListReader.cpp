/*
 * Checks the reading of Massar class lists from workbooks built in memory. parseMassarWorkbook()
 * finds the table header of each sheet, takes class, level and school year from the sheet name and
 * the cells above the table, and reads the lines below as students. detectLevel(), normalizeText()
 * and parseMassarGender() are also tested alone. A missing school year is derived from the current
 * date, so the tests run under a fixed clock.
 */
#include "domain/massar/MassarClassListReader.h"
#include "domain/massar/StudentFileParser.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QTest>

using namespace zoz::massar;
using zoz::testkit::FixtureSheet;
using zoz::testkit::makeXlsx;

namespace {

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The Arabic header block of a Massar export: level in C6, class in C7, year in G6, a title line
// with a date, then the table's header on row 10.
QList<QVariantList> massarBlock(const QVariant &level, const QVariant &className, const QVariant &year)
{
    // Cells are addressed by position, so the empty rows and blank QVariants matter: index 5 is
    // row 6, with the level at index 2 (column C) and the year at index 6 (column G). Removing a
    // blank would move a value out of the cell the reader looks in.
    QList<QVariantList> rows{{str("المملكة المغربية")},
                             {str("وزارة التربية الوطنية")},
                             {str("الأكاديمية الجهوية")},
                             {},
                             {},
                             {str("المستوى"), QVariant(), level, QVariant(), QVariant(), QVariant(), year},
                             {str("القسم"), QVariant(), className},
                             {QStringLiteral("Date d'édition : 01/10/2024")},
                             {}};
    // The headings for date and place of birth share a word, so the reader must not settle for
    // that word alone when it looks for the date.
    rows.append({str("ر.ت"), str("رقم التلميذ"), str("النسب"), str("الإسم"), str("النوع"),
                 str("تاريخ الازدياد"), str("مكان الازدياد")});
    return rows;
}

// One student as the reader should return it. Optional fields are flattened to strings, because
// the comparison does the same with value_or().
struct Expected
{
    QString numero;
    QString code; // empty: none
    QString name;
    QString gender;
    QString birth; // empty: none
};

} // namespace

using Sheets = QList<FixtureSheet>;
using Students = QList<Expected>;
Q_DECLARE_METATYPE(Sheets)
Q_DECLARE_METATYPE(Students)

class TestMassarClassListReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and for each data row as
    // well. On 15 March 2025 the school year is 2024/2025, the value expected wherever a sheet
    // states none.
    void init() { zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 15), QTime(10, 0))); }
    // A null date replaces the fixed one, so that it does not carry over into the next test.
    void cleanup() { zoz::platform::Clock::setFixed(QDateTime()); }

    void readsAClassList()
    {
        QList<QVariantList> rows =
            massarBlock(str("جذع مشترك علمي"), str("القسم : TCS-2"), QStringLiteral("2024/2025"));
        // The first two last names contain the letters of the heading "Nom", and these lines must
        // still be read as students, not as a repeated header.
        rows.append({1, QStringLiteral("J130000001"), QStringLiteral("Benomar"), str("سارة"), str("أنثى"),
                     QDate(2008, 5, 12), str("فاس")});
        rows.append({2, QStringLiteral("J130000002"), QStringLiteral("Nomane"), str("يوسف"), str("ذكر"),
                     QStringLiteral("12/03/2009"), str("مكناس")});
        // This line gathers odd input: a dash for a code, a right-to-left mark before the name,
        // "Bint" for a girl, and 31 February, which is no date and leaves the birth date unset.
        rows.append({3, QStringLiteral("-"), str("\u200Fالعلوي"), str("كريم"), QStringLiteral("Bint"),
                     QStringLiteral("31/02/2008"), str("فاس")});
        // A header repeated in the middle of the table, as at a page break, is skipped and does
        // not count in the numbering.
        rows.append({str("ر.ت"), str("رقم التلميذ"), str("النسب"), str("الإسم")});
        // No number, code or gender here, and the date is a bare Excel serial: 39580 is 12 May
        // 2008. The student gets the number 4 from the position among the students.
        rows.append({QVariant(), QVariant(), str("بناني"), str("هند"), QVariant(), 39580});
        rows.append({str("المجموع : 4")});
        // The signature text sits in the last-name column and would pass for a student if filled
        // cells were the only test; the total line above is dropped as well.
        rows.append({QVariant(), QVariant(), str("توقيع الأستاذ")});
        const QList<MassarClassSheet> sheets =
            parseMassarWorkbook(makeXlsx({{QStringLiteral("Feuil1"), rows}}));
        QCOMPARE(sheets.size(), 1);
        const MassarClassSheet &s = sheets.first();
        QCOMPARE(s.sheetName, QStringLiteral("Feuil1"));
        // C7 holds "label : TCS-2", and what follows the colon is the class.
        QCOMPARE(s.className, QStringLiteral("TCS-2"));
        QCOMPARE(s.level, QStringLiteral("TC"));
        QCOMPARE(s.schoolYear, QStringLiteral("2024/2025"));
        const Students expected{
            {QStringLiteral("1"), QStringLiteral("J130000001"), str("Benomar سارة"), QStringLiteral("F"),
             QStringLiteral("2008-05-12")},
            {QStringLiteral("2"), QStringLiteral("J130000002"), str("Nomane يوسف"), QStringLiteral("M"),
             QStringLiteral("2009-03-12")},
            // The no-code mark is kept as read; it is no code for the comparison.
            {QStringLiteral("3"), QStringLiteral("-"), str("العلوي كريم"), QStringLiteral("F"), QString()},
            {QStringLiteral("4"), QString(), str("بناني هند"), QStringLiteral("M"),
             QStringLiteral("2008-05-12")},
        };
        // The sizes are compared first: a failed QCOMPARE leaves the test, so the loop cannot
        // index past the end of the list.
        QCOMPARE(s.students.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const StudentListRow &got = s.students.at(i);
            QCOMPARE(got.numero, expected[i].numero);
            QCOMPARE(got.massarCode.value_or(QString()), expected[i].code);
            QCOMPARE(got.name, expected[i].name);
            QCOMPARE(got.gender, expected[i].gender);
            QCOMPARE(got.birthDate.value_or(QString()), expected[i].birth);
        }
        // The fourth student's M is a default. genderRead is false there, so the comparison with
        // stored students can tell it from an M found in the file.
        QVERIFY(!s.students.at(3).genderRead);
        QVERIFY(s.students.at(0).genderRead);
    }

    // The class, level and year of each sheet, by its name, its header block or its labels.
    void readsTheHeaderBlock_data()
    {
        QTest::addColumn<QString>("sheetName");
        QTest::addColumn<QList<QVariantList>>("block");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("year");

        // The class name is trimmed, while sheetName keeps the trailing blank as it stands in the
        // workbook.
        QTest::newRow("named sheet wins over C7")
            << QStringLiteral("2APIC-3 ")
            << massarBlock(str("الثانية إعدادي"), QStringLiteral("Autre"), QVariant())
            << QStringLiteral("2APIC-3") << QStringLiteral("2AC") << QStringLiteral("2024/2025");
        // "Feuil1" is a spreadsheet's default sheet name and says nothing about the class, so C7
        // is used. The year is kept as written, with its dash.
        QTest::newRow("C7 with a colon")
            << QStringLiteral("Feuil1")
            << massarBlock(QStringLiteral("1ère Bac"), str("القسم : 1BACSE-2"), QStringLiteral("2023-2024"))
            << QStringLiteral("1BACSE-2") << QStringLiteral("1BAC") << QStringLiteral("2023-2024");
        // The text in C6 is a province and names no level, so the level comes from the class:
        // 1BACSE-2 gives 1BAC.
        QTest::newRow("province in C6 falls back to the class name")
            << QStringLiteral("1BACSE-2") << massarBlock(str("إقليم فاس"), QVariant(), QVariant())
            << QStringLiteral("1BACSE-2") << QStringLiteral("1BAC") << QStringLiteral("2024/2025");
        // Neither the province nor the class "A" points to a level, which leaves the default TC.
        QTest::newRow("province and class A")
            << QStringLiteral("A") << massarBlock(str("إقليم فاس"), QVariant(), QVariant())
            << QStringLiteral("A") << QStringLiteral("TC") << QStringLiteral("2024/2025");

        // C6 is blank and C7 holds a province, so class and level must come from labels higher up.
        // A value may stand right beside its label or one blank cell further on. Of TCS-1 and
        // 2BACSE-4 the lower one is taken, and the year is picked out of a longer text.
        QList<QVariantList> labels = massarBlock(QVariant(), str("إقليم فاس"), QVariant());
        labels[2] = {QVariant(), QStringLiteral("Classe"), QStringLiteral("TCS-1")};
        labels[3] = {QVariant(), QStringLiteral("Niveau"), QVariant(), QStringLiteral("2ème Bac SE")};
        labels[4] = {QVariant(), str("القسم"), QVariant(), QStringLiteral("2BACSE-4"),
                     QStringLiteral("Année 2022/2023")};
        QTest::newRow("labels in the first rows, the last class label wins")
            << QStringLiteral("Sheet1") << labels << QStringLiteral("2BACSE-4") << QStringLiteral("2BAC")
            << QStringLiteral("2022/2023");
        // With no usable label left, even a default sheet name serves as the class name, since the
        // class must not stay empty.
        QList<QVariantList> none = massarBlock(QVariant(), str("إقليم فاس"), QVariant());
        QTest::newRow("no label: the sheet's name")
            << QStringLiteral("Sheet1") << none << QStringLiteral("Sheet1") << QStringLiteral("TC")
            << QStringLiteral("2024/2025");
        QTest::newRow("bakalouria first year in Arabic")
            << QStringLiteral("X") << massarBlock(str("أولى بكالوريا علوم"), QVariant(), QVariant())
            << QStringLiteral("X") << QStringLiteral("1BAC") << QStringLiteral("2024/2025");
    }
    void readsTheHeaderBlock()
    {
        QFETCH(QString, sheetName);
        QFETCH(QList<QVariantList>, block);
        QFETCH(QString, className);
        QFETCH(QString, level);
        QFETCH(QString, year);
        // One student line under the header makes the block a complete class list; the checks then
        // look at the data above the table.
        block.append({1, QStringLiteral("J1"), str("العلوي"), str("سارة")});
        const QList<MassarClassSheet> sheets = parseMassarWorkbook(makeXlsx({{sheetName, block}}));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().sheetName, sheetName);
        QCOMPARE(sheets.first().className, className);
        QCOMPARE(sheets.first().level, level);
        QCOMPARE(sheets.first().schoolYear, year);
    }

    void schoolYearFromTheClock()
    {
        QList<QVariantList> rows = massarBlock(QStringLiteral("TC"), QVariant(), QVariant());
        // G6 is blank in this block, so the year can come from nowhere but the clock.
        rows.append({1, QStringLiteral("J1"), QStringLiteral("A"), QStringLiteral("B")});
        const QByteArray bytes = makeXlsx({{QStringLiteral("TC-1"), rows}});
        // These two dates are the edges of the changeover. The same bytes give 2024/2025 on 31
        // August and 2025/2026 on 1 September, so the year starts with September.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 8, 31), QTime(23, 0)));
        QCOMPARE(parseMassarWorkbook(bytes).first().schoolYear, QStringLiteral("2024/2025"));
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 9, 1), QTime(8, 0)));
        QCOMPARE(parseMassarWorkbook(bytes).first().schoolYear, QStringLiteral("2025/2026"));
    }

    // Only a sheet whose header names a code and a name is a class list; the others are dropped,
    // and a workbook without one goes to the plain list reader.
    void whichSheetsAreClassLists()
    {
        // The title line contains the words for class and date as well as a year, but it is not
        // the header; the second line is. The place of birth comes before the date on purpose, so
        // that taking the first birth column would fail.
        QList<QVariantList> french{{QStringLiteral("Liste de la classe TC-3, date : 2024/2025")},
                                   {QStringLiteral("Code Massar"), QStringLiteral("Nom"),
                                    QStringLiteral("Prénom"), QStringLiteral("Sexe"),
                                    QStringLiteral("Lieu de naissance"), QStringLiteral("Date de naissance")},
                                   {QStringLiteral("J2"), QStringLiteral("Tazi"), QStringLiteral("Karim"),
                                    QStringLiteral("Garçon"), QStringLiteral("Rabat"),
                                    QStringLiteral("2008-05-12")}};
        // A number and a name without a code column: a student list, but not a Massar class list.
        const QList<QVariantList> plain{{QStringLiteral("N°"), QStringLiteral("Nom et prénom")},
                                        {1, QStringLiteral("Amine Idrissi")}};
        // A heading word alone does not make a header: this sheet names neither a code nor a
        // student.
        const QList<QVariantList> titleOnly{{QStringLiteral("Date d'édition")},
                                            {QStringLiteral("x"), QStringLiteral("y")}};
        const QList<MassarClassSheet> sheets =
            parseMassarWorkbook(makeXlsx({{QStringLiteral("Liste"), plain},
                                          {QStringLiteral("TC-3"), french},
                                          {QStringLiteral("Vide"), {}},
                                          {QStringLiteral("Titre"), titleOnly}}));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().className, QStringLiteral("TC-3"));
        QCOMPARE(sheets.first().schoolYear, QStringLiteral("2024/2025"));
        QCOMPARE(sheets.first().students.size(), 1);
        // "Prénom" is the first name, never the last; the place of birth is not the date.
        QCOMPARE(sheets.first().students.first().name, QStringLiteral("Tazi Karim"));
        QCOMPARE(sheets.first().students.first().birthDate,
                 std::optional<QString>(QStringLiteral("2008-05-12")));

        // The same plain sheet by itself gives no class sheets, while StudentFileParser finds its
        // one student. An empty result is thus the sign to try the plain reader.
        const QByteArray generic = makeXlsx({{QStringLiteral("Liste"), plain}});
        QVERIFY(parseMassarWorkbook(generic).isEmpty());
        QCOMPARE(StudentFileParser::parse(generic, QStringLiteral("liste.xlsx")).size(), 1);
    }

    void unreadableWorkbooks()
    {
        QStringList log;
        zoz::platform::Log::setSink([&](const QString &l) { log.append(l); });
        QVERIFY(parseMassarWorkbook(makeXlsx({{QStringLiteral("Feuil1"), {}}})).isEmpty());
        // An empty sheet is readable and must log nothing. Checking it here ensures that the
        // single entry counted later comes from the unreadable bytes.
        QVERIFY(log.isEmpty());
        // CSV text is no workbook: the result is empty just as for the empty sheet, and only the
        // log line tells the two cases apart.
        QVERIFY(parseMassarWorkbook(QByteArray("Nom;Prénom\nA;B\n")).isEmpty());
        // The sink holds a reference to the local list, so it has to be removed before the
        // function returns.
        zoz::platform::Log::setSink(nullptr);
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().startsWith(
            QStringLiteral("MassarExcelSyncService: Erreur de parsing du classeur (")));
    }

    void detectsLevels_data()
    {
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("level");
        const QString none;
        // The level text is judged first and the class name is the fallback; TC is the answer when
        // neither says anything.
        QTest::newRow("common core") << str("جذع مشترك علوم") << none << QStringLiteral("TC");
        QTest::newRow("tronc commun") << QStringLiteral("Tronc Commun") << none << QStringLiteral("TC");
        QTest::newRow("2bac arabic") << str("الثانية باك علوم") << none << QStringLiteral("2BAC");
        QTest::newRow("2bac french") << QStringLiteral("2ème Bac SE") << none << QStringLiteral("2BAC");
        // The same ordinal is used in both cycles, so the word after it decides: "first" with bac
        // is 1BAC, while with the lower-secondary word, further down, it is 1AC.
        QTest::newRow("1bac arabic") << str("الأولى باك") << none << QStringLiteral("1BAC");
        QTest::newRow("1bac bakalouria") << str("اولى بكالوريا") << none << QStringLiteral("1BAC");
        QTest::newRow("1bac french") << QStringLiteral("1ère Bac") << none << QStringLiteral("1BAC");
        QTest::newRow("3ac arabic") << str("الثالثة إعدادي") << none << QStringLiteral("3AC");
        // APIC and ASC are other class codes for lower secondary; the leading digit gives the
        // year, so 3APIC becomes 3AC and 1ASC becomes 1AC.
        QTest::newRow("3apic") << QStringLiteral("3APIC") << none << QStringLiteral("3AC");
        QTest::newRow("2ac arabic") << str("الثانية اعدادي") << none << QStringLiteral("2AC");
        QTest::newRow("2ème collège") << QStringLiteral("2ème Collège") << none << QStringLiteral("2AC");
        QTest::newRow("1ac arabic") << str("الأولى إعدادي") << none << QStringLiteral("1AC");
        QTest::newRow("1asc") << QStringLiteral("1ASC") << none << QStringLiteral("1AC");
        QTest::newRow("a level code again") << QStringLiteral("2bac") << none << QStringLiteral("2BAC");
        QTest::newRow("province, no class") << str("إقليم فاس") << none << QStringLiteral("TC");
        // From here on the level text names a place, a school or nothing, and the class name
        // decides: 3APIC-1 gives 3AC.
        QTest::newRow("province, class 3APIC-1")
            << str("مديرية فاس") << QStringLiteral("3APIC-1") << QStringLiteral("3AC");
        QTest::newRow("school, class 2BACSM")
            << str("ثانوية ابن سينا") << QStringLiteral("2BACSM-1") << QStringLiteral("2BAC");
        QTest::newRow("nothing, class 1ACX")
            << QStringLiteral("?") << QStringLiteral("1AC-4") << QStringLiteral("1AC");
        QTest::newRow("nothing at all") << QString() << QString() << QStringLiteral("TC");
    }
    void detectsLevels()
    {
        QFETCH(QString, levelText);
        QFETCH(QString, className);
        QFETCH(QString, level);
        QCOMPARE(detectLevel(levelText, className), level);
    }

    void normalizesNames_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("alef forms and ta marbuta") << str("إيمان فاطمة") << str("ايمان فاطمه");
        QTest::newRow("diacritics and ya") << str("مُصْطَفى") << str("مصطفي");
        QTest::newRow("hamza on waw and ya") << str("مؤمن هانئ") << str("مومن هاني");
        QTest::newRow("case and blanks")
            << QStringLiteral("  Sara   ALAOUI ") << QStringLiteral("sara alaoui");
        // A no-break space is removed and does not act as a word gap, so the two words run
        // together. An ordinary space would leave "sara alaoui".
        QTest::newRow("no-break space joins") << str("Sara\u00A0Alaoui") << QStringLiteral("saraalaoui");
        QTest::newRow("direction marks") << str("\u200Fسارة\u200E") << str("ساره");
    }
    void normalizesNames()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(normalizeText(a), normalizeText(b));
        // The second check fixes the normal form itself. Each b is already normal except perhaps
        // for blanks and case, so a function that returned the same text for everything could not
        // pass.
        QCOMPARE(normalizeText(b), b.simplified().toLower());
    }

    void genders_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("gender");
        for (const char *girl : {" Fille ", "أنثى", "انثى", "Féminin", "bint", "بنت", "F"})
            QTest::newRow(girl) << str(girl) << QStringLiteral("F");
        // What is not recognised as a girl's mark becomes M, an unknown "x" and an empty cell
        // included. This is why the reader reports separately whether a gender was read.
        for (const char *boy : {"ذكر", "", "Garçon", "x"})
            QTest::newRow(*boy ? boy : "empty") << str(boy) << QStringLiteral("M");
    }
    void genders()
    {
        QFETCH(QString, input);
        QFETCH(QString, gender);
        QCOMPARE(parseMassarGender(input), gender);
    }
};

ZOZ_TEST_CLASS(TestMassarClassListReader)
#include "tst_MassarClassListReader.moc"
