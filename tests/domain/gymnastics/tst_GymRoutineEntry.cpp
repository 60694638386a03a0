/*
 * Checks a routine on its way from the entry sheet to the stored record and back. An entry becomes
 * a performance, is graded, is stored with its score, and is then read back, where it must equal
 * the first entry and grade the same. Around that path stand the execution tiers, the values of a
 * new entry, older records without usable classes, and stored values that cannot be taken as they
 * are, each of which must be reported in a notice.
 */
#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymRoutineEntry.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

// Both types are columns of the tables below, so they are declared to the meta-type system here,
// outside any namespace and before their first use.
Q_DECLARE_METATYPE(zoz::gymnastics::GymGlobalExecution)
Q_DECLARE_METATYPE(zoz::gymnastics::GymRoutineEntry)

namespace {

// Turns a string into a list of classes with order and repeats kept, so "BCA" gives B, C, A and
// "DD" gives D twice.
QList<GymDifficulty> classes(const QString &letters)
{
    QList<GymDifficulty> out;
    // Each result is dereferenced directly, so the string may contain class letters only.
    for (QChar c : letters)
        out.append(*gymDifficultyFromLetter(QString(c)));
    return out;
}

} // namespace

class TestGymRoutineEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The limits are shares of the level's base. With a base of 2, a score of 1.80 is nine tenths
    // and still parfaite, while 1.79 is bonne; 0.30 is faible and 0.29 is tresFaible.
    void tierOfScore_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("score");
        QTest::addColumn<GymGlobalExecution>("tier");
        using T = GymGlobalExecution;
        QTest::newRow("1AC 1.50") << "1AC" << 1.5 << T::bonne;
        QTest::newRow("1AC 1.80") << "1AC" << 1.8 << T::parfaite;
        QTest::newRow("1AC 1.79") << "1AC" << 1.79 << T::bonne;
        QTest::newRow("1AC 1.30") << "1AC" << 1.3 << T::bonne;
        QTest::newRow("3AC 0.80") << "3AC" << 0.8 << T::moyenne;
        QTest::newRow("2AC 0.30") << "2AC" << 0.3 << T::faible;
        QTest::newRow("2AC 0.29") << "2AC" << 0.29 << T::tresFaible;
        // A level outside the six is read with a base of 2, so 1.5 is three quarters of it, as at
        // 1AC.
        QTest::newRow("other level, base 2") << "CE6" << 1.5 << T::bonne;
        // Lycée bases of 3, 4 and 5 points: the thresholds scale, the fixed ones would not.
        QTest::newRow("TC 2.25") << "TC" << 2.25 << T::bonne;
        // Half of 3 points is moyenne, though the same 1.5 is bonne on a base of 2. This row fails
        // if the limits stop following the level.
        QTest::newRow("TC 1.50") << "TC" << 1.5 << T::moyenne;
        QTest::newRow("1BAC 3.00") << "1BAC" << 3.0 << T::bonne;
        QTest::newRow("1BAC 2.00") << "1BAC" << 2.0 << T::moyenne;
        QTest::newRow("2BAC 4.50") << "2BAC" << 4.5 << T::parfaite;
        QTest::newRow("2BAC 1.25") << "2BAC" << 1.25 << T::faible;
        QTest::newRow("2BAC 0") << "2BAC" << 0.0 << T::tresFaible;
    }
    void tierOfScore()
    {
        QFETCH(QString, level);
        QFETCH(double, score);
        QFETCH(GymGlobalExecution, tier);
        QCOMPARE(gymTierForExecutionScore(score, level), tier);
    }

    // Every tier's own score at every level comes back as that tier.
    void tierRoundTrip_data()
    {
        QTest::addColumn<QString>("level");
        for (const char *level : {"1AC", "2AC", "3AC", "TC", "1BAC", "2BAC"})
            QTest::newRow(level) << QString::fromLatin1(level);
    }
    void tierRoundTrip()
    {
        QFETCH(QString, level);
        using T = GymGlobalExecution;
        for (const T tier : {T::parfaite, T::bonne, T::moyenne, T::faible, T::tresFaible}) {
            // The tier is turned into points on the level's own base and back again. Bonne at 2AC
            // gives 1.5 of 2, which has to be read as bonne.
            const double score = gymExecutionByTier(tier, gymExecutionScoreMax(level));
            QCOMPARE(gymTierForExecutionScore(score, level), tier);
        }
    }

    // A new entry starts at three quarters of the flow maximum: 0.75 x 4.5 = 3.375 at 1AC, 2.625
    // of 3.5 at 2AC and 1.875 of 2.5 at 3AC. Where the level has no flow points it starts at 0.
    void newEntry_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("flow");
        QTest::newRow("1AC") << "1AC" << 3.375;
        QTest::newRow("2AC") << "2AC" << 2.625;
        QTest::newRow("3AC") << "3AC" << 1.875;
        QTest::newRow("TC") << "TC" << 0.0;
        QTest::newRow("other level") << "CE6" << 0.0;
    }
    void newEntry()
    {
        QFETCH(QString, level);
        QFETCH(double, flow);
        const GymRoutineEntry entry = newGymRoutineEntry(level);
        QCOMPARE(entry.flow, flow);
        QVERIFY(entry.classes.isEmpty() && entry.labels.isEmpty() && entry.families.isEmpty());
        // The tier is set even though the mode is analytic, so there is a value ready when the
        // mode is switched to global.
        QCOMPARE(entry.mode, GymExecutionMode::Analytic);
        QCOMPARE(entry.tier, GymGlobalExecution::bonne);
        QVERIFY(!entry.series);
    }

    // What is stored comes back as it was entered, and grades to the stored points.
    void storedRoundTrip_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<GymRoutineEntry>("entry");
        // Mixes catalogue labels with a bare class letter, and has faults, a fall and a series, so
        // that each of these must survive the storage.
        GymRoutineEntry lycee;
        lycee.classes = classes("BCA");
        lycee.labels = {QStringLiteral("Roue"), QStringLiteral("Pir"), QStringLiteral("A")};
        lycee.families = {GymFamily::renversements, GymFamily::rotations, GymFamily::force};
        lycee.series = true;
        lycee.smallFaults = 2;
        lycee.falls = 1;
        QTest::newRow("TC, families and series") << "TC" << lycee;
        GymRoutineEntry global;
        global.classes = classes("DD");
        // Two equal labels must stay two elements. The family cannot be derived from a class
        // letter, so it has to come back from the record itself.
        global.labels = {QStringLiteral("D"), QStringLiteral("D")};
        global.families = {GymFamily::roulements};
        global.flow = 2.75;
        global.mode = GymExecutionMode::Global;
        global.tier = GymGlobalExecution::faible;
        QTest::newRow("1AC, global mode") << "1AC" << global;
        // An empty routine is valid: no element, no family and the lowest tier. It must come back
        // without a notice and must not be taken for an older record to rebuild.
        GymRoutineEntry empty = newGymRoutineEntry(QStringLiteral("2AC"));
        empty.mode = GymExecutionMode::Global;
        empty.tier = GymGlobalExecution::tresFaible;
        QTest::newRow("2AC, nothing performed") << "2AC" << empty;
    }
    void storedRoundTrip()
    {
        QFETCH(QString, level);
        QFETCH(GymRoutineEntry, entry);
        // The score is worked out before storing because the record keeps points along with what
        // was entered. The last comparisons check that both tell the same story.
        const GymRoutineScore score = gradeGymRoutine(gymRoutinePerformance(entry, level));
        const data::GymRoutineEval stored = gymRoutineEvalFrom(entry, score, 7, 3, 11);
        // Classes and elements are stored side by side, one class for each element. If the lengths
        // differ, the reading falls back to the labels.
        QCOMPARE(stored.difficulties.size(), stored.performedElementIds.size());
        QStringList notices;
        const GymRoutineEntry back = gymRoutineEntryFrom(stored, level, &notices);
        // A record just written must be read without any remark, so a notice here means that
        // writing and reading disagree.
        QCOMPARE(notices, QStringList());
        if (back.mode == GymExecutionMode::Analytic)
            entry.tier = back.tier; // the tier is not the analytic mode's
        QCOMPARE(back, entry);
        // Grading the entry that was read back must give the whole score again, not only the same
        // total.
        QCOMPARE(gradeGymRoutine(gymRoutinePerformance(back, level)), score);
        QCOMPARE(stored.seriesBonus, entry.series ? 0.4 : 0.0);
    }

    // A routine stored before its classes were kept: classes from the catalogue, else the letter,
    // else A; families only from catalogue elements; no series; analytic.
    void oldRoutineFromLabels()
    {
        data::GymRoutineEval old;
        // One label for each case: "roue" is found in spite of its small letter and gives B, "D"
        // is a class letter, "F-poirt" gives B, "Inconnu" is neither and becomes A, and "Pir"
        // gives C.
        old.performedElementIds = {QStringLiteral("roue"), QStringLiteral("D"), QStringLiteral("F-poirt"),
                                   QStringLiteral("Inconnu"), QStringLiteral("Pir")};
        // Bonus and mode are set to something other than the expected result, so the test sees
        // that the rebuild resets them.
        old.seriesBonus = 0.4;
        old.executionMode = GymExecutionMode::Global;
        rebuildGymRoutineFromLabels(old);
        QCOMPARE(old.difficulties, (QStringList{"B", "D", "B", "A", "C"}));
        // The order is not that of the labels: "F-poirt" comes before "Pir", yet rotations is
        // listed before force. "D" and "Inconnu" add no family.
        QCOMPARE(old.familiesCovered, (QStringList{"renversements", "rotations", "force"}));
        QCOMPARE(old.seriesBonus, 0.0);
        QCOMPARE(old.executionMode, GymExecutionMode::Analytic);

        // A routine whose classes do not line up is read from its labels too.
        data::GymRoutineEval short_;
        // Two elements but one class, so the stored C is dropped altogether and not given to the
        // first element: "Roue" gives B and "E" gives E.
        short_.performedElementIds = {QStringLiteral("Roue"), QStringLiteral("E")};
        short_.difficulties = {QStringLiteral("C")};
        QCOMPARE(gymRoutineEntryFrom(short_, QStringLiteral("2AC")).classes, classes("BE"));
    }

    // A stored value the sheet reads otherwise is said, so that a save does not change it unsaid.
    void storedValuesReadOtherwise_data()
    {
        // Names the one value that the test spoils. An unknown name here would leave the record
        // intact, so each new row needs its branch in the test.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("notice"); // empty: read as stored
        QTest::newRow("unknown family") << "family"
                                        << "Famille « saut » inconnue : elle n'est pas reprise.";
        QTest::newRow("unreadable class")
            << "class"
            << "Classe « Z » illisible pour « Roue » : classe B reprise de l'élément.";
        QTest::newRow("classes that do not line up")
            << "classes"
            << "1 classe(s) enregistrée(s) pour 2 élément(s) : les classes sont reprises des éléments.";
        // The limit quoted in the notice is the flow maximum of 2AC, the level the test reads
        // with, so both have to change together.
        QTest::newRow("flow over the scale")
            << "flow"
            << "Fluidité enregistrée (9,00) hors de l'échelle : ramenée à 3,50.";
        QTest::newRow("negative falls") << "falls"
                                        << "Nombre de chutes négatif enregistré (-2) : compté 0.";
        // Having no classes at all is the normal state of an older record, so they are rebuilt
        // without a notice. Having too few is reported, as the row on classes that do not line up
        // shows.
        QTest::newRow("legacy row without classes") << "legacy"
                                                    << "";
    }
    void storedValuesReadOtherwise()
    {
        QFETCH(QString, field);
        QFETCH(QString, notice);
        data::GymRoutineEval stored;
        // A sound record to begin with, in which the classes equal those the labels give. A class
        // that is lost can therefore be recovered as B or D, and one expected result serves all
        // rows.
        stored.performedElementIds = {QStringLiteral("Roue"), QStringLiteral("D")};
        stored.difficulties = {QStringLiteral("B"), QStringLiteral("D")};
        stored.familiesCovered = {QStringLiteral("renversements")};
        stored.flowScore = 2.0;
        if (field == u"family")
            stored.familiesCovered << QStringLiteral("saut");
        else if (field == u"class")
            stored.difficulties[0] = QStringLiteral("Z");
        else if (field == u"classes")
            stored.difficulties = {QStringLiteral("B")};
        else if (field == u"flow")
            stored.flowScore = 9.0;
        else if (field == u"falls")
            stored.falls = -2;
        else if (field == u"legacy")
            stored.difficulties.clear();
        QStringList notices;
        const GymRoutineEntry entry = gymRoutineEntryFrom(stored, QStringLiteral("2AC"), &notices);
        // The whole list is compared, so one spoiled value must give exactly one notice, with no
        // others beside it.
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(entry.classes, classes("BD"));
        QCOMPARE(entry.families, QList<GymFamily>{GymFamily::renversements});
        // Whatever was stored, the entry must lie within what the sheet can show: flow between 0
        // and the 3.5 of 2AC, and no negative falls.
        QVERIFY(entry.flow >= 0 && entry.flow <= 3.5 && entry.falls >= 0);
    }

    void elementForEntry_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("shortLabel");
        // The class passed along is E, but the catalogue element ending in "_b" is returned: a
        // label that is found decides over the letter.
        QTest::newRow("catalogue short label") << "Roue"
                                               << "E"
                                               << "renv_roue_b"
                                               << "Roue";
        QTest::newRow("any case") << "rav-G"
                                  << "A"
                                  << "roul_av_a"
                                  << "Rav-g";
        QTest::newRow("by id") << "rot_pirouette_c"
                               << "A"
                               << "rot_pirouette_c"
                               << "Pir";
        // A letter is not in the catalogue, so an element is made from it, with the label as both
        // its id and its short label.
        QTest::newRow("class letter") << "D"
                                      << "D"
                                      << "D"
                                      << "D";
    }
    void elementForEntry()
    {
        QFETCH(QString, label);
        QFETCH(QString, letter);
        QFETCH(QString, id);
        QFETCH(QString, shortLabel);
        const GymElement element = gymElementForEntry(label, *gymDifficultyFromLetter(letter));
        QCOMPARE(element.id, id);
        QCOMPARE(gymElementShortLabel(element), shortLabel);
        // Only an element made from its label takes the class that was passed. For a catalogue
        // element the letters in the table may differ on purpose, so they are not compared.
        if (!findGymElementById(id))
            QCOMPARE(element.difficulty, *gymDifficultyFromLetter(letter));
    }
};

ZOZ_TEST_CLASS(TestGymRoutineEntry)
#include "tst_GymRoutineEntry.moc"
