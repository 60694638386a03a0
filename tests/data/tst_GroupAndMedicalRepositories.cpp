/*
 * Runs the storage of class groups and student medical records against the fixture's database and
 * checks what comes back. Qt Test calls init() before and cleanup() after each test slot, so each
 * one works on a new class TC1 with three students, whose ids it finds in m_class and m_students.
 * Most data goes in and out through the two repositories. Raw SQL steps in where a test needs a
 * row or a table state that a normal save would not leave, such as NULL columns, unreadable JSON
 * or a missing table.
 */
#include "RepoFixture.h"

#include "data/repositories/CustomGroupRepository.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;
using zoz::health::BodyInjury;
using zoz::health::StudentMedicalRecord;

// Qt Test finds the tests through the meta-object: a private slot without arguments is run by
// itself, so helpers must stay outside the slots section.
class TestGroupAndMedicalRepositories : public QObject
{
    Q_OBJECT

    RepoFixture f;
    // Refilled by init(), so ids are valid only within the running test.
    qint64 m_class = 0;
    QList<qint64> m_students;
    std::shared_ptr<CustomGroupRepository> groups() { return f.hub().customGroupRepository(); }
    std::shared_ptr<MedicalRecordRepository> medical() { return f.hub().medicalRecordRepository(); }

    // Student and group are both qint64, so swapping them compiles. The colour is not set here.
    CustomGroupMember member(qint64 student, qint64 group, const QString &name)
    {
        CustomGroupMember m;
        m.studentId = student;
        m.groupIndex = group;
        m.groupName = name;
        return m;
    }

private Q_SLOTS:
    // The order is fixed: the class needs the database, and the students need the class id.
    void init()
    {
        f.setUp();
        m_class = f.addClass(QStringLiteral("TC1"));
        m_students = f.addNumberedClass(m_class, 3);
    }
    void cleanup() { f.tearDown(); }

