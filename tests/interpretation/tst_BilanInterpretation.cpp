/*
 * Drives the bilan interpretation page and its gymnastics comparison on a real temporary database,
 * from the route to the exported PDF. Fixture writes two classes with their cycles, diagnostics
 * and routines, and is built anew for each test row. Opened then resolves a location through the
 * router and the screen registry, as the program does, and owns the resulting page. The tests wait
 * for the page to load, then compare its widgets and its notifier's state with the known data.
 * With ZOZ_SHOTS set to a folder, they also leave pictures and reports there.
 */
#include "../export_kit/ExternalTools.h"
#include "app/router/AppRouter.h"
#include "app/router/ScreenRegistry.h"
#include "app/widgets/LoadErrorView.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "gymnastics/GymBilanComparisonNotifier.h"
#include "gymnastics/GymBilanComparisonScreen.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/BilanInterpretationScreen.h"
#include "interpretation/BilanTableModel.h"
#include "app/widgets/StudentGridView.h"
#include "interpretation/InterpretationScreens.h"
#include "platform/Clock.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::interpretation;
using testkit::await;

namespace {

// A temporary database: a 1AC and a TC class, each with a floor-gymnastics cycle whose
// diagnostic is done and some routines graded, and a football cycle in the 1AC class.
struct Fixture
{
    // Initialised before the constructor's body runs, so the database opened there lies in the
    // temporary profile. As a member it also lives until the destructor's body is done.
    std::unique_ptr<testkit::TempProfile> profile = std::make_unique<testkit::TempProfile>();
    qint64 year = 0;
    qint64 college = 0, lycee = 0;
    qint64 collegeGym = 0, lyceeGym = 0, football = 0;
    QList<qint64> collegeStudents, lyceeStudents;

    Fixture()
    {
        auto &hub = data::RepositoryHub::instance();
        // The hub works asynchronously. The inserts below need the new database, so the
        // constructor blocks until it is ready.
        hub.reinitialize().waitForFinished();
        // Must be read before the classes and cycles are added, since their rows store this id.
        year = hub.getActiveSchoolYearId().result();
        college = classroom(QStringLiteral("1AC-3"), QStringLiteral("1AC"));
        lycee = classroom(QStringLiteral("TC 2"), QStringLiteral("TC"));
        collegeStudents = {student(college, QStringLiteral("Benali Amal"), 1, QStringLiteral("F")),
                           student(college, QStringLiteral("أمين العلوي"), 2, QStringLiteral("M")),
                           student(college, QStringLiteral("Karim Idrissi"), 3, QStringLiteral("M")),
                           student(college, QStringLiteral("Salma Tazi"), 4, QStringLiteral("F"))};
        lyceeStudents = {student(lycee, QStringLiteral("Nora Fassi"), 1, QStringLiteral("F")),
                         student(lycee, QStringLiteral("Omar Kettani"), 2, QStringLiteral("M"))};
        collegeGym = cycle(college, 1, QStringLiteral("Gymnastique au sol"));
        lyceeGym = cycle(lycee, 2, QStringLiteral("GYMNASTIQUE"));
        // Belongs to the 1AC class on purpose: opened under the TC class it must be refused. Its
        // number 3 comes after gymnastics, so a page without a cycle id shows cycle 1.
        football = cycle(college, 3, QStringLiteral("Football"));

        auto evaluations = hub.run([](data::RepositoryHub &h) { return h.evaluationRepository(); }).result();
        using data::MasteryLevel;
        // In the 1AC class Karim has a diagnostic but no routine, and Salma a routine but no
        // diagnostic. So both totals are 3 for 4 students, and the two one-sided cases are
        // covered. Both TC students have both.
        const QString roll = QStringLiteral("roul_av_a"), candle = QStringLiteral("renv_chandelle_a");
        require(evaluations->saveGymDiagnosticEvals(
            collegeGym, collegeStudents,
            {{collegeStudents[0], {{roll, MasteryLevel::N1}, {candle, MasteryLevel::N2}}},
             {collegeStudents[1], {{roll, MasteryLevel::N3}, {candle, MasteryLevel::N3}}},
             {collegeStudents[2], {{roll, MasteryLevel::N2}}}}));
        require(evaluations->saveGymDiagnosticEvals(lyceeGym, lyceeStudents,
                                                    {{lyceeStudents[0], {{roll, MasteryLevel::N2}}},
                                                     {lyceeStudents[1], {{roll, MasteryLevel::N1}}}}));
        require(
            evaluations->saveGymRoutineEval(routine(collegeGym, collegeStudents[0], 5.0, 3.0, 1.6, 11.1)));
        require(evaluations->saveGymRoutineEval(routine(collegeGym, collegeStudents[1], 3.0, 1.0, 1.2, 6.7)));
        require(evaluations->saveGymRoutineEval(routine(collegeGym, collegeStudents[3], 4.0, 2.5, 1.8, 9.3)));
        require(evaluations->saveGymRoutineEval(routine(lyceeGym, lyceeStudents[0], 5.5, 1.5, 2.5, 9.5)));
        require(evaluations->saveGymRoutineEval(routine(lyceeGym, lyceeStudents[1], 4.0, 1.0, 1.5, 6.5)));
    }
    // triedAsUser() fixes the clock, and a failing check leaves that test early. Resetting it here
    // works in that case too, since cleanup() still destroys the fixture.
    ~Fixture() { platform::Clock::setFixed(QDateTime()); }

