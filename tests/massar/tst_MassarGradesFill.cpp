/*
 * Drives the filling of a Massar marks workbook from the picked file to the written copy, on a
 * real database in a temporary profile. init() stores two classes with their cycles and scores; a
 * notifier or dialog is then built over a class, started, given a workbook made in memory, and
 * left to scan it before fill() is called. Loads, scans and fills finish later, so the tests wait
 * on flags of the notifier's state or on its signals before they check anything. Expected marks
 * come from the application's own grade computation, so the tests check that marks are carried
 * over faithfully, not the grading formula.
 */
#include "massar/MassarGradesFillDialog.h"
#include "massar/MassarGradesFillNotifier.h"

#include "app/theme/AppTheme.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "marks/CycleGrade.h"
#include "platform/ui/FileDialogs.h"
#include "platform/xlsx/XlsxReader.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/XlsxFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::massar;
using testkit::waitUntil;

// PickedFile is used as a column type of a data-driven test below, and QTest::addColumn needs a
// type known to Qt's meta-type system.
Q_DECLARE_METATYPE(zoz::platform::PickedFile)

namespace {

// Asked of the singleton on each call instead of being kept, because init() reinitializes the hub
// for every test. The pointer is dereferenced unchecked, so the helper is usable only once init()
// has opened the database.
data::Database &db()
{
    return *data::DatabaseHelper::instance().database();
}

// Plays the user's part in the file picker: a test queues its answers beforehand and later looks
// at what was requested. No window opens, so nothing blocks.
class QueuedFileDialogs final : public platform::FileDialogs
{
public:
    std::optional<platform::PickedFile> pickFile(QWidget *, const platform::FilePickRequest &request) override
    {
        // Stored before the answer is looked up, so a cancelled pick leaves its request here too.
        requests.append(request);
        // An answer is used up by the pick that gets it. With the queue empty the pick returns
        // nullopt, which is how a test plays a cancel.
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
    QList<std::optional<platform::PickedFile>> answers;
    QList<platform::FilePickRequest> requests;
};

// A marks sheet with three assignment columns (G, I, K) and one row per (code, name), from row 18.
QByteArray marksTemplate(const QList<QStringList> &rows, const QString &d11 = QStringLiteral("الدورة الأولى"))
{
    // Seventeen blank rows, index 0 to 16, stand for sheet rows 1 to 17. The first student
    // appended below therefore lands at index 17, which is row 18.
    QList<QVariantList> sheet(17);
    // Index 10 is row 11 and its fourth cell is column D, so the semester text sits in D11, the
    // cell the parameter is named after.
    sheet[10] = {QVariant(), QVariant(), QVariant(), d11};
    sheet[15] = {QVariant(),
                 QVariant(),
                 QVariant(),
                 QVariant(),
                 QVariant(),
                 QVariant(),
                 QStringLiteral("الفرض 1"),
                 QVariant(),
                 QStringLiteral("الفرض 2"),
                 QVariant(),
                 QStringLiteral("الفرض 3")};
    // Row 17 holds the column headings: the code in C, the name in D, then a mark column and an
    // absence column under each title. Marks therefore go two columns apart.
    sheet[16] = {QVariant(),
                 QVariant(),
                 QStringLiteral("رقم التلميذ"),
                 QStringLiteral("إسم التلميذ"),
                 QVariant(),
                 QVariant(),
                 QStringLiteral("النقطة"),
                 QStringLiteral("التغيب"),
                 QStringLiteral("النقطة"),
                 QStringLiteral("التغيب"),
                 QStringLiteral("النقطة"),
                 QStringLiteral("التغيب")};
    // Incremented before use, so the counter in column A starts at 1 for row 18.
    int n = 0;
    // An empty code is written as a null cell, not as empty text, so the row looks like a student
    // without a Massar code. value() also tolerates a list shorter than two entries.
    for (const QStringList &r : rows)
        sheet.append({QString::number(++n), QVariant(),
                      r.value(0).isEmpty() ? QVariant() : QVariant(r.value(0)), r.value(1)});
    return testkit::makeXlsx({{QStringLiteral("Notes"), sheet}});
}

// The path leads to a folder that is not meant to exist, so a scan can succeed only from the bytes
// in content. With empty content the same helper gives the unreadable file of the failure test.
platform::PickedFile picked(const QByteArray &content, const QString &name = QStringLiteral("notes.xlsx"))
{
    platform::PickedFile f;
    f.name = name;
    f.path = QStringLiteral("/nowhere/") + name;
    f.content = content;
    return f;
}

} // namespace

// TC-1 (Sara, Omar and Nomane) with two cycles of its own in semester 1 and the year's shared
// cycle in semester 2; TC-2 (Rim, Hind) with one cycle of its own.
class TestMassarGradesFill : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempProfile> m_profile;
    // One object serves all the tests of the class, which is why init() empties its lists before
    // installing it.
    QueuedFileDialogs m_dialogs;
    // Row ids filled in by init(). They change meaning with each new database, so none may be kept
    // across tests.
    qint64 m_year = 0, m_tc1 = 0, m_tc2 = 0;
    qint64 m_sara = 0, m_omar = 0, m_nomane = 0, m_rim = 0, m_hind = 0;
    qint64 m_foot = 0, m_basket = 0, m_shared = 0, m_tc2Cycle = 0;

