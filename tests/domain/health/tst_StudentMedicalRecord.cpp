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
    void cleanup() { zoz::platform::Clock::setFixed({}); }

    void injuryDefaults()
    {
        const BodyInjury b =
            BodyInjury::fromMap(QJsonObject{{QStringLiteral("label"), QStringLiteral("Cheville")}});
        QCOMPARE(b.zoneId, QString());
        QCOMPARE(b.injuryType, QStringLiteral("douleur"));
        QCOMPARE(b.description, std::nullopt);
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
        QVERIFY(!m.contains(QStringLiteral("id")));
        QCOMPARE(m.value(QStringLiteral("maladies_json")).toString(),
                 QStringLiteral("[\"Asthme\",\"Diabète\"]"));
        QCOMPARE(m.value(QStringLiteral("body_injuries_json")).toString(), QStringLiteral("[]"));
        QCOMPARE(m.value(QStringLiteral("has_medical_certificate")).toInt(), 1);
        QCOMPARE(m.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2025-03-10T08:30:00.000"));
        QVariantMap row = m;
        row.insert(QStringLiteral("id"), 3);
        row.insert(QStringLiteral("has_medical_certificate"), qlonglong(1));
        row.insert(QStringLiteral("fc_repos"), qlonglong(68));
        const StudentMedicalRecord back = StudentMedicalRecord::fromMap(row);
        QCOMPARE(back.id, 3);
        QCOMPARE(back.maladies, r.maladies);
        QVERIFY(back.hasMedicalCertificate);
        QCOMPARE(back.updatedAt, QDateTime(QDate(2025, 3, 10), QTime(8, 30)));
    }
};

ZOZ_TEST_CLASS(TestStudentMedicalRecord)
#include "tst_StudentMedicalRecord.moc"
