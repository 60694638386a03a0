/*
 * Checks the free functions that hold the endurance scoring rules and the reading of typed
 * numbers. A level gives the motor maximum M and its split into regularity R and stops S, and the
 * criteria give the supplementary points X. R + S + X is then held against M to produce a status,
 * a line and a badge. For typing, an entry carries the bounds and texts of one field, and
 * readBoundedNumber() turns the text into a number within those bounds or into nothing.
 */
#include "domain/endurance/BoundedNumber.h"
#include "domain/endurance/EnduranceMotorScale.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::endurance;

using OptionalNumber = std::optional<double>;
// Test columns store and fetch values through Qt's meta-type system, which has to know this enum
// and the entry type below before addColumn can use them.
Q_DECLARE_METATYPE(EnduranceSumStatus)
Q_DECLARE_METATYPE(BoundedNumberEntry)

namespace {

// Builds the map of one criterion. The points are stored even when invalid, which lets a test
// describe a criterion without points.
QVariantMap criterion(const QVariant &label, const QString &type, const QVariant &points)
{
    QVariantMap c{{QStringLiteral("type"), type}, {QStringLiteral("max_points"), points}};
    // An invalid label leaves the key out altogether, which is not the same as an empty label.
    if (label.isValid())
        c.insert(QStringLiteral("label"), label);
    return c;
}

} // namespace

