/*
 * Checks how stored marks become one synthesis row per student, and how such a row turns into
 * export cells and PDF headings. The mark tests fill a SynthesisInputs by hand, pass it to
 * computeSynthesisRows and compare the figures, so they need no database. The export tests carry a
 * computed row on through synthesisExportRow and read it back with SynthesisPdfBuilder, which ties
 * the key texts of one to the lookups of the other. Maxima depend on family and level together,
 * and the cell keys carry them, so a changed bound shows up in several tables at once.
 */
#include "marks/SynthesisComputation.h"
#include "marks/SynthesisExport.h"
#include "marks/SynthesisPdfBuilder.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::marks;

namespace {

// The id also gives the name and the number, so two students of one test differ in all three.
data::StudentRecord student(qint64 id, bool exempted = false)
{
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève ") + QString::number(id);
    s.numero = QString::number(id);
    s.gender = QStringLiteral("M");
    s.isExempted = exempted;
    return s;
}

// One student (id 1) with the given deductions and conceptual parts.
SynthesisInputs inputs(const QString &family, const QString &level, double deductions, double notebook,
                       double oral)
{
    SynthesisInputs in;
    in.family = family;
    // The level passes through synthesisLevel first, so a table can hold "1 ac" or the unknown
    // "CE6" and test that reading along with the marks.
    in.level = synthesisLevel(level);
    in.students = {student(1)};
    in.deductions.insert(1, deductions);
    // With both parts at 0 no conceptual record is added, so those rows cover a student who has
    // none, not one with stored zeros.
    if (notebook != 0 || oral != 0)
        in.conceptual.append({7, 1, 1, notebook, oral, std::nullopt});
    return in;
}

// The order must stay that of the expected lists in motorFamilies_data, which are compared with
// this one position by position.
QList<double> figures(const CycleSynthesisRow &r)
{
    return {r.behaviourMax, r.individualMax, r.collectiveMax, r.behaviour,
            r.conceptual,   r.individual,    r.collective,    r.total};
}

// Keeps the order of the cells, so comparing the result also checks the order of the columns.
QStringList keys(const SynthesisExportRow &row)
{
    QStringList out;
    for (const auto &entry : row)
        out << entry.first;
    return out;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". QFETCH looks
// a column up by its name and type, so the two slots of a pair have to change together.
class TestSynthesisRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void family_data()
    {
        QTest::addColumn<QString>("sportName");
        QTest::addColumn<QString>("sportType");
        QTest::addColumn<QString>("family");
        QTest::newRow("handball") << "Handball"
                                  << "collective"
                                  << "collective";
        // The stored type says collective but the name is an athletics event, and here the name
        // decides.
        QTest::newRow("long jump typed collective") << "Saut en longueur"
                                                    << "collective"
                                                    << "athletics";
        // The opposite case to the long jump: the athletics family agrees with the stored type.
        QTest::newRow("sport type athletics") << "Épreuve combinée"
                                              << "athletics"
                                              << "athletics";
        // A gymnastics name beats the athletics type, so the name has to be looked at before the
        // type is trusted to give the family.
        QTest::newRow("gymnastics wins over the type") << "Gymnastique au sol"
                                                       << "athletics"
                                                       << "gymnastics";
    }
    void family()
    {
        QFETCH(QString, sportName);
        QFETCH(QString, sportType);
        QFETCH(QString, family);
        QCOMPARE(synthesisFamily(sportName, sportType), family);
    }

    // behaviourMax, individualMax, collectiveMax, behaviour, conceptual, individual, collective, total
    void motorFamilies_data()
    {
        // Scores go in as stored, and expected holds them after the bounds. In each list the three
        // maxima add up to 17, which with the 3 conceptual points makes 20, and the last figure is
        // the sum of the four marks before it.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("deductions");
        QTest::addColumn<double>("notebook");
        QTest::addColumn<double>("oral");
        QTest::addColumn<double>("individual");
        QTest::addColumn<double>("collective");
        QTest::addColumn<QList<double>>("expected");
        const QString coll = kFamilyCollective;
        const QString athl = kFamilyAthletics;
        // Both scores are 8, above either bound, so the row shows the caps themselves: 4 + 0 + 6 +
        // 7 = 17.
        QTest::newRow("collective 1BAC bounds 6 and 7")
            << coll << "1BAC" << 0.0 << 0.0 << 0.0 << 8.0 << 8.0 << QList<double>{4, 6, 7, 4, 0, 6, 7, 17};
        // Same level and scores as the collective row, with the two bounds exchanged. The total is
        // 17 in both, so only the separate figures tell the families apart.
        QTest::newRow("athletics 1BAC bounds 7 and 6")
            << athl << "1BAC" << 0.0 << 0.0 << 0.0 << 8.0 << 8.0 << QList<double>{4, 7, 6, 4, 0, 7, 6, 17};
        // With no scores at all, behaviour still counts in full, so the total is the behaviour
        // maximum.
        QTest::newRow("collective 1AC")
            << coll << "1AC" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{3, 6, 8, 3, 0, 0, 0, 3};
        QTest::newRow("collective 2AC")
            << coll << "2AC" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{4, 6, 7, 4, 0, 0, 0, 4};
        QTest::newRow("collective 3AC")
            << coll << "3AC" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{5, 6, 6, 5, 0, 0, 0, 5};
        QTest::newRow("athletics TC")
            << athl << "TC" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{5, 6, 6, 5, 0, 0, 0, 5};
        QTest::newRow("athletics 2BAC")
            << athl << "2BAC" << 0.0 << 0.0 << 0.0 << 7.5 << 7.5 << QList<double>{3, 7, 7, 3, 0, 7, 7, 17};
        QTest::newRow("'1 ac' reads as 1AC")
            << coll << "1 ac" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{3, 6, 8, 3, 0, 0, 0, 3};
        // An unknown level is not an error: "CE6" gets the 5, 6 and 6 of TC.
        QTest::newRow("a level outside the six takes TC")
            << coll << "CE6" << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{5, 6, 6, 5, 0, 0, 0, 5};
        // 9 points off a maximum of 4 stop at 0 instead of giving -5, so the individual 2 is still
        // worth 2 in the total.
        QTest::newRow("deductions above the maximum give 0")
            << coll << "2AC" << 9.0 << 0.0 << 0.0 << 2.0 << 0.0 << QList<double>{4, 6, 7, 0, 0, 2, 0, 2};
        // Taking away -2 would give 7; behaviour stays at its maximum of 5.
        QTest::newRow("a negative deduction total never lifts behaviour")
            << coll << "TC" << -2.0 << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{5, 6, 6, 5, 0, 0, 0, 5};
        // 5 - 0.335 is 4.665, shown as 4.67 in both behaviour and total.
        QTest::newRow("behaviour to 2 decimals") << coll << "TC" << 0.335 << 0.0 << 0.0 << 0.0 << 0.0
                                                 << QList<double>{5, 6, 6, 4.67, 0, 0, 0, 4.67};
        // The notebook and oral parts are added first and then held to 3: 2 + 2 = 4 becomes 3, and
        // the total is 5 + 3 = 8.
        QTest::newRow("conceptual 2 + 2 gives 3")
            << coll << "TC" << 0.0 << 2.0 << 2.0 << 0.0 << 0.0 << QList<double>{5, 6, 6, 5, 3, 0, 0, 8};
        // 1.5 + 1.5 reaches the conceptual bound exactly and each 9 is cut to 7: 3 + 3 + 7 + 7 =
        // 20.
        QTest::newRow("full marks are 20")
            << coll << "2BAC" << 0.0 << 1.5 << 1.5 << 9.0 << 9.0 << QList<double>{3, 7, 7, 3, 3, 7, 7, 20};
        // Each negative score is raised to 0 by itself, so neither -30 nor -1 eats into the 5
        // points of behaviour.
        QTest::newRow("negative stored scores count 0")
            << athl << "TC" << 0.0 << 0.0 << 0.0 << -30.0 << -1.0 << QList<double>{5, 6, 6, 5, 0, 0, 0, 5};
    }
    void motorFamilies()
    {
        QFETCH(QString, family);
        QFETCH(QString, level);
        QFETCH(double, deductions);
        QFETCH(double, notebook);
        QFETCH(double, oral);
        QFETCH(double, individual);
        QFETCH(double, collective);
        QFETCH(QList<double>, expected);
        SynthesisInputs in = inputs(family, level, deductions, notebook, oral);
        // Athletics keeps both motor scores in one record of the student, while for the collective
        // family each score is an assessment of its own.
        if (family == kFamilyAthletics) {
            in.athletics.append({1, 1, 0.0, 0.0}); // an earlier record of the student is replaced
            // The collective score comes before the individual one here, the reverse of the
            // table's columns.
            in.athletics.append({2, 1, collective, individual});
        } else {
            // No criteria: sub-criteria 1-4 are individual, 5-8 collective.
            in.assessments.append({1, 1, 2, individual});
            in.assessments.append({2, 1, 6, collective});
        }
        const QList<CycleSynthesisRow> rows = computeSynthesisRows(in);
        // A failed QCOMPARE leaves the test at once, so first() below is not reached with an empty
        // list.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(figures(rows.first()), expected);
        QCOMPARE(rows.first().family, family);
    }

    void criteriaTypes_data()
    {
        // Two rules meet here. Without criteria the sub-criterion's id decides, and 5 to 8 are
        // collective; with criteria the type of the criterion that holds it decides.
        QTest::addColumn<QList<QVariantMap>>("criteria");
        QTest::addColumn<qint64>("subCriterion");
        QTest::addColumn<bool>("collective");
        const QList<QVariantMap> none;
        // The first criterion is typed collective and holds 42; the second has no type key at all
        // and holds 43.
        const QList<QVariantMap> stored{
            {{QStringLiteral("type"), QStringLiteral("collective")},
             {QStringLiteral("sub_criteria"), QVariantList{QVariantMap{{QStringLiteral("id"), 42}}}}},
            {{QStringLiteral("sub_criteria"), QVariantList{QVariantMap{{QStringLiteral("id"), 43}}}}},
        };
        QTest::newRow("no criteria, 4 is individual") << none << qint64(4) << false;
        QTest::newRow("no criteria, 5 is collective") << none << qint64(5) << true;
        QTest::newRow("no criteria, 8 is collective") << none << qint64(8) << true;
        // 9 is just past the collective range and counts as individual. With the rows for 4, 5 and
        // 8 it pins down both ends of the range.
        QTest::newRow("no criteria, 9 is individual") << none << qint64(9) << false;
        QTest::newRow("criterion typed collective") << stored << qint64(42) << true;
        QTest::newRow("criterion without a type") << stored << qint64(43) << false;
        // As soon as criteria are given, the rule by id no longer applies: 5 is in none of them
        // and counts as individual.
        QTest::newRow("with criteria, 5 is unknown") << stored << qint64(5) << false;
    }
    void criteriaTypes()
    {
        QFETCH(QList<QVariantMap>, criteria);
        QFETCH(qint64, subCriterion);
        QFETCH(bool, collective);
        // At TC both bounds are 6, so the 2.5 used below reaches its part uncut.
        SynthesisInputs in = inputs(kFamilyCollective, QStringLiteral("TC"), 0, 0, 0);
        in.criteria = criteria;
        in.assessments.append({1, 1, subCriterion, 2.5});
        const CycleSynthesisRow row = computeSynthesisRows(in).first();
        // The score must land in one part and leave the other at 0, so counting it twice fails as
        // well.
        QCOMPARE(row.collective, collective ? 2.5 : 0.0);
        QCOMPARE(row.individual, collective ? 0.0 : 2.5);
    }

    void gymnastics_data()
    {
        QTest::addColumn<QString>("level");
        // difficulty, composition, requirements, flow, execution, motor maxima
        QTest::addColumn<QList<double>>("maxima");
        QTest::addColumn<double>("behaviourMax");
        // The motor maximum is difficulty + composition + execution, here 6 + 6 + 2 = 14, and with
        // behaviour 3 and conceptual 3 it makes 20. At the three AC levels requirements and flow
        // fill composition: 1.5 + 4.5 = 6.
        QTest::newRow("1AC") << "1AC" << QList<double>{6, 6, 1.5, 4.5, 2, 14} << 3.0;
        QTest::newRow("2AC") << "2AC" << QList<double>{6, 5, 1.5, 3.5, 2, 13} << 4.0;
        QTest::newRow("3AC") << "3AC" << QList<double>{6, 4, 1.5, 2.5, 2, 12} << 5.0;
        // From TC on there is no flow mark, and the 1.6 for requirements stays below the
        // composition maximum of 2.
        QTest::newRow("TC") << "TC" << QList<double>{7, 2, 1.6, 0, 3, 12} << 5.0;
        QTest::newRow("1BAC") << "1BAC" << QList<double>{7, 2, 1.6, 0, 4, 13} << 4.0;
        QTest::newRow("2BAC") << "2BAC" << QList<double>{7, 2, 1.6, 0, 5, 14} << 3.0;
    }
    void gymnastics()
    {
        QFETCH(QString, level);
        QFETCH(QList<double>, maxima);
        QFETCH(double, behaviourMax);
        SynthesisInputs in = inputs(kFamilyGymnastics, level, 0, 1, 0.5);
        in.students.append(student(2)); // no routine
        data::GymRoutineEval routine;
        routine.studentId = 1;
        routine.difficultyScore = 8.5; // above its maximum: not clamped
        routine.specificFamiliesScore = 1.5;
        routine.flowScore = 3.5;
        routine.executionScore = 9;
        // No sum of the scores above gives 11.25, so the total shows which one was used. At TC it
        // is 5 + 1.5 + 11.25 = 17.75.
        routine.totalMotorScore = 11.25;
        in.routines.insert(1, routine);
        const QList<CycleSynthesisRow> rows = computeSynthesisRows(in);
        // Rows come in the order of the students: first() is student 1, with the routine, and
        // at(1) is student 2, without.
        QCOMPARE(rows.size(), 2);
        const CycleSynthesisRow &r = rows.first();
        QCOMPARE((QList<double>{r.gymDifficultyMax, r.gymCompositionMax, r.gymRequirementsMax, r.gymFlowMax,
                                r.gymExecutionMax, r.gymMotorMax}),
                 maxima);
        QCOMPARE(r.behaviourMax, behaviourMax);
        QCOMPARE(r.individual, 8.5);
        // Composition 5 and execution 9 make 14, well above the bound, which is 6 + 2 = 8 at 1AC
        // and 2 + 3 = 5 at TC.
        QCOMPARE(r.collective, r.collectiveMax); // composition + execution above the bound
        QCOMPARE(r.collectiveMax, maxima[1] + maxima[4]);
        // 1.5 for the families + 3.5 for flow. Like difficulty it is not cut to its own maximum,
        // which is only 2 from TC on.
        QCOMPARE(r.gymComposition, 5.0);
        QCOMPARE(r.total, std::min(20.0, behaviourMax + 1.5 + 11.25)); // the stored motor score counts
        // Student 2 has no routine, no conceptual record and no entry in deductions, and a missing
        // deduction counts as 0, so behaviour stays whole and is the total.
        QCOMPARE(rows.at(1).total, behaviourMax);
        QCOMPARE(rows.at(1).gymExecution, 0.0);
    }

    void exemptedStudentsHaveNoRow()
    {
        SynthesisInputs in = inputs(kFamilyCollective, QStringLiteral("TC"), 0, 0, 0);
        // An exempted student is left out altogether instead of getting a row of zeros: two
        // students go in and one row comes out.
        in.students.append(student(2, true));
        QCOMPARE(computeSynthesisRows(in).size(), 1);
    }

    void exportColumns_data()
    {
        // The maximum is part of the key, so the same mark has another key at another level:
        // "Collectif (/6)" at TC, "Collectif (/7)" at 2AC.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("collective TC") << kFamilyCollective << "TC"
                                       << QStringList{"Comportement (/5)", "Conceptuel (/3)",
                                                      "Individuel (/6)", "Collectif (/6)", "Total (/20)"};
        QTest::newRow("collective 2AC") << kFamilyCollective << "2AC"
                                        << QStringList{"Comportement (/4)", "Conceptuel (/3)",
                                                       "Individuel (/6)", "Collectif (/7)", "Total (/20)"};
        // Athletics renames the two motor parts: the individual bound of 7 appears under "Produit"
        // and the collective bound of 6 under "Performance".
        QTest::newRow("athletics 1BAC") << kFamilyAthletics << "1BAC"
                                        << QStringList{"Comportement (/4)", "Conceptuel (/3)", "Produit (/7)",
                                                       "Performance (/6)", "Total (/20)"};
        // At TC, where the flow maximum is 0, the requirements and flow columns are missing; at
        // 3AC both stand before composition.
        QTest::newRow("gymnastics TC")
            << kFamilyGymnastics << "TC"
            << QStringList{"Note Difficultés (/7)",  "Note Composition (/2)",
                           "Note Exécution (/3)",    "Note Motrice Procédurale (/12)",
                           "Note Comportement (/5)", "Note Conceptuelle (/3)",
                           "Note Finale (/20)"};
        QTest::newRow("gymnastics 3AC")
            << kFamilyGymnastics << "3AC"
            << QStringList{
                   "Note Difficultés (/6)",  "Exigences Spécifiques (/1.5)", "Qualité d'enchaînement (/2.5)",
                   "Note Composition (/4)",  "Note Exécution (/2)",          "Note Motrice Procédurale (/12)",
                   "Note Comportement (/5)", "Note Conceptuelle (/3)",       "Note Finale (/20)"};
    }
    void exportColumns()
    {
        QFETCH(QString, family);
        QFETCH(QString, level);
        QFETCH(QStringList, marks);
        // At TC this gives 5 - 0.25 + 2 = 6.75. The quarter point makes the decimals matter and
        // still fits in two of them.
        const CycleSynthesisRow row = computeSynthesisRows(inputs(family, level, 0.25, 1, 1)).first();
        const SynthesisExportRow exported = synthesisExportRow(row);
        QCOMPARE(keys(exported), QStringList({"N°", "Code Massar", "Nom", "Sexe"}) + marks);
        // The total has to be the last cell whatever it is called, "Total" or "Note Finale".
        QCOMPARE(exported.last().second, QString::number(row.total, 'f', 2));
        // Reads the total back from its text. Totals such as 6.75 lose nothing in two decimals, so
        // the numbers can be compared directly.
        QCOMPARE(SynthesisPdfBuilder::rowTotal(exported), row.total);
    }

    // The PDF headings carry the key's own maximum.
    void columnLabel_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("label");
        QTest::newRow("number") << "N°"
                                << "N°";
        // "N°" and "ID" are both accepted as the number column and share one heading.
        QTest::newRow("id") << "ID"
                            << "N°";
        QTest::newRow("name") << "Nom"
                              << "Nom et Prénom";
        QTest::newRow("behaviour at 3AC") << "Comportement (/5)"
                                          << "Comport.\n(/5)";
        // The gymnastics key is worded differently but gets the same short heading as the plain
        // one, with its own maximum of 3.
        QTest::newRow("gym behaviour at 1AC") << "Note Comportement (/3)"
                                              << "Comport.\n(/3)";
        QTest::newRow("conceptual") << "Conceptuel (/3)"
                                    << "Conceptuel\n(/3)";
        QTest::newRow("gym conceptual") << "Note Conceptuelle (/3)"
                                        << "Conceptuel\n(/3)";
        QTest::newRow("individual part") << "Individuel (/6)"
                                         << "Individuel\n(/6)";
        QTest::newRow("collective part") << "Collectif (/8)"
                                         << "Collectif\n(/8)";
        QTest::newRow("athletics product") << "Produit (/7)"
                                           << "Produit\n(/7)";
        QTest::newRow("athletics performance") << "Performance (/6)"
                                               << "Perf.\n(/6)";
        // Difficulty, families and execution put a letter before the maximum inside the brackets;
        // the other headings show the maximum alone.
        QTest::newRow("difficulty") << "Note Difficultés (/7)"
                                    << "Difficulté\n(D/7)";
        QTest::newRow("families") << "Exigences Spécifiques (/1.5)"
                                  << "Familles\n(F/1.5)";
        QTest::newRow("flow") << "Qualité d'enchaînement (/4.5)"
                              << "Enchaîn.\n(/4.5)";
        QTest::newRow("execution") << "Note Exécution (/2)"
                                   << "Exécution\n(E/2)";
        QTest::newRow("motor") << "Note Motrice Procédurale (/13)"
                               << "Note Motr.\n(/13)";
        // Without a "(/n)" in the key there is no second line, and the name stays as it is.
        QTest::newRow("heading without a maximum") << "Conceptuel"
                                                   << "Conceptuel";
        QTest::newRow("massar code") << "Code Massar"
                                     << "Code\nMassar";
        QTest::newRow("final") << "Note Finale (/20)"
                               << "Total\n(/20)";
    }
    void columnLabel()
    {
        QFETCH(QString, key);
        QFETCH(QString, label);
        QCOMPARE(SynthesisPdfBuilder::columnLabel(key), label);
    }

