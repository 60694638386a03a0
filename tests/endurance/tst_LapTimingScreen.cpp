/*
 * Works the lap timing dialog and the endurance guide through their real widgets: key presses,
 * clicks and accessibility calls go in, and label texts, notifier state and saved rows are
 * checked. Loading is asynchronous, so a test shows the screen and waits for its form, or for the
 * end of loading when an error is expected, before touching a field. Dialogs that hold up the
 * caller are answered by a callback registered with whenReady beforehand. Screenshots are taken
 * along the way only when an environment variable names a folder.
 */
#include "EnduranceFixture.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/SnackBar.h"
#include "endurance/EnduranceGuideDialog.h"
#include "endurance/LapTimingNotifier.h"
#include "endurance/LapTimingScreen.h"
#include "platform/ui/FileDialogs.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zoz;
using namespace zoz::endurance;

namespace {

// Does nothing unless ZOZ_SHOTS is set, so ordinary runs skip both the delay and the files. The
// short wait runs the event loop, letting pending layout and painting finish before the grab.
void shot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Delivers the focus loss directly to the field, so the tidying done on leaving it runs without
// depending on the window system's real focus. sendEvent is synchronous and does not take
// ownership, which is why the event can live on the stack.
void leave(QLineEdit *field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Replaces the content as a user would: select, delete, type, leave. An empty text types nothing
// after the deletion, which is how the tests blank a field.
void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    leave(field);
}

// Gives an empty string when no bar is showing, so a test can poll until the text is no longer
// empty.
QString snackText(QWidget *w)
{
    app::SnackBar *bar = app::SnackBar::current(w);
    return bar ? bar->text() : QString();
}

// Counts the file pickers asked for and answers "cancelled".
class CountingFileDialogs final : public platform::FileDialogs
{
public:
    int asked = 0;
    std::optional<platform::PickedFile> pickFile(QWidget *, const platform::FilePickRequest &) override
    {
        ++asked;
        return std::nullopt;
    }
};

// Finds a dialog that the code under test created itself and to which the test has no pointer.
// Hidden windows are in Qt's list too, so visibility is checked; null means that none is on screen
// yet.
template <typename T> T *shownTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    }
    return nullptr;
}

} // namespace

class TestLapTimingScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The photo button's press (a click or a screen reader's) returns before the picker opens.
    void photoPressReturnsBeforeThePicker()
    {
        EnduranceFixture f;
        // Declared before the screen, which receives a pointer to it through the services, so it
        // is destroyed after the screen.
        CountingFileDialogs files;
        LapTimingServices services;
        services.files = &files;
        LapTimingScreen screen(f.request(false), services);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.isFormShown(); }));
        // The button is found by its accessible name, so this wording is part of what the test
        // relies on.
        QToolButton *camera = nullptr;
        for (QToolButton *b : screen.findChildren<QToolButton *>()) {
            if (b->accessibleName() == u"Prendre la photo de l'élève")
                camera = b;
        }
        QVERIFY(camera);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(camera);
        // Presses through the accessibility interface, the way a screen reader does. If the picker
        // opened inside this call, the assistive tool would be held up until it closed.
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Still zero right after the press; the next check runs the event loop, where the picker
        // is then asked for.
        QCOMPARE(files.asked, 0);
        QTRY_COMPARE(files.asked, 1);
    }

    // Passage times set by a screen reader count as typed ones.
    void lapTimesSetByAScreenReader()
    {
        EnduranceFixture f;
        LapTimingScreen screen(f.request(false));
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.isFormShown(); }));
        // The second time uses a dot, to show that the separator is converted when the text is set
        // in one go and not typed key by key.
        const QStringList times{"1:05", "2.12", "3:20", "4:28", "5:35"};
        for (int i = 0; i < times.size(); ++i)
            QAccessible::queryAccessibleInterface(screen.lapField(i))->setText(QAccessible::Value, times[i]);
        // No focus loss is sent here, so the text has its colon but not yet the leading zero that
        // leaving the field adds.
        QCOMPARE(screen.lapField(1)->text(), QStringLiteral("2:12"));
        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("Chrono Total Cumulé : 05:35.0"));
    }

    // A boy's five passage times typed with "." and ":", a refused save with a blank field, the
    // fix and the save.
    void boysRunAsATeacher()
    {
        EnduranceFixture f;
        LapTimingScreen screen(f.request(false));
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.isFormShown(); }));
        // The number of fields comes from the boy's configuration, and the header below repeats it
        // as "5 tours".
        QCOMPARE(screen.lapFieldCount(), 5);
        QCOMPARE(screen.headerLine()->text(), QStringLiteral("N° 7 · 1000m (Garçon) · 5 tours"));
        // The count starts at zero and cannot go lower, so the minus button is disabled until a
        // stop is added.
        QVERIFY(!screen.stopsMinus()->isEnabled());
        QCOMPARE(screen.methodCard(1)->styleSheet().contains(QStringLiteral("2px")), true); // method in force

        QLineEdit *first = screen.lapField(0);
        // Two steps are checked apart: the dot becomes a colon during typing, and the minutes get
        // two digits when the field is left.
        QTest::keyClicks(first, QStringLiteral("1.05"));
        QCOMPARE(first->text(), QStringLiteral("1:05"));
        leave(first);
        QCOMPARE(first->text(), QStringLiteral("01:05"));
        typeInto(screen.lapField(1), QStringLiteral("2,12"));
        typeInto(screen.lapField(2), QStringLiteral("3:20"));
        // The colon button of the fourth field, then the seconds.
        QTest::keyClicks(screen.lapField(3), QStringLiteral("4"));
        screen.colonButton(3)->click();
        // The digits must land after the colon the button has just inserted, so the click has to
        // leave the cursor at the end of the text.
        QTest::keyClicks(screen.lapField(3), QStringLiteral("28"));
        QCOMPARE(screen.lapField(3)->text(), QStringLiteral("4:28"));
        typeInto(screen.lapField(4), QStringLiteral("5.35"));
        QCOMPARE(screen.lapField(4)->text(), QStringLiteral("05:35"));

        QCOMPARE(screen.totalLabel()->text(), QStringLiteral("Chrono Total Cumulé : 05:35.0"));
        // 1000 m in 335 s is 2.985 m/s, and times 3.6 that makes 10.7 km/h.
        QCOMPARE(screen.meanSpeedLabel()->text(), QStringLiteral("Vitesse Moyenne : 10.7 km/h"));
        QCOMPARE(screen.durationsLabel()->text(),
                 QStringLiteral("Durées par tour (s) : [65, 67, 68, 68, 67]"));
        // Gaps are absolute differences between neighbouring laps: 65 to 67 is 2, 67 to 68 is 1,
        // 68 to 68 is 0 and 68 to 67 is 1, in all 4.
        QCOMPARE(screen.gapsLabel()->text(), QStringLiteral("Écarts consécutifs (s) : [2, 1, 0, 1] = 4s"));
        QCOMPARE(screen.gapSumValue()->text(), QStringLiteral("4.0s"));
        // This is a spread around the mean lap and not the average gap, which would be 4 / 4 = 1.
        // The laps average 67 s, the squared deviations are 4, 0, 1, 1 and 0, and the square root
        // of 6 / 4 is 1.22.
        QCOMPARE(screen.meanGapValue()->text(), QStringLiteral("± 1.22s"));
        QCOMPARE(screen.bandScoreValue()->text(), QStringLiteral("3.00 / 3.0 pts")); // R of the TC level
        // A gap sum of 4 s lies within the band of 0 to 8 s, which earns the full 3 points shown
        // above.
        QCOMPARE(screen.bandLine()->text(),
                 QStringLiteral("Palier atteint : Très régulière (0 à 8s) (<= 8s)"));
        // The percentage agrees with a division by all five laps: the square root of 6 / 5 is
        // 1.10, and 1.10 / 67 is 1.6%. The figure in brackets is the 1.22 s shown above.
        QCOMPARE(screen.cvValue()->text(), QStringLiteral("1.6% (±1.22s)"));
        QCOMPARE(screen.itValue()->text(), QStringLiteral("+2.2%"));
        QCOMPARE(screen.profileLine()->text(), QStringLiteral("Profil : Métronome (Régularité excellente)"));
        // A lap is 1000 / 5 = 200 m, so 67 s gives 10.7 km/h. The gap of 2 s is measured from the
        // lap before.
        QCOMPARE(screen.lapNote(1)->text(), QStringLiteral("Durée: 01:07\nÉcart: 2s\nVitesse: 10.7 km/h"));
        shot(&screen, "lap-1-boy-valid");

        // A blank in the middle: refused, the dialog stays open with every entry.
        typeInto(screen.lapField(2), QString());
        QCOMPARE(screen.lapNote(2)->text(), QStringLiteral("⚠️ Tour manquant"));
        // With a lap missing, durations on either side of it are unknown, so no sum is shown in
        // place of a misleading one.
        QCOMPARE(screen.gapSumValue()->text(), QStringLiteral("N/A"));
        const QString incomplete = QStringLiteral(
            "Saisie incomplète : veuillez renseigner les tours dans l'ordre sans sauter de tour.");
        QCOMPARE(screen.bandLine()->text(), QStringLiteral("⚠️ ") + incomplete);
        screen.saveButton()->click();
        // The message appears only after the event loop has run, so the test polls for it.
        QVERIFY(testkit::waitUntil([&] { return !snackText(&screen).isEmpty(); }));
        QCOMPARE(snackText(&screen), QStringLiteral("⚠️ ") + incomplete);
        QVERIFY(screen.isVisible());
        // The click has been answered by now, so an empty table shows that the refused save wrote
        // nothing.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM course_duree_eval")), 0);
        shot(&screen, "lap-2-boy-refused");

        typeInto(screen.lapField(2), QStringLiteral("3:20"));
        screen.stopsPlus()->click();
        screen.stopsPlus()->click();
        QCOMPARE(screen.stopsLabel()->text(), QStringLiteral("2 arrêts"));
        QVERIFY(screen.stopsLabel()->styleSheet().contains(QStringLiteral("#dc2626")));
        QVERIFY(screen.stopsMinus()->isEnabled());
        screen.saveButton()->click();
        // The dialog closes itself once the save has succeeded, so its disappearance is the sign
        // that the rows can be read.
        QVERIFY(testkit::waitUntil([&] { return !screen.isVisible(); }));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(f.scalar(QStringLiteral("SELECT total_time_seconds FROM course_duree_eval")).toDouble(),
                 335.0);
        QCOMPARE(f.scalar(QStringLiteral("SELECT stops_count FROM course_duree_eval")).toLongLong(), 2);
        // The same 335 s as above, stored here as 5 min 35 s in m.ss form.
        QCOMPARE(f.scalar(QStringLiteral("SELECT performance_value FROM athletics_eval")).toDouble(), 5.35);
    }

    // A girl who abandoned after one lap; the two end-of-run tiles exclude each other.
    void girlsAbandon()
    {
        EnduranceFixture f;
        LapTimingScreen screen(f.request(true));
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.isFormShown(); }));
        QCOMPARE(screen.headerLine()->text(), QStringLiteral("N° 12 · 600m (Fille) · 3 tours"));
        // The tiles are switched DNF, DQ, DNF, so the exclusion is checked in both directions.
        // After the last click DNF is the one in force.
        screen.dnfButton()->click();
        QVERIFY(screen.notifier()->state().dnf);
        screen.dqButton()->click();
        QVERIFY(screen.dqButton()->isChecked());
        QVERIFY(!screen.dnfButton()->isChecked());
        QVERIFY(!screen.notifier()->state().dnf);
        screen.dnfButton()->click();
        QVERIFY(!screen.notifier()->state().dq);
        typeInto(screen.lapField(0), QStringLiteral("1:02"));
        // One lap leaves no gap to judge, and the abandoned run earns nothing; the maximum of 4
        // follows the girl's own level.
        QCOMPARE(screen.bandScoreValue()->text(), QStringLiteral("0.00 / 4.0 pts")); // R of the 2BAC level
        shot(&screen, "lap-3-girl-dnf");
        screen.saveButton()->click();
        QVERIFY(testkit::waitUntil([&] { return !screen.isVisible(); }));
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(f.scalar(QStringLiteral("SELECT status FROM course_duree_eval")).toString(),
                 QStringLiteral("dnf"));
        QCOMPARE(f.scalar(QStringLiteral("SELECT total_score FROM athletics_eval")).toDouble(), 0.0);
    }

    // A stored run that cannot be read is not overwritten by an empty sheet.
    void unreadableRunShowsAnError()
    {
        EnduranceFixture f;
        // The row is inserted directly so that the total can hold text that is not a number, which
        // makes the load fail.
        f.insert(QStringLiteral("course_duree_eval"),
                 {{QStringLiteral("cycle_id"), f.cycle},
                  {QStringLiteral("student_id"), f.boy},
                  {QStringLiteral("eval_type"), QStringLiteral("bilan")},
                  {QStringLiteral("total_time_seconds"), QStringLiteral("abc")}});
        LapTimingScreen screen(f.request(false));
        screen.show();
        // Waits for the end of loading and not for the form, since an error view is expected in
        // its place.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.errorView()->isVisible());
        QCOMPARE(screen.errorView()->message(),
                 QStringLiteral("Impossible de charger la course de l'élève."));
        // With saving disabled, the stored row cannot be replaced from a sheet that never received
        // its values.
        QVERIFY(!screen.saveButton()->isEnabled());
    }

    void openLapTimingAnswersFalseWhenCancelled()
    {
        EnduranceFixture f;
        QWidget host;
        host.resize(900, 800);
        host.show();
        bool cancelled = false;
        // Registered before the call below, which does not return until the dialog closes. The
        // condition waits for the loaded form, and the action then presses Cancel from within the
        // dialog's own event loop.
        testkit::whenReady(
            &host,
            [] {
                auto *s = shownTopLevel<LapTimingScreen>();
                return s && s->isFormShown();
            },
            [&] {
                cancelled = true;
                shownTopLevel<LapTimingScreen>()->cancelButton()->click();
            });
        QVERIFY(!openLapTiming(&host, f.request(false)));
        // Shows that the false answer came from the Cancel button and not from a dialog that
        // failed to open.
        QVERIFY(cancelled);
    }

    // Requests outside the tabs go to the nearest one: 7 opens the same tab as 1, and -3 the same
    // as 0.
    void guideTabs_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1") << 1 << "🧮 Méthode de Calcul & Indicateurs";
        QTest::newRow("7") << 7 << "🧮 Méthode de Calcul & Indicateurs";
        QTest::newRow("-3") << -3 << "🏃 Profils de Course Pédagogiques";
        QTest::newRow("0") << 0 << "🏃 Profils de Course Pédagogiques";
    }
    void guideTabs()
    {
        QFETCH(int, asked);
        QFETCH(QString, shown);
        EnduranceGuideDialog guide(asked);
        guide.show();
        // In a tab's text a single "&" marks a shortcut, so a visible one is stored as "&&". It is
        // folded back before comparing with what the user reads.
        QCOMPARE(guide.tabs()
                     ->tabText(guide.tabs()->currentIndex())
                     .replace(QStringLiteral("&&"), QStringLiteral("&")),
                 shown);
        if (asked == 0)
            shot(&guide, "lap-4-guide-profiles");
        if (asked == 1)
            shot(&guide, "lap-5-guide-method");
    }

    // "Détails" of the profile opens the guide on its profiles tab; "Fermer" closes it.
    void detailsOpenTheGuide()
    {
        EnduranceFixture f;
        LapTimingScreen screen(f.request(false));
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.isFormShown(); }));
        // -1 is no tab index, so it stands for "guide not opened yet" until the callback has run.
        int tab = -1;
        // The callback notes the current tab before it looks for the "Fermer" button, as the guide
        // may be gone after the click.
        testkit::whenReady(
            &screen, [] { return shownTopLevel<EnduranceGuideDialog>() != nullptr; },
            [&] {
                EnduranceGuideDialog *guide = shownTopLevel<EnduranceGuideDialog>();
                tab = guide->tabs()->currentIndex();
                for (QPushButton *b : guide->findChildren<QPushButton *>()) {
                    if (b->text() == u"Fermer")
                        b->click();
                }
            });
        screen.guideLink()->click();
        QCOMPARE(tab, -1); // the click returned before the guide opened
        // Runs the event loop until the guide has opened and the callback has recorded tab 0, the
        // profiles.
        QTRY_COMPARE(tab, 0);
        QVERIFY(!shownTopLevel<EnduranceGuideDialog>());
    }
};

ZOZ_TEST_CLASS(TestLapTimingScreen)
#include "tst_LapTimingScreen.moc"