    // Puts the class into the year held in m_year, so init() must have read the active year first.
    qint64 classroom(const QString &name)
    {
        return db().insert(QStringLiteral("classroom"),
                           {{"name", name}, {"level", "TC"}, {"school_year_id", m_year}});
    }
    // A null code stores a student without a Massar code, whom the scan can then recognise only by
    // name.
    qint64 student(qint64 classroom, const QString &name, const QVariant &code, const QString &numero)
    {
        return db().insert(QStringLiteral("student"), {{"classroom_id", classroom},
                                                       {"name", name},
                                                       {"massar_code", code},
                                                       {"numero", numero},
                                                       {"gender", "M"}});
    }
    // A null classroom makes the cycle the whole year's instead of one class's. The semester
    // decides which cycles the automatic mapping may use.
    qint64 cycle(const QVariant &classroom, int number, int semester, const QString &sport)
    {
        return db().insert(QStringLiteral("cycle"), {{"school_year_id", m_year},
                                                     {"classroom_id", classroom},
                                                     {"cycle_number", number},
                                                     {"semester", semester},
                                                     {"sport_name", sport}});
    }
    // One stored score is enough to give the student a mark in the cycle. The other parts of the
    // evaluation are left out.
    void conceptual(qint64 cycleId, qint64 studentId, double notebook)
    {
        db().insert(QStringLiteral("conceptual_eval"),
                    {{"cycle_id", cycleId}, {"student_id", studentId}, {"notebook_score", notebook}});
    }
    // result() blocks until the hub has run the query, so the list is complete on return and
    // reflects rows inserted just before the call.
    QList<data::StudentRecord> studentsOf(qint64 classroomId)
    {
        return data::RepositoryHub::instance()
            .run([classroomId](data::RepositoryHub &hub) {
                return hub.studentRepository()->getStudentsByClassroom(classroomId);
            })
            .result();
    }
    // Built by hand from the id that init() got; the name also ends up in the name of the written
    // copy.
    data::Classroom tc1() const { return {m_tc1, QStringLiteral("TC-1"), QStringLiteral("TC")}; }
    // Gives the expected mark through the same function the application uses for one student and
    // one cycle. Comparing with it keeps the tests valid if the grading scale changes.
    std::optional<double> grade(qint64 classroomId, qint64 cycleId, qint64 studentId)
    {
        const auto g = data::RepositoryHub::instance()
                           .run([=](data::RepositoryHub &hub) {
                               return marks::computeStudentCycleGrade(hub, classroomId, cycleId, studentId);
                           })
                           .result();
        // A student without a mark yields nullopt, not zero. Tests that dereference the result
        // thus state that a mark must exist.
        return g ? std::optional<double>(g->final) : std::nullopt;
    }
    // One row per student of TC-1. Nomane's has no code, so all three rows match only if the name
    // is used as well.
    QByteArray tc1Template()
    {
        return marksTemplate(
            {{"J130000001", "Sara Alaoui"}, {"J130000002", "Omar Tazi"}, {"", "Nomane Idrissi"}});
    }
    // A notifier over TC-1 with its marks loaded.
    std::unique_ptr<MassarGradesFillNotifier> loaded()
    {
        auto notifier = std::make_unique<MassarGradesFillNotifier>(tc1(), studentsOf(m_tc1));
        notifier->start();
        // Both conditions are needed: loadingMarks says nothing about the class list, and the
        // class list says nothing about the marks. A timeout only logs a warning; the caller's own
        // checks then fail.
        if (!waitUntil(
                [&] { return !notifier->state().loadingMarks && !notifier->state().classrooms.isEmpty(); }))
            qWarning("the marks did not load");
        return notifier;
    }
    // The end of picking does not mean success: the flag also falls when the scan fails. Callers
    // must look at state().scan or the error message themselves.
    bool scanned(MassarGradesFillNotifier &n)
    {
        return waitUntil([&] { return !n.state().picking; });
    }

private Q_SLOTS:
    void init()
    {
        // The profile has to exist before the hub is reinitialized, so that the database is opened
        // inside it and not where the previous one was.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        // Read before the first insert, since classroom() and cycle() both write m_year into their
        // rows.
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_tc1 = classroom(QStringLiteral("TC-1"));
        m_tc2 = classroom(QStringLiteral("TC-2"));
        m_sara =
            student(m_tc1, QStringLiteral("Sara Alaoui"), QStringLiteral("J130000001"), QStringLiteral("1"));
        m_omar =
            student(m_tc1, QStringLiteral("Omar Tazi"), QStringLiteral("J130000002"), QStringLiteral("2"));
        // Nomane is the student without a code, and below he gets a score in football alone. He
        // covers both matching by name and missing marks.
        m_nomane = student(m_tc1, QStringLiteral("Nomane Idrissi"), QVariant(), QStringLiteral("3"));
        m_rim =
            student(m_tc2, QStringLiteral("Rim Fassi"), QStringLiteral("J130000005"), QStringLiteral("1"));
        m_hind =
            student(m_tc2, QStringLiteral("Hind Kettani"), QStringLiteral("J130000006"), QStringLiteral("2"));
        m_foot = cycle(m_tc1, 1, 1, QStringLiteral("Football"));
        m_basket = cycle(m_tc1, 2, 1, QStringLiteral("Basketball"));
        m_shared = cycle(QVariant(), 3, 2, QStringLiteral("Handball"));
        m_tc2Cycle = cycle(m_tc2, 1, 1, QStringLiteral("Volleyball"));
        // Sara and Omar get different scores, so marks written to the wrong row would show up as a
        // difference.
        for (qint64 c : {m_foot, m_basket, m_shared}) {
            conceptual(c, m_sara, 1.5);
            conceptual(c, m_omar, 0.5);
        }
        conceptual(m_foot, m_nomane, 1.0); // nothing in the other cycles
        // Hind gets nothing in any cycle, which is why the later checks on TC-2 expect Rim as the
        // sole student with marks.
        conceptual(m_tc2Cycle, m_rim, 2.0);
        // A test that stopped early may have left answers or requests behind, and these would
        // shift the picks of the next one.
        m_dialogs.answers.clear();
        m_dialogs.requests.clear();
        platform::FileDialogs::setInstance(&m_dialogs);
    }