    void rowTotal_data()
    {
        QTest::addColumn<QStringList>("cells"); // key, value, key, value...
        QTest::addColumn<double>("total");
        // The total key wins over a later positive cell: 12.50 is taken, not the 3 after it.
        QTest::newRow("total key") << QStringList{"Nom", "A", "Total (/20)", "12.50", "X", "3"} << 12.5;
        // A total of 0.00 counts as no total, so the search goes on and finds 4.00.
        QTest::newRow("zero total falls back to the last value")
            << QStringList{"Total (/20)", "0.00", "X", "4.00"} << 4.0;
        // "A" is not a number and 0.00 is not above 0, so nothing is left to fall back on and the
        // answer is 0.
        QTest::newRow("nothing above 0") << QStringList{"Total (/20)", "0.00", "Nom", "A"} << 0.0;
    }
    void rowTotal()
    {
        QFETCH(QStringList, cells);
        QFETCH(double, total);
        SynthesisExportRow row;
        // Takes the cells in pairs; testing i + 1 keeps a key without a value from reading past
        // the end.
        for (int i = 0; i + 1 < cells.size(); i += 2)
            row.append({cells.at(i), cells.at(i + 1)});
        QCOMPARE(SynthesisPdfBuilder::rowTotal(row), total);
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included at the end or its
// meta-object is missing at link time.
ZOZ_TEST_CLASS(TestSynthesisRows)
#include "tst_SynthesisRows.moc"
