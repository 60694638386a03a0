/*
 * Checks the attendance register as it leaves the program, in PDF and Excel, and the data behind
 * it. The fixture stores roll calls of two classes in one shared cycle; AttendanceScreen loads one
 * class, exports, and the written files are read back and compared cell by cell. The register
 * joins saved sessions with the unsaved states of the open screen, so the expected figures depend
 * on both. The last test skips screen and loading and builds the workbook from data filled in by
 * hand.
 */
#include "../export_kit/ExternalTools.h"
#include "CyclesFixture.h"
#include "cycles/AttendanceNotifier.h"
#include "cycles/AttendanceRegisterWorkbook.h"
#include "cycles/AttendanceScreen.h"
#include "cycles/RollCallTableModel.h"
#include "platform/xlsx/XlsxReader.h"
#include "testkit/Await.h"
#include "testkit/WaitUntil.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Gives any cell as text so that numbers and strings are compared alike. QString::number() drops
// trailing zeros: 4.5 reads "4.5" and a mark of 4.0 reads "4".
QString text(const platform::xlsx::Sheet &sheet, int row, int column)
{
    const auto &cells = sheet.rows.value(row);
    // A row may hold fewer cells than the column asked for; that reads as empty text, not as an
    // access past the end.
    if (column >= cells.size())
        return {};
    const auto &cell = cells.at(column);
    return cell.kind == platform::xlsx::Cell::Kind::Number ? QString::number(cell.number) : cell.text;
}

} // namespace