    void cleanup()
    {
        // The global pointer must not go on referring to m_dialogs once a test is over, so it is
        // cleared before the profile goes.
        platform::FileDialogs::setInstance(nullptr);
        m_profile.reset();
    }

    // The marks are the synthesis's, for the class's cycles and the year's shared one; a student
    // without anything stored in a cycle has no mark there.
    void loadsTheHubCyclesAndTheirMarks()
    {
        auto n = loaded();
        const MassarGradesFillState &s = n->state();
        QList<qint64> cycles;
        for (const data::Cycle &c : s.cycles)
            cycles << c.id;
        // The order counts as well as the content: the class's own cycles come first by number,
        // then the shared one.
        QCOMPARE(cycles, (QList<qint64>{m_foot, m_basket, m_shared}));
        for (qint64 c : {m_foot, m_basket, m_shared}) {
            // The expected value is dereferenced, so the check also needs a computed mark for Sara
            // in each of the three cycles.
            QCOMPARE(s.cycleMarks.value(m_sara).value(c), *grade(m_tc1, c, m_sara));
            QCOMPARE(s.cycleMarks.value(m_omar).value(c), *grade(m_tc1, c, m_omar));
        }
        // The list of keys is compared, not the values, because looking up a missing cycle would
        // give a default value that hides the difference between no mark and a zero.
        QCOMPARE(s.cycleMarks.value(m_nomane).keys(), QList<qint64>{m_foot});
        QVERIFY(!grade(m_tc1, m_basket, m_nomane));
        // One marked cycle out of three is enough for a student to have a global mark.
        QVERIFY(s.globalMarks.contains(m_nomane));
        QCOMPARE(s.classrooms.size(), 2);
    }