    // qFatal() ends the whole run: with a missing evaluation the later counts would fail for
    // reasons that have nothing to do with the page.
    static void require(bool ok)
    {
        if (!ok)
            qFatal("fixture write failed");
    }
    // Returns the helper's current database, so it may be called only once the hub has been
    // reinitialised.
    data::Database &db() { return *data::DatabaseHelper::instance().database(); }
    // Like student() and cycle(), returns the id of the inserted row, which the following inserts
    // use as their link to it.
    qint64 classroom(const QString &name, const QString &level)
    {
        return db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                         {QStringLiteral("level"), level},
                                                         {QStringLiteral("school_year_id"), year}});
    }
    qint64 student(qint64 classId, const QString &name, int numero, const QString &gender)
    {
        return db().insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                       {QStringLiteral("name"), name},
                                                       {QStringLiteral("numero"), QString::number(numero)},
                                                       {QStringLiteral("gender"), gender}});
    }
    // The semester is fixed at 1, the source of "(S1)" in the expected cycle labels.
    qint64 cycle(qint64 classId, int number, const QString &sport)
    {
        return db().insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                     {QStringLiteral("classroom_id"), classId},
                                                     {QStringLiteral("cycle_number"), number},
                                                     {QStringLiteral("semester"), 1},
                                                     {QStringLiteral("sport_name"), sport}});
    }
    // The total is stored as passed in and not added up here, so changing one part score does not
    // change it.
    static data::GymRoutineEval routine(qint64 cycleId, qint64 studentId, double difficulty, double flow,
                                        double execution, double total)
    {
        data::GymRoutineEval r;
        r.cycleId = cycleId;
        r.studentId = studentId;
        // The element ids are set but no families are, so the families have to be found from the
        // elements when the routine is read back.
        r.performedElementIds = {QStringLiteral("Rav-g"), QStringLiteral("Chan")};
        r.difficultyScore = difficulty;
        r.specificFamiliesScore = 1.0;
        r.flowScore = flow;
        r.executionScore = execution;
        r.smallFaults = 2;
        r.mediumFaults = 1;
        r.totalMotorScore = total;
        return r;
    }
};

// The page the router opens for location.
struct Opened
{
    // Members are destroyed in reverse order, so the page goes first, while the router it was
    // given a pointer to still exists.
    app::AppRouter router;
    app::ScreenRegistry registry;
    std::unique_ptr<QWidget> page;

    explicit Opened(const QString &location)
    {
        // The screens must be registered before create() looks one up, and the router must have
        // gone to the location before top() has a match to give.
        registerInterpretationScreens(registry);
        router.go(location);
        app::ShellContext context;
        context.router = &router;
        page.reset(registry.create(router.top()->match, context));
    }
    // Null when the location led to another kind of page or to none; the tests check this or rely
    // on a location known to give the screen.
    BilanInterpretationScreen *screen() const
    {
        return qobject_cast<BilanInterpretationScreen *>(page.get());
    }
};

