/*
 * Checks how raw attendance codes become register cells and counts, how a student's sessions
 * become figures and a behaviour mark, and how a level's motor maximum splits into two parts.
 * QTest runs a test slot once per row of the _data slot of the same name, so new cases go in as
 * rows. A figures row is turned into register data by the fixture, then registerFigures reads it,
 * and registerMark takes those figures to work out the mark.
 */
#include "domain/cycles/AttendanceRegister.h"
#include "domain/cycles/LevelMotorMaxima.h"
#include "domain/marks/MarkRules.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::cycles;

namespace {

// Five sessions with ids 11..15 and the deductions of 3AC's official row.
AttendanceRegisterData fixture(const QStringList &codes, bool exempted = false)
{
    AttendanceRegisterData data;
    data.level = QStringLiteral("3AC");
    data.behaviourMax = 5;
    // The marks expected in figures_data are worked from these numbers and the maximum of 5, so
    // changing one here changes those rows too. P has no entry and costs nothing.
    data.deductions = {{QStringLiteral("A"), 0.5},   {QStringLiteral("R"), 0.25},
                       {QStringLiteral("M"), 0.0},   {QStringLiteral("ST"), 0.5},
                       {QStringLiteral("SD"), 0.25}, {QStringLiteral("AV"), 0.5}};
    RegisterStudent s;
    s.id = 7;
    s.isExempted = exempted;
    data.students = {s};
    for (int i = 0; i < codes.size(); ++i) {
        data.sessions.append({11 + i, i + 1, QString()});
        if (codes.at(i) != QLatin1String("<none>"))
            data.states[7].insert(11 + i, codes.at(i));
    }
    return data;
}

} // namespace

class TestAttendanceRegister : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codes_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("count");
        // The count goes in as an int because the column is declared that way, and codes() casts
        // the result to match.
        const auto row = [](const char *raw, const char *cell, RegisterCount count) {
            QTest::newRow(raw) << QString::fromUtf8(raw) << QString::fromLatin1(cell) << int(count);
        };
        row("P", "P", RegisterCount::present);
        // Outer spaces and letter case do not matter, and an underscore reads like a space:
        // "SANS_DOSSARD" and "sans dossard" both give SD.
        row(" present ", "P", RegisterCount::present);
        row("absent", "A", RegisterCount::absent);
        row("RETARD", "R", RegisterCount::late);
        row("Malade", "M", RegisterCount::sick);
        row("sans dossard", "SD", RegisterCount::noBib);
        row("SANS_DOSSARD", "SD", RegisterCount::noBib);
        row("d", "DISP", RegisterCount::notCounted);
        row("DISPENSE", "DISP", RegisterCount::notCounted);
        row("sans_tenue", "ST", RegisterCount::noKit);
        row("SANS TENUE", "ST", RegisterCount::noKit);
        row("Avertissement", "AV", RegisterCount::warning);
        row("U", "-", RegisterCount::notCounted);
        row("", "-", RegisterCount::notCounted);
    }
    void codes()
    {
        QFETCH(QString, raw);
        const RegisterCode code = normalizeRegisterCode(raw);
        QTEST(code.cell, "cell");
        QTEST(int(code.count), "count");
    }

    void figures_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("exempted");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("absent");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("mark"); // -1: exempted
        // 5 - 0.25 for R - 0.5 for ST - 0.5 for A = 3.75. The limit of -1 means that all sessions
        // are read.
        QTest::newRow("late and no kit") << QStringList{"P", "P", "R", "ST", "A"} << false << -1
                                         << QStringList{"P", "P", "R", "ST", "A"} << 1 << 60.0 << 3.75;
        QTest::newRow("three absences")
            << QStringList{"A", "A", "A"} << false << -1 << QStringList{"A", "A", "A"} << 3 << 0.0 << 3.5;
        QTest::newRow("never below zero")
            << QStringList(10, "A") << false << -1 << QStringList(10, "A") << 10 << 0.0 << 0.0;
        // With no counted session the rate is 100 instead of a division by zero, and the mark
        // stays at the full 5.
        QTest::newRow("nothing counted") << QStringList{"<none>", "D", "u"} << false << -1
                                         << QStringList{"-", "DISP", "-"} << 0 << 100.0 << 5.0;
        // An exemption leaves the figures alone, so one absence in two sessions still gives 50,
        // but registerMark returns no value.
        QTest::newRow("exempted keeps his counts")
            << QStringList{"A", "P"} << true << -1 << QStringList{"A", "P"} << 1 << 50.0 << -1.0;
        // A limit of 2 cuts off the third session, so its A reaches neither the cells, the count
        // nor the mark.
        QTest::newRow("beyond the limit")
            << QStringList{"P", "P", "A"} << false << 2 << QStringList{"P", "P"} << 0 << 100.0 << 5.0;
    }
    void figures()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, exempted);
        QFETCH(int, limit);
        QFETCH(double, mark);
        const AttendanceRegisterData data = fixture(codes, exempted);
        const RegisterFigures f = registerFigures(data, data.students.first(), limit);
        QTEST(f.cells, "cells");
        QTEST(f.absent, "absent");
        QTEST(f.presenceRate(), "rate");
        const auto got = registerMark(data, data.students.first(), f);
        QCOMPARE(got.value_or(-1.0), mark);
    }

    void maximumText()
    {
        QCOMPARE(behaviourMaxText(5), QStringLiteral("5"));
        QCOMPARE(behaviourMaxText(4.5), QStringLiteral("4.5"));
    }

    void motorMaxima_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("individualFirst");
        QTest::addColumn<double>("individualSecond");
        QTest::addColumn<double>("collectiveFirst");
        QTest::addColumn<double>("collectiveSecond");
        // Both kinds add up to 14 here, but the larger part comes first for an individual cycle
        // and second for a collective one.
        QTest::newRow("1AC") << "1AC" << 8.0 << 6.0 << 6.0 << 8.0;
        QTest::newRow("2AC") << "2AC" << 7.0 << 6.0 << 6.0 << 7.0;
        QTest::newRow("3AC") << "3AC" << 6.0 << 6.0 << 6.0 << 6.0;
        QTest::newRow("TC") << "TC" << 6.0 << 6.0 << 6.0 << 6.0;
        QTest::newRow("1BAC") << "1BAC" << 6.0 << 7.0 << 6.0 << 7.0;
        QTest::newRow("2BAC") << "2BAC" << 7.0 << 7.0 << 7.0 << 7.0;
        // Outside the six the one motor maximum is 12: the "TC" parts.
        QTest::newRow("other") << "CE6" << 6.0 << 6.0 << 6.0 << 6.0;
    }
    void motorMaxima()
    {
        QFETCH(QString, level);
        const MotorMaxima individual = levelMotorMaxima(level, true);
        const MotorMaxima collective = levelMotorMaxima(level, false);
        QTEST(individual.firstPart, "individualFirst");
        QTEST(individual.secondPart, "individualSecond");
        QTEST(collective.firstPart, "collectiveFirst");
        QTEST(collective.secondPart, "collectiveSecond");
        // The total is held against the maximum used by the marking rules, so the two cannot drift
        // apart unnoticed.
        QCOMPARE(individual.total, marks::motorMaxForLevel(level));
        QCOMPARE(collective.total, marks::motorMaxForLevel(level));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class it
// describes.
ZOZ_TEST_CLASS(TestAttendanceRegister)
#include "tst_AttendanceRegister.moc"