    void autoMapsPerSemester_data()
    {
        QTest::addColumn<QString>("d11");
        QTest::addColumn<int>("choose"); // 0: the detected semester
        QTest::addColumn<int>("semester");
        QTest::addColumn<QStringList>("mapping"); // G, I, K: cycle number or "-"
        QTest::newRow("semester 1 detected")
            << QStringLiteral("الدورة الأولى") << 0 << 1 << QStringList{"1", "2", "-"};
        QTest::newRow("semester 2 detected")
            << QStringLiteral("الدورة الثانية") << 0 << 2 << QStringList{"3", "-", "-"};
        // The sheet says semester 1 but the user picks 2, so the expected mapping is the same as
        // for a detected semester 2.
        QTest::newRow("semester 2 chosen")
            << QStringLiteral("الدورة الأولى") << 2 << 2 << QStringList{"3", "-", "-"};
    }

    void autoMapsPerSemester()
    {
        QFETCH(QString, d11);
        QFETCH(int, choose);
        auto n = loaded();
        n->openTemplate(picked(marksTemplate({{"J130000001", "Sara Alaoui"}}, d11)));
        QVERIFY(scanned(*n));
        QVERIFY(n->state().scan);
        // K is first mapped by hand to a semester 1 cycle. If that choice outlived the switch, the
        // third entry would read 1 instead of a dash.
        if (choose) {
            n->setColumnMapping(10, QStringLiteral("cycle_") + QString::number(m_foot)); // replaced
            n->selectSemester(choose);
        }
        QTEST(n->state().semester, "semester");
        const QHash<qint64, QString> numbers{{m_foot, "1"}, {m_basket, "2"}, {m_shared, "3"}};
        QStringList mapping;
        for (int column : {6, 8, 10}) {
            const QString v = n->state().columnMapping.value(column);
            // mid(6) drops the six characters of "cycle_", so "cycle_12" leaves 12 to be looked
            // up. An id outside the table gives an empty string, which matches no expected entry.
            mapping << (v == QStringLiteral("ignore") ? QStringLiteral("-")
                                                      : numbers.value(v.mid(6).toLongLong()));
        }
        QTEST(mapping, "mapping");
    }

    // Another class: students, cycles and marks of that class; the fill waits for them.
    void aClassChangeReloadsEverything()
    {
        auto n = loaded();
        n->openTemplate(picked(tc1Template()));
        QVERIFY(scanned(*n));
        QVERIFY(n->state().canFill());
        // The load may land before selectClassroom returns: watch every state it goes through.
        bool sawLoading = false;
        bool fillableWhileLoading = false;
        // The handler is called at each change, so it catches a loading state that is over before
        // the test gets to look. It captures local flags by reference and is disconnected as soon
        // as the call returns.
        const auto watch = connect(n.get(), &MassarGradesFillNotifier::changed, this, [&] {
            sawLoading = sawLoading || n->state().loadingMarks;
            fillableWhileLoading = fillableWhileLoading || (n->state().loadingMarks && n->state().canFill());
        });
        n->selectClassroom(m_tc2);
        disconnect(watch);
        QVERIFY(sawLoading);
        QVERIFY(!fillableWhileLoading);
        QVERIFY(waitUntil([&] { return !n->state().loadingMarks && !n->state().picking; }));
        // The sheet already picked is matched again against the new class. The wait ends when none
        // of TC-1's rows finds a student there.
        QVERIFY(waitUntil([&] { return n->state().scan && n->state().scan->matchedRows == 0; }));
        const MassarGradesFillState &s = n->state();
        QCOMPARE(s.classroom.id, m_tc2);
        QCOMPARE(s.students.size(), 2);
        QCOMPARE(s.students.first().classroomId, std::optional<qint64>(m_tc2));
        QList<qint64> cycles;
        for (const data::Cycle &c : s.cycles)
            cycles << c.id;
        QCOMPARE(cycles, (QList<qint64>{m_tc2Cycle, m_shared}));
        // Hind is one of the two students but has no entry here, since nothing was stored for her.
        QCOMPARE(s.cycleMarks.keys(), QList<qint64>{m_rim});
        QVERIFY(!s.canFill()); // TC-1's sheet matches no TC-2 row
        // The same class again does nothing.
        QSignalSpy spy(n.get(), &MassarGradesFillNotifier::changed);
        n->selectClassroom(m_tc2);
        QCOMPARE(spy.count(), 0);
    }

