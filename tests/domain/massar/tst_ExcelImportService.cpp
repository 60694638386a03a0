/*
 * Exercises the import of physical-test results, from file bytes to values ready for storage.
 * parseFile() starts from a workbook or CSV and detectColumns() from ready string cells; both
 * yield ImportedStudentRow objects. findStudent() then pairs such a row with a known student, and
 * sportTestValues() turns its measures into test codes in the stored unit. Several tests feed
 * detectColumns() directly, so a failure there has nothing to do with file formats.
 */
#include "domain/massar/ExcelImportService.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QDate>
#include <QTest>

// The macro specialises a Qt template, so it must stand outside any namespace and before the
// type's first use in addColumn() or QFETCH().
Q_DECLARE_METATYPE(zoz::massar::ImportedStudentRow)
Q_DECLARE_METATYPE(std::optional<double>)

using namespace zoz;
using namespace zoz::massar;
using testkit::makeXlsx;

namespace {

QString str(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The twelve headings of the Massar Sport workbook the physical tests screen writes.
QStringList massarHeadings()
{
    return {str("رقم التلميذ"),
            str("الاسم والنسب"),
            str("الوزن"),
            str("الطول (سم)"),
            str("معدل نبضات القلب في الراحة (نبضة/د)"),
            str("السرعة القصوى الهوائية  (كلم/س)"),
            str("الجري السريع لمسافة 30 متر (ثانية)"),
            str("القفز الأفقي (سم) "),
            str("القفز العمودي (سارجنت) (سم)"),
            str("رمي الكرة الطبية (3 كلغ) (متر)"),
            str("المرونة في وضعية الوقوف (سم)"),
            str("التوازن الثابت (ثانية)")};
}

// The keys of the measures a one-row file under these headings gives, in order.
QStringList measureKeysOf(const QStringList &headings, const QString &value = QStringLiteral("7"))
{
    // The same value goes under each heading, name and code included, so the row is not blank and
    // each recognised measure has a number to read.
    QStringList row;
    for (int i = 0; i < headings.size(); ++i)
        row.append(value);
    const QList<ImportedStudentRow> rows = ExcelImportService::detectColumns({headings, row});
    // The marker keeps "no header row found" apart from a header that was found but names no
    // measure, which gives an empty list.
    if (rows.isEmpty())
        return {QStringLiteral("<no header>")};
    QStringList keys;
    for (const auto &m : rows.first().measures)
        keys.append(m.first);
    return keys;
}

// Builds a known student. An empty code or number leaves the optional field unset, so the record
// truly has none instead of holding an empty string.
data::StudentRecord student(qint64 id, const QString &name, const QString &code = {},
                            const QString &numero = {})
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    if (!code.isEmpty())
        s.massarCode = code;
    if (!numero.isEmpty())
        s.numero = numero;
    return s;
}

// Builds a row as if read from a file. Without a number it gets "1" with numeroFromFile false, the
// way a position stands in when the file has no number column.
ImportedStudentRow fileRow(const QString &name, const QString &code = {}, const QString &numero = {})
{
    ImportedStudentRow r;
    r.fullName = name;
    r.massarCode = code;
    r.numero = numero.isEmpty() ? QStringLiteral("1") : numero;
    r.numeroFromFile = !numero.isEmpty();
    return r;
}

} // namespace

