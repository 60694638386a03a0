/*
 * Exercises the per-student evaluation dialog on top of a live diagnostic screen, whose notifier
 * holds the picks and performance texts. A test creates a cycle and its criteria or runs, opens
 * the screen, then the dialog, and compares the widgets with the notifier's state. The database
 * rows must exist before the screen opens, because it loads them then; the helpers for students,
 * entries and dialogs in turn need an open screen. Time comes from a counter that the tests set
 * themselves, so stopwatch results are exact.
 */
#include "DiagnosticFixture.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreen.h"
#include "diagnostic/StudentDiagnosticDialog.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAccessible>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zoz;
using namespace zoz::diagnostic;

namespace {

// Saves a picture only when ZOZ_SHOTS names a folder, so normal runs skip the 100 ms wait for
// painting. The folder must already exist, because saving does not create it.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + QStringLiteral("/diagnostic-") + name + QStringLiteral(".png"));
}

// A row without a chip gives an empty string, so the comparison fails with a message instead of
// dereferencing null.
QString chipOf(QPushButton *row)
{
    auto *chip = row->findChild<QLabel *>(QStringLiteral("levelChip"));
    return chip ? chip->text() : QString();
}

} // namespace

// The per-student dialog of the criteria grid: picks, texts and runs go into the screen's state.
class TestStudentDiagnosticDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;
    // Owns the notifier that the dialogs and the helpers below work on, so it must outlive each
    // dialog.
    std::unique_ptr<DiagnosticScreen> m_screen;
    // The dialog's clock in milliseconds; it moves only when a test assigns it.
    qint64 m_now = 0;

    qint64 cycle(const QString &sport) { return m_f->cycle(sport, m_f->classA); }

    // Returns once loading is over, so students and criteria can be read straight away.
    DiagnosticScreen &openScreen(qint64 cycleId)
    {
        m_screen = std::make_unique<DiagnosticScreen>(app::ShellContext{}, m_f->classA, cycleId,
                                                      DiagnosticServices{});
        m_screen->resize(900, 640);
        m_screen->show();
        // QVERIFY returns without a value on failure, which a function returning a reference
        // cannot do, hence the lambda. A timeout is recorded as a failure, but only the lambda is
        // left and the screen is still returned.
        [&] { QVERIFY(testkit::waitUntil([&] { return !m_screen->notifier()->state().isLoading; })); }();
        return *m_screen;
    }

    // Looks the student up by id, so the index follows the fixture's order whatever order the
    // screen uses. An unknown id gives a default record.
    data::StudentRecord student(int i) const
    {
        for (const data::StudentRecord &s : m_screen->notifier()->state().students) {
            if (s.id == m_f->studentsA[i])
                return s;
        }
        return {};
    }

    // A dialog on the screen's notifier, timed by the test's clock.
    std::unique_ptr<StudentDiagnosticDialog> dialog(int i = 0)
    {
        // The caller's unique_ptr goes out of scope at the end of the test, before cleanup()
        // destroys the screen and its notifier.
        auto d = std::make_unique<StudentDiagnosticDialog>(
            m_screen->notifier(), student(i), [this] { return m_now; }, m_screen.get());
        d->show();
        return d;
    }

    // A missing entry and a blank one both read as an empty string.
    QString entry(int i) const
    {
        return m_screen->notifier()->state().performanceFields.value(m_f->studentsA[i]);
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<DiagnosticFixture>();
        m_now = 0;
    }
    void cleanup()
    {
        // The screen goes first, while the fixture it was built on still exists.
        m_screen.reset();
        m_f.reset();
    }

    void evaluateOpensTheDialog()
    {
        const qint64 c = cycle(QStringLiteral("Volleyball"));
        m_f->criterion(c, QStringLiteral("Passe"), 3);
        DiagnosticScreen &screen = openScreen(c);
        screen.openStudent(student(1));
        QVERIFY(screen.studentDialog());
        QCOMPARE(screen.studentDialog()->windowTitle(),
                 QStringLiteral("Évaluation Diagnostique Individuelle"));
        // The dialog opens on the student who was asked for, not on the first of the class.
        QCOMPARE(screen.studentDialog()->currentIndex(), 1);
        QVERIFY(!screen.studentDialog()->runSheetButton()); // no run card outside endurance
    }

    void levelChips_data()
    {
        QTest::addColumn<int>("practiceLevel");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("written");
        QTest::newRow("1") << 1 << QStringLiteral("N1 · Faible") << QStringLiteral("weak");
        QTest::newRow("2") << 2 << QStringLiteral("N2 · Moyen") << QStringLiteral("medium");
        QTest::newRow("3") << 3 << QStringLiteral("N3 · Bien") << QStringLiteral("strong");
        // There are only three levels, so a fourth descriptor is capped: it shows N3 and is stored
        // as strong.
        QTest::newRow("4 counts as 3") << 4 << QStringLiteral("N3 · Bien") << QStringLiteral("strong");
    }

    void levelChips()
    {
        QFETCH(int, practiceLevel);
        QFETCH(QString, chip);
        QFETCH(QString, written);
        const qint64 c = cycle(QStringLiteral("Volleyball"));
        const QList<qint64> subs = m_f->criterion(c, QStringLiteral("Passe"), 4);
        openScreen(c);
        auto d = dialog();
        // Rows count from 0 and practice levels from 1. value() gives null for a row that does not
        // exist, which the next check reports.
        QPushButton *row = d->descriptorButtons(0).value(practiceLevel - 1);
        QVERIFY(row);
        QCOMPARE(chipOf(row), chip);
        row->click();
        const QMap<QString, QString> &levels = m_screen->notifier()->evals()->state().levels;
        // The list from criterion() has one id ahead of those of the descriptors, so row 0 belongs
        // to subs[1] and row 3 to subs[4].
        QCOMPARE(levels.value(levelKey(m_f->studentsA[0], subs[practiceLevel])), written);
        QVERIFY(row->isChecked());
    }

    void onePickPerCriterion()
    {
        const qint64 c = cycle(QStringLiteral("Volleyball"));
        const QList<qint64> subs = m_f->criterion(c, QStringLiteral("Passe"), 3);
        openScreen(c);
        auto d = dialog();
        const QList<QPushButton *> rows = d->descriptorButtons(0);
        rows[0]->click();
        rows[2]->click();
        const qint64 boy = m_f->studentsA[0];
        // Returns a fresh copy on each call, so every check sees the state after the latest click.
        auto levels = [&] { return m_screen->notifier()->evals()->state().levels; };
        // The former pick must be gone from the map, not merely overwritten: each descriptor has
        // its own key, so a leftover would count as a second pick.
        QVERIFY(!levels().contains(levelKey(boy, subs[1])));
        QCOMPARE(levels().value(levelKey(boy, subs[3])), QStringLiteral("strong"));
        QVERIFY(!rows[0]->isChecked());
        rows[2]->click(); // the chosen row again stays chosen
        QVERIFY(rows[2]->isChecked());
        QCOMPARE(levels().size(), 1);
        // A screen reader hears one choice among several and picks by "toggle" as by a click.
        QAccessibleInterface *middle = QAccessible::queryAccessibleInterface(rows[1]);
        QVERIFY(middle && middle->actionInterface());
        QCOMPARE(middle->role(), QAccessible::RadioButton);
        middle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(levels().value(levelKey(boy, subs[2])), QStringLiteral("medium"));
        QVERIFY(rows[1]->isChecked() && !rows[2]->isChecked());
        QCOMPARE(levels().size(), 1);
        // Puts the first student back on the third row, which the checks after the navigation rely
        // on.
        rows[2]->click();
        // The next student starts without a pick; the first keeps his.
        d->goToStudent(1);
        // The row pointers were fetched once, so this also relies on the buttons being reused from
        // one student to the next.
        QVERIFY(!rows[2]->isChecked());
        d->goToStudent(-1);
        QVERIFY(rows[2]->isChecked());
    }

    void scrollsToTheNextCard_data()
    {
        QTest::addColumn<bool>("last");
        QTest::newRow("a criterion before the last") << false;
        QTest::newRow("the last criterion") << true;
    }

    // Picking a level scrolls to the following card, except on the last one, where the view must
    // stay still.
    void scrollsToTheNextCard()
    {
        QFETCH(bool, last);
        const qint64 c = cycle(QStringLiteral("Handball"));
        // Stored collective first: individual criteria are shown before it.
        m_f->criterion(c, QStringLiteral("Jeu collectif"), 4, QStringLiteral("collective"));
        for (const QString &label :
             {QStringLiteral("Passe"), QStringLiteral("Tir"), QStringLiteral("Dribble")})
            m_f->criterion(c, label, 4);
        openScreen(c);
        auto d = dialog();
        // Card positions and the scroll range are only meaningful once the window has been laid
        // out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QStringList order;
        for (const DiagnosticCriterion &criterion : d->sortedCriteria())
            order.append(criterion.label);
        QCOMPARE(order, (QStringList{"Passe", "Tir", "Dribble", "Jeu collectif"}));
        QScrollBar *bar = d->body()->verticalScrollBar();
        // Without overflow there is nothing to scroll, and the checks below would prove nothing.
        QVERIFY(bar->maximum() > 0);
        // Positions follow the displayed order, so 3 is the collective criterion although it was
        // stored first.
        const int position = last ? 3 : 0;
        if (last)
            bar->setValue(bar->maximum());
        const int before = bar->value();
        d->descriptorButtons(position).at(1)->click();
        // Gives a queued scroll the chance to start, so that finding no animation in the last-card
        // case means something.
        QCoreApplication::processEvents();
        if (last) {
            QVERIFY(d->findChildren<QPropertyAnimation *>().isEmpty());
            QCOMPARE(bar->value(), before);
            return;
        }
        // Mapped to the scrolled content and not to the viewport, so the value does not depend on
        // the current scroll position.
        const int cardTop = d->criterionCard(1)->mapTo(d->body()->widget(), QPoint(0, 0)).y();
        // Leaves a margin of a twentieth of the viewport above the card, 20 px for a height of
        // 400, and never aims past the end of the bar.
        const int target = std::min(bar->maximum(), cardTop - d->body()->viewport()->height() / 20);
        // Ensures that the wait below needs a real movement and is not met from the start.
        QVERIFY(target > before);
        QVERIFY(testkit::waitUntil([&] { return bar->value() == target; }));
    }

    void stopwatch_data()
    {
        QTest::addColumn<qint64>("stopAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("12 s") << qint64(12000) << QStringLiteral("12.00");
        // 9876 ms is rounded to 9.88 and not cut to 9.87.
        QTest::newRow("9.876 s") << qint64(9876) << QStringLiteral("9.88");
    }

    void stopwatch()
    {
        QFETCH(qint64, stopAt);
        QFETCH(QString, text);
        const qint64 c = cycle(QStringLiteral("Course de vitesse"));
        openScreen(c);
        // A start other than zero shows that the difference is measured: from 5000 to 17000 gives
        // 12.00, not 17.00.
        m_now = 5000;
        auto d = dialog();
        QVERIFY(d->isSprint());
        QCOMPARE(d->performanceField()->placeholderText(), QStringLiteral("0.00"));
        QVERIFY(!d->resetButton()->isVisible());
        d->startChrono();
        m_now = 5000 + stopAt;
        d->stopChrono();
        QCOMPARE(d->performanceField()->text(), text);
        QCOMPARE(entry(0), text);
        QCOMPARE(d->elapsedLabel()->text(), text + u's');
        QVERIFY(d->resetButton()->isVisible());
        // Reset clears the running display only; the time already written to the field and the
        // entry is kept.
        d->resetChrono();
        QCOMPARE(d->elapsedLabel()->text(), QStringLiteral("0.00s"));
        QCOMPARE(d->performanceField()->text(), text);
        QCOMPARE(entry(0), text);
        shot(d.get(), QStringLiteral("student-dialog-sprint"));
    }

    // Changing student stops the clock and drops the 3 s measured so far, so neither student
    // receives a time.
    void movingWhileTiming()
    {
        const qint64 c = cycle(QStringLiteral("Course de vitesse"));
        openScreen(c);
        auto d = dialog();
        d->startChrono();
        m_now = 3000;
        d->nextButton()->click();
        QCOMPARE(d->currentIndex(), 1);
        QVERIFY(!d->stopwatch()->isRunning());
        QCOMPARE(d->elapsedLabel()->text(), QStringLiteral("0.00s"));
        QCOMPARE(entry(0), QString());
        QCOMPARE(entry(1), QString());
    }

    void colon_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caretAfter");
        // With the caret after the 1, "123" becomes "1:23" and the caret moves behind the colon,
        // from 1 to 2.
        QTest::newRow("after the first digit") << QStringLiteral("123") << 1 << QStringLiteral("1:23") << 2;
        QTest::newRow("at the end") << QStringLiteral("4") << 1 << QStringLiteral("4:") << 2;
    }

    void colon()
    {
        QFETCH(QString, typed);
        QFETCH(int, caret);
        QFETCH(QString, expected);
        QFETCH(int, caretAfter);
        const qint64 c = cycle(QStringLiteral("Demi-fond 1000m"));
        openScreen(c);
        auto d = dialog();
        QLineEdit *field = d->performanceField();
        field->setFocus();
        QTest::keyClicks(field, typed);
        // Each keystroke reaches the notifier at once, without leaving the field.
        QCOMPARE(entry(0), typed);
        // Typing leaves the caret at the end, so it is put back where the row wants it.
        field->setCursorPosition(caret);
        d->insertColon();
        QCOMPARE(field->text(), expected);
        QCOMPARE(field->cursorPosition(), caretAfter);
        // Selected text would be replaced by the next digit typed.
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(entry(0), expected);
    }

    void hints_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("hint");
        QTest::newRow("endurance") << QStringLiteral("Course en durée") << QStringLiteral("mm:ss");
        QTest::newRow("min.sec") << QStringLiteral("Demi-fond 1000m") << QStringLiteral("mm:ss");
        QTest::newRow("cm") << QStringLiteral("Saut en longueur") << QString();
        QTest::newRow("m") << QStringLiteral("Lancer de poids") << QString();
        QTest::newRow("s") << QStringLiteral("Course 80m") << QString();
    }

    void hints()
    {
        QFETCH(QString, sport);
        QFETCH(QString, hint);
        openScreen(cycle(sport));
        auto d = dialog();
        QVERIFY(d->performanceField());
        // None of these sports gets the sprint mode, not even the 80 m race, whose hint is empty
        // where a sprint shows "0.00".
        QVERIFY(!d->isSprint());
        QCOMPARE(d->performanceField()->placeholderText(), hint);
    }

    void enduranceField()
    {
        const qint64 c = cycle(QStringLiteral("Course en durée"));
        // Five laps of 50 s make 250 s, which the dialog shows as 04:10.
        m_f->run(c, m_f->studentsA[0], 250.0, QStringLiteral("[50, 50, 50, 50, 50]"));
        m_f->run(c, m_f->studentsA[1], 250.0, QStringLiteral("[50, 50, 50, 50, 50]"));
        m_f->run(c, m_f->studentsA[2], 0.0, QStringLiteral("[]"));
        DiagnosticScreen &screen = openScreen(c);
        DiagnosticNotifier *notifier = screen.notifier();
        // Both texts are set before the dialog opens: the first student's is blank and may be
        // filled from his run, the second's must survive.
        notifier->setPerformance(m_f->studentsA[0], QString());
        notifier->setPerformance(m_f->studentsA[1], QStringLiteral("3:00"));
        StudentDiagnosticDialog *d = screen.openStudentDialog(student(0));
        // isHidden() looks at the button's own flag, so it does not depend on the windows around
        // it being shown.
        QVERIFY(d->runSheetButton() && !d->runSheetButton()->isHidden());
        QCOMPARE(d->performanceField()->text(), QStringLiteral("04:10")); // a blank entry takes the run
        QCOMPARE(entry(0), QStringLiteral("04:10"));
        d->goToStudent(1);
        QCOMPARE(d->performanceField()->text(), QStringLiteral("3:00")); // a typed one stays
        d->goToStudent(1);
        QCOMPARE(d->performanceField()->text(), QString()); // a run of 0 s gives nothing
        // Back to the second student, so that the reload below concerns the one on display.
        d->goToStudent(-1);
        // A run saved from the run sheet replaces the typed text.
        m_f->db().execute(
            QStringLiteral("UPDATE course_duree_eval SET total_time_seconds = 300 WHERE student_id = ?"),
            {m_f->studentsA[1]});
        // The row was changed directly in the database, so the notifier only learns of the 300 s
        // when told to read the run again; 300 s then shows as 05:00 in place of the typed 3:00.
        notifier->reloadRun(m_f->studentsA[1]);
        QVERIFY(testkit::waitUntil([&] { return d->performanceField()->text() == QStringLiteral("05:00"); }));
        QCOMPARE(entry(1), QStringLiteral("05:00"));
        shot(d, QStringLiteral("student-dialog-endurance"));
    }

    void statusChip_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("color");
        // Having no attendance row counts as present, in green; a stored code is shown as it is,
        // in red.
        QTest::newRow("no entry") << QString() << QStringLiteral("Présent") << QStringLiteral("#16A34A");
        QTest::newRow("absent") << QStringLiteral("A") << QStringLiteral("A") << QStringLiteral("#DC2626");
        QTest::newRow("without kit") << QStringLiteral("ST") << QStringLiteral("ST")
                                     << QStringLiteral("#DC2626");
    }

    void statusChip()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QFETCH(QString, color);
        const qint64 c = cycle(QStringLiteral("Volleyball"));
        // The code is attached to a session dated today. The row without a code inserts neither
        // session nor attendance.
        if (!code.isEmpty()) {
            const qint64 session =
                m_f->insert(QStringLiteral("session"),
                            {{QStringLiteral("cycle_id"), c},
                             {QStringLiteral("session_number"), 1},
                             {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)}});
            m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                       {QStringLiteral("student_id"), m_f->studentsA[0]},
                                                       {QStringLiteral("state_code"), code}});
        }
        openScreen(c);
        auto d = dialog();
        QCOMPARE(d->statusChip()->text(), shown);
        // The colour is searched for in the style sheet, which is printed on failure.
        QVERIFY2(d->statusChip()->styleSheet().contains(color), qPrintable(d->statusChip()->styleSheet()));
    }

    void navigation()
    {
        openScreen(cycle(QStringLiteral("Volleyball")));
        auto d = dialog();
        QCOMPARE(d->counter()->text(), QStringLiteral("1 / 3"));
        QVERIFY(!d->previousButton()->isEnabled());
        QVERIFY(d->nextButton()->isEnabled());
        // Called directly, because a click on the disabled button would do nothing. A step before
        // the first student, like one after the last, is ignored and does not wrap around.
        d->goToStudent(-1);
        QCOMPARE(d->currentIndex(), 0);
        d->goToStudent(1);
        d->goToStudent(1);
        QCOMPARE(d->counter()->text(), QStringLiteral("3 / 3"));
        QCOMPARE(d->currentStudent().id, m_f->studentsA[2]);
        QVERIFY(!d->nextButton()->isEnabled());
        d->goToStudent(1);
        QCOMPARE(d->currentIndex(), 2);
    }
};

ZOZ_TEST_CLASS(TestStudentDiagnosticDialog)
#include "tst_StudentDiagnosticDialog.moc"