    // A load overtaken by another class never shows its marks.
    void aLateLoadIsDropped()
    {
        // Built directly and not through loaded(), because this test must act as soon as the class
        // list is there, without waiting for the marks.
        auto n = std::make_unique<MassarGradesFillNotifier>(tc1(), studentsOf(m_tc1));
        n->start();
        QVERIFY(waitUntil([&] { return !n->state().classrooms.isEmpty(); }));
        // The classes are in; now start TC-1's load again and switch before it lands.
        n->loadCycleMarks();
        n->selectClassroom(m_tc2);
        bool sawTc1 = false;
        connect(n.get(), &MassarGradesFillNotifier::changed, this, [&] {
            // Sara belongs to TC-1 alone, so her marks in a state that is no longer loading prove
            // that the overtaken result was accepted.
            sawTc1 = sawTc1 || (n->state().cycleMarks.contains(m_sara) && !n->state().loadingMarks);
        });
        QVERIFY(waitUntil([&] { return !n->state().loadingMarks; }));
        // Keeps the event loop running a little after the load has ended, giving a late TC-1
        // result the chance to arrive and be seen by the handler.
        QTest::qWait(50);
        QVERIFY(!sawTc1);
        QCOMPARE(n->state().cycleMarks.keys(), QList<qint64>{m_rim});
    }

    // A newly picked file that fails clears the previous scan and mapping; a cancel keeps them.
    void aFailedScanClearsTheOldOne_data()
    {
        QTest::addColumn<platform::PickedFile>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a workbook") << picked("plain text", QStringLiteral("liste.xlsx"))
                                        << QStringLiteral("Fichier Excel non compatible : ");
        // No bytes and a path that leads nowhere: neither source can supply the file.
        platform::PickedFile gone = picked({}, QStringLiteral("gone.xlsx"));
        QTest::newRow("unreadable") << gone
                                    << QStringLiteral(
                                           "Erreur lors de l'analyse du fichier : Impossible de lire les "
                                           "octets du fichier sélectionné.");
    }

    void aFailedScanClearsTheOldOne()
    {
        auto n = loaded();
        // One answer is queued for two picks, so the second pick finds the queue empty and counts
        // as a cancel.
        m_dialogs.answers = {picked(tc1Template())};
        n->pickTemplate(nullptr);
        QVERIFY(scanned(*n));
        QVERIFY(n->state().canFill());
        QCOMPARE(m_dialogs.requests.first().extensions, (QStringList{"xlsx", "xls"}));
        n->pickTemplate(nullptr); // cancelled
        QVERIFY(n->state().scan);
        QVERIFY(!n->state().columnMapping.isEmpty());

        QFETCH(platform::PickedFile, file);
        m_dialogs.answers = {file};
        n->pickTemplate(nullptr);
        QVERIFY(scanned(*n));
        // The old scan was valid and could be filled. Were it kept after the failure, a fill would
        // use a workbook that is no longer the picked one.
        QVERIFY(!n->state().scan);
        QVERIFY(n->state().columnMapping.isEmpty());
        QVERIFY(!n->state().canFill());
        QFETCH(QString, message);
        // Compared by its beginning, because the first case has further details after the colon.
        // The null check comes first, so the text is read only when there is one.
        QVERIFY2(n->state().errorMessage && n->state().errorMessage->startsWith(message),
                 qPrintable(n->state().errorMessage.value_or(QString())));
    }