// A cycle shared by two classes of 3AC; two roll calls of the first class, one of the second.
class TestAttendanceRegisterExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;
    // Filled again by init() for each test, since the ids belong to that test's own database.
    qint64 m_class = 0, m_other = 0, m_cycle = 0;
    QList<qint64> m_sessions, m_students, m_others;

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<CyclesFixture>();
        m_class = m_f->classroom(QStringLiteral("3AC-1"), QStringLiteral("3AC"));
        m_other = m_f->classroom(QStringLiteral("3AC-2"), QStringLiteral("3AC"));
        m_students = m_f->students(m_class, 3, QStringLiteral("Élève "));
        m_others = m_f->students(m_other, 2, QStringLiteral("Autre "));
        // students() writes everyone as "M" and not exempted, so the third one is changed
        // afterwards.
        m_f->db().execute(QStringLiteral("UPDATE student SET is_exempted = 1, gender = 'F' WHERE id = ?"),
                          {m_students[2]});
        // The empty QVariant leaves the cycle without a classroom, which lets both classes use it;
        // the 0 picks the active school year.
        m_sessions = m_f->cycle(&m_cycle, 1, 1, QVariant(), 0, QStringLiteral("Handball"));
        const auto mark = [this](qint64 session, qint64 student, const QString &code) {
            m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                       {QStringLiteral("student_id"), student},
                                                       {QStringLiteral("state_code"), code}});
        };
        // Session 1: P, A, A (exempted); session 2: R, A, P.
        mark(m_sessions[0], m_students[0], QStringLiteral("P"));
        mark(m_sessions[0], m_students[1], QStringLiteral("A"));
        mark(m_sessions[0], m_students[2], QStringLiteral("A"));
        mark(m_sessions[1], m_students[0], QStringLiteral("R"));
        mark(m_sessions[1], m_students[1], QStringLiteral("A"));
        mark(m_sessions[1], m_students[2], QStringLiteral("P"));
        // The other class has a row in the same session; it must not show up in the first class's
        // register.
        mark(m_sessions[0], m_others[0], QStringLiteral("A"));
    }
    void cleanup() { m_f.reset(); }

    void bothRegisters()
    {
        // Opened on session 2, so the state changed on screen replaces that session's saved R and
        // leaves session 1 alone.
        AttendanceScreen screen({}, m_class, m_sessions[1], m_cycle, nullptr);
        screen.show();
        // The exempted student is not on the roll call, but he is in the register.
        QVERIFY(testkit::waitUntil(
            [&] { return screen.model()->rowCount() == 2 && !screen.notifier()->state().isLoading; }));
        // Changed on screen, not saved: the register shows it.
        screen.notifier()->setStatus(m_students[0], QStringLiteral("ST"));

        // The export's result, never the roll call's coach tip, which may show meanwhile.
        const auto exportResult = [](QDialog *d) {
            // Accepts any dialog whose title does not begin with "Coach", so the tip is not closed
            // in place of the result.
            return !d->windowTitle().startsWith(QStringLiteral("Coach"));
        };
        // Has to be armed before the export starts, because the result dialog appears while the
        // future is being awaited.
        testkit::rejectNextDialog(&screen, nullptr, exportResult);
        auto pdf = screen.exportRegisterPdf();
        QVERIFY(await(pdf));
        QVERIFY2(pdf.result().ok(), qPrintable(pdf.result().error));
        // Extracted text can break anywhere into lines; simplified() turns each run of white space
        // into one space, so the summary can be searched as a single string.
        const QString pdfText = normalizedExtract(::pdfText(pdf.result().path)).simplified();
        // The three absences are two of student 2 and one of the exempted student, who counts
        // here. The average leaves her out: (4.5 + 4) / 2 = 4.25.
        QVERIFY2(
            pdfText.contains(QStringLiteral("Effectif : 3 | Absences Totales : 3 | Moyenne Note : 4.25 / 5")),
            qPrintable(pdfText));
        QVERIFY(!pdfText.contains(QStringLiteral("Autre")));
        // The file is filed under level, class and sport, in that order.
        QVERIFY(pdf.result().path.contains(QStringLiteral("/3AC/3AC-1/Handball/")));
        QVERIFY(pdf.result().path.endsWith(QStringLiteral("Assiduite_Handball_3AC-1_") +
                                           QDate::currentDate().toString(Qt::ISODate) +
                                           QStringLiteral(".pdf")));

        testkit::rejectNextDialog(&screen, nullptr, exportResult);
        auto xlsx = screen.exportRegisterExcel();
        QVERIFY(await(xlsx));
        QVERIFY2(xlsx.result().ok(), qPrintable(xlsx.result().error));
        // The saved file itself is opened again, so writing and reading back are both covered.
        QFile file(xlsx.result().path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto book = platform::xlsx::readWorkbook(file.readAll());
        QVERIFY(book);
        QCOMPARE(book->sheets.size(), 1);
        const platform::xlsx::Sheet &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Registre de Présence"));
        QVERIFY(text(sheet, 2, 0)
                    .contains(QStringLiteral(" | Séances dispensées : 12 | Barème Assiduité : /5 pts")));
        // The twelve session columns start at 4, after four fixed ones. The totals follow them: n
        // + 4 is column 16, and the mark at n + 12 is column 24.
        const int n = 12;
        QCOMPARE(text(sheet, 3, n + 12), QStringLiteral("Note Assiduité (/5)"));
        // Student 1: P, ST (on screen): present 1, no kit 1; rate 100.0%; mark 5 - 0.5.
        QCOMPARE(text(sheet, 4, 2), QStringLiteral("Élève 1"));
        QCOMPARE(text(sheet, 4, 4), QStringLiteral("P"));
        // Session 2 was saved as R; ST is the unsaved choice made on the screen.
        QCOMPARE(text(sheet, 4, 5), QStringLiteral("ST"));
        // Session 3 has no roll call, and a session without a state shows a dash.
        QCOMPARE(text(sheet, 4, 6), QStringLiteral("-"));
        QCOMPARE(text(sheet, 4, n + 4), QStringLiteral("1"));
        QCOMPARE(text(sheet, 4, n + 8), QStringLiteral("1"));
        // ST counts as attended, and the ten sessions without a state are not held against the
        // student: 2 of 2 is 100.0%.
        QCOMPARE(text(sheet, 4, n + 11), QStringLiteral("100.0%"));
        QCOMPARE(text(sheet, 4, n + 12), QStringLiteral("4.5"));
        // Student 2: A, A: rate 0.0%, mark 4.
        QCOMPARE(text(sheet, 5, n + 5), QStringLiteral("2"));
        QCOMPARE(text(sheet, 5, n + 11), QStringLiteral("0.0%"));
        // Two absences at 0.5 each: 5 - 1 = 4.
        QCOMPARE(text(sheet, 5, n + 12), QStringLiteral("4"));
        // The exempted girl keeps her cells; her mark is "DISP".
        QCOMPARE(text(sheet, 6, 3), QStringLiteral("F"));
        QCOMPARE(text(sheet, 6, 4), QStringLiteral("A"));
        QCOMPARE(text(sheet, 6, n + 12), QStringLiteral("DISP"));
        // Only this class's students; the synthesis leaves the exempted student out.
        QCOMPARE(text(sheet, 7, 0), QStringLiteral("SYNTHÈSE CLASSE :"));
        // The head count still includes the exempted student, unlike the totals next to it.
        QCOMPARE(text(sheet, 7, 1), QStringLiteral("Effectif : 3"));
        // Only student 1's P. The ST is not a presence here, and the exempted student's P in
        // session 2 is left out.
        QCOMPARE(text(sheet, 7, 2), QStringLiteral("Présences : 1"));
        // Student 2's two absences. The PDF summary above says 3 because it also counts the
        // exempted student's.
        QCOMPARE(text(sheet, 7, 3), QStringLiteral("Absences : 2"));
        QCOMPARE(text(sheet, 7, n + 12), QStringLiteral("4.25"));
        QVERIFY(text(sheet, 8, 0).startsWith(QStringLiteral("Légende des statuts : ")));
    }

    // The other class's register holds only its own students.
    void otherClass()
    {
        AttendanceScreen screen({}, m_other, m_sessions[0], m_cycle, nullptr);
        screen.show();
        QVERIFY(testkit::waitUntil(
            [&] { return screen.model()->rowCount() == 2 && !screen.notifier()->state().isLoading; }));
        // The context is dereferenced, so this has to come after the wait for the loaded screen.
        auto loaded = screen.notifier()->loadRegister(*screen.context(), m_sessions[0]);
        QVERIFY(await(loaded));
        const AttendanceRegisterData data = loaded.result().data;
        QCOMPARE(data.students.size(), 2);
        // Both students have an entry although only the first has a saved row.
        QCOMPARE(data.states.size(), 2);
        QVERIFY(!data.states.contains(m_students[0]));
        QCOMPARE(data.deductions.value(QStringLiteral("A")), 0.5);
        QCOMPARE(data.behaviourMax, 5.0);
    }

    // Without sessions in the cycle: one column headed with the screen's session and today.
    void cycleWithoutSessions()
    {
        AttendanceRegisterData data;
        data.className = QStringLiteral("TC1");
        data.level = QStringLiteral("TC");
        data.sportName = QStringLiteral("Football");
        // A single session with number 3, which becomes the "S3" of the column heading. The
        // student list stays empty on purpose.
        data.sessions = {{5, 3, QStringLiteral("2026-01-31")}};
        // The date is passed in, so heading and file name do not depend on the day of the run.
        const exportkit::Workbook book = buildAttendanceRegisterWorkbook(data, QDate(2026, 1, 31));
        const exportkit::Sheet &sheet = book.sheet(0);
        QCOMPARE(sheet.cell(3, 4)->value.toString(), QStringLiteral("S3 (2026-01-31)"));
        // Without students the synthesis row moves up to row 4, right under the headings. With one
        // session the mark stands in column 1 + 12 = 13 and its label just before it.
        QCOMPARE(sheet.cell(4, 12)->value.toString(), QStringLiteral("Moyenne Assiduité :"));
        QCOMPARE(sheet.cell(4, 13)->value.toDouble(), 5.0); // no student: the maximum
        QCOMPARE(attendanceRegisterWorkbookName(data, QDate(2026, 1, 31)),
                 QStringLiteral("Presence_EPS_Football_TC1_2026-01-31.xlsx"));
    }
};

ZOZ_TEST_CLASS(TestAttendanceRegisterExport)
#include "tst_AttendanceRegisterExport.moc"
