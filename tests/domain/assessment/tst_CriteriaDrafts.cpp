/*
 * Tests the editing model behind a criteria form: drafts hold points as typed text, get loaded
 * from stored maps or filled with defaults, are validated against the level's budget, and are
 * turned back into maps. editor() builds a model with its inputs set and no drafts; a test then
 * either calls loadDrafts() or assigns drafts directly. criterion() makes a draft as a user would
 * type it and stored() makes a map as it would be saved. Budgets are computed from the inputs, so
 * changing an input changes what validation accepts.
 */
#include "domain/assessment/CriteriaDrafts.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::assessment;

// Lets the type travel through QVariant, which the QList<CriterionDraft> column of
// validation_data() relies on. The macro belongs outside any namespace, hence the qualified name.
Q_DECLARE_METATYPE(zoz::assessment::CriterionDraft)

namespace {

// Leaves the draft list empty. Without a value, enduranceDeduction means that nothing is taken off
// the budget.
CriteriaDrafts editor(const QString &sport, const QString &level, bool individualSport,
                      std::optional<double> enduranceDeduction = std::nullopt)
{
    CriteriaDrafts d;
    d.inputs = {1, sport, level, individualSport, enduranceDeduction};
    return d;
}

// Points stay text, so a row can hold "3,5" or "abc" just as it would be typed. Each pair is
// points and practice level, and the options are named "Option 1", "Option 2" and so on, names
// that the expected messages refer to. The sub-criteria have no id, like rows not yet saved.
CriterionDraft criterion(const QString &label, const QString &note, QList<std::pair<QString, int>> subs,
                         const QString &type = QStringLiteral("individual"))
{
    CriterionDraft c;
    c.type = type;
    c.label = label;
    c.maxPoints = note;
    int n = 0;
    for (const auto &[points, level] : subs)
        c.subCriteria.append({std::nullopt, QStringLiteral("Option %1").arg(++n), points, level});
    return c;
}

// The single option is worth the full maximum, so a loaded draft is consistent from the start. The
// ids are always 7 and 70, so rows built here can be told apart by label but not by id.
QVariantMap stored(const QString &label, double max, const QString &type = QStringLiteral("individual"))
{
    return {{QStringLiteral("id"), 7},
            {QStringLiteral("label"), label},
            {QStringLiteral("type"), type},
            {QStringLiteral("max_points"), max},
            {QStringLiteral("sub_criteria"),
             QVariantList{QVariantMap{{QStringLiteral("id"), 70},
                                      {QStringLiteral("label"), QStringLiteral("Bon")},
                                      {QStringLiteral("points"), max},
                                      {QStringLiteral("practice_level"), 2}}}}};
}

} // namespace