    // The written copy holds the synthesis's marks in the matched rows; a missing mark stays
    // missing; the message counts the students who got a mark.
    void fillsTheCopyInMassarNotes()
    {
        auto n = loaded();
        // The upper-case extension is deliberate: the written name must drop it like a lower-case
        // one and not end up with both.
        n->openTemplate(picked(tc1Template(), QStringLiteral("Notes TC-1.XLSX")));
        QVERIFY(scanned(*n));
        // Sara and Omar match by code and Nomane by name, which makes three.
        QCOMPARE(n->state().scan->matchedRows, 3);
        QSignalSpy filled(n.get(), &MassarGradesFillNotifier::filled);
        n->fill();
        // wait() sees only signals emitted after it starts, so the count is checked first in case
        // the fill ended inside the call.
        QVERIFY(filled.count() > 0 || filled.wait(20000));
        QVERIFY(n->state().filling); // the dialog closes on success
        const QString path = filled.first().at(0).toString();
        // The name is put together from the picked file's base name, the class, the semester and a
        // suffix: "Notes TC-1", "TC-1", "S1", "rempli".
        QCOMPARE(path, m_profile->documents() +
                           QStringLiteral("/ZozidORE/export/Massar Notes/Notes TC-1_TC-1_S1_rempli.xlsx"));
        QCOMPARE(
            filled.first().at(1).toString(),
            QStringLiteral(
                "Les notes de 3 élève(s) ont été injectées avec succès dans le fichier officiel Massar."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto book = platform::xlsx::readWorkbook(f.readAll());
        QVERIFY(book);
        const auto &rows = book->sheets.first().rows;
        // Indexes count from zero: row 17 is sheet row 18, Sara's line, and cell 6 is column G,
        // mapped to football.
        QCOMPARE(rows.at(17).at(6).number, *grade(m_tc1, m_foot, m_sara));
        QCOMPARE(rows.at(17).at(8).number, *grade(m_tc1, m_basket, m_sara));
        QCOMPARE(rows.at(18).at(8).number, *grade(m_tc1, m_basket, m_omar));
        QCOMPARE(rows.at(19).at(6).number, *grade(m_tc1, m_foot, m_nomane));
        QVERIFY(rows.at(19).size() <= 8 || rows.at(19).at(8).isEmpty()); // no mark in basketball
        QVERIFY(rows.at(17).at(10).isEmpty());                           // K maps to nothing in semester 1
        // Cell 12 is column M, just after the three pairs of mark and absence columns. Nomane has
        // a single mark, so the text can be derived from that one alone.
        QCOMPARE(rows.at(19).at(12).text,
                 MassarGradeSheetParser::appreciationFor(*grade(m_tc1, m_foot, m_nomane)));
    }

    // TC-1 then TC-2 from the same template: two copies. TC-1 again in semester 1 asks before
    // it replaces its own copy, and only that one.
    void eachClassAndSemesterKeepsItsCopy()
    {
        const QString folder = m_profile->documents() + QStringLiteral("/ZozidORE/export/Massar Notes/");
        // The spy is in place before fill() starts, so a quick finish is not missed. The result is
        // false when the notifier asks about an existing copy, since filled is then not emitted.
        const auto fillOnce = [&](MassarGradesFillNotifier &n) {
            QSignalSpy filled(&n, &MassarGradesFillNotifier::filled);
            n.fill();
            return filled.count() > 0 || filled.wait(20000);
        };
        auto first = loaded();
        first->openTemplate(picked(tc1Template(), QStringLiteral("export_notesCC.xlsx")));
        QVERIFY(scanned(*first));
        QVERIFY(fillOnce(*first));

        auto second = loaded();
        second->selectClassroom(m_tc2);
        // TC-1 has three students and TC-2 two, so the size shows that the switch has really taken
        // place.
        QVERIFY(
            waitUntil([&] { return !second->state().loadingMarks && second->state().students.size() == 2; }));
        // Same file name as for TC-1, so only the class part of the written name can keep the two
        // copies apart.
        second->openTemplate(
            picked(marksTemplate({{"J130000005", "Rim Fassi"}, {"J130000006", "Hind Kettani"}}),
                   QStringLiteral("export_notesCC.xlsx")));
        QVERIFY(scanned(*second));
        QVERIFY(fillOnce(*second));
        QVERIFY(QFile::exists(folder + QStringLiteral("export_notesCC_TC-1_S1_rempli.xlsx")));
        QVERIFY(QFile::exists(folder + QStringLiteral("export_notesCC_TC-2_S1_rempli.xlsx")));

        QFile tc1(folder + QStringLiteral("export_notesCC_TC-1_S1_rempli.xlsx"));
        QVERIFY(tc1.open(QIODevice::ReadOnly));
        // Kept to show that the question alone changes nothing on disk, and that the confirmed
        // fill does.
        const QByteArray before = tc1.readAll();
        tc1.close();
        auto again = loaded();
        // Only Sara's row this time, so the new copy must differ from the earlier one with three
        // students. With the same rows the comparison after the replacement could not tell whether
        // anything was written.
        again->openTemplate(
            picked(marksTemplate({{"J130000001", "Sara Alaoui"}}), QStringLiteral("export_notesCC.xlsx")));
        QVERIFY(scanned(*again));
        QSignalSpy asked(again.get(), &MassarGradesFillNotifier::replaceRequested);
        QSignalSpy filled(again.get(), &MassarGradesFillNotifier::filled);
        again->fill();
        QVERIFY(asked.count() > 0 || asked.wait(20000));
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("export_notesCC_TC-1_S1_rempli.xlsx"));
        // The fill has stepped back and waits for the answer, so the state must be free again for
        // the second call.
        QVERIFY(!again->state().filling);
        QCOMPARE(filled.count(), 0);
        QVERIFY(tc1.open(QIODevice::ReadOnly));
        QCOMPARE(tc1.readAll(), before);
        tc1.close();
        // The argument stands for the user's agreement to replace the copy. Without it the same
        // call would ask again.
        again->fill(true);
        QVERIFY(filled.count() > 0 || filled.wait(20000));
        QVERIFY(tc1.open(QIODevice::ReadOnly));
        QVERIFY(tc1.readAll() != before);
        QVERIFY(QFile::exists(folder + QStringLiteral("export_notesCC_TC-2_S1_rempli.xlsx")));
    }

    // Nomane has no mark in basketball: a fill of that column alone writes no file and says why.
    void aFillWithoutMarksWritesNothing()
    {
        auto n = loaded();
        // The code is left out, so Nomane is recognised by name: the fill fails for want of a
        // mark, not for want of a match.
        n->openTemplate(
            picked(marksTemplate({{"", "Nomane Idrissi"}}), QStringLiteral("export_notesCC.xlsx")));
        QVERIFY(scanned(*n));
        // The automatic mapping would put football into G, where Nomane does have a mark. It is
        // replaced by basketball and the other columns are switched off.
        n->setColumnMapping(6, QStringLiteral("cycle_") + QString::number(m_basket));
        n->setColumnMapping(8, QStringLiteral("ignore"));
        n->setColumnMapping(10, QStringLiteral("ignore"));
        QSignalSpy filled(n.get(), &MassarGradesFillNotifier::filled);
        n->fill();
        // A successful fill leaves filling set, so its fall already shows that this one ended
        // without a file.
        QVERIFY(waitUntil([&] { return !n->state().filling; }));
        QCOMPARE(filled.count(), 0);
        // Nothing went wrong technically, so the reason is given as a notice and the error stays
        // empty.
        QVERIFY(!n->state().errorMessage);
        QCOMPARE(
            n->state().noticeMessage.value_or(QString()),
            QStringLiteral("Aucun fichier n'a été écrit : aucun élève reconnu n'a de note dans les cycles "
                           "choisis du semestre 1."));
        QVERIFY(!QDir(m_profile->documents() + QStringLiteral("/ZozidORE/export/Massar Notes"))
                     .exists(QStringLiteral("export_notesCC_TC-1_S1_rempli.xlsx")));
    }

    // The dialog lists the rows it could not give to a student, and the students without a row.
    void theDialogListsUnmatchedRows()
    {
        // The namesake is inserted before studentsOf() reads the class, so the dialog knows both.
        // He has no code, and neither does the row of that name, so nothing tells the two apart.
        db().insert(QStringLiteral("student"),
                    {{"classroom_id", m_tc1}, {"name", "Omar Tazi"}, {"numero", "4"}, {"gender", "M"}});
        MassarGradesFillDialog dialog(tc1(), studentsOf(m_tc1));
        // The test starts the notifier itself, as the dialog is not shown here.
        dialog.notifier()->start();
        QVERIFY(waitUntil([&] { return !dialog.notifier()->state().loadingMarks; }));
        // Omar's row without its code fits two students now; "Inconnu Inconnu" fits none.
        dialog.notifier()->openTemplate(picked(
            marksTemplate({{"J130000001", "Sara Alaoui"}, {"", "Omar Tazi"}, {"", "Inconnu Inconnu"}})));
        QVERIFY(waitUntil(
            [&] { return !dialog.notifier()->state().picking && dialog.notifier()->state().scan; }));
        // The labels may be rebuilt after the state has changed, so the wait is for the text
        // itself, not just for the scan.
        QVERIFY(waitUntil([&] {
            for (QLabel *l : dialog.findChildren<QLabel *>()) {
                if (l->text().contains(QStringLiteral("Lignes ambiguës")))
                    return true;
            }
            return false;
        }));
        QStringList texts;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            texts << l->text();
        const QString all = texts.join(u'\n');
        // The first student row is 18, so the second row of the template, Omar's, is reported as
        // 19 and the third as 20.
        QVERIFY2(all.contains(
                     QStringLiteral("Lignes ambiguës (plusieurs élèves possibles) : ligne 19 (Omar Tazi)")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Lignes non reconnues : ligne 20 (Inconnu Inconnu)")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Élèves sans ligne dans le fichier : ")), qPrintable(all));
        // Three is the number of rows in the sheet, not of students in the class, who are four
        // now. Only Sara's row found its student.
        QVERIFY(all.contains(QStringLiteral("Réconciliation par Code Massar : 1 élève(s) reconnu(s) sur 3")));
        // One recognised row is enough for the fill to be offered, whatever happened to the
        // others.
        QVERIFY(dialog.fillButton()->isEnabled());
    }

