/*
 * Checks how the diagnostic grid shows floor gymnastics: which columns a class level gets, what
 * each cell reads for given element levels and attendance, and how a row reacts when an element is
 * changed. The tests write evaluations and attendance into the database first, then build a
 * DiagnosticScreen, wait for its load and read the cells through the table model. The last test
 * goes the other way, changing a level through the screen with a write that succeeds or is
 * refused.
 */
#include "DiagnosticFixture.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreen.h"
#include "diagnostic/DiagnosticTableModel.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QBrush>
#include <QDate>
#include <QTest>

using namespace zoz;
using namespace zoz::diagnostic;

namespace {

// The level cells of a row, left to right.
QStringList rowTexts(DiagnosticTableModel *model, int row)
{
    QStringList out;
    // Reads the display role of each column, so the expected lists must have as many entries as
    // the grid has columns, the overall one included.
    for (int c = 0; c < model->columnCount(); ++c)
        out.append(model->index(row, c).data().toString());
    return out;
}

void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // Gives the window time to paint before it is grabbed; the event loop runs meanwhile.
    QTest::qWait(100);
    w->grab().save(dir + QStringLiteral("/diagnostic-") + name + QStringLiteral(".png"));
}

// Finds a column by its sub-header, so tests need not know its position, which changes with the
// class level. The first match wins, and -1 means there is none; an index made from -1 is invalid
// and its data reads as empty text.
int columnOf(DiagnosticTableModel *model, const QString &subHeader)
{
    const QList<DiagnosticColumn> &columns = model->gridColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].subHeader == subHeader)
            return i;
    }
    return -1;
}

} // namespace