// Does nothing unless ZOZ_SHOTS names a folder, so normal runs take no pictures. The short wait
// lets pending layout and painting finish before the widget is grabbed.
void shot(QWidget *w, const QByteArray &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

} // namespace

class TestBilanInterpretation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pictures are taken in the program's own look.
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZOZ_SHOTS"))
            app::applyAppTheme(app::buildAppTheme(false));
    }
    // A new database for each row keeps whatever one test writes or exports from reaching the
    // next.
    void init() { m_f = std::make_unique<Fixture>(); }
    void cleanup() { m_f.reset(); }

    void page_data()
    {
        // Two words split on the space: the class, then the cycle. "lycee football", for example,
        // opens the TC class with the football cycle of the 1AC class.
        QTest::addColumn<QString>("which"); // the class and the cycle of the location
        QTest::addColumn<bool>("gym");
        QTest::addColumn<QString>("sport"); // of the cycle shown; empty: no table
        QTest::addColumn<QString>("error");
        QTest::newRow("1AC gymnastics") << "college gym" << true << "Gymnastique au sol"
                                        << "";
        // The sport is written in capitals and without "au sol", yet the gymnastics button must
        // appear.
        QTest::newRow("TC gymnastics in capitals") << "lycee gym" << true << "GYMNASTIQUE"
                                                   << "";
        QTest::newRow("football") << "college football" << false << "Football"
                                  << "";
        // Without a route cycle, the class's own first cycle of the year.
        QTest::newRow("no cycle id") << "college none" << true << "Gymnastique au sol"
                                     << "";
        QTest::newRow("cycle id not a number") << "college abc" << true << "Gymnastique au sol"
                                               << "";
        QTest::newRow("cycle of another class") << "lycee football" << false << ""
                                                << "Ce cycle appartient à une autre classe.";
        QTest::newRow("unknown class") << "missing none" << false << ""
                                       << "Classe introuvable.";
    }
    void page()
    {
        QFETCH(QString, which);
        QFETCH(bool, gym);
        QFETCH(QString, sport);
        QFETCH(QString, error);
        const QStringList parts = which.split(u' ');
        // 999 stands for the unknown class; the fixture adds just two classes to a fresh database,
        // so no row has that id.
        const qint64 classId = parts[0] == u"college" ? m_f->college
                               : parts[0] == u"lycee" ? m_f->lycee
                                                      : 999;
        QString location = QStringLiteral("/classes/") + QString::number(classId) +
                           QStringLiteral("/assessment/interpretation");
        if (parts[1] == u"gym")
            location += QStringLiteral("?cycleId=") +
                        QString::number(parts[0] == u"lycee" ? m_f->lyceeGym : m_f->collegeGym);
        else if (parts[1] == u"football")
            location += QStringLiteral("?cycleId=") + QString::number(m_f->football);
        else if (parts[1] == u"abc")
            location += QStringLiteral("?cycleId=abc");
        Opened opened(location);
        BilanInterpretationScreen *screen = opened.screen();
        QVERIFY(screen);
        screen->resize(1000, 700);
        // Loading is asynchronous; before it ends, neither the table nor the error is settled.
        QVERIFY(await(screen->loaded()));
        // A child widget reports isVisible() as true only when its parents are shown too, so the
        // page must be shown before the checks below.
        screen->show();
        QCOMPARE(screen->gymBarButton()->isVisible(), gym);
        QCOMPARE(screen->legendButton()->isVisible(), error.isEmpty());
        // No export is offered until the exports are handed in.
        QVERIFY(!screen->exportButton()->isVisible());
        if (error.isEmpty()) {
            QCOMPARE(screen->notifier()->state().cycle->sportName, sport);
            QVERIFY(screen->grid()->isVisible());
            QVERIFY(!screen->errorView()->isVisible());
            // One table row per student of the state. The cast is needed because QCOMPARE wants
            // the same type on both sides and size() is wider than int.
            QCOMPARE(screen->model()->rowCount(), int(screen->notifier()->state().students.size()));
        } else {
            // An error must shut off the rest of the page: the comparison refuses to open and the
            // summary button stays hidden.
            QVERIFY(screen->errorView()->isVisible());
            QCOMPARE(screen->errorView()->message(), error);
            QVERIFY(!screen->openGymComparison());
            QVERIFY(!screen->summaryButton()->isVisible());
        }
    }

    // What the page hands to the comparison: the class, its students in class order, the cycle's
    // diagnostic and routines, the cycle label and the counts of boys ("M" or "G") and girls.
    void comparisonInputs_data()
    {
        QTest::addColumn<bool>("college");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("cycleLabel");
        QTest::addColumn<QList<int>>("counts"); // students, boys, girls, diagnostics, routines
        // Four students, two boys and two girls, with three diagnostics and three routines.
        // Karim's missing routine and Salma's missing diagnostic lower the last two counts without
        // removing them from the students.
        QTest::newRow("1AC") << true << "1AC-3"
                             << "1AC"
                             << "Cycle 1 - Gymnastique au sol (S1)" << QList<int>{4, 2, 2, 3, 3};
        QTest::newRow("TC") << false << "TC 2"
                            << "TC"
                            << "Cycle 2 - GYMNASTIQUE (S1)" << QList<int>{2, 1, 1, 2, 2};
    }
    void comparisonInputs()
    {
        QFETCH(bool, college);
        // The notifier is used here without a screen, which shows that the comparison's data does
        // not depend on any widget.
        BilanInterpretationNotifier notifier;
        QVERIFY(await(
            notifier.load(college ? m_f->college : m_f->lycee, college ? m_f->collegeGym : m_f->lyceeGym)));
        const gymnastics::GymBilanInputs in = notifier.gymInputs();
        QFETCH(QString, className);
        QFETCH(QString, level);
        QFETCH(QString, cycleLabel);
        QFETCH(QList<int>, counts);
        QCOMPARE(in.className, className);
        QCOMPARE(in.level, level);
        QCOMPARE(in.cycleLabel, cycleLabel);
        // The extra parentheses keep the commas of the list from being read as separate macro
        // arguments.
        QCOMPARE((QList<int>{int(in.students.size()), in.boysCount, in.girlsCount, int(in.diagnostic.size()),
                             int(in.routines.size())}),
                 counts);
        if (college) {
            QCOMPARE(in.students[1].name, QStringLiteral("أمين العلوي"));
            // N3 on both elements: the whole motor scale.
            const gymnastics::GymBilanComparison comparison(in);
            // The estimate of 14.0 is well above the 6.7 this student got for the routine, so the
            // verdict is a regression.
            QCOMPARE(comparison.rows()[1].diagnosticEstimate, 14.0);
            QCOMPARE(comparison.rows()[1].verdict, QStringLiteral("Régression"));
            // Families of a routine read back without them come from its elements.
            QCOMPARE(comparison.stats().familyCount.value(gymnastics::GymFamily::renversements), 3);
        }
    }

    // The teacher's path: the page, the comparison, a filter, the copy, the preview, the report.
    void triedAsUser()
    {
        // Fixed before any page is built, so that what depends on the date is the same in every
        // run. The fixture's destructor takes it back.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        // Both classes run on one fixture, and Opened is created inside the loop, so the first
        // class's page is gone before the second one opens.
        for (bool college : {true, false}) {
            const qint64 classId = college ? m_f->college : m_f->lycee;
            const qint64 cycleId = college ? m_f->collegeGym : m_f->lyceeGym;
            Opened opened(
                QStringLiteral("/classes/%1/assessment/interpretation?cycleId=%2").arg(classId).arg(cycleId));
            BilanInterpretationScreen *page = opened.screen();
            page->resize(900, 820);
            page->show();
            QVERIFY(await(page->loaded()));
            const QByteArray tag = college ? "1ac" : "tc";
            shot(page, "interpretation_page_" + tag);

            QTest::mouseClick(page->gymBarButton(), Qt::LeftButton);
            gymnastics::GymBilanComparisonScreen *comparison = page->gymComparison();
            QVERIFY(comparison);
            QVERIFY(comparison->isVisible());
            shot(comparison, "comparison_" + tag);

            // "AMAL" must find "Benali Amal" whatever the case. "2" must find Omar by his number,
            // as no name in the TC class contains a digit.
            QTest::keyClicks(comparison->searchField(),
                             college ? QStringLiteral("AMAL") : QStringLiteral("2"));
            QCOMPARE(comparison->studentCards().size(), 1);
            shot(comparison, "comparison_search_" + tag);
            comparison->searchField()->clear();
            QCOMPARE(comparison->studentCards().size(), college ? 4 : 2);

            QTest::mouseClick(comparison->copyButton(), Qt::LeftButton);
            // Karim has no routine, so his line reads "Non évalué"; Omar's stored total of 6.5 is
            // written with two decimals.
            const QString copied = QGuiApplication::clipboard()->text();
            QVERIFY2(copied.contains(college ? QStringLiteral("• 3 | Karim Idrissi (M) : Non évalué")
                                             : QStringLiteral("• 2 | Omar Kettani (M) : 6.50 pts")),
                     qPrintable(copied));

            QDialog *preview = comparison->showPreview();
            shot(preview, "comparison_preview_" + tag);
            // The preview is closed before the export, so that it cannot be the dialog the next
            // step catches.
            preview->reject();

            QString title;
            // Must be set up before the click, because the dialog it waits for is opened by the
            // export. The comparison is itself a QDialog, so the filter leaves it out; otherwise
            // it could be closed in place of the expected one.
            testkit::rejectNextDialog(comparison, &title, [](QDialog *d) {
                return !qobject_cast<gymnastics::GymBilanComparisonScreen *>(d);
            });
            QTest::mouseClick(comparison->barPdfButton(), Qt::LeftButton);
            QVERIFY(testkit::waitUntil([&] { return !title.isEmpty(); }));
            QCOMPARE(title, QStringLiteral("Rapport Bilan PDF Exporté"));
            const QString folder = m_f->profile->documents() + QStringLiteral("/ZozidORE/export/") +
                                   (college ? QStringLiteral("1AC/1AC-3") : QStringLiteral("TC/TC 2")) +
                                   (college ? QStringLiteral("/Gymnastique au sol")
                                            : QStringLiteral("/GYMNASTIQUE")); // each cycle's folder
            // The folder is built from level, class and sport, so the two passes of the loop write
            // to different places and exactly one PDF is expected in each.
            const QStringList files = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
            QCOMPARE(files.size(), 1);
            const QString pdf = folder + u'/' + files.first();
            // The year and the school stage in the report must follow the level of the class: 1AC
            // gives the "Collège" text and TC the "Lycée" one.
            const QString text = normalizedExtract(pdfText(pdf));
            QVERIFY(
                text.contains(college ? QStringLiteral("2009 (Collège)") : QStringLiteral("2007 (Lycée)")));
            const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
            if (!dir.isEmpty()) {
                // QFile::copy() does not overwrite, so a report left by an earlier run has to be
                // removed first.
                QFile::remove(dir + QStringLiteral("/comparison_report_") + QString::fromLatin1(tag) +
                              QStringLiteral(".pdf"));
                QFile::copy(pdf, dir + QStringLiteral("/comparison_report_") + QString::fromLatin1(tag) +
                                     QStringLiteral(".pdf"));
            }
            // The page may let go of the comparison a little later, through the event loop.
            // Waiting for gymComparison() to become null shows that closing it leaves no stale
            // pointer before the page is destroyed.
            comparison->reject();
            QVERIFY(testkit::waitUntil([&] { return !page->gymComparison(); }));
        }
    }

private:
    // Replaced by init() and released by cleanup(); the ids that the tests read through it are
    // valid only for the current row's database.
    std::unique_ptr<Fixture> m_f;
};

ZOZ_TEST_CLASS(TestBilanInterpretation)
#include "tst_BilanInterpretation.moc"