    // Under the theme the chosen semester looks chosen, and a screen reader hears each column's
    // drop-down by its column (on Linux a combo box is read by its value, named by its label).
    void theDialogReadsWell()
    {
        app::applyAppTheme(app::buildAppTheme(false));
        // The style sheet belongs to the whole application. The guard removes it even when a
        // failed check returns early, so later tests are not drawn with it.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        MassarGradesFillDialog dialog(tc1(), studentsOf(m_tc1));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.notifier()->start();
        QVERIFY(waitUntil([&] { return !dialog.notifier()->state().loadingMarks; }));
        dialog.notifier()->openTemplate(picked(marksTemplate({{"J130000001", "Sara Alaoui"}})));
        // Finds a button by its text among the visible ones, and gives null when there is none, so
        // the same helper serves both the wait and the measurement.
        const auto shown = [&](const QString &text) -> QPushButton * {
            for (QPushButton *b : dialog.findChildren<QPushButton *>()) {
                if (b->text() == text && b->isVisible())
                    return b;
            }
            return nullptr;
        };
        QVERIFY(waitUntil(
            [&] { return dialog.notifier()->state().scan && shown(QStringLiteral("Semestre 2")); }));
        QCOMPARE(dialog.notifier()->state().semester, 1);
        // Averages the lightness, 0 to 255, over the pixels of the widget as drawn, so the check
        // does not depend on how the style marks the choice. qMax keeps an empty image from
        // dividing by zero.
        const auto lightness = [](QWidget *w) {
            const QImage image = w->grab().toImage();
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += image.pixelColor(x, y).lightness();
            return sum / qMax(1, image.width() * image.height());
        };
        const qint64 chosen = lightness(shown(QStringLiteral("Semestre 1")));
        const qint64 other = lightness(shown(QStringLiteral("Semestre 2")));
        // The difference counts in either direction, so the chosen button may be the darker or the
        // lighter one, as long as the averages lie more than 60 apart.
        QVERIFY2(qAbs(chosen - other) > 60, qPrintable(QStringLiteral("%1 / %2").arg(chosen).arg(other)));

        QStringList names;
        for (QComboBox *box : dialog.findChildren<QComboBox *>()) {
            // The dialog can hold other drop-downs. Those of the columns are told apart by their
            // first entry.
            if (!box->isVisible() || box->itemText(0) != QStringLiteral("Ignorer / Ne pas remplir"))
                continue;
            const auto labels = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
            // A drop-down without a label is noted as a dash, so it shows in the comparison
            // instead of shortening the list.
            names << (labels.isEmpty() ? QStringLiteral("-") : labels.first().first->text(QAccessible::Name));
        }
        QStringList expected;
        for (const MassarAssignmentColumn &c : dialog.notifier()->state().scan->columns)
            expected << QStringLiteral("Colonne %1 : %2").arg(c.letters, c.title);
        // Guards the next comparison, which two empty lists would pass.
        QCOMPARE(expected.size(), 3);
        QCOMPARE(names, expected);
    }

