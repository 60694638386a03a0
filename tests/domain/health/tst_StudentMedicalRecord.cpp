/*
 * Checks how a student's medical record and its injuries travel to and from their map form, and
 * which badges a record earns in the class list. The map tests write an object, compare the stored
 * values, then read them back and compare again, so writer and reader must change together. The
 * clock is shared by the whole program: rowMap fixes it to get a known update time, and cleanup
 * releases it after every test.
 */
#include "domain/health/StudentMedicalRecord.h"
#include "platform/Clock.h"
#include "testkit/TestMain.h"

#include <QJsonObject>
#include <QTest>

using namespace zoz::health;

class TestStudentMedicalRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, even a failed one, so the
    // time fixed in rowMap cannot leak into the next test.
    void cleanup() { zoz::platform::Clock::setFixed({}); }

    void injuryDefaults()
    {
        const BodyInjury b =
            BodyInjury::fromMap(QJsonObject{{QStringLiteral("label"), QStringLiteral("Cheville")}});
        QCOMPARE(b.zoneId, QString());
        QCOMPARE(b.injuryType, QStringLiteral("douleur"));
        QCOMPARE(b.description, std::nullopt);
        // The round trip starts from an injury holding defaults, so the default type and the
        // missing description must both survive it.
        QCOMPARE(BodyInjury::fromMap(b.toMap()), b);
    }

    void rowMap()
    {
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(8, 30)));
        StudentMedicalRecord r;
        r.studentId = 7;
        r.fcRepos = 68;
        r.maladies = {QStringLiteral("Asthme"), QStringLiteral("Diabète")};
        r.hasMedicalCertificate = true;
        const QVariantMap m = r.toMap();
        // A record without an id writes no id key; the test adds one by hand below to imitate a
        // stored row.
        QVERIFY(!m.contains(QStringLiteral("id")));
        QCOMPARE(m.value(QStringLiteral("maladies_json")).toString(),
                 QStringLiteral("[\"Asthme\",\"Diabète\"]"));
        QCOMPARE(m.value(QStringLiteral("body_injuries_json")).toString(), QStringLiteral("[]"));
        QCOMPARE(m.value(QStringLiteral("has_medical_certificate")).toInt(), 1);
        // The record never had updatedAt set: the time comes from the fixed clock, written with
        // milliseconds.
        QCOMPARE(m.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2025-03-10T08:30:00.000"));
        QVariantMap row = m;
        row.insert(QStringLiteral("id"), 3);
        // Stored integers can come back as 64-bit values, so the flag must be read as true from a
        // qlonglong 1, not only from a bool.
        row.insert(QStringLiteral("has_medical_certificate"), qlonglong(1));
        row.insert(QStringLiteral("fc_repos"), qlonglong(68));
        const StudentMedicalRecord back = StudentMedicalRecord::fromMap(row);
        QCOMPARE(back.id, 3);
        QCOMPARE(back.maladies, r.maladies);
        QVERIFY(back.hasMedicalCertificate);
        QCOMPARE(back.updatedAt, QDateTime(QDate(2025, 3, 10), QTime(8, 30)));
    }
    // The badges of the class list: a critical alert wins over the plain information.
    void healthFlags_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<bool>("info");
        QTest::newRow("empty") << "empty" << false << false;
        // The limit is strict: 10 raises nothing, 10.5 raises both flags. Each critical row also
        // expects info.
        QTest::newRow("IRD of exactly 10") << "ird10" << false << false;
        QTest::newRow("IRD of 10.5") << "ird10.5" << true << true;
        QTest::newRow("PAI") << "pai" << true << true;
        QTest::newRow("a disease") << "disease" << true << true;
        QTest::newRow("certificate path only") << "path" << false << true;
        // Two spaces count as no report, so a blank text earns no badge.
        QTest::newRow("blank report") << "blank report" << false << false;
        QTest::newRow("an injury") << "injury" << false << true;
    }
    void healthFlags()
    {
        QFETCH(QString, record);
        QFETCH(bool, critical);
        QFETCH(bool, info);
        // Each row sets a single field on an empty record, so a flag can only come from that
        // field; "empty" matches no branch and leaves the record as built.
        StudentMedicalRecord r;
        if (record == u"ird10")
            r.ird = 10;
        else if (record == u"ird10.5")
            r.ird = 10.5;
        else if (record == u"pai")
            r.hasPai = true;
        else if (record == u"disease")
            r.maladies = {QStringLiteral("Asthme")};
        else if (record == u"path")
            r.certificatePath = QStringLiteral("/cert.jpg");
        else if (record == u"blank report")
            r.medicalReport = QStringLiteral("  ");
        else if (record == u"injury")
            r.bodyInjuries = {BodyInjury{}};
        QCOMPARE(r.hasCriticalAlert(), critical);
        QCOMPARE(r.hasHealthInfo(), info);
    }
};

ZOZ_TEST_CLASS(TestStudentMedicalRecord)
#include "tst_StudentMedicalRecord.moc"
