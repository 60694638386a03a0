/*
 * Checks which students the association list keeps under its filters, and the labels, file names
 * and values written to its exports. The filter table changes one field of AssFilters at a time
 * and passes the student with a set of ids that are in a team. Categories depend on the age, so
 * the clock is fixed at 1 March 2026 around each row. The export tests call small functions
 * directly and compare whole strings, accents and underscores included.
 */
#include "domain/association/ExportRules.h"
#include "domain/association/StudentFilters.h"
#include "platform/Clock.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::association;

namespace {

// Empty birth, code and number arguments leave the optional fields unset, so a row can try a
// student who truly lacks them. classId has no default and must be given, as nullopt for no class.
data::StudentRecord pupil(qint64 id, std::optional<qint64> classId, const QString &name,
                          const QString &gender, const QString &birth = {}, const QString &code = {},
                          const QString &numero = {})
{
    data::StudentRecord s;
    s.id = id;
    s.classroomId = classId;
    s.name = name;
    s.gender = gender;
    if (!birth.isEmpty())
        s.birthDate = birth;
    if (!code.isEmpty())
        s.massarCode = code;
    if (!numero.isEmpty())
        s.numero = numero;
    return s;
}

} // namespace

class TestStudentFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { platform::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(10, 0))); }
    void cleanup() { platform::Clock::setFixed({}); }

    void filters_data()
    {
        QTest::addColumn<data::StudentRecord>("student");
        QTest::addColumn<AssFilters>("filters");
        QTest::addColumn<bool>("kept");

        // Born 2012-05-10: 13 on the fixed day, U15. Student 7 is in a team.
        const auto ali = pupil(7, 3, QStringLiteral("Ali Benani"), QStringLiteral("M"),
                               QStringLiteral("2012-05-10"), QStringLiteral("AB123"), QStringLiteral("12"));
        // Sara has no class, birth date, code or number, which makes her the case of missing data
        // in each group of rows.
        const auto sara = pupil(8, std::nullopt, QStringLiteral("Sara Idrissi"), QStringLiteral("fille"));
        // The class id is negative and the birth text is not a date: this student has a class, but
        // not an ordinary one, and no known age.
        const auto garcon =
            pupil(9, -100, QStringLiteral("Omar"), QStringLiteral("garçon"), QStringLiteral("n'importe"));
        // Each newRow copies f as it stands, so changing it afterwards does not touch the rows
        // already added. Assigning {} between groups clears the previous filter, which would
        // otherwise combine with the next one.
        AssFilters f;
        QTest::newRow("no filter") << ali << f << true;
        // A search of blanks only is treated as no search.
        f.searchText = QStringLiteral("   ");
        QTest::newRow("blank search") << ali << f << true;
        // The search looks inside the code and ignores case: "ab12" is found in "AB123".
        f.searchText = QStringLiteral("ab12");
        QTest::newRow("search on the code, any case") << ali << f << true;
        f.searchText = QStringLiteral("BENANI");
        QTest::newRow("search on the name") << ali << f << true;
        f.searchText = QStringLiteral("12");
        QTest::newRow("search on the number") << ali << f << true;
        f.searchText = QStringLiteral("ab12");
        // An unset code simply does not match; it neither stops the search nor lets the student
        // through.
        QTest::newRow("no code never matches") << sara << f << false;

        f = {};
        f.classFilter = kNoClassKey;
        QTest::newRow("ASS Direct keeps a student without class") << sara << f << true;
        QTest::newRow("ASS Direct leaves out a class") << ali << f << false;
        // Being without a class means having no class id at all. The id -100 is a class, so this
        // student is left out.
        QTest::newRow("ASS Direct leaves out a pool class") << garcon << f << false;
        f.classFilter = 3;
        QTest::newRow("one class") << ali << f << true;
        QTest::newRow("another class") << garcon << f << false;

        f = {};
        // Team membership is not in the student record: it comes from the {7} passed to
        // matchesFilters, and Ali is the one with id 7.
        f.teamFilter = QStringLiteral("IN_TEAM");
        QTest::newRow("in a team") << ali << f << true;
        QTest::newRow("not in a team") << sara << f << false;
        f.teamFilter = QStringLiteral("NO_TEAM");
        QTest::newRow("without team keeps") << sara << f << true;
        QTest::newRow("without team leaves out") << ali << f << false;

        f = {};
        // Gender is compared by meaning and not by text: "fille" answers to F, and "garçon" to M.
        f.genderFilter = QStringLiteral("F");
        QTest::newRow("girl written fille") << sara << f << true;
        QTest::newRow("boy among girls") << ali << f << false;
        f.genderFilter = QStringLiteral("M");
        QTest::newRow("boy written garçon") << garcon << f << true;
        QTest::newRow("girl among boys") << sara << f << false;

        f = {};
        // Ali's fourteenth birthday is on 10 May 2026, after the fixed day, so he is 13 and in
        // U15.
        f.categoryFilter = QStringLiteral("U15");
        QTest::newRow("U15") << ali << f << true;
        QTest::newRow("no birth date never in a category") << sara << f << false;
        // A date that cannot be read is treated like a missing one: the student disappears as soon
        // as a category is chosen.
        QTest::newRow("unreadable birth date never in a category") << garcon << f << false;
        f.categoryFilter = QStringLiteral("U12");
        QTest::newRow("other category") << ali << f << false;
    }
    void filters()
    {
        QFETCH(data::StudentRecord, student);
        QFETCH(AssFilters, filters);
        QFETCH(bool, kept);
        QCOMPARE(matchesFilters(student, filters, {7}), kept);
    }

    void chipLabels()
    {
        // The labels are collected in the order of the values, so the comparison fixes the order
        // of the chips too, with the choice of all categories first.
        QStringList labels;
        for (const QString &v : categoryChipValues())
            labels.append(categoryChipLabel(v));
        QCOMPARE(labels, QStringList({QStringLiteral("Toutes catégories"), QStringLiteral("U12 (≤ 12 ans)"),
                                      QStringLiteral("U15 (13-15 ans)"), QStringLiteral("U18 (16-18 ans)"),
                                      QStringLiteral("+18 (> 18 ans)")}));
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("pdf");
        QTest::addColumn<QString>("sheet");
        // In file names the space, the slash and the accented É each become an underscore, hence
        // the two before "lite". The sheet name keeps spaces and accents and replaces only the
        // slash, which a worksheet name may not contain.
        QTest::newRow("accents and slash")
            << QStringLiteral("U15 Filles/Élite") << QStringLiteral("Equipe_U15_Filles__lite_ASS.xlsx")
            << QStringLiteral("Feuille_Equipe_U15_Filles__lite.pdf")
            << QStringLiteral("Équipe U15 Filles_Élite");
        // The five characters of "../.." become five underscores in the file names, so no path to
        // a parent folder remains. The sheet name keeps its dots, as it is not a path.
        QTest::newRow("dots never climb")
            << QStringLiteral("../..") << QStringLiteral("Equipe_______ASS.xlsx")
            << QStringLiteral("Feuille_Equipe______.pdf") << QStringLiteral("Équipe .._..");
    }
    void exportNames()
    {
        QFETCH(QString, team);
        QFETCH(QString, workbook);
        QCOMPARE(teamWorkbookFileName(team), workbook);
        QFETCH(QString, pdf);
        QCOMPARE(teamPdfFileName(team), pdf);
        QFETCH(QString, sheet);
        QCOMPARE(teamSheetName(team), sheet);
    }

    void exportValues()
    {
        const QMap<qint64, QString> names{{3, QStringLiteral("TC 1")}, {-100, QStringLiteral("3AC 2")}};
        QCOMPARE(exportClassLabel(std::nullopt, names), QStringLiteral("ASS Direct"));
        QCOMPARE(exportClassLabel(-100, names), QStringLiteral("3AC 2"));
        // A class id missing from the names still gets a label made from the id.
        QCOMPARE(exportClassLabel(42, names), QStringLiteral("Classe 42"));
        QCOMPARE(exportCategory(std::nullopt), QStringLiteral("N/C"));
        // A negative age, as the export reading gives for a future birth date, falls in U12; only
        // a missing age is "N/C".
        QCOMPARE(exportCategory(-1), QStringLiteral("U12"));
        QCOMPARE(exportCategory(16), QStringLiteral("U18"));
        // The student's own gender is normalised and comes first; the second argument is used as
        // it is when there is none.
        QCOMPARE(exportGender(QStringLiteral("FILLE"), QStringLiteral("G")), QStringLiteral("F"));
        QCOMPARE(exportGender(std::nullopt, QStringLiteral("G")), QStringLiteral("G"));
        // A height of 0 gives no value, which avoids a division by zero.
        QCOMPARE(exportBmi(0.0, 45.0), std::nullopt);
        QCOMPARE(exportBmi(150.0, std::nullopt), std::nullopt);
        // The height is in centimetres: 45 / 1.5² = 45 / 2.25 = 20.
        QCOMPARE(*exportBmi(150.0, 45.0), 20.0);
        QCOMPARE(studentsPdfFileName(QDate(2026, 5, 3)), QStringLiteral("Rapport_Eleves_ASS_2026-05-03.pdf"));
    }
};

ZOZ_TEST_CLASS(TestStudentFilters)
#include "tst_StudentFilters.moc"
