/*
 * Checks the rules around a class's cycles: their order, the messages that block a new one, the
 * family a sport belongs to, and the French texts shown for cycles and sessions. The checks return
 * an optional message, which the tests flatten to an empty string when there is no error. Most
 * cases are table rows, while the short ones that share the same used cycles sit together in one
 * slot.
 */
#include "domain/cycles/CycleRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::cycles;

namespace {

data::Cycle cycle(int number, int semester, const QString &sport = QStringLiteral("Football"))
{
    data::Cycle c;
    // The id is built from both numbers, so cycle 4 of semester 2 gets 42 and the cycles of a test
    // stay distinct.
    c.id = number * 10 + semester;
    c.cycleNumber = number;
    c.semester = semester;
    c.sportName = sport;
    return c;
}

} // namespace

using Counts = QMap<QString, int>;

class TestCycleRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void semesterOrder()
    {
        // Semester counts before number: 2 and 3 of semester 1 come ahead of 1 and 4 of semester
        // 2, although 1 is the lowest number.
        QList<data::Cycle> cycles{cycle(4, 2), cycle(3, 1), cycle(1, 2), cycle(2, 1)};
        sortCyclesBySemester(cycles);
        QList<int> order;
        for (const data::Cycle &c : cycles)
            order.append(c.cycleNumber);
        // The extra parentheses keep the commas of the list from being read as further arguments
        // of the macro.
        QCOMPARE(order, (QList<int>{2, 3, 1, 4}));
    }

    void creationChecks_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("semester");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("error");
        const QString number = QStringLiteral("Le numéro de cycle doit être compris entre 1 et 6.");
        // 0 and 7 are the nearest values outside the range of 1 to 6, and "valid 6 S2" below takes
        // the upper end of both ranges.
        QTest::newRow("0") << 0 << 1 << "Football" << number;
        QTest::newRow("7") << 7 << 1 << "Football" << number;
        QTest::newRow("semester 3") << 1 << 3 << "Football"
                                    << QStringLiteral("Le semestre doit être 1 ou 2.");
        // A name made of spaces counts as missing, so the sport is judged without its outer
        // spaces.
        QTest::newRow("blank sport") << 1 << 1 << "   " << QStringLiteral("Le nom du sport est obligatoire.");
        QTest::newRow("valid 6 S2") << 6 << 2 << "Rugby" << QString();
    }
    void creationChecks()
    {
        QFETCH(int, number);
        QFETCH(int, semester);
        QFETCH(QString, sport);
        QFETCH(QString, error);
        QCOMPARE(cycleCreationError(number, semester, sport).value_or(QString()), error);
    }

    void dialogChecks()
    {
        const QList<data::Cycle> used{cycle(1, 1), cycle(2, 1, QStringLiteral("Handball"))};
        QCOMPARE(firstFreeCycleNumber({1, 2}), 3);
        // With all six numbers taken there is no free one, and the function returns 1 instead of a
        // 7 that creation would reject.
        QCOMPARE(firstFreeCycleNumber({1, 2, 3, 4, 5, 6}), 1);
        QCOMPARE(newCycleNumberError(2, used).value_or(QString()),
                 QStringLiteral("Le Cycle 2 est déjà créé."));
        // No number chosen yet is its own case, with a shorter message than a number already in
        // use.
        QCOMPARE(newCycleNumberError(std::nullopt, used).value_or(QString()), QStringLiteral("Requis"));
        QVERIFY(!newCycleNumberError(3, used));
        QCOMPARE(newCycleSportError(QStringLiteral("Football"), used).value_or(QString()),
                 QStringLiteral("Le sport \"Football\" a déjà été créé cette année."));
        // A typed name is compared without outer spaces and without regard to case, so "  football
        // " collides with the stored "Football".
        QCOMPARE(newCycleCustomNameError(QStringLiteral("  football "), used).value_or(QString()),
                 QStringLiteral("Ce sport est déjà assigné à un cycle de cette année."));
        QVERIFY(!newCycleCustomNameError(QStringLiteral("Futsal"), used));
        QCOMPARE(newCycleCustomNameError(QStringLiteral("  "), used).value_or(QString()),
                 QStringLiteral("Veuillez saisir le nom du sport"));
    }

    void families_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("individual");
        QTest::addColumn<bool>("athletics");
        QTest::addColumn<bool>("official");
        // This is the one row whose type is "athletics". The others carry "collective", so where
        // they expect true, the answer comes from the name and overrides the type.
        QTest::newRow("gymnastique athletics") << "Gymnastique"
                                               << "athletics" << true << true << false;
        QTest::newRow("acrosport collective") << "Acrosport"
                                              << "collective" << false << false << false;
        QTest::newRow("course en durée") << "Course en durée"
                                         << "collective" << true << true << true;
        // Being athletics does not make an event individual: 600m has an official scale and still
        // counts as collective.
        QTest::newRow("600m") << "600m"
                              << "collective" << false << true << true;
        QTest::newRow("football") << "Football"
                                  << "collective" << false << false << false;
        // The reverse also holds: an individual athletics event may have no official scale, as
        // here and for the javelin.
        QTest::newRow("relay speed has no official scale") << "Relais vitesse"
                                                           << "collective" << true << true << false;
        QTest::newRow("javelin") << "Lancer de javelot"
                                 << "collective" << true << true << false;
        QTest::newRow("long jump") << "Saut en longueur"
                                   << "collective" << true << true << true;
        QTest::newRow("empty") << ""
                               << "collective" << false << false << false;
    }
    void families()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(bool, individual);
        QFETCH(bool, athletics);
        QFETCH(bool, official);
        QCOMPARE(isIndividualCycle(name, type), individual);
        QCOMPARE(isAthleticsCycle(name, type), athletics);
        QCOMPARE(isOfficialScaleEvent(name), official);
    }

    void labels()
    {
        QCOMPARE(formatCycleLabel(cycle(2, 1)), QStringLiteral("Cycle 2 - Football (S1)"));
        // An empty sport keeps its place in the label, which leaves two spaces between the dash
        // and the semester.
        QCOMPARE(formatCycleLabel(cycle(2, 1, QString())), QStringLiteral("Cycle 2 -  (S1)"));
        // Text that cannot be read as a date comes back unchanged, so the label is not left blank.
        QCOMPARE(formatSessionDateLabel(QStringLiteral("pas une date")), QStringLiteral("pas une date"));
        QCOMPARE(formatSessionDateLabel(QStringLiteral("2025-02-03T10:00:00.000")),
                 QStringLiteral("lun. 3 févr."));
    }

    void sessionLine_data()
    {
        QTest::addColumn<Counts>("counts");
        QTest::addColumn<QString>("line");
        // Empty counts mean that no attendance was taken, and then there is no line at all, rather
        // than one full of zeros.
        QTest::newRow("not taken") << Counts{} << QString();
        // A late student is counted as late, never as absent.
        QTest::newRow("20 P 2 A 1 R")
            << Counts{{"total", 23}, {"P", 20}, {"A", 2}, {"R", 1}}
            << QStringLiteral("Appel enregistré · 20 Présents, 2 Absents, 1 Retard");
        // A count of 1 takes the singular, while 0 takes the plural, as "0 Absents" shows in the
        // next row.
        QTest::newRow("one of each") << Counts{{"total", 3}, {"P", 1}, {"A", 1}, {"R", 1}}
                                     << QStringLiteral("Appel enregistré · 1 Présent, 1 Absent, 1 Retard");
        QTest::newRow("2 late") << Counts{{"total", 4}, {"P", 2}, {"A", 0}, {"R", 2}}
                                << QStringLiteral("Appel enregistré · 2 Présents, 0 Absents, 2 Retards");
        // Without an R entry the late part is left out, but a missing A still prints as 0 Absents.
        QTest::newRow("no late") << Counts{{"total", 3}, {"P", 3}}
                                 << QStringLiteral("Appel enregistré · 3 Présents, 0 Absents");
    }
    void sessionLine()
    {
        // The alias is needed here because QFETCH is a macro and would split QMap<QString, int> at
        // its comma.
        QFETCH(Counts, counts);
        QFETCH(QString, line);
        QCOMPARE(sessionResultLine(counts).value_or(QString()), line);
    }
};

ZOZ_TEST_CLASS(TestCycleRules)
#include "tst_CycleRules.moc"