// The functions under test get all they need as arguments, so the slots share no state and can run
// in any order.
class TestEnduranceMotorScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelScale_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("regularity");
        QTest::addColumn<double>("stops");
        // In each row the regularity and stops parts add up to the maximum, here 4 + 4 = 8. A
        // changed figure needs its counterpart changed too.
        QTest::newRow("1AC") << "1AC" << 8.0 << 4.0 << 4.0;
        QTest::newRow("2AC") << "2AC" << 7.0 << 4.0 << 3.0;
        QTest::newRow("3AC") << "3AC" << 6.0 << 3.0 << 3.0;
        QTest::newRow("TC") << "TC" << 6.0 << 3.0 << 3.0;
        QTest::newRow("1BAC") << "1BAC" << 6.0 << 3.0 << 3.0;
        QTest::newRow("2BAC") << "2BAC" << 7.0 << 4.0 << 3.0;
        // Blanks around the level and its letter case do not count, so this reads as 2BAC.
        QTest::newRow("lower case, blanks") << " 2bac " << 7.0 << 4.0 << 3.0;
        // An unknown level is not an error: it gets the figures of 1AC, and so does an empty one.
        QTest::newRow("outside the six") << "CE6" << 8.0 << 4.0 << 4.0;
        QTest::newRow("empty") << "" << 8.0 << 4.0 << 4.0;
    }
    void levelScale()
    {
        QFETCH(QString, level);
        QFETCH(double, max);
        QFETCH(double, regularity);
        QFETCH(double, stops);
        QCOMPARE(enduranceMotorMaxForLevel(level), max);
        // Compares both parts and the total in one go.
        QCOMPARE(enduranceMotorSplitForLevel(level), (EnduranceSplit{regularity, stops, max}));
    }

    // The label alone decides, whatever the type.
    void supplementaryCriteria_data()
    {
        // Held as a QVariant so that the last row can pass no label at all.
        QTest::addColumn<QVariant>("label");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("supplementary");
        // This label and the one in the next row are the two built-in criteria, whose points
        // already count as R and S. Counting them as supplementary would add them twice.
        QTest::newRow("regularity") << QVariant("Régularité de l'allure") << "individual" << false;
        QTest::newRow("stops") << QVariant("Nombre d'arrêts") << "collective" << false;
        QTest::newRow("no accents") << QVariant("REGULARITE DE L'ALLURE") << "individual" << false;
        // Case, accents and the form of the apostrophe are all levelled before comparing.
        QTest::newRow("capitals, typographic apostrophe")
            << QVariant(QStringLiteral("RÉGULARITÉ de l\u2019allure")) << "individual" << false;
        // Blanks at the ends are dropped and runs inside are reduced to one.
        QTest::newRow("blanks around and inside")
            << QVariant(QStringLiteral("  Nombre  d\u2019Arrêts ")) << "collective" << false;
        QTest::newRow("accent only on some letters") << QVariant("Regularité") << "individual" << false;
        // The whole label has to match. Sharing "l'allure" with a built-in criterion is not
        // enough, nor is mentioning an "arrêt" as in a row below.
        QTest::newRow("teacher's own with the apostrophe")
            << QVariant(QStringLiteral("Gestion de l\u2019allure")) << "individual" << true;
        QTest::newRow("teacher's control") << QVariant("Maîtrise de l'allure") << "individual" << true;
        QTest::newRow("teacher's stop") << QVariant("Temps d'arrêt au relais") << "collective" << true;
        QTest::newRow("speed") << QVariant("Vitesse") << "individual" << true;
        QTest::newRow("collective") << QVariant("Engagement") << "collective" << true;
        // Without a label nothing can match the built-in ones, so the criterion counts as
        // supplementary.
        QTest::newRow("no label") << QVariant() << "individual" << true;
    }
    void supplementaryCriteria()
    {
        QFETCH(QVariant, label);
        QFETCH(QString, type);
        QFETCH(bool, supplementary);
        QCOMPARE(isSupplementaryEnduranceCriterion(criterion(label, type, 1.5)), supplementary);
    }

    void supplementaryPoints()
    {
        // Only 1.5 and 0.5 are added. The 4 points for stops are left out although the type is
        // individual, and the invalid points count as 0.
        const QList<QVariantMap> criteria{
            criterion(QStringLiteral("Vitesse"), QStringLiteral("individual"), 1.5),
            criterion(QStringLiteral("Nombre d'arrêts"), QStringLiteral("individual"), 4),
            criterion(QStringLiteral("Esprit"), QStringLiteral("collective"), 0.5),
            criterion(QStringLiteral("Sans points"), QStringLiteral("individual"), QVariant())};
        QCOMPARE(supplementaryEndurancePoints(criteria), 2.0);
        QCOMPARE(supplementaryEndurancePoints({}), 0.0);
    }

    void sumStatus_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("m");
        QTest::addColumn<EnduranceSumStatus>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("badge");
        // 3 + 3 + 0 leaves 2 of the 8 points unassigned.
        QTest::newRow("1AC defaults")
            << 3.0 << 3.0 << 0.0 << 8.0 << EnduranceSumStatus::Incomplete
            << "Somme incomplète : 6.0 / 8.0 pts (Doit égaler 8.0 pts · Reste 2.0 pts)"
            << "INCOMPLET";
        QTest::newRow("1AC balanced")
            << 4.0 << 4.0 << 0.0 << 8.0 << EnduranceSumStatus::Conforming
            << "Somme motrice conforme : Régularité (4.0) + Arrêts (4.0) = 8.0 / 8.0 pts"
            << "CONFORME(OP)";
        QTest::newRow("2BAC defaults")
            << 4.0 << 3.0 << 0.0 << 7.0 << EnduranceSumStatus::Conforming
            << "Somme motrice conforme : Régularité (4.0) + Arrêts (3.0) = 7.0 / 7.0 pts"
            << "CONFORME(OP)";
        // The Supp. term appears here because X is above 0. The rows with X at 0 leave it out of
        // the line.
        QTest::newRow("with supplementary")
            << 3.0 << 2.0 << 1.0 << 6.0 << EnduranceSumStatus::Conforming
            << "Somme motrice conforme : Régularité (3.0) + Arrêts (2.0) + Supp. (1.0) = 6.0 / 6.0 pts"
            << "CONFORME(OP)";
        // 3 + 3 + 1 = 7, so the excess shown is 7 - 6 = 1.
        QTest::newRow("3AC one point over") << 3.0 << 3.0 << 1.0 << 6.0 << EnduranceSumStatus::Exceeding
                                            << "Dépassement interdit : Somme 7.0 / 6.0 pts (+1.0 pts)"
                                            << "DÉPASSEMENT";
        // 8.005 is over by 0.005, inside the tolerance of 0.01, and still conforms.
        QTest::newRow("within 0.01 above")
            << 4.005 << 4.0 << 0.0 << 8.0 << EnduranceSumStatus::Conforming
            << "Somme motrice conforme : Régularité (4.0) + Arrêts (4.0) = 8.0 / 8.0 pts"
            << "CONFORME(OP)";
        // The status is decided on the exact 8.02, while the line rounds to one decimal. It can
        // therefore announce an excess of 0.0.
        QTest::newRow("just past 0.01 above") << 4.02 << 4.0 << 0.0 << 8.0 << EnduranceSumStatus::Exceeding
                                              << "Dépassement interdit : Somme 8.0 / 8.0 pts (+0.0 pts)"
                                              << "DÉPASSEMENT";
        // The tolerance is just as narrow below: 7.98 lacks 0.02 and is incomplete, though it
        // reads as 8.0.
        QTest::newRow("0.02 below")
            << 3.98 << 4.0 << 0.0 << 8.0 << EnduranceSumStatus::Incomplete
            << "Somme incomplète : 8.0 / 8.0 pts (Doit égaler 8.0 pts · Reste 0.0 pts)"
            << "INCOMPLET";
    }
    void sumStatus()
    {
        QFETCH(double, r);
        QFETCH(double, s);
        QFETCH(double, x);
        QFETCH(double, m);
        QFETCH(EnduranceSumStatus, status);
        QFETCH(QString, line);
        QFETCH(QString, badge);
        QCOMPARE(enduranceSumStatus(r, s, x, m), status);
        const EnduranceStatusTexts texts = enduranceStatusTexts(r, s, x, m);
        QCOMPARE(texts.status, status);
        QCOMPARE(texts.line, line);
        QCOMPARE(texts.badge, badge);
        // The shortcut has to agree with the status in every row: true for an excess, false for an
        // incomplete sum as well as a conforming one.
        QCOMPARE(enduranceSumExceeds(r, s, x, m), status == EnduranceSumStatus::Exceeding);
    }

    void splitLineAndRefusal()
    {
        QCOMPARE(enduranceSplitLine(QStringLiteral("2AC")),
                 QStringLiteral("Barème officiel 2AC : Régularité = 4.0 pts · Arrêts = 3.0 pts"));
        // Takes the finished sum, so the caller adds R, S and X beforehand.
        QCOMPARE(enduranceExcessMessage(7.5, 6, QStringLiteral("TC")),
                 QStringLiteral(
                     "Impossible d'enregistrer : La somme (7.5 pts) dépasse la note motrice officielle de "
                     "6.0 pts pour TC."));
        // At least one decimal is written, and a second one only when the value has it.
        QCOMPARE(shortDecimal(4), QStringLiteral("4.0"));
        QCOMPARE(shortDecimal(2.25), QStringLiteral("2.25"));
        QCOMPARE(shortDecimal(120), QStringLiteral("120.0"));
    }

    // What the entry reads from the typed text.
    void boundedEntry_data()
    {
        // An empty optional stands for text that cannot be read, which differs from a number
        // outside the bounds.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<OptionalNumber>("value");
        // The comma is accepted as well as the point.
        QTest::newRow("decimal comma") << "2,5" << 0.25 << 5.0 << OptionalNumber(2.5);
        QTest::newRow("decimal point, blanks") << " 1.75 " << 0.25 << 5.0 << OptionalNumber(1.75);
        QTest::newRow("empty") << "" << 0.25 << 5.0 << OptionalNumber();
        QTest::newRow("letters") << "abc" << 0.25 << 5.0 << OptionalNumber();
        // The text must be a number from end to end. Reading just the leading 3 would accept a
        // typing mistake.
        QTest::newRow("number then letters") << "3pts" << 0.25 << 5.0 << OptionalNumber();
        // A readable number outside the bounds is moved to the nearest one, not rejected.
        QTest::newRow("above: upper bound") << "9" << 0.25 << 5.0 << OptionalNumber(5.0);
        QTest::newRow("below: lower bound") << "0.1" << 0.25 << 5.0 << OptionalNumber(0.25);
        QTest::newRow("band gap 150") << "150" << 0.5 << 120.0 << OptionalNumber(120.0);
        // The sign is read first and the bound applied afterwards, which gives 0 and not an empty
        // result.
        QTest::newRow("negative points") << "-1" << 0.0 << 4.0 << OptionalNumber(0.0);
    }
    void boundedEntry()
    {
        QFETCH(QString, text);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(OptionalNumber, value);
        QCOMPARE(readBoundedNumber(text, lower, upper), value);
    }

    void lapRounding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("laps");
        // The text goes through the bounds before it is rounded, in the same two steps for each
        // row.
        QTest::newRow("4.6") << "4.6" << 5;
        QTest::newRow("half up") << "4.5" << 5;
        QTest::newRow("4,4") << "4,4" << 4;
        // 0 is raised to the lower bound of 1 before rounding.
        QTest::newRow("zero: one lap") << "0" << 1;
        QTest::newRow("45: thirty") << "45" << 30;
    }
    void lapRounding()
    {
        QFETCH(QString, text);
        QFETCH(int, laps);
        // Only the bounds of the entry, 1 and 30, are used here. Its current value of 3 has no
        // part in the result.
        const BoundedNumberEntry entry = lapsEntry(true, 3);
        const OptionalNumber typed = readBoundedNumber(text, entry.lower, entry.upper);
        // QVERIFY leaves the test when nothing was read, so the dereference below always has a
        // value.
        QVERIFY(typed);
        QCOMPARE(roundLaps(*typed), laps);
    }

    void entryTexts_data()
    {
        QTest::addColumn<BoundedNumberEntry>("entry");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("range");
        // Laps are whole, so the field starts with 5, while the hint and the range keep one
        // decimal.
        QTest::newRow("laps") << lapsEntry(false, 5) << "5"
                              << "Ex: 5.0"
                              << "Valeur autorisée entre 1.0 et 30.0 tours";
        QTest::newRow("band gap") << bandGapEntry(12) << "12.0"
                                  << "Ex: 12.0"
                                  << "Valeur autorisée entre 0.5 et 120.0 s";
        // The second decimal of 1.25 survives in both texts, since deductions move by quarters.
        QTest::newRow("deduction") << stopPenaltyEntry(1.25) << "1.25"
                                   << "Ex: 1.25"
                                   << "Valeur autorisée entre 0.25 et 5.0 pt(s)";
        // The upper bound comes from the second argument, because the room for S changes with R
        // and X. The other entries here are built from a value without an upper bound.
        QTest::newRow("stops maximum") << maxStopsEntry(3, 3.5) << "3.0"
                                       << "Ex: 3.0"
                                       << "Valeur autorisée entre 0.5 et 3.5 pts";
    }
    void entryTexts()
    {
        QFETCH(BoundedNumberEntry, entry);
        QFETCH(QString, initial);
        QFETCH(QString, hint);
        QFETCH(QString, range);
        QCOMPARE(boundedNumberInitialText(entry), initial);
        QCOMPARE(boundedNumberHint(entry), hint);
        QCOMPARE(boundedNumberRange(entry), range);
    }
};

ZOZ_TEST_CLASS(TestEnduranceMotorScale)
#include "tst_EnduranceMotorScale.moc"
