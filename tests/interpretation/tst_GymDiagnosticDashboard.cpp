/*
 * Drives the gymnastics grouping dashboard with six fixed students, first through its notifier
 * alone and then through the buttons, chips and sheet of the real screen. The notifier holds the
 * state and the screen draws it, so a test clicks a widget and then compares the workshops in the
 * state, the cards on the screen, or both. The PDF export is replaced by a fake whose future stays
 * open until the test ends it, which makes the time in between observable. Empty services stand
 * for an app without an exporter.
 */
#include "../domain/interpretation/GymProfileFixture.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "interpretation/GymDiagnosticDashboardNotifier.h"
#include "interpretation/GymDiagnosticDashboardScreen.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::interpretation;
using namespace zoz::testfixture;
using gymnastics::GymStudentProfile;

namespace {

// Both families are rated 1 here, roul and renv, yet a student is placed in one workshop only: the
// tests expect these in renv.
const RatedStudent kN1{QStringLiteral("M"), {{"roul_av_a", 1}, {"renv_chandelle_a", 1}}};
// The lower-case f must still count as a girl: she is listed under F_ when the genders are
// separated and as (F) in the copied text.
const RatedStudent kN3Girl{QStringLiteral("f"),
                           {{"roul_av_a", 3}, {"renv_chandelle_a", 3}, {"att_planche_ecrasee_a", 3}}};

// Six students: three at N1, the third with nothing evaluated, two girls at N3. Five evaluated
// make a small group.
GymDashboardInput sixStudents()
{
    // Students are numbered in list order, 1 to 6, with 3 the one without ratings and 4 and 6 the
    // girls. The head counts include student 3: 4 + 2 = 6.
    GymDashboardInput in;
    in.classroomId = 7;
    in.cycleId = 3;
    in.className = QStringLiteral("2AC-1");
    in.level = QStringLiteral("2AC");
    in.cycleLabel = QStringLiteral("Cycle 1 · Gymnastique");
    in.boyCount = 4;
    in.girlCount = 2;
    in.profiles = gymProfiles({kN1, kN1, {QStringLiteral("M"), {}}, kN3Girl, kN1, kN3Girl});
    return in;
}

// Gives each workshop as its id with its student ids, such as M_renv[1,2,5], so one comparison
// covers the workshops, their members and the order of both. An empty workshop still shows, as
// M_roul[].
QStringList titlesOf(const QList<GymWorkshop> &workshops)
{
    QStringList out;
    for (const GymWorkshop &w : workshops) {
        QStringList ids;
        for (const GymStudentProfile &p : w.students)
            ids << p.studentId();
        out << w.id + u'[' + ids.join(u',') + u']';
    }
    return out;
}

// Reads the drawn cards instead of the state: accessible name and number of chips. It catches a
// screen that did not redraw after the state changed.
QStringList cardTitles(const GymDiagnosticDashboardScreen &screen)
{
    QStringList out;
    for (QFrame *card : screen.workshopCards())
        out << card->accessibleName() + u'(' +
                   QString::number(GymDiagnosticDashboardScreen::studentChips(card).size()) + u')';
    return out;
}

// An exporter that records its calls and ends when the test says so.
struct FakeExporter
{
    int calls = 0;
    GymDashboardExportInput last;
    // Null until the first export is requested, so finish() may only be called after that.
    std::shared_ptr<QPromise<exportkit::ExportResult>> pending;

    // The lambda captures this, so the exporter must outlive the screen that holds these services:
    // declare it before the screen.
    InterpretationServices services()
    {
        InterpretationServices s;
        s.exportGymDashboardPdf = [this](QWidget *, const GymDashboardExportInput &input) {
            ++calls;
            last = input;
            // A new promise for each call. Replacing one that is still unfinished would cancel its
            // future, as QPromise does when destroyed, so finish() has to come before the next
            // export.
            pending = std::make_shared<QPromise<exportkit::ExportResult>>();
            pending->start();
            return pending->future();
        };
        return s;
    }
    void finish()
    {
        pending->addResult(exportkit::ExportResult::success(QStringLiteral("/tmp/x.pdf")));
        pending->finish();
    }
};

} // namespace

class TestGymDiagnosticDashboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState()
    {
        GymDiagnosticDashboardNotifier notifier(sixStudents(), {});
        QCOMPARE(notifier.state().genderMode, GymGenderMode::mixed);
        QCOMPARE(notifier.state().strategy, GymGroupingStrategy::deficitsByFamily);
        QCOMPARE(notifier.state().exporting, false);
        // The student with nothing evaluated is in no workshop, listed apart.
        QCOMPARE(titlesOf(notifier.state().workshops),
                 (QStringList{"M_renv[1,2,5]", "M_roul[]", "M_att[]", "M_perf[4,6]"}));
        QCOMPARE(notifier.notEvaluatedLine(), QStringLiteral("Non évalués (aucun élément noté) : Élève 3"));
        // ... and counted at no level: the three N1 are evaluated students.
        QCOMPARE(notifier.stats().countN1, 3);
        QCOMPARE(notifier.stats().notEvaluatedCount, 1);

        GymDiagnosticDashboardNotifier blank(GymDashboardInput{}, {});
        QCOMPARE(blank.input().className, QStringLiteral("Classe"));
        QCOMPARE(blank.input().level, QStringLiteral("TC"));
        QCOMPARE(blank.input().cycleLabel, QStringLiteral("Gymnastique au sol"));
        QVERIFY(blank.state().workshops.isEmpty());
    }

    void optionChangeRegeneratesAndDropsMoves()
    {
        GymDiagnosticDashboardScreen screen(sixStudents(), {});
        GymDiagnosticDashboardNotifier &n = *screen.notifier();
        // A copy, since the move takes the student out of the list this comes from.
        const GymStudentProfile moved = n.state().workshops.at(0).students.at(0);
        n.moveStudent(moved, QStringLiteral("M_perf"));
        QCOMPARE(titlesOf(n.state().workshops),
                 (QStringList{"M_renv[2,5]", "M_roul[]", "M_att[]", "M_perf[4,6,1]"}));

        // The manual move of student 1 does not survive: the new strategy groups the profiles
        // afresh, and 1 is back beside 2 and 5. Returning to the first strategy below does not
        // restore the move either.
        screen.strategyChoice()->button(1)->click();
        QCOMPARE(n.state().strategy, GymGroupingStrategy::homogeneousMastery);
        QCOMPARE(titlesOf(n.state().workshops),
                 (QStringList{"M_acq[1,2,5]", "M_cons[]", "M_perf_homo[4,6]"}));
        QVERIFY(screen.strategyHint()->text().contains(u"Adapter la charge technique"));
        QCOMPARE(cardTitles(screen), (QStringList{"[Mixte] Groupe Acquisition (Profil N1)(3)",
                                                  "[Mixte] Groupe Consolidation (Profil N2)(0)",
                                                  "[Mixte] Groupe Perfectionnement (Profil N3)(2)"}));
        QCOMPARE(screen.notEvaluatedLabel()->text(),
                 QStringLiteral("Non évalués (aucun élément noté) : Élève 3"));

        screen.strategyChoice()->button(0)->click();
        QCOMPARE(titlesOf(n.state().workshops),
                 (QStringList{"M_renv[1,2,5]", "M_roul[]", "M_att[]", "M_perf[4,6]"}));

        // The gender choice leaves the strategy as it is. M_ marked the mixed workshops; now boys
        // are under G_ and girls under F_. The three family workshops are listed even when empty,
        // while perf appears only for the girls, who fill it.
        screen.genderChoice()->button(1)->click();
        QCOMPARE(n.state().genderMode, GymGenderMode::separated);
        QCOMPARE(n.state().strategy, GymGroupingStrategy::deficitsByFamily);
        QCOMPARE(titlesOf(n.state().workshops),
                 (QStringList{"G_renv[1,2,5]", "G_roul[]", "G_att[]", "F_renv[]", "F_roul[]", "F_att[]",
                              "F_perf[4,6]"}));
        QVERIFY(screen.strategyHint()->text().contains(u"Traiter les lacunes"));
    }

    void moveFromTheSheet()
    {
        GymDiagnosticDashboardScreen screen(sixStudents(), {});
        screen.show();
        QFrame *first = screen.workshopCards().at(0);
        QPushButton *chip = GymDiagnosticDashboardScreen::studentChips(first).at(0);
        QCOMPARE(chip->accessibleName(), QStringLiteral("Élève 1"));
        chip->click();
        app::BottomSheet *sheet = screen.moveSheet();
        QVERIFY(sheet);
        QPushButton *target = nullptr;
        // The line is found by its accessible name, so its position in the sheet does not matter.
        // target stays null if none matches, and the check below stops the test before the click.
        for (QPushButton *line : sheet->content()->findChildren<QPushButton *>())
            if (line->accessibleName() == u"[Mixte] Atelier Perfectionnement & Liaisons Dynamiques")
                target = line;
        QVERIFY(target);
        target->click();
        QCOMPARE(cardTitles(screen),
                 (QStringList{"[Mixte] Atelier Renversements & Appuis Renversés(2)",
                              "[Mixte] Atelier Roulements & Dissociation Axe(0)",
                              "[Mixte] Atelier Attitudes & Équilibres 2\"(0)",
                              "[Mixte] Atelier Perfectionnement & Liaisons Dynamiques(3)"}));
        app::SnackBar *snack = app::SnackBar::current(&screen);
        QVERIFY(snack);
        QCOMPARE(
            snack->text(),
            QStringLiteral("Élève 1 déplacé vers [Mixte] Atelier Perfectionnement & Liaisons Dynamiques"));
    }

    void clipboardText_data()
    {
        QTest::addColumn<bool>("withProfiles");
        QTest::addColumn<QStringList>("lines");
        const QStringList head{"📋 EPS - ATELIERS DIFFÉRENCIÉS DE GYMNASTIQUE",
                               "Classe : 2AC-1 | Niveau : 2AC", "Stratégie : Par Niveau Homogène",
                               "Mixité : Ateliers Mixtes", QString(40, QChar(0x2500))};
        // Student 3 is missing from the workshop counts and named in a separate block. 2A and 3A
        // count the rated A elements, two for the N1 students and three for the girls. The last
        // empty string stands for the newline that ends the text, as split() also returns what
        // follows it.
        QTest::newRow("three workshops and the student not evaluated")
            << true
            << head + QStringList{"",
                                  "📌 Atelier 1 : [Mixte] Groupe Acquisition (Profil N1) (3 élèves)",
                                  "   🎯 Objectif : Stabiliser les formes de corps fondamentales (fermeture, "
                                  "gainage), sécuriser les "
                                  "réceptions et valider les éléments de difficulté A.",
                                  "   👥 Élèves :",
                                  "      • Élève 1 (G) [N1] - 2A",
                                  "      • Élève 2 (G) [N1] - 2A",
                                  "      • Élève 5 (G) [N1] - 2A",
                                  "",
                                  "📌 Atelier 2 : [Mixte] Groupe Consolidation (Profil N2) (0 élèves)",
                                  "   🎯 Objectif : Consolider la tenue posturale, diversifier les familles "
                                  "gymniques et franchir le palier vers les éléments de difficulté B.",
                                  "   👥 Élèves :",
                                  "      (Aucun élève affecté)",
                                  "",
                                  "📌 Atelier 3 : [Mixte] Groupe Perfectionnement (Profil N3) (2 élèves)",
                                  "   🎯 Objectif : Enchaîner des éléments B, C et supérieurs avec amplitude, "
                                  "rythme dynamique et tenue "
                                  "de pointes irréprochable.",
                                  "   👥 Élèves :",
                                  "      • Élève 4 (F) [N3] - 3A",
                                  "      • Élève 6 (F) [N3] - 3A",
                                  "",
                                  "⚠️ Non évalués (1 élève, aucun élément noté) :",
                                  "      • Élève 3 (G)",
                                  "",
                                  "Generated with ZozidORE",
                                  ""};
        QTest::newRow("no profile") << false << head + QStringList{"", "Generated with ZozidORE", ""};
    }

    void clipboardText()
    {
        QFETCH(bool, withProfiles);
        QFETCH(QStringList, lines);
        GymDashboardInput in = sixStudents();
        if (!withProfiles)
            in.profiles.clear();
        GymDiagnosticDashboardScreen screen(in, {});
        screen.notifier()->setStrategy(GymGroupingStrategy::homogeneousMastery);
        QCOMPARE(screen.notifier()->clipboardText().split(u'\n'), lines);
        // The empty state exists only when there are no profiles; copying still works then and
        // gives the head and the closing line.
        QCOMPARE(screen.emptyState() != nullptr, !withProfiles);
        screen.copyDistribution();
        QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(u'\n'));
    }

    void exportRunsOnceAtATime()
    {
        FakeExporter exporter;
        GymDiagnosticDashboardScreen screen(sixStudents(), exporter.services());
        screen.show();
        QVERIFY(screen.barPdfButton()->isVisible());
        screen.strategyChoice()->button(1)->click();
        screen.exportButton()->click();
        QCOMPARE(exporter.calls, 1);
        QVERIFY(screen.notifier()->state().exporting);
        QVERIFY(!screen.exportButton()->isEnabled());
        QCOMPARE(screen.exportButton()->text(), QStringLiteral("Génération PDF..."));
        QVERIFY(!screen.barPdfButton()->isVisible());
        QVERIFY(!screen.barCopyButton()->isVisible());
        // The button is disabled by now, so the notifier is called directly: it must refuse by
        // itself, returning false without reaching the exporter.
        QVERIFY(!screen.notifier()->exportPdf(&screen)); // a second press while it runs
        QCOMPARE(exporter.calls, 1);
        QCOMPARE(exporter.last.strategy, GymGroupingStrategy::homogeneousMastery);
        QCOMPARE(exporter.last.className, QStringLiteral("2AC-1"));
        QCOMPARE(exporter.last.cycleLabel, QStringLiteral("Cycle 1 · Gymnastique"));
        QCOMPARE((QList<int>{exporter.last.boysCount, exporter.last.girlsCount}), (QList<int>{4, 2}));
        QCOMPARE(titlesOf(exporter.last.workshops),
                 (QStringList{"M_acq[1,2,5]", "M_cons[]", "M_perf_homo[4,6]"}));

        exporter.finish();
        // The end of the export reaches the notifier through the future, possibly not before the
        // event loop runs, hence a wait instead of a direct check.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().exporting; }));
        QVERIFY(screen.exportButton()->isEnabled());
        QVERIFY(screen.barPdfButton()->isVisible());
        screen.exportButton()->click();
        QCOMPARE(exporter.calls, 2);
        // Ends the second export too, so none is pending when the screen goes away.
        exporter.finish();
    }

    void noExporterHidesThePdfActions()
    {
        // No exporter is set, so both PDF buttons must be hidden. The copy button is the control:
        // children of a window that is not shown are invisible anyway, and its visibility rules
        // that out.
        GymDiagnosticDashboardScreen screen(sixStudents(), {});
        screen.show();
        QVERIFY(!screen.barPdfButton()->isVisible());
        QVERIFY(!screen.exportButton()->isVisible());
        QVERIFY(screen.copyButton()->isVisible());
        QVERIFY(!screen.notifier()->exportPdf(&screen));
    }
};

// Q_OBJECT in a .cpp file needs its moc output included after the class, as below; without it the
// meta-object is missing at link time.
ZOZ_TEST_CLASS(TestGymDiagnosticDashboard)
#include "tst_GymDiagnosticDashboard.moc"