class TestExcelImportService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void detectsColumns_data()
    {
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("massar sport workbook")
            << massarHeadings() << QStringList{"weight", "height", "heart_rate",    "vma",         "sprint",
                                               "jump_h", "jump_v", "medicine_ball", "flexibility", "balance"};
        QTest::newRow("french headings")
            << QStringList{"Code Massar", "Nom et prénom", "Poids (kg)",    "Taille",    "FC repos",
                           "Sprint 20m",  "Saut longueur", "Saut vertical", "Souplesse", "Équilibre"}
            << QStringList{"weight", "height", "heart_rate",  "sprint",
                           "jump_h", "jump_v", "flexibility", "balance"};
        // Keys come in a fixed order and not in that of the columns: the shuttle column stands
        // first here, yet vma is listed before it.
        QTest::newRow("navette is stages, vma is a speed")
            << QStringList{"Nom et prénom", "Navette (palier)", "VMA (km/h)"}
            << QStringList{"vma", "shuttle"};
        QTest::newRow("lancer de poids is a weight")
            << QStringList{"Nom et prénom", "Lancer de poids"} << QStringList{"weight"};
        QTest::newRow("vitesse maximale aerobie is a sprint")
            << QStringList{"Nom et prénom", "Vitesse maximale aérobie"} << QStringList{"sprint"};
        QTest::newRow("no name, no code: no header")
            << QStringList{"Poids", "Taille"} << QStringList{"<no header>"};
    }
    void detectsColumns()
    {
        QFETCH(QStringList, headings);
        QFETCH(QStringList, keys);
        QCOMPARE(measureKeysOf(headings), keys);
    }

    void readsIdentityAndNames()
    {
        // "Prénom" holds "nom": it is the first-name column, and the two headings make a header.
        const QList<ImportedStudentRow> split =
            ExcelImportService::detectColumns({{"Nom", "Prénom", "Sexe", "Date de naissance", "Poids"},
                                               {"Alaoui", "Sara", "Fille", "N/A", "45,5"},
                                               {"", "", "F", "", "50"},
                                               {"Tazi", "Omar", "G", "12/05/2009", "60"}});
        // Three lines follow the header but two rows come out. The middle one has neither name nor
        // code and is dropped, even though it carries a gender and a weight of 50.
        QCOMPARE(split.size(), 2);
        QCOMPARE(split[0].fullName, QStringLiteral("Alaoui Sara"));
        QCOMPARE(split[0].gender, QStringLiteral("F"));
        // "N/A" is no date and leaves the birth date unset instead of being kept as text.
        QCOMPARE(split[0].birthDate, std::nullopt);
        QCOMPARE(split[0].measure("weight"), 45.5);
        // The dropped row does not advance the numbering, and no number column means no number.
        QCOMPARE(split[1].numero, QStringLiteral("2"));
        QVERIFY(!split[1].numeroFromFile);
        QCOMPARE(split[1].gender, QStringLiteral("M"));
        // A date typed as text keeps its spelling at this stage; findStudent() copes with both
        // spellings when it compares.
        QCOMPARE(split[1].birthDate, QStringLiteral("12/05/2009"));

        // The title line mentions a weight in column 0 but names neither student nor code, so the
        // header is the second line. If the title's column counted, the "07" below it would become
        // a weight of 7.
        const QList<ImportedStudentRow> full =
            ExcelImportService::detectColumns({{"Titre poids"},
                                               {"N°", "Code Massar", "Nom et prénom", "Poids"},
                                               {"07", str("J1\u200F"), "Alaoui Sara Nour", "x"}});
        QCOMPARE(full.size(), 1);
        QCOMPARE(full[0].numero, QStringLiteral("07"));
        QVERIFY(full[0].numeroFromFile);
        // With a single name column, the first word is the last name and the remaining words are
        // the first name.
        QCOMPARE(full[0].lastName, QStringLiteral("Alaoui"));
        QCOMPARE(full[0].firstName, QStringLiteral("Sara Nour"));
        QVERIFY(full[0].measures.isEmpty()); // the header's own weight column wins over the title's
    }

    void findsHeaderWithinTenRows()
    {
        // Ten title lines push the header to the eleventh line, one past the last line searched,
        // so nothing is read.
        QList<QStringList> rows(10, QStringList{QStringLiteral("titre")});
        rows.append({QStringLiteral("Nom et prénom")});
        rows.append({QStringLiteral("Sara")});
        QVERIFY(ExcelImportService::detectColumns(rows).isEmpty());
        // With one title line fewer the header is on the tenth line, which is still searched.
        rows.removeAt(0);
        QCOMPARE(ExcelImportService::detectColumns(rows).size(), 1);
    }

    void parsesMeasures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("value");
        QTest::newRow("comma") << "12,5" << std::optional(12.5);
        QTest::newRow("point") << " 12.5 " << std::optional(12.5);
        QTest::newRow("whole") << "12" << std::optional(12.0);
        QTest::newRow("float cell") << "12.0" << std::optional(12.0);
        // The whole text has to be a number. A trailing unit yields no value, and the 12,5 in
        // front of it is not salvaged.
        QTest::newRow("unit") << "12,5 s" << std::optional<double>();
        // Two separators are ambiguous, so the text is refused and not guessed to be 1234.5.
        QTest::newRow("thousands") << "1.234,5" << std::optional<double>();
        QTest::newRow("empty") << "" << std::optional<double>();
    }
    void parsesMeasures()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, value);
        QCOMPARE(ExcelImportService::parseMeasure(text), value);
    }

    void convertsUnits_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("stored");
        // The unit in the heading decides the conversion, and the throw is stored in centimetres:
        // 4.5 m becomes 450. Without a unit in the heading, as in the next row, the number is
        // taken to be centimetres already.
        QTest::newRow("medicine ball in m")
            << str("رمي الكرة الطبية (متر)") << 4.5 << "PWR_MB_THROW" << 450.0;
        QTest::newRow("medicine ball in cm") << "Lancer medicine-ball" << 450.0 << "PWR_MB_THROW" << 450.0;
        QTest::newRow("long jump in m") << "Saut longueur" << 1.9 << "PWR_SLJ" << 1.9;
        // The long jump goes the other way and is stored in metres: 190 cm becomes 1.9, while the
        // heading without a unit above leaves 1.9 as it is.
        QTest::newRow("long jump in cm") << str("القفز الأفقي (سم)") << 190.0 << "PWR_SLJ" << 1.9;
        QTest::newRow("balance in seconds") << str("التوازن الثابت (ثانية)") << 25.0 << "BAL_ONE_LEG" << 25.0;
        QTest::newRow("sprint 30 m") << str("الجري السريع لمسافة 30 متر") << 5.1 << "SPD_SPRINT_30" << 5.1;
        QTest::newRow("sprint 20 m") << "Sprint 20 m" << 3.9 << "SPD_SPRINT_20" << 3.9;
        // The distance in the heading picks the test code; a bare "Sprint" counts as the 30 m one.
        QTest::newRow("sprint, no distance") << "Sprint" << 5.1 << "SPD_SPRINT_30" << 5.1;
        QTest::newRow("shuttle stages") << "Navette" << 7.0 << "END_SHUTTLE_20M" << 7.0;
    }
    void convertsUnits()
    {
        QFETCH(QString, heading);
        QFETCH(double, value);
        QFETCH(QString, code);
        QFETCH(double, stored);
        // The number travels as cell text, so each row also passes through the header search and
        // the number parsing before it is converted.
        const QList<ImportedStudentRow> rows = ExcelImportService::detectColumns(
            {{QStringLiteral("Nom et prénom"), heading}, {QStringLiteral("Sara"), QString::number(value)}});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(sportTestValues(rows.first()), (QList<SportTestValue>{{code, stored}}));
    }

    void vmaIsNoTestResult()
    {
        const QList<ImportedStudentRow> rows = ExcelImportService::detectColumns(
            {{QStringLiteral("Nom et prénom"), QStringLiteral("VMA")}, {QStringLiteral("Sara"), "11.5"}});
        // The speed stays readable as a measure of the row, but no test code stands for it, so
        // sportTestValues() gives nothing to store.
        QCOMPARE(rows.first().measure("vma"), 11.5);
        QVERIFY(sportTestValues(rows.first()).isEmpty());
    }

    void readsWorkbooksAndCsv()
    {
        // Both sheets have a name heading and one student line, so the result shows which sheet
        // was chosen. The single row comes from the second sheet; a reader that took the first, or
        // joined the two, would fail here.
        const QByteArray twoSheets = makeXlsx(
            {{QStringLiteral("Feuil1"), {{QStringLiteral("Nom et prénom")}, {QStringLiteral("Mauvaise")}}},
             {QStringLiteral("Tests Sport"),
              {{QStringLiteral("Nom et prénom"), QStringLiteral("Date de naissance"),
                QStringLiteral("Poids")},
               {QStringLiteral("Sara"), QDate(2009, 5, 12), 45.0}}}});
        const QList<ImportedStudentRow> rows =
            ExcelImportService::parseFile(twoSheets, QStringLiteral("a.xlsx"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].fullName, QStringLiteral("Sara"));
        // A real date cell arrives in ISO form, unlike a date typed as text, which is kept as
        // written.
        QCOMPARE(rows[0].birthDate, QStringLiteral("2009-05-12"));
        QCOMPARE(rows[0].measure("weight"), 45.0);

        // Bytes that are no workbook give an empty list, not an error the caller has to catch.
        QCOMPARE(ExcelImportService::parseFile("not a workbook", QStringLiteral("old.xls")).size(), 0);
        // The three escaped bytes are the UTF-8 form of the right-to-left mark U+200F, which must
        // not stay in the code. A hex escape takes in all hex digits after it: J ends it, but a
        // code starting with A to F would be swallowed. The upper-case extension must still select
        // the CSV reader, with semicolons between cells and a decimal comma.
        const QList<ImportedStudentRow> csv = ExcelImportService::parseFile(
            "Code Massar;Nom et prenom;Taille\n\xE2\x80\x8FJ13;Omar Tazi;170,5\n",
            QStringLiteral("liste.CSV"));
        QCOMPARE(csv.size(), 1);
        QCOMPARE(csv[0].massarCode, QStringLiteral("J13"));
        QCOMPARE(csv[0].measure("height"), 170.5);
    }

    void normalizesNames()
    {
        // Accented Latin letters turn into blanks, which are then collapsed and trimmed: "ÉLÈVE"
        // becomes "l ve". The outcome is a key for comparing names, not text to display.
        QCOMPARE(ExcelImportService::normalizeName(QStringLiteral("  ÉLÈVE   Modèle ")),
                 QStringLiteral("l ve mod le"));
        // The spellings differ in the hamza on the alef and in the final ta marbuta, and both must
        // give the same key.
        QCOMPARE(ExcelImportService::normalizeName(str("أمينة")),
                 ExcelImportService::normalizeName(str("امينه")));
    }

    // The class holds Amine Alaoui (K9), Omar Tazi (no code, born 2009-01-01) and Sara Idrissi
    // (no code, no birth date); another class the other Amine Alaoui (K2).
    void matchesStudents_data()
    {
        // Both expected columns hold a student id, with 0 for no match; no student here has the id
        // 0.
        QTest::addColumn<ImportedStudentRow>("row");
        QTest::addColumn<qint64>("classMatch");
        QTest::addColumn<qint64>("otherMatch");
        const auto born = [](ImportedStudentRow r, const char *birth) {
            r.birthDate = QString::fromLatin1(birth);
            return r;
        };
        // A code settles the match alone: the name "X" fits nobody, and the code is trimmed and
        // compared without regard to case.
        QTest::newRow("code, any case") << fileRow(QStringLiteral("X"), QStringLiteral(" k9 ")) << 1ll << 0ll;
        QTest::newRow("the namesake's code names the namesake")
            << fileRow(QStringLiteral("Amine Alaoui"), QStringLiteral("K2")) << 0ll << 12ll;
        // Once a row has a code, its name is not tried as a fallback, although students on both
        // lists bear that very name.
        QTest::newRow("a code nobody has names nobody")
            << fileRow(QStringLiteral("Amine Alaoui"), QStringLiteral("K7")) << 0ll << 0ll;
        // Words of the name may come in any order, and 01/01/2009 equals the stored 2009-01-01
        // because the dates are compared as dates, not as text.
        QTest::newRow("no code: name in any order and birth date")
            << born(fileRow(QStringLiteral("TAZI  omar")), "01/01/2009") << 2ll << 0ll;
        QTest::newRow("no code, another birth date")
            << born(fileRow(QStringLiteral("Omar Tazi")), "2010-01-01") << 0ll << 0ll;
        QTest::newRow("no code, no birth date on either side")
            << fileRow(QStringLiteral("Sara Idrissi")) << 3ll << 0ll;
        // Two students of the class have the number 1, yet the number is no ground for a match.
        QTest::newRow("a number of the file names nobody")
            << fileRow(QStringLiteral("Inconnu"), {}, QStringLiteral("1")) << 0ll << 0ll;
    }
    void matchesStudents()
    {
        QFETCH(ImportedStudentRow, row);
        QFETCH(qint64, classMatch);
        QFETCH(qint64, otherMatch);
        data::StudentRecord omar = student(2, QStringLiteral("Omar Tazi"), {}, QStringLiteral("7"));
        omar.birthDate = QStringLiteral("2009-01-01");
        const QList<data::StudentRecord> inClass{
            student(1, QStringLiteral("Amine Alaoui"), QStringLiteral("K9"), "1"), omar,
            student(3, QStringLiteral("Sara Idrissi"), {}, "1")};
        // The second list is searched by a separate call, so the test can tell a student of the
        // class from one found elsewhere.
        const QList<data::StudentRecord> others{
            student(12, QStringLiteral("Amine Alaoui"), QStringLiteral("K2"))};
        const auto inside = ExcelImportService::findStudent(row, inClass);
        QCOMPARE(inside ? *inside->id : 0, classMatch);
        const auto outside = ExcelImportService::findStudent(row, others);
        QCOMPARE(outside ? *outside->id : 0, otherMatch);
    }

    void extendsChosenTests()
    {
        // Tests already chosen keep their place and are not repeated, and a new one is appended.
        // The balance and medicine-ball codes are left out of this selection.
        QCOMPARE(extendChosenTests({"FLX_SIT_REACH", "PWR_VJ"},
                                   {"SPD_SPRINT_30", "BAL_ONE_LEG", "PWR_MB_THROW", "PWR_VJ"}),
                 (QStringList{"FLX_SIT_REACH", "PWR_VJ", "SPD_SPRINT_30"}));
        // No value at all, as opposed to an unchanged list, tells the caller that there is nothing
        // to add.
        QCOMPARE(extendChosenTests({"PWR_VJ"}, {"PWR_VJ", "BAL_ONE_LEG"}), std::nullopt);
    }
};

ZOZ_TEST_CLASS(TestExcelImportService)
#include "tst_ExcelImportService.moc"
