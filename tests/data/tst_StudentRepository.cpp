#include "RepoFixture.h"

#include "data/repositories/StudentNumbering.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/SqlError.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <cmath>

using namespace zoz::data;

Q_DECLARE_METATYPE(QVariantMap)

class TestStudentRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<StudentRepository> students() { return f.hub().studentRepository(); }

    qint64 studentCount(const QString &table, qint64 student)
    {
        return f.count(QStringLiteral("SELECT count(*) FROM ") + table +
                           QStringLiteral(" WHERE student_id = ?"),
                       {student});
    }
    void addMeasurement(qint64 student, double height, double weight)
    {
        f.db().insert(QStringLiteral("student_anthropometry"), {{QStringLiteral("student_id"), student},
                                                                {QStringLiteral("height_cm"), height},
                                                                {QStringLiteral("weight_kg"), weight},
                                                                {QStringLiteral("bmi"), 20.0}});
    }

private Q_SLOTS:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void tolerantReader_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");
        const auto row = [](const char *k, const QVariant &v) {
            return QVariantMap{{QString::fromLatin1(k), v}};
        };
        QTest::newRow("id as text") << row("id", QStringLiteral("12")) << "id" << QVariant(qint64(12));
        QTest::newRow("id not a number") << row("id", QStringLiteral("x")) << "id" << QVariant();
        QTest::newRow("class as real") << row("classroom_id", 4.0) << "classroom" << QVariant(qint64(4));
        QTest::newRow("height as text")
            << row("height_cm", QStringLiteral("170.5")) << "height" << QVariant(170.5);
        QTest::newRow("exempt text 1")
            << row("is_exempted", QStringLiteral("1")) << "exempt" << QVariant(true);
        QTest::newRow("exempt 2") << row("is_exempted", 2) << "exempt" << QVariant(false);
        QTest::newRow("exempt bool") << row("is_exempted", true) << "exempt" << QVariant(true);
        QTest::newRow("numero as rank") << row("rank", 7) << "numero" << QVariant(QStringLiteral("7"));
        QTest::newRow("gender as sexe")
            << row("sexe", QStringLiteral("F")) << "gender" << QVariant(QStringLiteral("F"));
        QTest::newRow("birth as dateNaissance") << row("dateNaissance", QStringLiteral("2009-02-03"))
                                                << "birth" << QVariant(QStringLiteral("2009-02-03"));
        QTest::newRow("birth as dob")
            << row("dob", QStringLiteral(" 2009 ")) << "birth" << QVariant(QStringLiteral(" 2009 "));
        QTest::newRow("massar as cne")
            << row("cne", QStringLiteral("J13")) << "massar" << QVariant(QStringLiteral("J13"));
        QTest::newRow("parent as tel_parent")
            << row("tel_parent", QStringLiteral("06")) << "parent" << QVariant(QStringLiteral("06"));
        QTest::newRow("no name") << QVariantMap{} << "name" << QVariant(QStringLiteral(""));
        QVariantMap both{{QStringLiteral("massar_code"), QVariant()},
                         {QStringLiteral("massarCode"), QStringLiteral("B2")}};
        QTest::newRow("first non-null spelling") << both << "massar" << QVariant(QStringLiteral("B2"));
    }
    void tolerantReader()
    {
        QFETCH(QVariantMap, row);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const StudentRecord s = studentFromRow(row);
        const auto opt = [](const auto &o) { return o ? QVariant(*o) : QVariant(); };
        QVariant got;
        if (field == u"id")
            got = opt(s.id);
        else if (field == u"classroom")
            got = opt(s.classroomId);
        else if (field == u"height")
            got = opt(s.heightCm);
        else if (field == u"exempt")
            got = s.isExempted;
        else if (field == u"numero")
            got = opt(s.numero);
        else if (field == u"gender")
            got = opt(s.gender);
        else if (field == u"birth")
            got = opt(s.birthDate);
        else if (field == u"massar")
            got = opt(s.massarCode);
        else if (field == u"parent")
            got = opt(s.parentPhone);
        else if (field == u"name")
            got = s.name;
        QCOMPARE(got, expected);
    }

    void readingAClassClosesItsNumbers_data()
    {
        QTest::addColumn<QStringList>("stored"); // numeros of students A, B, C... in that order
        QTest::addColumn<QStringList>("names");  // names in class order after the read
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("gap") << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}
                             << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}
                             << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        QTest::newRow("leading zero") << QStringList{QStringLiteral("01"), QStringLiteral("2")}
                                      << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                      << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        QTest::newRow("blank last") << QStringList{QString(), QStringLiteral("1"), QStringLiteral(" ")}
                                    << QStringList{QStringLiteral("B"), QStringLiteral("A"),
                                                   QStringLiteral("C")}
                                    << QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                   QStringLiteral("3")};
        QTest::newRow("ties by name")
            << QStringList{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("2")}
            << QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}
            << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    }
    void readingAClassClosesItsNumbers()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, names);
        QFETCH(QStringList, numbers);
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        for (int i = 0; i < stored.size(); ++i)
            f.addStudent(cls, QString(QChar(u'A' + i)),
                         stored[i].isNull() ? QVariant() : QVariant(stored[i]));
        const QList<StudentRecord> list = students()->getStudentsByClassroom(cls);
        QStringList gotNames, gotNumbers;
        for (const StudentRecord &s : list) {
            gotNames.append(s.name);
            gotNumbers.append(s.numero.value_or(QString()));
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotNumbers, numbers);
    }

    void placingAStudent_data()
    {
        QTest::addColumn<int>("classSize");
        QTest::addColumn<QVariant>("requested");
        QTest::addColumn<QString>("given");
        QTest::addColumn<int>("shiftedFrom"); // first old number moved up by one, 0 = none
        QTest::newRow("insert at 2 of 5") << 5 << QVariant(QStringLiteral("2")) << "2" << 2;
        QTest::newRow("no number") << 5 << QVariant() << "6" << 0;
        QTest::newRow("40 in 12") << 12 << QVariant(QStringLiteral("40")) << "13" << 0;
        QTest::newRow("007") << 12 << QVariant(QStringLiteral("007")) << "7" << 7;
        QTest::newRow("not a number") << 3 << QVariant(QStringLiteral("abc")) << "4" << 0;
        QTest::newRow("into empty class") << 0 << QVariant(QStringLiteral("3")) << "1" << 0;
    }
    void placingAStudent()
    {
        QFETCH(int, classSize);
        QFETCH(QVariant, requested);
        QFETCH(QString, given);
        QFETCH(int, shiftedFrom);
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const QList<qint64> ids = f.addNumberedClass(cls, classSize);
        StudentRecord s;
        s.classroomId = cls;
        s.name = QStringLiteral("New");
        if (requested.isValid())
            s.numero = requested.toString();
        const qint64 id = students()->insertStudent(s);
        QCOMPARE(students()->getStudentById(id)->numero, given);
        QStringList expected;
        for (int i = 1; i <= classSize + 1; ++i)
            expected.append(QString::number(i));
        QCOMPARE(f.numeros(cls), expected);
        if (shiftedFrom > 0)
            QCOMPARE(students()->getStudentById(ids[shiftedFrom - 1])->numero,
                     QString::number(shiftedFrom + 1));
    }

    void editingTheNumber()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const QList<qint64> ids = f.addNumberedClass(cls, 5);
        StudentRecord fifth = *students()->getStudentById(ids[4]);
        fifth.numero = QStringLiteral("2");
        QVERIFY(students()->updateStudent(fifth));
        QCOMPARE(students()->getStudentById(ids[4])->numero, QStringLiteral("2"));
        for (int i : {1, 2, 3})
            QCOMPARE(students()->getStudentById(ids[i])->numero, QString::number(i + 2));
        QCOMPARE(students()->getStudentById(ids[0])->numero, QStringLiteral("1"));

        StudentRecord same = *students()->getStudentById(ids[2]);
        same.name = QStringLiteral("Renamed");
        QVERIFY(students()->updateStudent(same));
        QCOMPARE(f.numeros(cls), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(students()->getStudentById(ids[2])->numero, QStringLiteral("4"));

        StudentRecord noId;
        noId.name = QStringLiteral("Nobody");
        QVERIFY(!students()->updateStudent(noId));
    }

    void studentWithoutClassKeepsHisNumber()
    {
        StudentRecord s;
        s.name = QStringLiteral("Free");
        s.numero = QStringLiteral(" 7 ");
        QCOMPARE(students()->getStudentById(students()->insertStudent(s))->numero, QStringLiteral("7"));
    }

    void measurements()
    {
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        StudentRecord s;
        s.classroomId = cls;
        s.name = QStringLiteral("Tall");
        s.heightCm = 170;
        s.weightKg = 65;
        const qint64 id = students()->insertStudent(s);
        const Rows rows =
            f.db().query(QStringLiteral("SELECT * FROM student_anthropometry WHERE student_id = ?"), {id});
        QCOMPARE(rows.size(), 1);
        QVERIFY(qAbs(rows[0].value(QStringLiteral("bmi")).toDouble() - 65.0 / (1.7 * 1.7)) < 1e-9);
        QCOMPARE(rows[0].value(QStringLiteral("measured_date")).toString(), QStringLiteral("2025-03-10"));

        s.name = QStringLiteral("Unmeasured");
        s.heightCm = 0;
        QCOMPARE(studentCount(QStringLiteral("student_anthropometry"), students()->insertStudent(s)), 0);

        // The latest row is the one shown, and the one an edit changes.
        addMeasurement(id, 172, 66);
        QCOMPARE(students()->getStudentById(id)->heightCm, 172.0);
        StudentRecord edited = *students()->getStudentById(id);
        edited.heightCm = 175;
        QVERIFY(students()->updateStudent(edited));
        QCOMPARE(students()->getStudentById(id)->heightCm, 175.0);
        QCOMPARE(
            f.count(
                QStringLiteral(
                    "SELECT height_cm FROM student_anthropometry WHERE student_id = ? ORDER BY id LIMIT 1"),
                {id}),
            170);
        QCOMPARE(students()->getStudentsByClassroom(cls).first().heightCm, 175.0);
        QCOMPARE(students()->getAllStudentsWithAnthropometry().size(), 2);
    }

    // An edit of the form writes the typed height and weight into the latest measurement, a
    // cleared one becoming unknown; the older measurements stay as they were.
    void editedMeasurements_data()
    {
        QTest::addColumn<bool>("measured"); // 148/38 then 150/40, the latest dated 2025-01-05
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QString>("latest"); // height/weight/bmi/date of the latest row, "" without one
        const QVariant none;
        QTest::newRow("weight cleared") << true << QVariant(152.0) << none << "152/-/-/2025-03-10";
        QTest::newRow("height cleared") << true << none << QVariant(40.0) << "-/40/-/2025-03-10";
        QTest::newRow("both cleared") << true << none << none << "-/-/-/2025-03-10";
        QTest::newRow("weight changed")
            << true << QVariant(150.0) << QVariant(45.0) << "150/45/20/2025-03-10";
        QTest::newRow("unchanged: the row keeps its date")
            << true << QVariant(150.0) << QVariant(40.0) << "150/40/17.78/2025-01-05";
        QTest::newRow("first measure, height only")
            << false << QVariant(160.0) << none << "160/-/-/2025-03-10";
        QTest::newRow("nothing typed, nothing measured") << false << none << none << "";
    }
    void editedMeasurements()
    {
        QFETCH(bool, measured);
        QFETCH(QVariant, height);
        QFETCH(QVariant, weight);
        QFETCH(QString, latest);
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 id = f.addStudent(cls, QStringLiteral("Ali"), QStringLiteral("1"));
        if (measured) {
            addMeasurement(id, 148, 38);
            f.db().execute(
                QStringLiteral("INSERT INTO student_anthropometry (student_id, height_cm, weight_kg, "
                               "bmi, measured_date) VALUES (?, 150, 40, 17.78, '2025-01-05')"),
                {id});
            f.db().execute(QStringLiteral("UPDATE student SET height_cm = 150, weight_kg = 40 WHERE id = ?"),
                           {id});
        }
        StudentRecord edited = *students()->getStudentById(id);
        edited.heightCm = height.isNull() ? std::nullopt : std::optional(height.toDouble());
        edited.weightKg = weight.isNull() ? std::nullopt : std::optional(weight.toDouble());
        QVERIFY(students()->updateStudent(edited));

        const StudentRecord read = *students()->getStudentById(id);
        QCOMPARE(read.heightCm, edited.heightCm);
        QCOMPARE(read.weightKg, edited.weightKg);
        QCOMPARE(students()->getStudentsByClassroom(cls).first().weightKg, edited.weightKg);
        const auto shown = [](const QVariant &v) {
            return v.isNull() ? QStringLiteral("-") : QString::number(std::round(v.toDouble() * 100) / 100);
        };
        const Rows rows = f.db().query(
            QStringLiteral("SELECT * FROM student_anthropometry WHERE student_id = ? ORDER BY id"), {id});
        QString got;
        if (!rows.isEmpty()) {
            const Row &last = rows.last();
            got = shown(last.value(QStringLiteral("height_cm"))) + u'/' +
                  shown(last.value(QStringLiteral("weight_kg"))) + u'/' +
                  shown(last.value(QStringLiteral("bmi"))) + u'/' +
                  last.value(QStringLiteral("measured_date")).toString();
        }
        QCOMPARE(got, latest);
        QCOMPARE(rows.size(), measured ? 2 : latest.isEmpty() ? 0 : 1);
        if (measured)
            QCOMPARE(rows.first().value(QStringLiteral("height_cm")).toDouble(), 148.0);
    }

    void identityUpsert()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 id = f.addStudent(cls, QStringLiteral("Amine Alaoui"), QStringLiteral("1"),
                                       QStringLiteral("M"), QStringLiteral("J130000001"));
        f.db().execute(QStringLiteral("UPDATE student SET phone = '0611', is_exempted = 1 WHERE id = ?"),
                       {id});

        StudentRecord incoming;
        incoming.name = QStringLiteral("AMINE ALAOUI");
        incoming.massarCode = QStringLiteral("  j130000001 ");
        incoming.phone = QStringLiteral("  ");
        incoming.birthDate = QStringLiteral("2009-05-01");
        const StudentUpsertResult r = students()->upsertStudentByIdentity(incoming);
        QCOMPARE(r, (StudentUpsertResult{id, false}));
        const StudentRecord stored = *students()->getStudentById(id);
        QCOMPARE(stored.phone, QStringLiteral("0611"));
        QCOMPARE(stored.isExempted, true);
        QCOMPARE(stored.birthDate, QStringLiteral("2009-05-01"));
        QCOMPARE(stored.name, QStringLiteral("AMINE ALAOUI"));

        StudentRecord fresh;
        fresh.name = QStringLiteral("Nouveau");
        fresh.classroomId = cls;
        const StudentUpsertResult created = students()->upsertStudentByIdentity(fresh);
        QVERIFY(created.created);
        QCOMPARE(students()->getStudentById(created.studentId)->numero, QStringLiteral("2"));
    }

    // Stored in TC1: Amine Alaoui (code K9, born 2009-05-01, a girl's record for the gender
    // check) and Sara Tazi (no code, born 2010-02-02). Which incoming record is one of them.
    void identityRule_data()
    {
        QTest::addColumn<QString>("code"); // empty: none
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("birth");   // empty: none
        QTest::addColumn<QString>("matches"); // "amine", "sara" or "new"
        QTest::newRow("same code") << " k9 "
                                   << "Amine A."
                                   << ""
                                   << "amine";
        QTest::newRow("namesake with another code, same birth, in the class") << "K2"
                                                                              << "Amine Alaoui"
                                                                              << "2009-05-01"
                                                                              << "new";
        QTest::newRow("namesake without a code") << ""
                                                 << "Amine Alaoui"
                                                 << "2009-05-01"
                                                 << "new";
        QTest::newRow("no code, same name and birth") << ""
                                                      << " sara  TAZI "
                                                      << "2010-02-02"
                                                      << "sara";
        QTest::newRow("no code, name alone in the class") << ""
                                                          << "Sara Tazi"
                                                          << ""
                                                          << "new";
        QTest::newRow("no code, other birth") << ""
                                              << "Sara Tazi"
                                              << "2010-02-03"
                                              << "new";
        QTest::newRow("a code for the codeless namesake") << "K5"
                                                          << "Sara Tazi"
                                                          << "2010-02-02"
                                                          << "new";
    }
    void identityRule()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, birth);
        QFETCH(QString, matches);
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 amine = f.addStudent(cls, QStringLiteral("Amine Alaoui"), QStringLiteral("1"),
                                          QStringLiteral("F"), QStringLiteral("K9"));
        const qint64 sara =
            f.addStudent(cls, QStringLiteral("Sara Tazi"), QStringLiteral("2"), QStringLiteral("F"));
        f.db().execute(QStringLiteral("UPDATE student SET birth_date = '2009-05-01' WHERE id = ?"), {amine});
        f.db().execute(QStringLiteral("UPDATE student SET birth_date = '2010-02-02' WHERE id = ?"), {sara});
        const auto before = [&](qint64 id) { return *students()->getStudentById(id); };
        const StudentRecord amineBefore = before(amine);
        const StudentRecord saraBefore = before(sara);

        StudentRecord incoming;
        incoming.classroomId = cls;
        incoming.name = name;
        if (!code.isEmpty())
            incoming.massarCode = code;
        if (!birth.isEmpty())
            incoming.birthDate = birth;
        const std::optional<StudentRecord> found = students()->findStudentByIdentity(incoming);
        const StudentUpsertResult r = students()->upsertStudentByIdentity(incoming);
        const qint64 expected = matches == u"amine" ? amine : matches == u"sara" ? sara : 0;
        QCOMPARE(found ? *found->id : 0, expected);
        QCOMPARE(r.created, expected == 0);
        if (expected == 0) {
            QVERIFY(r.studentId != amine && r.studentId != sara);
            // Nobody else took the newcomer's code or birth date; a new pupil without a gender is a boy.
            QCOMPARE(before(amine), amineBefore);
            QCOMPARE(before(sara), saraBefore);
            QCOMPARE(before(r.studentId).gender, QStringLiteral("M"));
        } else {
            QCOMPARE(r.studentId, expected);
            QCOMPARE(before(expected).gender, QStringLiteral("F")); // no gender given: kept
        }
    }

    void deleteTakesEveryRowAndClosesTheGap()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const QList<qint64> ids = f.addNumberedClass(cls, 5);
        const qint64 third = ids[2];
        const qint64 cycle = f.addCycle(cls, 1);
        f.addAttendance(f.addSession(cycle, 1), third, QStringLiteral("A"));
        f.db().execute(
            QStringLiteral(
                "INSERT INTO assessment_eval (cycle_id, student_id, sub_criterion_id) VALUES (?, ?, 1)"),
            {cycle, third});
        f.db().execute(QStringLiteral("INSERT INTO student_medical_record (student_id) VALUES (?)"), {third});
        addMeasurement(third, 150, 40);
        const qint64 team =
            f.db().insert(QStringLiteral("ass_team"), {{QStringLiteral("name"), QStringLiteral("T")},
                                                       {QStringLiteral("sport"), QStringLiteral("Hand")},
                                                       {QStringLiteral("school_year_id"), f.year()}});
        f.db().execute(QStringLiteral("INSERT INTO ass_team_member (team_id, student_id) VALUES (?, ?)"),
                       {team, third});
        QVERIFY(students()->deleteStudent(third));
        for (const char *table : {"attendance", "assessment_eval", "student_medical_record",
                                  "student_anthropometry", "ass_team_member"})
            QCOMPARE(studentCount(QString::fromLatin1(table), third), 0);
        QCOMPARE(f.numeros(cls), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(!students()->deleteStudent(third));
        QVERIFY(students()->setExempted(ids[0], true));
        QVERIFY(students()->getStudentById(ids[0])->isExempted);
        QVERIFY(!students()->setExempted(third, true));
    }

    void errorsReachTheCallerAndUndoTheSave()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        f.addNumberedClass(cls, 3);
        StudentRecord bad;
        bad.classroomId = cls;
        bad.name = QStringLiteral("Bad");
        bad.numero = QStringLiteral("1");
        bad.gender = QStringLiteral("X");
        QVERIFY_THROWS_EXCEPTION(SqlError, students()->insertStudent(bad));
        QCOMPARE(f.rows(QStringLiteral("student")), 3);
        QCOMPARE(f.numeros(cls), (QStringList{"1", "2", "3"}));
    }
};

ZOZ_TEST_CLASS(TestStudentRepository)
#include "tst_StudentRepository.moc"