    // A column card puts its selector beside the column from 360 px of width, under it below.
    void columnCardsStackBelow360_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // 359 and 360 lie on either side of the limit, so a change from "at least" to "more than"
        // would be noticed.
        QTest::newRow("359") << 359 << false;
        QTest::newRow("360") << 360 << true;
        QTest::newRow("520") << 520 << true;
    }
    void columnCardsStackBelow360()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        MassarGradesFillDialog dialog(tc1(), studentsOf(m_tc1));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.notifier()->start();
        QVERIFY(waitUntil([&] { return !dialog.notifier()->state().loadingMarks; }));
        dialog.notifier()->openTemplate(picked(marksTemplate({{"J130000001", "Sara Alaoui"}})));
        QFrame *card = nullptr;
        QVERIFY(waitUntil([&] {
            // The cards are created once the scan is in, so the search is repeated. It stops at
            // the first card found.
            card = dialog.findChild<QFrame *>(QStringLiteral("columnCard"));
            return card && card->isVisible();
        }));
        // The width is forced on the card itself, since the limit concerns the card and not the
        // dialog around it.
        card->setFixedWidth(width);
        QComboBox *combo = card->findChild<QComboBox *>();
        QVERIFY(combo);
        QVERIFY(waitUntil([&] {
            // Applies a pending layout now, so the positions read next belong to the new width.
            card->layout()->activate();
            // Beside means in the upper half of the card and past its first quarter. At 360 px the
            // left edge must lie beyond 90; a selector stacked under the column fails one of the
            // two.
            const bool beside =
                combo->geometry().top() < card->height() / 2 && combo->geometry().left() > card->width() / 4;
            return beside == sideBySide;
        }));
    }
};

// The test class carries Q_OBJECT inside a .cpp file, so the generated moc source has to be
// included after it.
ZOZ_TEST_CLASS(TestMassarGradesFill)
#include "tst_MassarGradesFill.moc"
