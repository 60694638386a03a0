/*
 * Checks how a sport, a class level and a set of marks become the headers, widths and cell texts
 * of a score grid. One fixture gives three criteria with four sub-criteria; the helpers take the
 * columns, score the student's row and then ask for the text of each cell. A row can be scored
 * from the inputs alone or from marks already grouped for the whole class, and both roads must
 * agree. Student 7 is used throughout, so mark keys, written student_subcriterion, start with
 * "7_".
 */
#include "domain/assessment/ScoreGrid.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::assessment;

namespace {

// The id ties the record to its marks: with id 7 the key "7_12" is found, while another id would
// give an unmarked row.
data::StudentRecord student(qint64 id)
{
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève");
    return s;
}

// Sub-criterion 12 (N2) is held before 11 (N1), so the tests can tell sorting by level from the
// held order. Points, codes and performances stay empty for the caller to add.
ScoreInputs inputs(const QString &sport, const QString &level)
{
    ScoreInputs in;
    in.sportName = sport;
    // The kind is stored beside the name, so both must come from the same sport; changing
    // sportName later would leave the old kind in place.
    in.kind = ActivityKind::of(sport);
    in.level = level;
    in.marks.criteria = {{1, QStringLiteral("Technique de course"), QStringLiteral("individual"), 3},
                         {2, QStringLiteral("Régularité de l'allure"), QStringLiteral("individual"), 3},
                         {3, QStringLiteral("Engagement"), QStringLiteral("collective"), 3}};
    // An entry reads id, owning criterion, label, points, level. Criterion 1 has two levels worth
    // 1.0 and 2.0; criteria 2 and 3 have one level.
    in.marks.subCriteria = {{12, 1, QStringLiteral("N2"), 2.0, 2},
                            {11, 1, QStringLiteral("N1"), 1.0, 1},
                            {21, 2, QStringLiteral("N1"), 1.0, 1},
                            {31, 3, QStringLiteral("N1"), 1.5, 1}};
    return in;
}

// The row's cells; wholeClass: with the marks of the whole class read at once, as a save does.
QStringList texts(const ScoreInputs &in, qint64 id, bool wholeClass = false)
{
    const data::StudentRecord s = student(id);
    // The long form receives the layout and the student's own marks ready-made, so a caller can
    // group a class's marks once. An id missing from the map yields a default value, which means
    // no marks.
    const ScoreRow row =
        wholeClass ? scoreRow(in, scoreLayout(in), s, marksByStudent(in.marks).value(id)) : scoreRow(in, s);
    QStringList out;
    for (const ScoreColumn &c : scoreColumns(in))
        out.append(scoreCellText(in, c, row, s));
    return out;
}

QStringList headers(const ScoreInputs &in)
{
    QStringList out;
    for (const ScoreColumn &c : scoreColumns(in))
        out.append(c.header);
    return out;
}

} // namespace

