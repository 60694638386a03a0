#include "RepoFixture.h"

#include "data/repositories/PhysicalTestRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestPhysicalTestRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<PhysicalTestRepository> repo() { return f.hub().physicalTestRepository(); }

private Q_SLOTS:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void catalogueIsWrittenAgainAtEveryRead()
    {
        QCOMPARE(repo()->getPhysicalTests().size(), 63);
        const qint64 id = repo()->getPhysicalTestByCode(QStringLiteral("PWR_MB_THROW"))->id;
        f.db().execute(QStringLiteral(
            "UPDATE physical_tests SET th1 = 1, unit = 'kg' WHERE test_code = 'PWR_MB_THROW'"));
        f.db().execute(QStringLiteral("INSERT INTO physical_tests (test_code, test_name, quality, unit) "
                                      "VALUES ('MY_TEST', 'Le mien', 'Force', 'reps')"));
        const QList<PhysicalTest> all = repo()->getPhysicalTests();
        QCOMPARE(all.size(), 64);
        QCOMPARE(all.first().quality, QStringLiteral("Agilité"));
        const PhysicalTest mb = *repo()->getPhysicalTestByCode(QStringLiteral("PWR_MB_THROW"));
        QCOMPARE(mb.id, id);
        QCOMPARE(mb.unit, QStringLiteral("cm"));
        QCOMPARE((QList<double>{mb.th1, mb.th2, mb.th3, mb.th4}), (QList<double>{400, 600, 800, 801}));
        const PhysicalTest ruffier = *repo()->getPhysicalTestByCode(QStringLiteral("END_RUFFIER"));
        QCOMPARE(ruffier.direction, QStringLiteral("lower"));
        QCOMPARE(ruffier.th3, 5.0);
        // The standing long jump's unit agrees with its thresholds and description (metres).
        const PhysicalTest slj = *repo()->getPhysicalTestByCode(QStringLiteral("PWR_SLJ"));
        QCOMPARE(slj.unit, QStringLiteral("m"));
        QCOMPARE(slj.th2, 1.8);
        QVERIFY(slj.description.contains(QStringLiteral("(m)")));
        QCOMPARE(repo()->getPhysicalTestByCode(QStringLiteral("NOPE")), std::nullopt);
    }

    void resultsAndMeasurements()
    {
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        repo()->seedPhysicalTests();
        const qint64 student = f.addStudent(f.addClass(QStringLiteral("TC1")), QStringLiteral("Ali"));
        QVERIFY(repo()->upsertStudentTestResult(2, 1, student, QStringLiteral("SPD_SPRINT_30"), 5.5));
        QVERIFY(repo()->upsertStudentTestResult(3, 3, student, QStringLiteral("SPD_SPRINT_30"), 5.1));
        const QList<QVariantMap> results = repo()->getStudentTestResults(student);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].value(QStringLiteral("session_id")).toInt(), 3);
        QCOMPARE(results[0].value(QStringLiteral("measured_date")).toString(), QStringLiteral("2025-03-10"));
        QCOMPARE(results[0].value(QStringLiteral("unit")).toString(), QStringLiteral("s"));

        QCOMPARE(repo()->getLatestAnthropometry(student), std::nullopt);
        QVERIFY(repo()->saveAnthropometry(22.5, QStringLiteral("Poids normal"), 170, student, 65));
        QVERIFY(repo()->saveAnthropometry(23.0, QStringLiteral("Poids normal"), 171, student, 67.2));
        QCOMPARE(f.rows(QStringLiteral("student_anthropometry")), 1);
        QCOMPARE(repo()->getLatestAnthropometry(student)->value(QStringLiteral("weight_kg")).toDouble(),
                 67.2);
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT height_cm FROM student WHERE id = ?"), {student}).toDouble(),
            171.0);
    }

    void classBattery()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        QCOMPARE(repo()->getClassPhysicalConfig(cls), std::nullopt);
        QVERIFY(repo()->saveClassPhysicalConfig(cls, {}));
        QCOMPARE(repo()->getClassPhysicalConfig(cls), std::nullopt);
        f.db().execute(
            QStringLiteral(
                "UPDATE class_physical_config SET selected_test_codes = ' A , ,B,' WHERE classroom_id = ?"),
            {cls});
        QCOMPARE(repo()->getClassPhysicalConfig(cls), (QStringList{"A", "B"}));
        QVERIFY(!repo()->saveClassPhysicalConfig(9999, {QStringLiteral("A")}));
    }
};

ZOZ_TEST_CLASS(TestPhysicalTestRepository)
#include "tst_PhysicalTestRepository.moc"