class TestCriteriaDrafts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Outer spaces are ignored and a comma counts as the decimal sign. Empty and unreadable text
    // both give 0, so a caller cannot tell them from a typed zero; validation refuses all of these
    // as a note.
    void readDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << " 1.5 " << 1.5;
        QTest::newRow("comma") << "3,5" << 3.5;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("unreadable") << "abc" << 0.0;
    }
    void readDecimal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The leading :: is needed because inside the class the plain name finds this slot, which
        // takes no arguments.
        QCOMPARE(::readDecimal(text), value);
    }

    // An individual sport has no collective budget, so that column is 0 in its rows. The endurance
    // deduction comes off the individual budget: 1AC keeps 8 - 6 = 2, and 2BAC keeps 7 - 7 = 0.
    void budgets_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("individualSport");
        QTest::addColumn<double>("deduction"); // < 0: none
        QTest::addColumn<double>("individual");
        QTest::addColumn<double>("collective");
        QTest::newRow("team 1BAC") << "Football"
                                   << "1BAC" << false << -1.0 << 6.0 << 7.0;
        QTest::newRow("individual 1BAC") << "Saut en longueur"
                                         << "1BAC" << true << -1.0 << 6.0 << 0.0;
        QTest::newRow("team other level") << "Football"
                                          << "CE6" << false << -1.0 << 6.0 << 7.0;
        QTest::newRow("individual other level") << "Course de vitesse"
                                                << "CE6" << true << -1.0 << 6.0 << 0.0;
        QTest::newRow("endurance 1AC 3+3") << "Course de durée"
                                           << "1AC" << true << 6.0 << 2.0 << 0.0;
        QTest::newRow("endurance 2BAC 4+3") << "Course de durée"
                                            << "2BAC" << true << 7.0 << 0.0 << 0.0;
        // A deduction larger than the budget stops at 0; a negative budget must not come out.
        QTest::newRow("endurance beyond budget") << "1000m"
                                                 << "TC" << true << 9.0 << 0.0 << 0.0;
    }
    void budgets()
    {
        QFETCH(QString, sport);
        QFETCH(QString, level);
        QFETCH(bool, individualSport);
        QFETCH(double, deduction);
        QFETCH(double, individual);
        QFETCH(double, collective);
        // The test table cannot leave a double out, so a negative deduction stands for none and
        // becomes nullopt here.
        const CriteriaDrafts d =
            editor(sport, level, individualSport, deduction < 0 ? std::nullopt : std::optional(deduction));
        QCOMPARE(d.individualBudget(), individual);
        QCOMPARE(d.collectiveBudget(), collective);
    }

    // Loading an empty list creates starter drafts: one per section for a team sport, a single
    // individual one for an individual sport. The endurance row gets none even though no deduction
    // is passed, so the sport alone decides that.
    void defaultDrafts_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("individualSport");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("firstNote");
        QTest::newRow("team sport") << "Badminton" << false << QStringList{"individual", "collective"}
                                    << "3.0";
        QTest::newRow("individual sport")
            << "Lancer de marteau" << true << QStringList{"individual"} << "3.0";
        QTest::newRow("endurance: none") << "Course de durée" << true << QStringList{} << "";
    }
    void defaultDrafts()
    {
        QFETCH(QString, sport);
        QFETCH(bool, individualSport);
        QFETCH(QStringList, types);
        QFETCH(QString, firstNote);
        CriteriaDrafts d = editor(sport, QStringLiteral("TC"), individualSport);
        d.loadDrafts({});
        QStringList got;
        for (const CriterionDraft &c : d.drafts)
            got.append(c.type);
        QCOMPARE(got, types);
        // The endurance row ends here, since it has no first draft to look at.
        if (d.drafts.isEmpty())
            return;
        const CriterionDraft &first = d.drafts.first();
        QCOMPARE(first.maxPoints, firstNote);
        // The starter options are 1.5 at level 1 and 3.0 at level 2. The best one equals the note
        // of 3.0 and the levels differ, so a starter draft already meets those two validation
        // rules.
        QCOMPARE(first.subCriteria.size(), 2);
        QCOMPARE(first.subCriteria[0].points, QStringLiteral("1.5"));
        QCOMPARE(first.subCriteria[0].practiceLevel, 1);
        QCOMPARE(first.subCriteria[1].points, QStringLiteral("3.0"));
        QCOMPARE(first.subCriteria[1].practiceLevel, 2);
    }

    // Of the four stored criteria two are dropped on loading, "RÉGULARITÉ" and "Nombre d'arrêts",
    // whose 3 + 3 points equal the deduction of 6. "Temps d'arrêt au relais" stays, so containing
    // the word "arrêt" is not enough to be dropped.
    void loadedDrafts()
    {
        CriteriaDrafts d = editor(QStringLiteral("Course de durée"), QStringLiteral("TC"), true, 6.0);
        d.loadDrafts({stored(QStringLiteral("RÉGULARITÉ"), 3), stored(QStringLiteral("Nombre d'arrêts"), 3),
                      stored(QStringLiteral("Gestion de l'effort"), 2),
                      stored(QStringLiteral("Temps d'arrêt au relais"), 1)});
        QCOMPARE(d.drafts.size(), 2);
        QCOMPARE(d.drafts.last().label, QStringLiteral("Temps d'arrêt au relais"));
        const CriterionDraft &c = d.drafts.first();
        // Stored points are shown with two decimals, unlike the "3.0" of a starter draft.
        QCOMPARE(c.maxPoints, QStringLiteral("2.00"));
        QCOMPARE(c.id, std::optional<qint64>(7));
        QCOMPARE(c.subCriteria.first().id, std::optional<qint64>(70));
        // The ids travel with the maps, so the rows that stay keep their marks.
        QCOMPARE(d.toMaps().first().value(QStringLiteral("id")).toLongLong(), 7);
    }

    // A stored value comes back into its field so that an unchanged save writes it back exactly.
    void storedPointsRoundTrip_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 2.0 << "2.00";
        QTest::newRow("two decimals") << 1.25 << "1.25";
        QTest::newRow("a ladder's eighth") << 0.125 << "0.125";
        QTest::newRow("three decimals above 1") << 1.375 << "1.375";
    }
    void storedPointsRoundTrip()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        CriteriaDrafts d = editor(QStringLiteral("Lancer de poids"), QStringLiteral("TC"), true);
        d.loadDrafts({stored(QStringLiteral("Technique"), value)});
        QCOMPARE(d.drafts.first().maxPoints, shown);
        // stored() gives the option the same points as the criterion, so one expected text covers
        // both fields.
        QCOMPARE(d.drafts.first().subCriteria.first().points, shown);
        const QVariantMap back = d.toMaps().first();
        QCOMPARE(back.value(QStringLiteral("max_points")).toDouble(), value);
        QCOMPARE(back.value(QStringLiteral("sub_criteria"))
                     .toList()
                     .first()
                     .toMap()
                     .value(QStringLiteral("points"))
                     .toDouble(),
                 value);
    }

    // A note is consistent when the best option matches it. A gap of 0.005 (4 against 3.995) is
    // let through, while validation_data() shows a gap of 0.01 being refused. Without options
    // there is no best one and the draft is inconsistent. Duplicate levels are a separate
    // question: the row with level 2 twice is consistent and has a duplicate.
    void consistency_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<bool>("consistent");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("best equals note")
            << "3" << QStringList{"1", "2", "3"} << QList<int>{1, 2, 3} << true << false;
        QTest::newRow("best below note")
            << "3" << QStringList{"1", "2"} << QList<int>{1, 2} << false << false;
        QTest::newRow("within tolerance")
            << "4" << QStringList{"2", "3.995"} << QList<int>{1, 2} << true << false;
        QTest::newRow("no sub-criterion") << "3" << QStringList{} << QList<int>{} << false << false;
        QTest::newRow("duplicate level") << "2" << QStringList{"1", "2"} << QList<int>{2, 2} << true << true;
        QTest::newRow("comma note") << "3,5" << QStringList{"1", "3,5"} << QList<int>{1, 2} << true << false;
    }
    void consistency()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, points);
        QFETCH(QList<int>, levels);
        QFETCH(bool, consistent);
        QFETCH(bool, duplicate);
        CriterionDraft c;
        c.maxPoints = note;
        for (qsizetype i = 0; i < points.size(); ++i)
            c.subCriteria.append({std::nullopt, QStringLiteral("x"), points[i], levels[i]});
        QCOMPARE(c.isNoteConsistent(), consistent);
        QCOMPARE(c.hasDuplicatePracticeLevels(), duplicate);
    }

    // Levels 1, 2 and 4 are taken, so the new option gets the gap at 3 rather than a level after
    // the last. Its points are "3.0", equal to the criterion's note.
    void nextFreeLevel()
    {
        CriteriaDrafts d = editor(QStringLiteral("Football"), QStringLiteral("TC"), false);
        d.drafts = {criterion(QStringLiteral("A"), QStringLiteral("3"), {{"1", 1}, {"2", 2}, {"3", 4}})};
        d.addSubCriterion(0);
        QCOMPARE(d.drafts[0].subCriteria.last().practiceLevel, 3);
        QCOMPARE(d.drafts[0].subCriteria.last().points, QStringLiteral("3.0"));
    }

    // The two sections are looked up separately, and the level being edited is not in its own
    // lists. In 1BAC the individual section has 6 points, like TC but unlike 2BAC with 7, and only
    // TC is listed. The collective section has 7 points there against 6 in TC, and TC is absent
    // from that list.
    void targetCandidates_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("individualSport");
        QTest::addColumn<QStringList>("individual");
        QTest::addColumn<QStringList>("collective");
        QTest::newRow("team 2AC") << "2AC" << false << QStringList{"1AC", "3AC"} << QStringList{};
        QTest::newRow("individual TC") << "TC" << true << QStringList{"1BAC"} << QStringList{};
        QTest::newRow("team TC") << "TC" << false << QStringList{"1BAC"} << QStringList{};
        QTest::newRow("team 1BAC") << "1BAC" << false << QStringList{"TC"} << QStringList{"2BAC"};
    }
    void targetCandidates()
    {
        QFETCH(QString, level);
        QFETCH(bool, individualSport);
        QFETCH(QStringList, individual);
        QFETCH(QStringList, collective);
        const CriteriaDrafts d =
            editor(individualSport ? QStringLiteral("Course de vitesse") : QStringLiteral("Football"), level,
                   individualSport);
        QCOMPARE(d.individualTargetCandidates(), individual);
        QCOMPARE(d.collectiveTargetCandidates(), collective);
    }

    // The individual budget here is 6, and a small excess is tolerated: 0.005 over passes, 0.02
    // over does not.
    void budgetTolerance_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("over");
        QTest::newRow("6.005 within") << "6.005" << false;
        QTest::newRow("6.02 over") << "6.02" << true;
    }
    void budgetTolerance()
    {
        QFETCH(QString, total);
        QFETCH(bool, over);
        CriteriaDrafts d = editor(QStringLiteral("Football"), QStringLiteral("TC"), false);
        d.drafts = {criterion(QStringLiteral("A"), total, {{total, 1}})};
        QCOMPARE(d.individualOverBudget(), over);
    }

    // The checks in their order: each row fails at its own check only.
    void validation_data()
    {
        QTest::addColumn<QList<CriterionDraft>>("drafts");
        QTest::addColumn<QString>("message"); // empty: accepted
        // A draft with no fault of its own: the best option equals the note of 2 and the levels
        // differ. Rows built from it can therefore fail only on the label or on the list as a
        // whole.
        const auto ok = [](const QString &label, const QString &type = QStringLiteral("individual")) {
            return criterion(label, QStringLiteral("2"), {{"1", 1}, {"2", 2}}, type);
        };
        QTest::newRow("no draft") << QList<CriterionDraft>{}
                                  << "Veuillez ajouter au moins un critère d'évaluation.";
        // The number in the message is the position in the full list: the blank one is the second
        // collective draft but is reported as #5. A label made only of spaces counts as blank.
        QTest::newRow("blank label counts in the whole list")
            << QList<CriterionDraft>{ok("A"), ok("B"), ok("C"), ok("D", "collective"), ok("  ", "collective")}
            << "Le libellé du critère #5 ne peut pas être vide.";
        // "abc" reads as 0, and a note of 0 is refused as invalid.
        QTest::newRow("no note") << QList<CriterionDraft>{criterion("Tir", "abc", {{"1", 1}})}
                                 << "Veuillez définir une note valide pour le critère \"Tir\".";
        QTest::newRow("no sub-criterion") << QList<CriterionDraft>{criterion("Tir", "2", {})}
                                          << "Le critère \"Tir\" doit contenir au moins un sous-critère.";
        // This draft has three faults: level 1 used twice, a blank label and an option worth 0.
        // Only the duplicate level is reported, which pins that check ahead of the other two.
        QTest::newRow("duplicate level before labels") << QList<CriterionDraft>{[] {
            CriterionDraft c = criterion("Tir", "2", {{"0", 1}, {"2", 1}});
            c.subCriteria[0].label.clear();
            return c;
        }()} << "Dans \"Tir\", chaque sous-critère doit avoir un niveau de pratique différent (1 à 4).";
        QTest::newRow("blank sub label") << QList<CriterionDraft>{[] {
            CriterionDraft c = criterion("Tir", "2", {{"1", 1}, {"2", 2}});
            c.subCriteria[1].label = QStringLiteral(" ");
            return c;
        }()} << "Le libellé du sous-critère #2 sous \"Tir\" est vide.";
        // The best option matches the note, so the 0 of "Option 1" is the only thing wrong. Points
        // of 0 are refused for an option as well as for a criterion.
        QTest::newRow("zero sub points")
            << QList<CriterionDraft>{criterion("Tir", "2", {{"0", 1}, {"2", 2}})}
            << "Veuillez saisir une note valide pour le sous-critère \"Option 1\" sous "
               "\"Tir\".";
        // The message rounds to one decimal, so 3.99 appears as 4.0 and both numbers look equal
        // although the check compared the unrounded values.
        QTest::newRow("best differs")
            << QList<CriterionDraft>{criterion("Tir", "4", {{"2", 1}, {"3.99", 2}})}
            << "Pour \"Tir\", la note supérieure des sous-critères (4.0 pts) doit être égale à la note du "
               "critère parent (4.0 pts).";
        // Labels are compared without outer spaces or case, so "Tir" and " TIR " collide. The
        // message quotes the second one, trimmed. The next row shows that the comparison stays
        // within a section.
        QTest::newRow("duplicate label in a section")
            << QList<CriterionDraft>{ok("Tir"), ok(" TIR ")}
            << "Deux critères de la même section s'appellent \"TIR\" : donnez-leur des libellés différents.";
        QTest::newRow("same label in two sections")
            << QList<CriterionDraft>{ok("Tir"), ok("Tir", "collective")} << "";
        // Both sections are over: 4 + 3 = 7 individual points and 9 collective ones, each against
        // 6. The individual section is reported first.
        QTest::newRow("individual over budget first")
            << QList<CriterionDraft>{criterion("A", "4", {{"4", 1}}), criterion("B", "3", {{"3", 1}}),
                                     criterion("C", "9", {{"9", 1}}, "collective")}
            << "La somme des critères individuels (7.0 pts) dépasse le plafond officiel de 6.0 pts pour TC.";
        QTest::newRow("collective over budget")
            << QList<CriterionDraft>{criterion("C", "6.5", {{"6.5", 1}}, "collective")}
            << "La somme des critères collectifs (6.5 pts) dépasse le plafond officiel de 6.0 pts pour TC.";
        QTest::newRow("comma note accepted")
            << QList<CriterionDraft>{criterion("Tir", "3,5", {{"1", 1}, {"3,5", 2}})} << "";
    }
    void validation()
    {
        QFETCH(QList<CriterionDraft>, drafts);
        QFETCH(QString, message);
        CriteriaDrafts d = editor(QStringLiteral("Football"), QStringLiteral("TC"), false);
        d.drafts = drafts;
        // No error becomes an empty string, which is how the accepted rows are written in the
        // table.
        QCOMPARE(d.validationError().value_or(QString()), message);
    }

    // An empty list is fine only when there is nothing to share out. With 7 deducted from 7 no
    // points remain and it is accepted; with 6 deducted one point remains and a criterion is
    // required again. The second check uses the same object, so the budget must follow the changed
    // input and not a value kept from before.
    void emptyListAtZeroBudget()
    {
        CriteriaDrafts d = editor(QStringLiteral("Course de durée"), QStringLiteral("2BAC"), true, 7.0);
        QVERIFY(!d.validationError());
        d.inputs.enduranceDeduction = 6.0;
        QVERIFY(d.validationError());
    }
};

ZOZ_TEST_CLASS(TestCriteriaDrafts)
#include "tst_CriteriaDrafts.moc"