// With Q_OBJECT in a .cpp file, the .moc include at the end is required; without it the class's
// meta-object is undefined at link time.
class TestScoreGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once per
    // row. Values must be streamed in the order and with the types of the columns.
    void families_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("gymnastics");
        QTest::addColumn<bool>("athletics");
        QTest::addColumn<bool>("endurance");
        QTest::newRow("football") << QStringLiteral("Football") << false << false << false;
        QTest::newRow("empty") << QString() << false << false << false;
        QTest::newRow("long jump") << QStringLiteral("Saut en longueur") << false << true << false;
        // The flags are not exclusive: a middle-distance run is athletics and endurance at once,
        // so a branch on athletics alone catches it too.
        QTest::newRow("demi-fond") << QStringLiteral("Course demi-fond") << false << true << true;
        QTest::newRow("gymnastics") << QStringLiteral("Gymnastique au sol") << true << false << false;
    }
    void families()
    {
        QFETCH(QString, sport);
        QFETCH(bool, gymnastics);
        QFETCH(bool, athletics);
        QFETCH(bool, endurance);
        // The braces follow the order gymnastics, athletics, endurance. The outer parentheses keep
        // the macro from splitting the list at its commas.
        QCOMPARE(ActivityKind::of(sport), (ActivityKind{gymnastics, athletics, endurance}));
    }

    // The rows share the marks set in rows(): 2.0 for 12, 1.0 for 21, 1.5 for 31. Sub-criterion 11
    // is unmarked, hence the hollow circle. For football this gives 2.0 + 1.0 = 3.00 individual,
    // 1.50 collective and 4.50 in total. The maximum depends on the level: 14 for 1AC and 2BAC, 12
    // for 3AC.
    void rows_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("performance");
        QTest::addColumn<double>("product");
        QTest::addColumn<QStringList>("expected");
        // Criteria sport: INDIV 1 (N1, N2), INDIV 2 (N1), COLL 3 (N1), then Indiv, Coll, total.
        QTest::newRow("criteria") << QStringLiteral("Football") << QStringLiteral("1AC")
                                  << QStringLiteral("P") << QString() << 0.0
                                  << QStringList{QStringLiteral("○"),       QStringLiteral("●"),
                                                 QStringLiteral("●"),       QStringLiteral("●"),
                                                 QStringLiteral("3.00"),    QStringLiteral("1.50"),
                                                 QStringLiteral("4.50 /14")};
        // ST blanks the circles and scores although the marks are still held.
        QTest::newRow("criteria ST") << QStringLiteral("Football") << QStringLiteral("1AC")
                                     << QStringLiteral("ST") << QString() << 0.0
                                     << QStringList{QStringLiteral("-"),       QStringLiteral("-"),
                                                    QStringLiteral("-"),       QStringLiteral("-"),
                                                    QStringLiteral("-"),       QStringLiteral("-"),
                                                    QStringLiteral("Non Noté")};
        // Athletics adds the three marks into one motor score, 4.50, beside the product. 12.00 +
        // 4.50 = 16.50 is cut to 14.00, but the two parts keep their full values.
        QTest::newRow("athletics clamped at 1AC")
            << QStringLiteral("Saut en longueur") << QStringLiteral("1AC") << QStringLiteral("R")
            << QStringLiteral("4.2") << 12.0
            << QStringList{QStringLiteral("4.2"),  QStringLiteral("○"),        QStringLiteral("●"),
                           QStringLiteral("●"),    QStringLiteral("●"),        QStringLiteral("12.00"),
                           QStringLiteral("4.50"), QStringLiteral("14.00 /14")};
        // ABS does not blank the row as ST does: 6.00 + 4.50 = 10.50, under the maximum of 12.
        QTest::newRow("athletics ABS still scored")
            << QStringLiteral("Saut en longueur") << QStringLiteral("3AC") << QStringLiteral("ABS")
            << QStringLiteral("4.2") << 6.0
            << QStringList{QStringLiteral("4.2"),  QStringLiteral("○"),        QStringLiteral("●"),
                           QStringLiteral("●"),    QStringLiteral("●"),        QStringLiteral("6.00"),
                           QStringLiteral("4.50"), QStringLiteral("10.50 /12")};
        // The lower-case code must work like "ST", and it replaces even the typed performance of
        // 4.2.
        QTest::newRow("athletics ST")
            << QStringLiteral("Saut en longueur") << QStringLiteral("3AC") << QStringLiteral("st")
            << QStringLiteral("4.2") << 6.0
            << QStringList{QStringLiteral("ST"), QStringLiteral("-"),       QStringLiteral("-"),
                           QStringLiteral("-"),  QStringLiteral("-"),       QStringLiteral("-"),
                           QStringLiteral("-"),  QStringLiteral("Non Noté")};
        // Gymnastics has no criterion columns, so the marks do not show. Until there is a routine
        // the first cell is a prompt and the total gives just the maximum, here with one decimal.
        QTest::newRow("gymnastics without routine")
            << QStringLiteral("Gymnastique") << QStringLiteral("2BAC") << QStringLiteral("P") << QString()
            << 0.0
            << QStringList{QStringLiteral("Évaluer"), QStringLiteral("-"), QStringLiteral("-"),
                           QStringLiteral("-"), QStringLiteral("- / 14.0")};
        QTest::newRow("gymnastics ST")
            << QStringLiteral("Gymnastique") << QStringLiteral("2BAC") << QStringLiteral("ST") << QString()
            << 0.0
            << QStringList{QStringLiteral("ST"), QStringLiteral("-"), QStringLiteral("-"),
                           QStringLiteral("-"), QStringLiteral("Non Noté")};
    }
    void rows()
    {
        QFETCH(QString, sport);
        QFETCH(QString, level);
        QFETCH(QString, code);
        QFETCH(QString, performance);
        QFETCH(double, product);
        QFETCH(QStringList, expected);
        ScoreInputs in = inputs(sport, level);
        in.attendanceCodes.insert(7, code);
        in.performances.insert(7, performance);
        // The product is asked for through a callback; this one ignores the record and returns the
        // row's value.
        in.productOf = [product](const data::StudentRecord &) { return product; };
        in.marks.pointsByKey = {
            {QStringLiteral("7_12"), 2.0}, {QStringLiteral("7_21"), 1.0}, {QStringLiteral("7_31"), 1.5}};
        QCOMPARE(texts(in, 7), expected);
        // Both roads must give the same texts, or the displayed grid and the saved scores could
        // differ.
        QCOMPARE(texts(in, 7, true), expected);
    }

    void enduranceMotor_data()
    {
        QTest::addColumn<bool>("hasResult");
        // The rows write qint64(0) because Qt Test checks the streamed type against the column; a
        // plain 0 is an int and would be refused.
        QTest::addColumn<qint64>("stops");
        QTest::addColumn<double>("motor");
        // regularity 2 + stops part + the kept criteria: "Technique" (its N2, first marked in the
        // held order) and "Engagement"; "Régularité" is left out.
        QTest::newRow("no stop") << true << qint64(0) << 2.0 + 4.0 + 2.0 + 1.5;
        // Six stops take the stops part down to 0.0 and no lower: the motor is 5.5, against 9.5
        // without a stop.
        QTest::newRow("stops never negative") << true << qint64(6) << 2.0 + 0.0 + 2.0 + 1.5;
        // No result is not the same as no stops: regularity and stops both drop out, leaving 3.5
        // from the criteria.
        QTest::newRow("no result") << false << qint64(0) << 2.0 + 1.5;
    }
    void enduranceMotor()
    {
        QFETCH(bool, hasResult);
        QFETCH(qint64, stops);
        QFETCH(double, motor);
        ScoreInputs in = inputs(QStringLiteral("Course demi-fond"), QStringLiteral("TC"));
        // The stored 9.0 for sub-criterion 12 is not what counts; the expected sums use that
        // sub-criterion's own 2.0 points.
        in.marks.pointsByKey = {
            {QStringLiteral("7_12"), 9.0}, {QStringLiteral("7_21"), 1.0}, {QStringLiteral("7_31"), 1.5}};
        if (hasResult) {
            endurance::CourseDureeEval r;
            r.studentId = 7;
            r.regularityScore = 2;
            r.stopsCount = stops;
            in.enduranceResults.insert(7, r);
        }
        const ScoreRow row = scoreRow(in, student(7));
        QCOMPARE(row.second, motor);
        QCOMPARE(row.total, std::min(motor, 12.0));
        const ScoreRow whole = scoreRow(in, scoreLayout(in), student(7), marksByStudent(in.marks).value(7));
        QCOMPARE(whole.second, motor);
        // Equal sums could hide different picks, so the sub-criterion chosen for each criterion is
        // compared as well.
        QCOMPARE(whole.chosenSubCriterion, row.chosenSubCriterion);
    }

    // The two header rows of the criterion columns: chip and criterion per column, sub-criteria
    // lowest level first.
    void criterionHeaders_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QStringList>("expected");
        // N1 comes before N2 although the fixture holds them the other way round, and "last" moves
        // with the sorted order.
        QTest::newRow("criteria sport")
            << QStringLiteral("Football")
            << QStringList{QStringLiteral("INDIV|Technique de course|N1|1.00"),
                           QStringLiteral("INDIV|Technique de course|N2|2.00|last"),
                           QStringLiteral("INDIV|Régularité de l'allure|N1|1.00|last"),
                           QStringLiteral("COLL*|Engagement|N1|1.50|last")};
        QTest::newRow("athletics: every chip MOTEUR, the colour still by type")
            << QStringLiteral("Saut en longueur")
            << QStringList{QStringLiteral("MOTEUR|Technique de course|N1|1.00"),
                           QStringLiteral("MOTEUR|Technique de course|N2|2.00|last"),
                           QStringLiteral("MOTEUR|Régularité de l'allure|N1|1.00|last"),
                           QStringLiteral("MOTEUR*|Engagement|N1|1.50|last")};
    }
    void criterionHeaders()
    {
        QFETCH(QString, sport);
        QFETCH(QStringList, expected);
        QStringList out;
        for (const ScoreColumn &c : scoreColumns(inputs(sport, QStringLiteral("TC")))) {
            if (c.kind != ScoreColumn::Kind::subCriterion)
                continue;
            // A line reads chip, criterion, sub-criterion, points; the star marks a collective
            // column, which the chip text alone cannot show in athletics.
            QString line = c.chip + (c.collective ? QStringLiteral("*") : QString()) + u'|' +
                           c.criterionLabel + u'|' + c.subCriterionLabel + u'|' +
                           QString::number(c.points, 'f', 2);
            if (c.lastOfCriterion)
                line += QStringLiteral("|last");
            out.append(line);
        }
        QCOMPARE(out, expected);
    }

    void enduranceColumns()
    {
        ScoreInputs in = inputs(QStringLiteral("Course demi-fond"), QStringLiteral("TC"));
        endurance::CourseDureeConfig config;
        config.lapsBoys = 4;
        in.enduranceConfig = config;
        // Four configured laps give T1 to T4. "Régularité de l'allure" has no column because the
        // run scores it, so three criterion columns remain.
        QCOMPARE(headers(in),
                 (QStringList{QStringLiteral("Produit"), QStringLiteral("Arrêts"), QStringLiteral("T1"),
                              QStringLiteral("T2"), QStringLiteral("T3"), QStringLiteral("T4"),
                              QStringLiteral("Vit. Moy."), QStringLiteral("Profil Allure"),
                              QStringLiteral("MOTEUR · Technique de course"),
                              QStringLiteral("MOTEUR · Technique de course"),
                              QStringLiteral("MOTEUR · Engagement"), QStringLiteral("Score Prod."),
                              QStringLiteral("Score Mot."), QStringLiteral("TOTAL /12")}));
        // The fourteen column widths add up to 1345; a changed width or an added column must be
        // carried over here.
        QCOMPARE(scorePartWidth(scoreColumns(in)), 135 + 4 * 85 + 75 + 85 + 145 + 3 * 105 + 80 + 80 + 90);
        in.enduranceConfig.reset();
        // Without a configuration the lap count falls back to five.
        QCOMPARE(lapColumnCount(in), 5);
        QCOMPARE(scorePartWidth(scoreColumns(inputs(QStringLiteral("Gymnastique"), QStringLiteral("TC")))),
                 625);
    }

    // A student reported as not evaluated: "Requis" until something is typed, and his empty
    // criteria flagged.
    void required()
    {
        ScoreInputs in = inputs(QStringLiteral("Saut en longueur"), QStringLiteral("TC"));
        in.incompleteStudentIds = {7};
        in.marks.pointsByKey = {{QStringLiteral("7_11"), 1.0}};
        ScoreRow row = scoreRow(in, student(7));
        QVERIFY(row.performanceRequired);
        // One marked level is enough to fill a criterion: "7_11" settles criterion 1, so 2 and 3
        // are missing.
        QCOMPARE(row.missingCriteria, (QSet<qint64>{2, 3}));
        in.performances.insert(7, QStringLiteral("4"));
        // A row is a snapshot, so it is computed again after the performance is typed.
        QVERIFY(!scoreRow(in, student(7)).performanceRequired);
        QCOMPARE(displayActivityName(QString()), QStringLiteral("Activité EPS"));
        QCOMPARE(displayActivityName(QStringLiteral("Course 1000m")), QStringLiteral("Course de durée"));
    }
};

ZOZ_TEST_CLASS(TestScoreGrid)
#include "tst_ScoreGrid.moc"
