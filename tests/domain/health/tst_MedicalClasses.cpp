/*
 * Table-driven checks of the health helpers: age from a birth date text, BMI, the classes and
 * colours shown for BMI and IRD, the spot of an injury on a body figure and the name of a saved
 * report. Qt Test runs each _data slot first, then calls the slot of the same name once per row,
 * which reads its columns back by name with QFETCH. Many rows sit on a limit or carry unusual
 * input, so a moved limit shows up as a named failing row. The slots share no state and can run in
 * any order.
 */
#include "domain/health/MedicalClasses.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::health;

class TestMedicalClasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void age_data()
    {
        QTest::addColumn<QString>("born");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("age"); // -1 for none
        // One day short of the birthday: 2025 - 2010 = 15, minus the year not yet completed, gives
        // 14.
        QTest::newRow("day before birthday") << "2010-06-15" << QDate(2025, 6, 14) << 14;
        QTest::newRow("birthday") << "2010-06-15" << QDate(2025, 6, 15) << 15;
        // The day, 30, is past the 15th but the month is not reached, so comparing days without
        // months would wrongly give 15.
        QTest::newRow("month before") << "2010-06-15" << QDate(2025, 5, 30) << 14;
        QTest::newRow("empty") << "" << QDate(2025, 6, 15) << -1;
        // A day-first date must give no age at all; age() turns the missing value into -1.
        QTest::newRow("unreadable") << "15/06/2010" << QDate(2025, 6, 15) << -1;
    }
    void age()
    {
        QFETCH(QString, born);
        QFETCH(QDate, today);
        QFETCH(int, age);
        QCOMPARE(computeAge(born, today).value_or(-1), age);
    }

    void bmi()
    {
        // 64 kg at 1.60 m is 64 / 2.56 = 25.0. Scaling by 10 and rounding compares one decimal
        // without depending on floating-point noise.
        QCOMPARE(qRound(*computeBmi(64, 160) * 10), 250);
        // A height of 0 has to give no value, since the formula divides by the squared height.
        QCOMPARE(computeBmi(64, 0), std::nullopt);
        QCOMPARE(computeBmi(std::nullopt, 160), std::nullopt);
        QCOMPARE(recordBmiClass(std::nullopt), (MeasureClass{"Indéfini", "#9E9E9E"}));
        QCOMPARE(recordBmiClass(QStringLiteral("Poids normal")), (MeasureClass{"Normal", "#43A047"}));
        // The report has its own wording: its labels can carry Arabic, and a missing class reads
        // "Non renseigné" where the record says "Indéfini".
        QCOMPARE(reportBmiClass(QStringLiteral("Surpoids")).label,
                 QStringLiteral("Surpoids (زيادة في الوزن)"));
        QCOMPARE(reportBmiClass(std::nullopt).label, QStringLiteral("Non renseigné"));
    }

    void ird_data()
    {
        // The limits are not all closed on the same side: 3, 6 and 8 already belong to the class
        // they open, while 10 still belongs to the class below and only 10.1 leaves it.
        QTest::addColumn<double>("ird");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("color");
        QTest::newRow("2.9") << 2.9 << "Très bonne adaptation"
                             << "#15803D";
        QTest::newRow("3") << 3.0 << "Bonne adaptation"
                           << "#16A34A";
        QTest::newRow("6") << 6.0 << "Adaptation moyenne"
                           << "#D97706";
        QTest::newRow("8") << 8.0 << "Adaptation faible"
                           << "#EA580C";
        QTest::newRow("10") << 10.0 << "Adaptation faible"
                            << "#EA580C";
        QTest::newRow("10.1") << 10.1 << "Mauvaise adaptation"
                              << "#DC2626";
    }
    void ird()
    {
        QFETCH(double, ird);
        QFETCH(QString, label);
        QFETCH(QString, color);
        QCOMPARE(irdClass(ird), (MeasureClass{label, color}));
        QCOMPARE(reportIrdClass(ird), label);
    }

    void point_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("label");
        // The x fraction is of the width and the y fraction of the height, with y growing from the
        // feet (ankle 0.07) to the head (0.9).
        QTest::addColumn<QPointF>("point"); // fractions
        QTest::newRow("arm_r") << "arm_r"
                               << "Bras / Coude D" << QPointF(0.18, 0.65);
        QTest::newRow("ankle_l") << "ankle_l"
                                 << "Cheville / Pied G" << QPointF(0.67, 0.07);
        QTest::newRow("calf_l centre") << "calf_l"
                                       << "Mollet / Tendon Achille G" << QPointF(0.5, 0.5);
        QTest::newRow("head_back") << "head_back"
                                   << "Crâne / Occiput" << QPointF(0.5, 0.9);
        QTest::newRow("hamstring_r") << "hamstring_r"
                                     << "Ischio-jambiers D" << QPointF(0.38, 0.37);
        QTest::newRow("pelvis_back") << "pelvis_back"
                                     << "Fessiers / Sacrum" << QPointF(0.5, 0.48);
        // An unknown or empty zone id makes the label decide the position, as in this row and the
        // next.
        QTest::newRow("label left knee") << "x"
                                         << "Genou gauche" << QPointF(0.65, 0.26);
        QTest::newRow("label neck") << ""
                                    << "Douleur cervicale" << QPointF(0.5, 0.83);
    }
    void point()
    {
        QFETCH(QString, zone);
        QFETCH(QString, label);
        QFETCH(QPointF, point);
        BodyInjury b;
        b.zoneId = zone;
        b.label = label;
        const QPointF p = injuryPoint(b, 95, 135);
        // Both sides are compared in hundredths of a unit: arm_r gives 0.18 * 95 = 17.1, so 1710,
        // and 0.65 * 135 = 87.75, so 8775.
        QCOMPARE(qRound(p.x() * 100), qRound(point.x() * 95 * 100));
        QCOMPARE(qRound(p.y() * 100), qRound(point.y() * 135 * 100));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("shared");
        // É, è and the space each become one underscore, hence the double underscore after the
        // prefix. The next row shows that Arabic letters are kept.
        QTest::newRow("accents") << "Élève Un"
                                 << "Rapport_Medical__l_ve_Un.pdf"
                                 << "Rapport_Medical_Élève_Un.pdf";
        QTest::newRow("arabic") << "سارة بن علي"
                                << "Rapport_Medical_سارة_بن_علي.pdf"
                                << "Rapport_Medical_سارة_بن_علي.pdf";
        // A slash would read as a folder separator in a saved path, so it is replaced as well.
        QTest::newRow("slash") << "A/B"
                               << "Rapport_Medical_A_B.pdf"
                               << "Rapport_Medical_A/B.pdf";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QCOMPARE(savedReportFileName(name), saved);
    }
};

ZOZ_TEST_CLASS(TestMedicalClasses)
#include "tst_MedicalClasses.moc"
