#include "RepoFixture.h"

#include "data/repositories/ProfessorRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestProfessorRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<ProfessorRepository> professor() { return f.hub().professorRepository(); }

private Q_SLOTS:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void oneProfileRowIsKept()
    {
        QCOMPARE(professor()->getProfessorProfile(), std::nullopt);
        ProfessorProfile p;
        p.id = 77;
        p.firstName = QStringLiteral("  Samira ");
        p.lastName = QStringLiteral("Bennani");
        p.establishment = QStringLiteral(" Lycée Ibn Sina ");
        QVERIFY(professor()->saveProfessorProfile(p));
        p.lastName = QStringLiteral("Bennani-Alami");
        QVERIFY(professor()->saveProfessorProfile(p));
        QCOMPARE(f.rows(QStringLiteral("professor_profile")), 1);
        f.db().execute(QStringLiteral("UPDATE professor_profile SET subject = NULL"));
        const ProfessorProfile stored = *professor()->getProfessorProfile();
        QCOMPARE(stored.firstName, QStringLiteral("Samira"));
        QCOMPARE(stored.lastName, QStringLiteral("Bennani-Alami"));
        QCOMPARE(stored.subject, QStringLiteral("EPS"));
        QCOMPARE(stored.establishment, QStringLiteral("Lycée Ibn Sina"));
        QCOMPARE(stored.grade, std::nullopt);
        QVERIFY(stored.createdAt.isValid());
        QVERIFY(stored.id != 77);

        f.db().execute(QStringLiteral("UPDATE professor_profile SET created_at = 'hier'"));
        QVERIFY_THROWS_EXCEPTION(std::exception, professor()->getProfessorProfile());
    }

    void timetableOfTheYear()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 archived = f.addClass(QStringLiteral("Old"), QStringLiteral("TC"), true);
        const qint64 y = f.year();
        QVERIFY(professor()->addScheduleSlot(cls, y, QStringLiteral(" Samedi "), QStringLiteral("08:00"),
                                             QStringLiteral("10:00")));
        QVERIFY(professor()->addScheduleSlot(cls, y, QStringLiteral("lundi"), QStringLiteral("07:00"),
                                             QStringLiteral("08:00")));
        QVERIFY(professor()->addScheduleSlot(cls, y, QStringLiteral("Lundi"), QStringLiteral("10:00"),
                                             QStringLiteral("12:00")));
        QVERIFY(professor()->addScheduleSlot(cls, y, QStringLiteral("Lundi"), QStringLiteral("08:00"),
                                             QStringLiteral("10:00")));
        QVERIFY(professor()->addScheduleSlot(archived, y, QStringLiteral("Lundi"), QStringLiteral("06:00"),
                                             QStringLiteral("07:00")));
        const QList<QVariantMap> slots = professor()->getScheduleBySchoolYear(y);
        QStringList order;
        for (const QVariantMap &s : slots)
            order.append(s.value(QStringLiteral("day_of_week")).toString() + u' ' +
                         s.value(QStringLiteral("start_time")).toString());
        QCOMPARE(order, (QStringList{"Lundi 08:00", "Lundi 10:00", "Samedi 08:00", "lundi 07:00"}));
        QCOMPARE(slots[0].value(QStringLiteral("classroom_name")).toString(), QStringLiteral("TC1"));
        QCOMPARE(slots[0].value(QStringLiteral("classroom_color")).toString(), QStringLiteral("#2563EB"));
        QCOMPARE(f.rows(QStringLiteral("class_schedule")), 5);

        const qint64 id = slots[0].value(QStringLiteral("id")).toLongLong();
        QVERIFY(professor()->updateScheduleSlot(id, QStringLiteral("Mardi "), QStringLiteral("14:00"),
                                                QStringLiteral("16:00")));
        QCOMPARE(professor()->getScheduleBySchoolYear(y)[1].value(QStringLiteral("day_of_week")).toString(),
                 QStringLiteral("Mardi"));
        QVERIFY(!professor()->updateScheduleSlot(9999, QStringLiteral("Mardi"), QStringLiteral("1"),
                                                 QStringLiteral("2")));
        QVERIFY(professor()->deleteScheduleSlot(id));
        QVERIFY(!professor()->deleteScheduleSlot(id));
    }
};

ZOZ_TEST_CLASS(TestProfessorRepository)
#include "tst_ProfessorRepository.moc"