    // Four entries for three students: the first student is given group 1, then group 0, and the
    // last entry wins. The list comes back by group, and inside group 0 the second student
    // precedes the first, as their surviving entries did in the call.
    void groupsOfAClass()
    {
        QVERIFY(groups()->saveCustomGroups(m_class, {member(m_students[0], 1, QStringLiteral("B")),
                                                     member(m_students[1], 0, QStringLiteral("A")),
                                                     member(m_students[2], 1, QStringLiteral("B")),
                                                     member(m_students[0], 0, QStringLiteral("A"))}));
        const QList<CustomGroupMember> list = groups()->getCustomGroups(m_class);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].groupIndex, 0);
        QCOMPARE(list[2].studentId, m_students[2]);
        QCOMPARE(list[0].studentId, m_students[1]);
        QCOMPARE(list[1].studentId, m_students[0]); // listed twice: the later entry
    }

    void groupDefaultsAndFailures()
    {
        // The replacement table has neither NOT NULL nor DEFAULT, so the insert below, which gives
        // only two ids, leaves index, name and colour NULL for the reader to fill.
        f.db().execute(QStringLiteral("DROP TABLE classroom_custom_group_member"));
        f.db().execute(QStringLiteral(
            "CREATE TABLE classroom_custom_group_member (id INTEGER PRIMARY KEY, classroom_id INTEGER, "
            "student_id INTEGER, group_index INTEGER, group_name TEXT, group_color_value INTEGER, "
            "updated_at TEXT, UNIQUE(classroom_id, student_id))"));
        f.db().execute(
            QStringLiteral(
                "INSERT INTO classroom_custom_group_member (classroom_id, student_id) VALUES (?, ?)"),
            {m_class, m_students[0]});
        const CustomGroupMember m = groups()->getCustomGroups(m_class).first();
        QCOMPARE(m.groupName, QStringLiteral("Groupe"));
        // The value is 4280191205, beyond a signed 32-bit int, where it would turn negative; hence
        // the qint64.
        QCOMPARE(m.groupColorValue, qint64(0xFF1E88E5));
        QCOMPARE(m.groupIndex, 0);

        // Saving an empty list is a valid way to clear a class: it returns true and removes the
        // row inserted above.
        QVERIFY(groups()->saveCustomGroups(m_class, {}));
        QVERIFY(groups()->getCustomGroups(m_class).isEmpty());
        f.db().execute(QStringLiteral("DROP TABLE classroom_custom_group_member"));
        // A database failure is reported by a false return and a log line naming the class; no
        // exception may leave the call.
        QVERIFY(!groups()->saveCustomGroups(m_class, {member(m_students[0], 0, QStringLiteral("A"))}));
        QVERIFY(f.logged(QStringLiteral("Error saving custom groups for classroom %1: ").arg(m_class)));
    }

    void medicalRecords()
    {
        StudentMedicalRecord r;
        r.studentId = m_students[0];
        r.vma = 11.5;
        r.maladies = {QStringLiteral("Asthme")};
        r.bodyInjuries = {BodyInjury{QStringLiteral("knee_l"), QStringLiteral("Genou gauche"),
                                     QStringLiteral("entorse"), std::nullopt}};
        r.hasPai = true;
        r.updatedAt = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
        QCOMPARE(medical()->getMedicalRecord(m_students[0]), std::nullopt);
        QVERIFY(medical()->saveMedicalRecord(r));
        StudentMedicalRecord back = *medical()->getMedicalRecord(m_students[0]);
        // The id is given on saving and r has none, so it is cleared before whole records are
        // compared. It is checked first, since the reset would hide a missing one.
        QVERIFY(back.id);
        back.id.reset();
        QCOMPARE(back, r);

        // Unreadable JSON empties its list only; other classes' records are left out.
        const qint64 textual = m_students[1];
        // One row holds several odd values. The broken text gives no maladies; in the valid array
        // the object is kept, with "douleur" as its missing injury type, while the bare 4 is
        // dropped. A has_pai of 2 reads as false, so being non-zero is not enough.
        f.db().execute(
            QStringLiteral(
                "INSERT INTO student_medical_record (student_id, maladies_json, body_injuries_json, has_pai) "
                "VALUES (?, 'not json', '[{\"zoneId\":\"a\"}, 4]', 2)"),
            {textual});
        const qint64 other = f.addStudent(f.addClass(QStringLiteral("TC2")), QStringLiteral("Ailleurs"));
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id) VALUES (?)"), {other});
        const auto records = medical()->getMedicalRecordsForClassroom(m_class);
        // The comparison is ordered, and it also shows that the third student, who has no record,
        // gets no entry.
        QCOMPARE(records.keys(), (QList<qint64>{m_students[0], textual}));
        const StudentMedicalRecord odd = records.value(textual);
        QVERIFY(odd.maladies.isEmpty());
        QCOMPARE(odd.bodyInjuries.size(), 1);
        QCOMPARE(odd.bodyInjuries[0].injuryType, QStringLiteral("douleur"));
        QVERIFY(!odd.hasPai);
        QCOMPARE(odd.lateraliteMain, QStringLiteral("droite"));

        StudentMedicalRecord orphan;
        orphan.studentId = 9999;
        QVERIFY(!medical()->saveMedicalRecord(orphan));
    }

    void medicalColumnUpsert()
    {
        const qint64 s = m_students[0];
        // Two levels of optional keep two answers apart: an empty outer one means the read failed,
        // an empty inner one means the student has no record. Here the outer one is set and the
        // inner one empty.
        QCOMPARE(medical()->findMedicalRecord(s),
                 std::optional<std::optional<StudentMedicalRecord>>(std::optional<StudentMedicalRecord>()));
        // Inserted with defaults for the columns not given.
        QVERIFY(medical()->upsertMedicalColumns(s, {{QStringLiteral("vma"), 12.5}}));
        StudentMedicalRecord first = **medical()->findMedicalRecord(s);
        QCOMPARE(first.vma, 12.5);
        QCOMPARE(first.lateraliteMain, QStringLiteral("droite"));
        // Set behind the repository's back, so that the next upsert has values it was not given
        // and must leave alone.
        f.db().execute(QStringLiteral("UPDATE student_medical_record SET has_medical_certificate = 1, "
                                      "certificate_path = 'c.png' WHERE student_id = ?"),
                       {s});
        // Updated in place: same row, the other columns kept.
        QVERIFY(medical()->upsertMedicalColumns(
            s, {{QStringLiteral("fc_repos"), 70}, {QStringLiteral("vma"), QVariant()}}));
        const StudentMedicalRecord second = **medical()->findMedicalRecord(s);
        QCOMPARE(second.id, first.id);
        QCOMPARE(second.fcRepos, 70);
        // A column listed with an invalid QVariant is cleared to NULL, whereas a column left out
        // keeps its value: vma goes from 12.5 to nothing.
        QCOMPARE(second.vma, std::nullopt);
        QVERIFY(second.hasMedicalCertificate);
        QCOMPARE(second.certificatePath, QStringLiteral("c.png"));
        QCOMPARE(
            f.count(QStringLiteral("SELECT count(*) FROM student_medical_record WHERE student_id = ?"), {s}),
            1);

        // A column outside the record's own never reaches the statement.
        QVERIFY(!medical()->upsertMedicalColumns(s, {{QStringLiteral("student_id = 1; --"), 1}}));
        QVERIFY(!medical()->upsertMedicalColumns(9999, {{QStringLiteral("vma"), 1.0}}));

        // A failed read is not "no record".
        f.db().execute(QStringLiteral("ALTER TABLE student_medical_record RENAME TO moved_away"));
        // Matches only an empty outer optional, unlike the first check of this test. Renaming the
        // table makes the read fail without losing its rows.
        QCOMPARE(medical()->findMedicalRecord(s), std::nullopt);
        f.db().execute(QStringLiteral("ALTER TABLE moved_away RENAME TO student_medical_record"));
    }
};

// The moc include has to come after the class, because Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
ZOZ_TEST_CLASS(TestGroupAndMedicalRepositories)
#include "tst_GroupAndMedicalRepositories.moc"