// Each test function, and each data row, gets a fixture of its own from init(), so evaluations and
// refused writes do not carry over from one to the next.
class TestDiagnosticGymGrid : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;

    // A 2BAC class of one student on a floor-gymnastics cycle, with his levels ("id=N2") and the
    // day's attendance code (none when empty).
    qint64 gymClass(const QStringList &levels, const QString &code, qint64 *student)
    {
        // The cycle is the return value and the student comes back through the pointer, which must
        // not be null.
        const qint64 cls = m_f->classroom(QStringLiteral("2BAC-G"), QStringLiteral("2BAC"));
        *student = m_f->students(cls, 1, QStringLiteral("G")).first();
        const qint64 cycle = m_f->cycle(QStringLiteral("Gymnastique au sol"), cls);
        for (const QString &entry : levels) {
            // "roul_lat_b=N2" becomes the element "roul_lat_b" and the level "N2". An entry
            // without "=" would have no second part to read.
            const QStringList parts = entry.split(u'=');
            m_f->insert(QStringLiteral("gym_diagnostic_eval"), {{QStringLiteral("cycle_id"), cycle},
                                                                {QStringLiteral("student_id"), *student},
                                                                {QStringLiteral("element_id"), parts[0]},
                                                                {QStringLiteral("mastery_level"), parts[1]}});
        }
        // With an empty code no session is created either, so the student simply has no attendance
        // for the day.
        if (!code.isEmpty()) {
            const qint64 session =
                m_f->insert(QStringLiteral("session"),
                            {{QStringLiteral("cycle_id"), cycle},
                             {QStringLiteral("session_number"), 1},
                             {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)}});
            m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                       {QStringLiteral("student_id"), *student},
                                                       {QStringLiteral("state_code"), code}});
        }
        return cycle;
    }

    // Returns void so that QVERIFY can be used inside. On a timeout it leaves only this function
    // and the caller carries on.
    static void open(DiagnosticScreen &screen)
    {
        screen.resize(1400, 640);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<DiagnosticFixture>(); }
    void cleanup() { m_f.reset(); }

    // Columns: Diff A to Diff E, Roulement, Renversement, Rotation, Attitude, Autres, overall.
    void rowCells_data()
    {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("cells");
        // The long dash marks an assessed student without a level in that column; the plain hyphen
        // in the rows below marks a greyed cell.
        const QString d = QStringLiteral("—");
        // The N3 is stored but must not show: for ST, as for A and M, the ten level cells are
        // greyed and the overall cell shows the code itself.
        QTest::newRow("without kit: greyed even when rated")
            << QStringList{"roul_lat_b=N3"} << "ST"
            << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "ST"};
        QTest::newRow("absent: greyed")
            << QStringList{} << "A" << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "A"};
        QTest::newRow("sick: greyed") << QStringList{"roul_lat_b=N3"} << "M"
                                      << QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "M"};
        // These three codes leave the student assessed, so the stored level shows as if there were
        // no code. The code goes into the row name to keep the three names distinct.
        for (const char *code : {"R", "D", "P"})
            QTest::newRow(qPrintable(QStringLiteral("code %1 is assessed").arg(QLatin1String(code))))
                << QStringList{"roul_lat_b=N3"} << code
                << QStringList{d, "N3", d, d, d, "N3", d, d, d, d, "Maîtrisé (N3)"};
        QTest::newRow("nothing rated")
            << QStringList{} << "" << QStringList{d, d, d, d, d, d, d, d, d, d, "Non Évalué"};
        // One element fills two cells, one by difficulty (Diff C) and one by family
        // (Renversement), and as the only rating it also decides the overall level.
        QTest::newRow("one C element")
            << QStringList{"renv_atr_roul_c=N2"} << ""
            << QStringList{d, d, "N2", d, d, d, "N2", d, d, d, "Intermédiaire (N2)"};
        QTest::newRow("choreography pools into Autres")
            << QStringList{"choro_pas_simples_a=N1"} << ""
            << QStringList{"N1", d, d, d, d, d, d, d, d, "N1", "Débutant (N1)"};
        // N3 and N1 together are expected to give N2 overall, which agrees with a mean of (3 + 1)
        // / 2 = 2.
        QTest::newRow("D and E columns")
            << QStringList{"renv_poirier_atr_d=N3", "rot_roue_sans_mains_e=N1"} << ""
            << QStringList{d, d, d, "N3", "N1", d, "N3", "N1", d, d, "Intermédiaire (N2)"};
        // "Roue" is found by its short label and lands in Diff B and Renversement. The unknown key
        // fills no cell and does not weigh on the overall level, which stays N3.
        QTest::newRow("a short label and an unknown key")
            << QStringList{"Roue=N3", "nowhere=N1"} << ""
            << QStringList{d, "N3", d, d, d, d, "N3", d, d, d, "Maîtrisé (N3)"};
    }
    void rowCells()
    {
        QFETCH(QStringList, levels);
        QFETCH(QString, code);
        QFETCH(QStringList, cells);
        qint64 student = 0;
        const qint64 cycle = gymClass(levels, code, &student);
        // gymClass() returns the cycle only, so the class id is read back from the student's row.
        DiagnosticScreen screen(
            {}, m_f->count(QStringLiteral("SELECT classroom_id FROM student WHERE id = ?"), {student}), cycle,
            {});
        open(screen);
        QCOMPARE(screen.model()->students().size(), 1);
        QCOMPARE(rowTexts(screen.model(), 0), cells);
        // A level chip carries the level's colours; a greyed cell does not.
        const int overall = screen.model()->columnCount() - 1;
        // Only the texts for N3 and for no rating have their ink checked; the other rows of the
        // table pass through without a colour check.
        const QColor ink = screen.model()->index(0, overall).data(Qt::ForegroundRole).value<QBrush>().color();
        if (cells.last() == u"Maîtrisé (N3)")
            QCOMPARE(ink, QColor(0x15, 0x80, 0x3D));
        else if (cells.last() == u"Non Évalué")
            QCOMPARE(ink, QColor(0x94, 0xA3, 0xB8));
    }

    // Each row draws its own student's profile, whatever the order of the rows.
    void classRows()
    {
        const qint64 cls = m_f->classroom(QStringLiteral("2BAC-SE"), QStringLiteral("2BAC"));
        const QList<qint64> ids = m_f->students(cls, 4, QStringLiteral("G"));
        const qint64 cycle = m_f->cycle(QStringLiteral("Gymnastique au sol"), cls);
        // One list per student, in the order of ids. The first has N3, N3, N2 (mean 2.67) and the
        // third N2, N3 (mean 2.5); both are expected to show N3 overall.
        const QList<QStringList> levels{
            {"roul_lat_b=N3", "renv_roue_b=N3", "att_planche_ecrasee_a=N2"},
            {"renv_atr_roul_c=N1"},
            {"rot_roue_sans_mains_e=N2", "choro_pas_simples_a=N3"},
            {"roul_lat_b=N3"},
        };
        for (int i = 0; i < ids.size(); ++i) {
            for (const QString &entry : levels[i]) {
                const QStringList parts = entry.split(u'=');
                m_f->insert(QStringLiteral("gym_diagnostic_eval"),
                            {{QStringLiteral("cycle_id"), cycle},
                             {QStringLiteral("student_id"), ids[i]},
                             {QStringLiteral("element_id"), parts[0]},
                             {QStringLiteral("mastery_level"), parts[1]}});
            }
        }
        const qint64 session =
            m_f->insert(QStringLiteral("session"),
                        {{QStringLiteral("cycle_id"), cycle},
                         {QStringLiteral("session_number"), 1},
                         {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)}});
        // The fourth student has a stored N3 as well, so an overall cell reading "ST" shows that
        // the code wins over the rating in a full class too.
        m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                   {QStringLiteral("student_id"), ids[3]},
                                                   {QStringLiteral("state_code"), QStringLiteral("ST")}});
        DiagnosticScreen screen({}, cls, cycle, {});
        open(screen);
        DiagnosticTableModel *model = screen.model();
        const int overall = model->columnCount() - 1;
        // Keyed by student id and not by row, so the checks hold for whatever order the model
        // lists the students in.
        QMap<qint64, QString> shown;
        for (int r = 0; r < model->students().size(); ++r)
            shown.insert(model->students().at(r).id.value_or(0), model->index(r, overall).data().toString());
        QCOMPARE(shown.value(ids[0]), QStringLiteral("Maîtrisé (N3)"));
        QCOMPARE(shown.value(ids[1]), QStringLiteral("Débutant (N1)"));
        QCOMPARE(shown.value(ids[2]), QStringLiteral("Maîtrisé (N3)"));
        QCOMPARE(shown.value(ids[3]), QStringLiteral("ST"));
        // The profile holds its student id as text, hence the conversion before comparing with the
        // first row.
        QCOMPARE(model->gymProfileFor(0).studentId(),
                 QString::number(model->students().at(0).id.value_or(0)));
        shot(&screen, QStringLiteral("gym-grid-2BAC"));
    }

    void difficultyColumns_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("last");
        // Two levels reach Diff E and two stop at Diff C, so both widths of the grid are covered.
        QTest::newRow("1BAC") << "1BAC"
                              << "Diff E";
        QTest::newRow("2BAC") << "2BAC"
                              << "Diff E";
        QTest::newRow("TC") << "TC"
                            << "Diff C";
        QTest::newRow("3AC") << "3AC"
                             << "Diff C";
    }
    void difficultyColumns()
    {
        QFETCH(QString, level);
        QFETCH(QString, last);
        const qint64 cls = m_f->classroom(QStringLiteral("G"), level);
        m_f->students(cls, 1, QStringLiteral("G"));
        DiagnosticScreen screen({}, cls, m_f->cycle(QStringLiteral("Gymnastique au sol"), cls), {});
        open(screen);
        const QList<DiagnosticColumn> &columns = screen.model()->gridColumns();
        // Ends as the position of the rightmost difficulty column. If there were none it would
        // stay -1, which is not a valid position for the at() below.
        int lastDifficulty = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].kind == DiagnosticColumn::Kind::gymDifficulty)
                lastDifficulty = i;
        }
        QCOMPARE(columns.at(lastDifficulty).subHeader, last);
        // Nothing is rated in this test, so even the last difficulty column holds a dash and not
        // an empty cell.
        QCOMPARE(screen.model()->index(0, lastDifficulty).data().toString(), QStringLiteral("—"));
    }

    // A change from the element sheet is written at once; the row follows it, or shows the
    // stored level again when the write fails.
    void elementChange_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("mutations");
        // The last value is the number of counted mutations: one for a stored change, none for a
        // refused one.
        QTest::newRow("written") << false << "N3" << 1;
        QTest::newRow("refused: the stored level again") << true << "N1" << 0;
    }
    void elementChange()
    {
        QFETCH(bool, refuse);
        QFETCH(QString, shown);
        QFETCH(int, mutations);
        qint64 student = 0;
        const qint64 cycle = gymClass({QStringLiteral("roul_lat_b=N1")}, {}, &student);
        // Set after gymClass(), which itself writes the N1 to this table, and before the screen
        // makes its change.
        if (refuse)
            m_f->refuse(QStringLiteral("gym_diagnostic_eval"));
        // Declared before the screen because services carries only its address. Locals are
        // destroyed in reverse order, so the counter outlives the screen that uses it.
        CountedMutations counted;
        DiagnosticServices services;
        services.mutations = &counted;
        DiagnosticScreen screen(
            {}, m_f->count(QStringLiteral("SELECT classroom_id FROM student WHERE id = ?"), {student}), cycle,
            services);
        open(screen);
        const int column = columnOf(screen.model(), QStringLiteral("Roulement"));
        // Confirms the starting level, so that "N1" after a refused write means the stored value
        // and not an unloaded cell.
        QCOMPARE(screen.model()->index(0, column).data().toString(), QStringLiteral("N1"));
        QFuture<void> written =
            screen.onGymElementChanged(student, QStringLiteral("roul_lat_b"), data::MasteryLevel::N3);
        // Waits for the write to end, whatever its outcome; the try block below then tells success
        // from failure.
        QVERIFY(testkit::await(written));
        bool failed = false;
        try {
            // For a future that holds an exception, waitForFinished() throws it again here. That
            // is how a refused write is recognised.
            written.waitForFinished();
        } catch (const std::exception &) {
            failed = true;
        }
        QCOMPARE(failed, refuse);
        QCOMPARE(screen.model()->index(0, column).data().toString(), shown);
        // The same element feeds its family column and its difficulty column, so both must follow
        // the change or both go back.
        QCOMPARE(
            screen.model()->index(0, columnOf(screen.model(), QStringLiteral("Diff B"))).data().toString(),
            shown);
        QCOMPARE(counted.count, mutations);
    }
};

ZOZ_TEST_CLASS(TestDiagnosticGymGrid)
#include "tst_DiagnosticGymGrid.moc"
