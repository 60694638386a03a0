/*
 * Checks the rules of the summative test: how a typed athletics performance becomes points, which
 * students still lack marks, how the incomplete report is worded, and which letter a group gets. A
 * function ending in _data fills a table, and QTest runs the function of the same name once per
 * row, so column names and types must agree between the two. The completeness tests build a
 * BilanCheckInputs, pass it to bilanStatusEntries and inspect the returned report. The journal
 * test builds its report by hand instead, and fixes the shared clock because the text carries the
 * date and time.
 */
#include "domain/assessment/AssessmentDisplay.h"
#include "domain/assessment/AthleticsScoring.h"
#include "domain/assessment/IncompleteEvaluationReport.h"
#include "domain/assessment/SummativeCompleteness.h"
#include "platform/Clock.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::assessment;

using Scales = QList<QVariantMap>;
using Codes = QMap<qint64, QString>;
using Points = QMap<QString, double>;
using Texts = QMap<qint64, QString>;
using Ids = QList<qint64>;

namespace {

// The bounds are QVariant so that a row can leave one open: a null QVariant as min means no lower
// limit, and as max no upper limit.
QVariantMap tier(const QVariant &min, const QVariant &max, double score)
{
    return {{QStringLiteral("min_value"), min},
            {QStringLiteral("max_value"), max},
            {QStringLiteral("score"), score}};
}

QVariantMap scale(const QString &gender, const QString &level, const QList<QVariantMap> &tiers)
{
    QVariantList list;
    // The tiers are wrapped one by one in a QVariantList, because the map holds its intervals as a
    // single QVariant.
    for (const QVariantMap &t : tiers)
        list.append(t);
    return {{QStringLiteral("gender"), gender},
            {QStringLiteral("level"), level},
            {QStringLiteral("intervals"), list}};
}

// An empty number leaves numero unset instead of storing an empty string. The report then
// identifies the student by id, as with "ID 17" in journalText.
data::StudentRecord student(qint64 id, const QString &name, const QString &number)
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    if (!number.isEmpty())
        s.numero = number;
    return s;
}

} // namespace

class TestSummativeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void athleticsScore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("level");
        QTest::addColumn<Scales>("scales");
        QTest::addColumn<double>("points");
        const QString run = QStringLiteral("1000m");
        const QString javelin = QStringLiteral("Lancer de javelot");
        const QString m = QStringLiteral("M");
        const QString tc = QStringLiteral("TC");
        // Three scales whose tiers cover the same 10 to 20 range but score 5, 3 and 2, so the
        // points alone tell which scale was picked. The scale for boys of 1AC comes first, so
        // taking the first one of the right gender would give 5 where 3 is expected.
        const Scales byLevel{scale(m, QStringLiteral("1AC"), {tier(10, 20, 5)}),
                             scale(m, tc, {tier(10, 20, 3)}),
                             scale(QStringLiteral("F"), QStringLiteral("1AC"), {tier(10, 20, 2)})};
        // The first tier has no lower bound and the second stops at 20, so 5 falls in the first
        // and 25 in neither.
        const Scales open{scale(m, tc, {tier(QVariant(), 10, 1), tier(10, 20, 3)})};
        // Colon, comma and point all separate minutes from seconds in a timed run, so these three
        // rows are 3 min 45 s and earn the same 4.2.
        QTest::newRow("colon") << "3:45" << run << m << tc << Scales{} << 4.2;
        QTest::newRow("comma") << "3,45" << run << m << tc << Scales{} << 4.2;
        QTest::newRow("point") << "3.45" << run << m << tc << Scales{} << 4.2;
        // A plain 225 in an endurance run is a number of seconds: 3 × 60 + 45 = 225, hence the
        // same points as 3:45.
        QTest::newRow("seconds in an endurance run") << "225" << run << m << tc << Scales{} << 4.2;
        // Text that gives no usable time scores 0 instead of raising an error: too many parts,
        // letters, a negative, zero or blanks.
        QTest::newRow("three parts") << "1:02:03" << run << m << tc << Scales{} << 0.0;
        QTest::newRow("letters") << "vite" << run << m << tc << Scales{} << 0.0;
        QTest::newRow("negative") << "-3" << run << m << tc << Scales{} << 0.0;
        QTest::newRow("zero") << "0" << run << m << tc << Scales{} << 0.0;
        QTest::newRow("blank") << "  " << run << m << tc << Scales{} << 0.0;
        QTest::newRow("2:47 lands on its row") << "2:47"
                                               << "600m"
                                               << "F"
                                               << "2BAC" << Scales{} << 4.9;
        // Same performance as the row above with the gender in lower case; it has to reach the
        // girls' table and earn the same 4.9.
        QTest::newRow("stored f is a girl") << "2:47"
                                            << "600m"
                                            << "f"
                                            << "2BAC" << Scales{} << 4.9;
        // The custom scale would give 1 to any jump from 0 up, so a result of 6 shows that the
        // official table is used when the sport has one.
        QTest::newRow("official scale over custom")
            << "6"
            << "Saut en longueur" << m << tc << Scales{scale(m, tc, {tier(0, QVariant(), 1)})} << 6.0;
        // The conversion of whole seconds belongs to endurance runs. For a javelin, 225 has to
        // reach the 200 to 250 tier as typed.
        QTest::newRow("225 unchanged outside endurance")
            << "225" << javelin << m << tc << Scales{scale(m, tc, {tier(200, 250, 4)})} << 4.0;
        QTest::newRow("custom of the class level") << "15" << javelin << m << tc << byLevel << 3.0;
        QTest::newRow("custom decimal comma") << "12,5" << javelin << m << tc << byLevel << 3.0;
        // There is no scale for girls of TC here, so the girls' scale of 1AC is used. The level
        // may be replaced by another one.
        QTest::newRow("custom of another level") << "15" << javelin << "F" << tc << byLevel << 2.0;
        // Gender, unlike level, is never replaced: a boy with only a girls' scale available gets
        // 0, not 2.
        QTest::newRow("custom of the other gender only")
            << "15" << javelin << m << tc << Scales{scale(QStringLiteral("F"), tc, {tier(10, 20, 2)})} << 0.0;
        QTest::newRow("open lower bound") << "5" << javelin << m << tc << open << 1.0;
        // A value beyond the last tier scores 0; it does not keep the 3 points of the highest
        // tier.
        QTest::newRow("above every tier") << "25" << javelin << m << tc << open << 0.0;
        QTest::newRow("no custom scale") << "15" << javelin << m << tc << Scales{} << 0.0;
    }
    void athleticsScore()
    {
        QFETCH(QString, text);
        QFETCH(QString, sport);
        QFETCH(QString, gender);
        QFETCH(QString, level);
        QFETCH(Scales, scales);
        QFETCH(double, points);
        // QCOMPARE on doubles allows for a tiny relative difference, so decimal points such as 4.2
        // need not match bit for bit.
        QCOMPARE(athleticsScoreOf(text, sport, gender, level, scales), points);
    }

    void completeness_data()
    {
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<Points>("points");
        QTest::addColumn<bool>("athletics");
        QTest::addColumn<bool>("gymnastics");
        QTest::addColumn<Texts>("performances");
        QTest::addColumn<Ids>("incomplete");
        QTest::addColumn<int>("absent");
        // Keys are the student id, an underscore and the sub-criterion id. Student 1 has 101 but
        // not 102, and student 2 the reverse: one marked sub-criterion is enough for its
        // criterion.
        const Points all{{"1_101", 1}, {"1_201", 1}, {"2_102", 2}, {"2_201", 1}, {"3_101", 1}, {"3_201", 1}};
        const Points onlyThird{{"3_101", 1}, {"3_201", 1}};
        QTest::newRow("all marked") << Codes{} << all << false << false << Texts{} << Ids{} << 0;
        // Students 1 and 2 have no points but are excused by their codes, one of them in lower
        // case, so nobody is left incomplete.
        QTest::newRow("only absences")
            << Codes{{1, "A"}, {2, "st"}} << onlyThird << false << false << Texts{} << Ids{} << 2;
        // Student 3 has a mark for criterion 10 but none for criterion 20, and a partly marked
        // student counts as incomplete.
        QTest::newRow("unmarked plus absent")
            << Codes{{1, "A"}, {2, "M"}} << Points{{"3_101", 1}} << false << false << Texts{} << Ids{3} << 2;
        // Neither R nor ABS excuses a student, so both are reported as not evaluated and the
        // absent count stays 0.
        QTest::newRow("late and ABS are present")
            << Codes{{1, "R"}, {2, "ABS"}} << onlyThird << false << false << Texts{} << Ids{1, 2} << 0;
        // Points alone do not complete an athletics test: student 1 has both criteria marked and
        // is still incomplete, as the performance holds only blanks.
        QTest::newRow("athletics blank performance")
            << Codes{} << all << true << false << Texts{{1, "  "}, {2, "3:45"}, {3, "12"}} << Ids{1} << 0;
        // Student 1 has points but an empty routine, student 2 has a routine but no points, and
        // student 3 has neither. Only student 2 is complete, so the points are not consulted.
        QTest::newRow("gymnastics reads the routine only")
            << Codes{} << Points{{"1_101", 1}, {"1_201", 1}} << false << true << Texts{} << Ids{1, 3} << 0;
    }
    void completeness()
    {
        // The alias is needed here: the comma in QMap<qint64, QString> would split the argument of
        // the QFETCH macro in two.
        QFETCH(Codes, codes);
        QFETCH(Points, points);
        QFETCH(bool, athletics);
        QFETCH(bool, gymnastics);
        QFETCH(Texts, performances);
        QFETCH(Ids, incomplete);
        QFETCH(int, absent);
        BilanCheckInputs in;
        in.attendanceCodes = codes;
        in.criteria = {{10, QStringLiteral("Technique"), QStringLiteral("individual"), 4},
                       {20, QStringLiteral("Jeu"), QStringLiteral("collective"), 4}};
        in.subCriteria = {{101, 10, QStringLiteral("N1"), 1, 1},
                          {102, 10, QStringLiteral("N2"), 2, 2},
                          {201, 20, QStringLiteral("N1"), 1, 1}};
        in.pointsByKey = points;
        in.athletics = athletics;
        in.gymnastics = gymnastics;
        in.performances = performances;
        // These evaluations are supplied in every row, yet "all marked" expects student 1 to be
        // complete despite the empty one: they matter only when gymnastics is set.
        data::GymRoutineEval empty;
        empty.studentId = 1;
        data::GymRoutineEval done;
        done.studentId = 2;
        done.performedElementIds = {QStringLiteral("e1")};
        in.gymEvals = {{1, empty}, {2, done}};
        in.students = {student(1, "Ali", "1"), student(2, "Sara", "2"), student(3, "Omar", "3")};
        const IncompleteEvaluationReport report = bilanStatusEntries(in);
        QList<qint64> ids = report.incompleteStudentIds.values();
        // Sorted so that the comparison does not depend on the order in which values() returns the
        // ids.
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, incomplete);
        QCOMPARE(report.absentEntries().size(), absent);
        QCOMPARE(report.notEvaluatedEntries().size(), incomplete.size());
        // Completeness depends on the students not evaluated and not on absences: "only absences"
        // has two absent entries and a complete report.
        QCOMPARE(report.isComplete(), incomplete.isEmpty());
        QCOMPARE(report.testLabel, QStringLiteral("Test Bilan Sommatif"));
    }

    // A typed performance the save cannot read is named, with its text, rather than dropped.
    void unreadablePerformanceIsNamed_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        const QString jump = QStringLiteral("Saut en longueur");
        const QString run = QStringLiteral("Course en durée");
        // A jump must be a plain finite number, with point or comma and blanks around it allowed.
        // A unit, a semicolon or "inf" makes it unreadable.
        QTest::newRow("unit typed") << jump << "4.35m" << false;
        QTest::newRow("semicolon") << jump << "4;35" << false;
        QTest::newRow("infinity") << jump << "inf" << false;
        QTest::newRow("decimal comma") << jump << " 4,35 " << true;
        // The seconds part must stay below 60, so 3:75 is refused and not carried over to 4:15.
        QTest::newRow("seconds past 59") << run << "3:75" << false;
        QTest::newRow("a run time") << run << "3:45" << true;
    }
    void unreadablePerformanceIsNamed()
    {
        QFETCH(QString, sport);
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        // No criteria are given, so the performance is the only thing that can make this student
        // incomplete.
        BilanCheckInputs in;
        in.athletics = true;
        in.testDetail = sport;
        in.performances = {{1, typed}};
        in.students = {student(1, "Ali", "1")};
        const IncompleteEvaluationReport report = bilanStatusEntries(in);
        QCOMPARE(report.isComplete(), readable);
        // A readable performance leaves no entry, so there is no line to compare.
        if (readable)
            return;
        const QString line =
            QStringLiteral("« ") + typed.trimmed() + QStringLiteral(" » n'est pas une performance lisible");
        // The text is quoted without its outer blanks. value(0) yields a default entry on an empty
        // list, so a missing entry fails the comparison instead of stopping on an index.
        QCOMPARE(report.notEvaluatedEntries().value(0).statusLabel, line);
        QVERIFY(report.toText(std::nullopt).contains(QStringLiteral("Ali (N° 1) : ")));
        QVERIFY(report.toText(std::nullopt).contains(line));
    }

    void enduranceCriteriaDoNotCount()
    {
        // Two criteria with equal points: pace regularity is left out for "Course en durée", where
        // only id 2 remains, but counts for any other sport tried here.
        const QList<data::AssessmentCriterion> criteria{{1, QStringLiteral("Régularité de l'allure"), {}, 3},
                                                        {2, QStringLiteral("Technique de course"), {}, 3}};
        QCOMPARE(countedCriteria(criteria, QStringLiteral("Course en durée")).size(), 1);
        QCOMPARE(countedCriteria(criteria, QStringLiteral("Course en durée")).first().id, 2);
        QCOMPARE(countedCriteria(criteria, QStringLiteral("Saut en longueur")).size(), 2);
    }

    void journalText_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("expected");
        // The count of 3 covers the whole list of entries, absent and unfit students included,
        // although only one id is set as incomplete below.
        const QString tail =
            QStringLiteral("• Date & Heure : 05/03/2026 à 09:07\n"
                           "• Statut : Incomplet (3 élève(s) non évalué(s))\n"
                           "\n"
                           "📋 Détail des élèves n'ayant pas réalisé le test :\n"
                           "- Ali (N° 4) : ⏳ Non évalué (Contrainte de temps / Évaluation non terminée)\n"
                           "- Sara (ID 17) : 🔴 Absent [A]\n"
                           "- Omar (N° 9) : 🟡 Malade / Inapte [M]");
        const QString head = QStringLiteral("⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE]\n"
                                            "• Type de Test : Test Bilan Sommatif (Saut en longueur)\n");
        QTest::newRow("with a class") << "TC1" << head + QStringLiteral("• Classe : TC1\n") + tail;
        QTest::newRow("without a class") << QString() << head + tail;
    }
    void journalText()
    {
        QFETCH(QString, className);
        QFETCH(QString, expected);
        // The 30 seconds are there to show that the report prints 09:07 and drops them.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 30)));
        IncompleteEvaluationReport report;
        report.testLabel = QStringLiteral("Test Bilan Sommatif");
        report.testDetail = QStringLiteral("Saut en longueur");
        // The lines of the text follow this order, not the ids, which run 3, 17, 5. Sara has no
        // number and so is shown by id.
        report.entries = {IncompleteEvaluationEntry::of(student(3, "Ali", "4"), QStringLiteral("INCOMPLETE")),
                          IncompleteEvaluationEntry::of(student(17, "Sara", QString()), QStringLiteral("A")),
                          IncompleteEvaluationEntry::of(student(5, "Omar", "9"), QStringLiteral("M"))};
        report.incompleteStudentIds = {3};
        const QString text =
            report.toText(className.isEmpty() ? std::nullopt : std::optional<QString>(className));
        // The clock is reset before the comparison because a failing QCOMPARE returns at once,
        // which would leave the fixed time to the tests that follow.
        platform::Clock::setFixed(QDateTime());
        QCOMPARE(text, expected);
    }

    void groupLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("letter");
        // With no list to give a position, the number in the name decides: 3 gives the third
        // letter, C.
        QTest::newRow("number of a group no longer listed") << "Groupe 3 (Filles)" << QStringList{} << "C";
        // Position in the list comes before the name: "Groupe 3" stands first, so it is A and not
        // C.
        QTest::newRow("first place wins over the name") << "Groupe 3" << QStringList{"Groupe 3", "B"} << "A";
        QTest::newRow("second place") << "Rouges" << QStringList{"Groupe 3", "Rouges"} << "B";
        QTest::newRow("nothing left") << "Groupe" << QStringList{} << "A";
        QTest::newRow("a word") << "rouges" << QStringList{} << "R";
        // 30 is beyond the 26 letters, so the result falls back to the first character of the
        // number, "3".
        QTest::newRow("number past Z") << "Groupe 30" << QStringList{} << "3";
    }
    void groupLetters()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, groups);
        QFETCH(QString, letter);
        QCOMPARE(groupLetter(name, groups), letter);
    }
};

// A Q_OBJECT class declared in a .cpp needs the generated .moc included after it, or its
// meta-object code is missing at link time.
ZOZ_TEST_CLASS(TestSummativeRules)
#include "tst_SummativeRules.moc"
