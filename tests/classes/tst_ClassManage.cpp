/*
 * Tests class management from the list rules up to the screen, its student form, profile panel,
 * transfer dialog and import hook. Most tests insert records through the helpers, then open a
 * ClassManageScreen in a window or load a ClassManageNotifier alone, act on the widgets and
 * compare the widgets, the database and the number of mutations announced. init() rebuilds the
 * profile, window and router for each test and data row, and cleanup() takes them down in
 * dependency order. SQL triggers make writes fail on demand, which shows that a refused write
 * changes nothing and is not announced.
 */
#include "app/ports/LocalMutationPort.h"
#include "app/router/AppRouter.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassManageNotifier.h"
#include "classes/ClassManageScreen.h"
#include "classes/ClassSettingsSheet.h"
#include "classes/ClassStudentsNotifier.h"
#include "classes/StudentFormSheet.h"
#include "classes/StudentPanel.h"
#include "classes/TransferStudentDialog.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/classes/StudentFormRules.h"
#include "marks/CycleGrade.h"
#include "FakeFileDialogs.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "testkit/Await.h"
#include "testkit/Choose.h"
#include "testkit/InkEdge.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::classes;
using testkit::await;

namespace {

// Takes the place of the port through which local changes are announced to the sync; the tests
// read how many announcements were made.
class CountedMutations : public app::LocalMutationPort
{
public:
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

// Builds a record in memory for the filter test, with no database. A missing number (nullopt) and
// an empty one are kept apart, because the list order has to cope with both.
data::StudentRecord pupil(const QString &name, const std::optional<QString> &numero, const QString &gender,
                          bool exempted = false, const std::optional<QString> &massar = std::nullopt)
{
    data::StudentRecord s;
    s.name = name;
    s.numero = numero;
    s.gender = gender;
    s.isExempted = exempted;
    s.massarCode = massar;
    return s;
}

} // namespace

class TestClassManage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Parent of each screen that openScreen() creates; resetting it deletes them.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<app::AppRouter> m_router;
    // One object serves the whole run, since Qt Test uses a single instance of the class; init()
    // therefore sets the count back to 0.
    CountedMutations m_mutations;
    qint64 m_year = 0;

    std::shared_ptr<data::Database> db() { return data::DatabaseHelper::instance().database(); }
    // For queries that give one number, such as a count(*) or a flag stored as 0 or 1.
    qint64 count(const QString &sql) { return db()->scalar(sql).toLongLong(); }
    qint64 addClass(const QString &name, const QString &level, bool archived = false)
    {
        return db()->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                          {QStringLiteral("level"), level},
                                                          {QStringLiteral("school_year_id"), m_year},
                                                          {QStringLiteral("is_archived"), archived ? 1 : 0}});
    }
    // Shares its name with the test slot addStudent(). Qt Test runs only private slots without
    // parameters, so this one is left alone. It writes directly to the table and adds nothing to
    // m_mutations.
    qint64 addStudent(qint64 classId, const QString &name, const QString &numero, const QString &gender = "M",
                      bool exempted = false)
    {
        return db()->insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                        {QStringLiteral("name"), name},
                                                        {QStringLiteral("numero"), numero},
                                                        {QStringLiteral("gender"), gender},
                                                        {QStringLiteral("is_exempted"), exempted ? 1 : 0}});
    }
    // A notifier without a screen, already loaded, or null when the load did not finish. With no
    // grade function the student's cycles come without a mark.
    std::unique_ptr<ClassManageNotifier> loaded(qint64 classId,
                                                ClassManageNotifier::CycleGradeFunction grade = {})
    {
        auto n =
            std::make_unique<ClassManageNotifier>(classId, nullptr, nullptr, &m_mutations, std::move(grade));
        if (!await(n->load()))
            return nullptr;
        return n;
    }
    ClassManageScreen *openScreen(qint64 classId, ClassesServices services = {})
    {
        // Replaces whatever port the caller passed, so that each screen's writes are counted in
        // the same place.
        services.mutations = &m_mutations;
        auto *screen =
            new ClassManageScreen({m_router.get(), nullptr, nullptr, {}}, classId, std::move(services));
        // The layout hands the screen over to m_window, so a caller must not delete it. A second
        // call adds another screen beside the first.
        m_window->layout()->addWidget(screen);
        m_window->show();
        // The QTRY_ macros leave the function with a plain return when they fail, which does not
        // compile in one that returns a pointer; the lambda gives them a void function. After a
        // timeout the failure is recorded and the screen is returned all the same.
        [&] { QTRY_VERIFY(!screen->notifier()->state().isLoading); }();
        return screen;
    }
    // Reads the cards as shown, in display order, through their accessible names; it therefore
    // also checks what a screen reader is told.
    QStringList listedNames(ClassManageScreen *screen)
    {
        QStringList names;
        for (QWidget *card : screen->studentCards())
            names.append(card->accessibleName());
        return names;
    }
    // Empty when no bar is up, so it can be polled by QTRY_COMPARE until the message arrives.
    QString snackText(QWidget *screen)
    {
        app::SnackBar *bar = app::SnackBar::current(screen);
        return bar ? bar->text() : QString();
    }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_window = std::make_unique<QWidget>();
        // The layout belongs to the window from the start; openScreen() finds it again through
        // layout().
        new QVBoxLayout(m_window.get());
        m_window->resize(1000, 800);
        m_router = std::make_unique<app::AppRouter>();
        m_mutations.count = 0;
    }
    // Order matters: the window goes first because its screens hold a plain pointer to the router,
    // and the profile last because screens and notifiers work on its database. The sink is removed
    // before them, as it refers to a list local to a test.
    void cleanup()
    {
        platform::Log::setSink(nullptr);
        m_window.reset();
        m_router.reset();
        m_profile.reset();
    }

    // The list's filters and search, and its order.
    void filters_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<bool>("exemptedOnly");
        QTest::addColumn<QStringList>("shown");
        // Numbers sort by value, 3, 12, 112, 200, not as text. Those without a usable number
        // follow by name: Hiba's is empty, Karim and Yassine have none, and Nora's 3b does not
        // count as one.
        QTest::newRow("everyone, numbered first, the rest by name")
            << ""
            << "ALL" << false
            << QStringList{"Ali", "Zineb", "Omar", "Badr", "Hiba", "Karim", "Nora", "Yassine"};
        QTest::newRow("blanks filter nothing")
            << "   "
            << "ALL" << false
            << QStringList{"Ali", "Zineb", "Omar", "Badr", "Hiba", "Karim", "Nora", "Yassine"};
        // The text is looked for anywhere: 12 is Zineb's number, part of Omar's 112, and part of
        // the codes J120000 (Badr) and x12 (Nora).
        QTest::newRow("12 in number, name or code")
            << "12"
            << "ALL" << false << QStringList{"Zineb", "Omar", "Badr", "Nora"};
        QTest::newRow("capitals") << "HIBA"
                                  << "ALL" << false << QStringList{"Hiba"};
        QTest::newRow("girls") << ""
                               << "F" << false << QStringList{"Zineb", "Hiba", "Nora"};
        // The exempted filter overrides the gender instead of adding to it: Omar is listed
        // although F is asked for.
        QTest::newRow("exempted whatever the gender") << ""
                                                      << "F" << true << QStringList{"Omar", "Hiba"};
        // The filter compares with the letter, so Karim and Yassine, stored as garçon, are missing
        // here, although the hub's head counts do take that word as a boy.
        QTest::newRow("garçon is no boy") << ""
                                          << "M" << false << QStringList{"Ali", "Omar", "Badr"};
    }
    void filters()
    {
        QFETCH(QString, search);
        QFETCH(QString, gender);
        QFETCH(bool, exemptedOnly);
        QFETCH(QStringList, shown);
        const QList<data::StudentRecord> students{
            pupil("Ali", "3", "M"),
            pupil("Zineb", "12", "F"),
            pupil("Omar", "112", "M", true),
            pupil("Badr", "200", "M", false, QStringLiteral("J120000")),
            pupil("Yassine", std::nullopt, "garçon"),
            pupil("Nora", "3b", "F", false, QStringLiteral("x12")),
            pupil("Karim", std::nullopt, "garçon"),
            pupil("Hiba", "", "F", true),
        };
        QList<data::StudentRecord> kept;
        for (const data::StudentRecord &s : students) {
            if (matchesStudentFilters(s, search, gender, exemptedOnly))
                kept.append(s);
        }
        // compareStudentsForList() gives a negative, zero or positive result, while the sort needs
        // a yes or no for "comes before"; testing for below zero gives that.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto &a, const auto &b) { return compareStudentsForList(a, b) < 0; });
        QStringList names;
        for (const data::StudentRecord &s : kept)
            names.append(s.name);
        QCOMPARE(names, shown);
    }

    // The chips drive the notifier by click and by a screen reader's toggle alike; the counts
    // stay those of the whole class.
    void chips_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("toggle") << "toggle";
    }
    void chips()
    {
        // The chips are addressed by index: 0 everyone, 2 girls, 3 exempted.
        QFETCH(QString, how);
        const qint64 c = addClass("TC-1", "TC");
        addStudent(c, "Ali", "1");
        addStudent(c, "Sara", "2", "F");
        addStudent(c, "Omar", "3", "M", true);
        ClassManageScreen *screen = openScreen(c);
        app::ChoiceGroup *chips = screen->filterChips();
        QCOMPARE(chips->button(0)->text(), QStringLiteral("Tous (3)"));
        QCOMPARE(chips->button(3)->text(), QStringLiteral("Dispensés (1)"));
        QCOMPARE(chips->current(), 0);
        QVERIFY(testkit::choose(chips->button(2), how));
        QCOMPARE(listedNames(screen), QStringList{"Sara"});
        QVERIFY(testkit::choose(chips->button(3), how));
        QCOMPARE(listedNames(screen), QStringList{"Omar"});
        QCOMPARE(chips->current(), 3);
        // Leaving "exempted" for "girls" must switch the exempted filter off; if it stayed on,
        // Omar would still be listed, because it ignores the gender.
        QVERIFY(testkit::choose(chips->button(2), how));
        QCOMPARE(listedNames(screen), QStringList{"Sara"});
        // No name, number or code contains zz, so the list empties, while the chip goes on
        // counting the whole class.
        QTest::keyClicks(screen->searchField(), "zz");
        QVERIFY(screen->emptyLabel()->isVisible());
        QCOMPARE(chips->button(0)->text(), QStringLiteral("Tous (3)"));
    }

    // A class that does not exist is an error with "Réessayer", never another class.
    void unknownClassShowsAnError()
    {
        QStringList log;
        // Set before the screen is opened, because opening it starts the load whose error is to be
        // logged.
        platform::Log::setSink([&log](const QString &line) { log.append(line); });
        ClassManageScreen *screen = openScreen(999);
        QCOMPARE(screen->notifier()->state().loadError,
                 std::optional<QString>("Cette classe est introuvable."));
        QVERIFY(screen->errorView()->isVisible());
        QCOMPARE(screen->errorView()->message(), QStringLiteral("Cette classe est introuvable."));
        QVERIFY(log.join('\n').contains("Error loading class students: "));
    }

    // "Import Excel" shows only with its hook; it hands the loaded class over, and the hook's
    // done() reloads the list.
    void importExcel_data()
    {
        QTest::addColumn<bool>("hooked");
        QTest::newRow("no hook") << false;
        QTest::newRow("hooked") << true;
    }
    void importExcel()
    {
        QFETCH(bool, hooked);
        const qint64 classId = addClass("TC-3", "TC");
        addStudent(classId, "Alaoui Sara", "1", "F");
        ClassesServices services;
        // These outlive the click: the hook only notes what it was given and keeps the reload
        // function, so the test decides when the import is "done".
        std::optional<data::Classroom> handed;
        qint64 handedId = 0;
        std::function<void()> done;
        if (hooked)
            services.startMassarDifferentialSync = [&](QWidget *, qint64 id,
                                                       const std::optional<data::Classroom> &c,
                                                       std::function<void()> reload) {
                handedId = id;
                handed = c;
                done = std::move(reload);
            };
        ClassManageScreen *screen = openScreen(classId, services);
        if (!hooked) {
            // Without the hook the button is not created at all, so callers of importButton() must
            // expect null.
            QVERIFY(!screen->importButton());
            return;
        }
        QCOMPARE(screen->importButton()->text(), QStringLiteral("Import Excel"));
        QVERIFY(screen->importButton()->isEnabled());
        screen->importButton()->click();
        QTRY_VERIFY(done);
        QCOMPARE(handedId, classId);
        QCOMPARE(handed->name, QStringLiteral("TC-3"));
        QCOMPARE(handed->level, QStringLiteral("TC"));
        // Inserted without telling the screen, so the second card can only come from the reload
        // that done() starts.
        addStudent(classId, "Tazi Omar", "2");
        done();
        QTRY_COMPARE(listedNames(screen).size(), 2);
    }

    // Adding: the typed number places the student, the save is told to the sync; a refused form
    // or a failed write says why, writes nothing and tells nobody.
    void addStudent_data()
    {
        QTest::addColumn<QString>("height");
        // Empty leaves the number that the form proposes.
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("breakTable");
        QTest::addColumn<QString>("error"); // empty: saved
        QTest::addColumn<QVariant>("storedHeight");
        QTest::newRow("decimal comma") << "165,5"
                                       << "2" << false << "" << QVariant(165.5);
        QTest::newRow("decimal point") << "165.5"
                                       << "" << false << "" << QVariant(165.5);
        // 250 is the upper limit and still allowed. The 9 is beyond the end of a class that will
        // have three students, so the student is stored as number 3.
        QTest::newRow("height 250 accepted") << "250"
                                             << "9" << false << "" << QVariant(250.0);
        QTest::newRow("height 45 refused")
            << "45"
            << "" << false << "La taille doit être comprise entre 50 et 250 cm." << QVariant();
        // An empty height is accepted, so this row gets past the form's checks and fails in the
        // database.
        QTest::newRow("failed write") << ""
                                      << "" << true << "Erreur lors de l'enregistrement" << QVariant();
    }
    void addStudent()
    {
        QFETCH(QString, height);
        QFETCH(QString, numero);
        QFETCH(bool, breakTable);
        QFETCH(QString, error);
        QFETCH(QVariant, storedHeight);
        const qint64 c = addClass("TC-1", "TC");
        addStudent(c, "Ali", "1");
        addStudent(c, "Badr", "2");
        auto n = loaded(c);
        QVERIFY(n);
        StudentFormSheet form(n.get(), std::nullopt);
        // Two students are in the class, so the form proposes the next number, 3.
        QCOMPARE(form.numeroField()->text(), QStringLiteral("3"));
        // The blanks around the name must be gone in both the message and the table; the queries
        // below look for exactly 'Sara'.
        form.nameField()->setText("  Sara  ");
        if (!numero.isEmpty())
            form.numeroField()->setText(numero);
        form.heightField()->setText(height);
        QVERIFY(testkit::choose(form.girlChip(), "click"));
        if (breakTable)
            db()->execute(
                "CREATE TRIGGER refuse BEFORE INSERT ON student BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The spy has to exist before save(), or the signal could be missed.
        QSignalSpy saved(&form, &StudentFormSheet::saved);
        QStringList log;
        platform::Log::setSink([&log](const QString &line) { log.append(line); });
        form.save();
        // Waits for either outcome, so an unexpected refusal shows up at once in the checks below
        // and not as a timeout. The form is never shown, hence isVisibleTo().
        QTRY_VERIFY(saved.size() == 1 || form.errorLabel()->isVisibleTo(&form));
        if (!error.isEmpty()) {
            QCOMPARE(form.errorLabel()->text(), error);
            QCOMPARE(saved.size(), 0);
            QCOMPARE(m_mutations.count, 0);
            QCOMPARE(count("SELECT count(*) FROM student"), 2);
            // After a failure the list must not be left in its loading state.
            QVERIFY(!n->students()->state().isLoading);
            if (breakTable)
                QVERIFY(log.join('\n').contains("refused")); // the detail stays in the log
            return;
        }
        QCOMPARE(saved.first().first().toString(), QStringLiteral("✅ Élève Sara ajouté avec succès !"));
        QCOMPARE(m_mutations.count, 1);
        const data::Row row = db()->query("SELECT numero, gender FROM student WHERE name = 'Sara'").value(0);
        QCOMPARE(row.value("gender").toString(), QStringLiteral("F"));
        // A typed 2 is kept even though Badr already has it; the empty and the 9 both give 3, the
        // end of the list.
        QCOMPARE(row.value("numero").toString(), numero == "2" ? QStringLiteral("2") : QStringLiteral("3"));
        QCOMPARE(db()->scalar("SELECT height_cm FROM student WHERE name = 'Sara'").toDouble(),
                 storedHeight.toDouble());
        QCOMPARE(n->students()->state().students.size(), 3);
    }

    void blankNameIsRefusedInTheForm()
    {
        const qint64 c = addClass("TC-1", "TC");
        auto n = loaded(c);
        StudentFormSheet form(n.get(), std::nullopt);
        // Blanks alone count as no name.
        form.nameField()->setText("   ");
        form.save();
        QStringList shown;
        // The message is looked for among the labels that would be visible in the form, so the
        // test does not depend on which one carries it.
        for (QLabel *l : form.findChildren<QLabel *>())
            if (l->isVisibleTo(&form))
                shown.append(l->text());
        QVERIFY(shown.contains("Le nom est obligatoire"));
        QCOMPARE(count("SELECT count(*) FROM student"), 0);
    }

    // Editing keeps what the form does not show (group, kit colour) and the photo the form holds.
    void editKeepsHiddenFieldsAndStoresThePhoto()
    {
        const qint64 c = addClass("TC-1", "TC");
        const qint64 id = addStudent(c, "Ali", "1");
        // Done before loading, so the record handed to the form carries both values; the form has
        // no field for them and must pass them through unchanged.
        db()->execute("UPDATE student SET groupe = 'G2', couleur_tenue = 'rouge' WHERE id = ?", {id});
        auto n = loaded(c);
        const QString picked = m_profile->path("Ali portrait.PNG");
        {
            QImage portrait(30, 40, QImage::Format_RGB32);
            portrait.fill(Qt::gray);
            QVERIFY(portrait.save(picked, "PNG")); // a picture: the store writes it again
        }
        testkit::FakeFileDialogs files;
        // Answers are handed out in the order they are queued: the first click on the photo button
        // gets the picture, the second the .exe.
        files.answers.enqueue(platform::PickedFile{"Ali portrait.PNG", picked, {}, {}});
        const QString virus = m_profile->path("virus.exe");
        {
            // The inner block closes the file before the form gets to see it.
            QFile f(virus);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        files.answers.enqueue(platform::PickedFile{"virus.exe", virus, {}, {}});
        StudentFormSheet form(n.get(), n->students()->state().students.first(), &files);
        QCOMPARE(form.saveButton()->text(), QStringLiteral("Mettre à jour"));
        form.photoButton()->click(); // the picker opens on the next turn of the event loop
        QTRY_VERIFY(form.photo());
        // The form holds a stored copy in the application's own folder, not the path that was
        // picked, and its extension is in lower case although the source ends in .PNG.
        QVERIFY(form.photo()->startsWith(m_profile->applicationSupport()));
        QCOMPARE(QFileInfo(*form.photo()).suffix(), QStringLiteral("png"));
        form.photoButton()->click(); // a refused kind keeps the photo and says why
        QTRY_VERIFY(form.errorLabel()->text().startsWith("Impossible de charger la photo : "));
        // With the original gone, the photo path read back below can exist only if the stored copy
        // is used.
        QVERIFY(QFile::remove(picked));
        form.weightField()->setText("41,5");
        QSignalSpy saved(&form, &StudentFormSheet::saved);
        form.save();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), QStringLiteral("✅ Profil élève mis à jour."));
        const data::Row row =
            db()->query("SELECT groupe, couleur_tenue, photo_path, weight_kg FROM student WHERE id = ?", {id})
                .value(0);
        // One save must bring together three kinds of value: those the form never shows, the photo
        // chosen before the refused file, and the weight typed with a decimal comma, 41,5, stored
        // as 41.5.
        QCOMPARE(row.value("groupe").toString(), QStringLiteral("G2"));
        QCOMPARE(row.value("couleur_tenue").toString(), QStringLiteral("rouge"));
        QVERIFY(QFileInfo::exists(row.value("photo_path").toString()));
        QCOMPARE(row.value("weight_kg").toDouble(), 41.5);
        QCOMPARE(m_mutations.count, 1);
    }

    // Exemption, deletion and transfer: each write that lands is told to the sync and shown; a
    // failing one shows the red message, changes nothing and tells nobody.
    void studentActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("message");
        // The names are plain C strings; wrapping one side in QByteArray compares their text,
        // where two bare pointers would compare addresses.
        for (const char *a : {"exempt", "delete", "transfer"}) {
            QTest::addRow("%s", a) << a << false
                                   << (a == QByteArray("exempt")   ? "Ali marqué dispensé d'EPS."
                                       : a == QByteArray("delete") ? "✅ Élève supprimé."
                                                                   : "Ali transféré avec succès vers TC-2 !");
            QTest::addRow("%s fails", a)
                << a << true
                << (a == QByteArray("transfer") ? "Échec du transfert de l'élève."
                                                : "❌ Erreur lors de l'enregistrement");
        }
    }
    void studentActions()
    {
        QFETCH(QString, action);
        QFETCH(bool, fail);
        QFETCH(QString, message);
        const qint64 c = addClass("TC-1", "TC");
        const qint64 other = addClass("TC-2", "TC");
        // TC-2 is the one valid destination: 1AC-1 is of another level and TC-old is archived.
        addClass("1AC-1", "1AC");
        addClass("TC-old", "TC", true);
        const qint64 ali = addStudent(c, "Ali", "1");
        addStudent(c, "Badr", "2");
        ClassManageScreen *screen = openScreen(c);
        // A copy, so that it stays usable when a reload replaces the notifier's list.
        const data::StudentRecord student = screen->notifier()->students()->state().students.first();
        QCOMPARE(student.name, QStringLiteral("Ali"));
        if (fail)
            db()->execute(
                "CREATE TRIGGER refuse BEFORE UPDATE ON student BEGIN SELECT RAISE(ABORT, 'refused'); END");
        if (fail && action == "delete")
            db()->execute(
                "CREATE TRIGGER refuse2 BEFORE DELETE ON student BEGIN SELECT RAISE(ABORT, 'refused'); END");
        if (action == "exempt") {
            QVERIFY(await(screen->toggleExemption(student)));
        } else if (action == "delete") {
            app::ConfirmDialog *dialog = screen->confirmDeleteStudent(student);
            // The dialog may be deleted once it has done its work, so after the click it is looked
            // at only through the guard.
            QPointer<app::ConfirmDialog> guard(dialog);
            dialog->confirmButton()->click();
            QTRY_COMPARE(snackText(screen), message);
            // Both sides are true when the dialog is gone or hidden after a success, and both
            // false when it is still open after a failure.
            QCOMPARE(guard.isNull() || !guard->isVisible(), !fail); // a failure leaves it open
        } else {
            QVERIFY(await(screen->openTransferDialog(student)));
            TransferStudentDialog *dialog = screen->transferDialog();
            QVERIFY(dialog);
            // Of the four classes only TC-2 is on offer.
            QCOMPARE(dialog->classChoice()->count(), 1); // same level, not archived, not this class
            QCOMPARE(dialog->chosen().id, other);
            dialog->confirmButton()->click();
        }
        QTRY_COMPARE(snackText(screen), message);
        // The message can appear before the list is read again; waiting here lets the checks below
        // see the final state.
        QTRY_VERIFY(!screen->notifier()->students()->state().isLoading);
        const qint64 inClass =
            count(QStringLiteral("SELECT count(*) FROM student WHERE classroom_id = %1").arg(c));
        const bool exempted =
            count(QStringLiteral("SELECT is_exempted FROM student WHERE id = %1").arg(ali)) == 1;
        if (fail) {
            // The counter is what shows that a refused write was not announced.
            QCOMPARE(m_mutations.count, 0);
            QCOMPARE(inClass, 2);
            QVERIFY(!exempted);
            // The two reds differ: a refused transfer has its own message and colour, while
            // exemption and deletion share the general save error.
            QCOMPARE(app::SnackBar::current(screen)->background(),
                     action == "transfer" ? QColor(0xF4, 0x43, 0x36) : QColor(0xD6, 0x29, 0x1B));
            return;
        }
        QCOMPARE(m_mutations.count, 1);
        // An exempted student stays in the class, so both remain; deletion and transfer leave only
        // Badr.
        QCOMPARE(inClass, action == "exempt" ? 2 : 1);
        QCOMPARE(exempted, action == "exempt");
        QTRY_COMPARE(listedNames(screen).size(), int(inClass));
    }

    void noOtherClassOfTheLevel()
    {
        const qint64 c = addClass("2BAC-1", "2BAC");
        // Right year and level, but archived, so it is no destination.
        addClass("2BAC-old", "2BAC", true);
        // Last school year's class of the same level is no destination either.
        const qint64 lastYear = db()->insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2019-2020")}, {QStringLiteral("is_active"), 0}});
        db()->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("2BAC-2")},
                                                   {QStringLiteral("level"), QStringLiteral("2BAC")},
                                                   {QStringLiteral("school_year_id"), lastYear}});
        addStudent(c, "Ali", "1");
        ClassManageScreen *screen = openScreen(c);
        // The call finishes without a transfer dialog: with nothing to choose from, a message box
        // is opened instead.
        QVERIFY(await(screen->openTransferDialog(screen->notifier()->students()->state().students.first())));
        QVERIFY(!screen->transferDialog());
        auto *box = screen->findChild<QDialog *>();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Transfert impossible"));
        QCOMPARE(m_mutations.count, 0);
    }

    // One alignment for the list: an Arabic name starts at the column's left edge as a Latin
    // one does.
    void namesStartAtTheColumnsEdge()
    {
        const qint64 c = addClass("2BAC-1", "2BAC");
        addStudent(c, "Ali Mansouri", "1");
        addStudent(c, QStringLiteral("العلوي سارة"), "2", "F");
        ClassManageScreen *screen = openScreen(c);
        QTRY_COMPARE(screen->notifier()->students()->state().students.size(), 2);
        QVERIFY(QTest::qWaitForWindowExposed(screen->window()));
        const QStringList names{QStringLiteral("Ali Mansouri"), QStringLiteral("العلوي سارة")};
        // The cards are laid out after the list arrives.
        const auto nameLabels = [&] {
            QList<QLabel *> shown;
            for (QLabel *label : screen->findChildren<QLabel *>()) {
                if (names.contains(label->text()) && label->isVisible())
                    shown << label;
            }
            return shown;
        };
        // A label counts once it is visible, and the long limit, 20 seconds, leaves time for the
        // cards to be laid out.
        QTRY_COMPARE_WITH_TIMEOUT(nameLabels().size(), 2, 20000);
        QStringList far;
        int seen = 0;
        for (const QString &name : names) {
            // The labels are collected again for each name and not kept, so cards rebuilt in
            // between leave no stale pointers.
            for (QLabel *label : nameLabels()) {
                if (label->text() != name)
                    continue;
                ++seen;
                const int left = testkit::inkLeft(label);
                // Up to 8 is accepted as the edge. A name aligned to the right would start far
                // beyond that and is noted with its distance for the failure message.
                if (left > 8)
                    far << name + QStringLiteral(" @") + QString::number(left);
            }
        }
        // Guards the next check: with no label measured, the list of misplaced names would be
        // empty and would pass.
        QCOMPARE(seen, 2);
        QVERIFY2(far.isEmpty(), qPrintable(far.join(u", ")));
    }

    // The student's profile panel offers his medical record when the program can open it: a
    // screen reader's press closes the panel, then opens the record for that student.
    void panelOpensTheMedicalRecord()
    {
        const qint64 c = addClass("2BAC-1", "2BAC");
        addStudent(c, "Ali", "1");
        QStringList opened;
        ClassesServices services;
        // Notes the student instead of opening anything; the future it returns is already
        // finished, so the caller does not wait.
        services.openMedicalRecord = [&](QWidget *, const std::optional<QString> &,
                                         const std::optional<QString> &, const data::StudentRecord &st) {
            opened << st.name;
            return platform::readyFuture(false);
        };
        ClassManageScreen *screen = openScreen(c, services);
        QTRY_VERIFY(!screen->notifier()->students()->state().students.isEmpty());
        StudentPanel *panel =
            screen->showStudentPanel(screen->notifier()->students()->state().students.first());
        // Held by a guarded pointer because closing may delete the sheet; the check further down
        // accepts either deleted or hidden.
        QPointer<app::BottomSheet> sheet = app::BottomSheet::of(panel);
        QPushButton *medical = nullptr;
        for (QPushButton *b : panel->findChildren<QPushButton *>())
            if (b->accessibleName() == QStringLiteral("🩺 Carnet Médical"))
                medical = b;
        QVERIFY(medical);
        // Presses through the accessibility interface, the way assistive technology does, not
        // through a mouse event or click().
        QAccessible::queryAccessibleInterface(medical)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(opened, QStringList{QStringLiteral("Ali")});
        QTRY_VERIFY(!sheet || !sheet->isVisible());

        // Without an opener, no such button.
        ClassManageScreen *plain = openScreen(c);
        QTRY_VERIFY(!plain->notifier()->students()->state().students.isEmpty());
        StudentPanel *other =
            plain->showStudentPanel(plain->notifier()->students()->state().students.first());
        for (QPushButton *b : other->findChildren<QPushButton *>())
            QVERIFY(b->accessibleName() != QStringLiteral("🩺 Carnet Médical"));
    }

    // The student form offers the record of the student it edits, when the program can open
    // records: a press opens it for the student as he was when the form opened, and the form stays
    // open under it. Adding a student offers none.
    void studentFormOffersTheMedicalRecord_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("opener");
        QTest::addColumn<bool>("offered");
        // The button needs both, a student being edited and an opener; the two rows after this one
        // each take one of them away.
        QTest::newRow("edit with opener") << true << true << true;
        QTest::newRow("edit without opener") << true << false << false;
        QTest::newRow("add with opener") << false << true << false;
    }
    void studentFormOffersTheMedicalRecord()
    {
        QFETCH(bool, editing);
        QFETCH(bool, opener);
        QFETCH(bool, offered);
        const qint64 c = addClass("2BAC-1", "2BAC");
        addStudent(c, "Ali", "1");
        QStringList opened;
        ClassesServices services;
        if (opener)
            services.openMedicalRecord = [&](QWidget *, const std::optional<QString> &level,
                                             const std::optional<QString> &name,
                                             const data::StudentRecord &st) {
                // Joins student, level and class name into one text, so a single comparison checks
                // what was passed and also that the record was opened once.
                opened << st.name + u'|' + level.value_or(QString()) + u'|' + name.value_or(QString());
                return platform::readyFuture(true);
            };
        ClassManageScreen *screen = openScreen(c, services);
        QTRY_VERIFY(!screen->notifier()->students()->state().students.isEmpty());
        // No student means the form is opened for adding.
        const std::optional<data::StudentRecord> student =
            editing ? std::optional(screen->notifier()->students()->state().students.first()) : std::nullopt;
        StudentFormSheet *form = screen->openStudentForm(student);
        QPointer<app::BottomSheet> sheet = app::BottomSheet::of(form);
        QTRY_VERIFY(sheet && sheet->isVisible());
        QPushButton *medical = nullptr;
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->accessibleName() == QStringLiteral("🩺 Carnet Médical") && b->isVisibleTo(form))
                medical = b;
        QCOMPARE(medical != nullptr, offered);
        if (!offered)
            return;
        // Changed before the press: the record must be opened for Ali as loaded, while the unsaved
        // text stays in the field.
        form->nameField()->setText(QStringLiteral("Ali modifié"));
        QAccessible::queryAccessibleInterface(medical)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(opened, QStringList{QStringLiteral("Ali|2BAC|2BAC-1")});
        // Unlike the profile panel, which closes before the record opens, the form stays, so typed
        // changes are not lost.
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(form->nameField()->text(), QStringLiteral("Ali modifié"));
    }

    // The settings button opens the class's settings sheet, by click and by a screen reader's
    // press alike.
    void settingsButtonOpensTheSettingsSheet()
    {
        const qint64 c = addClass("2BAC-1", "2BAC");
        ClassManageScreen *screen = openScreen(c);
        QToolButton *button = nullptr;
        // The button is found by its accessible name, which has to stay as it is for this test as
        // well as for screen readers.
        for (QToolButton *b : screen->findChildren<QToolButton *>())
            if (b->accessibleName() == QStringLiteral("Paramètres de la classe"))
                button = b;
        QVERIFY(button);
        button->click();
        // Searched from the window and not from the screen, so it does not matter which widget of
        // the window hosts the sheet.
        QTRY_VERIFY(screen->window()->findChild<ClassSettingsSheet *>());
    }

    // The panel shows each cycle's counts and the mark out of 20 that the synthesis computes;
    // without that computation it shows no mark of its own.
    void panelShowsCycles_data()
    {
        QTest::addColumn<bool>("withGrade");
        QTest::newRow("the synthesis's mark") << true;
        QTest::newRow("no computation, no mark") << false;
    }
    void panelShowsCycles()
    {
        QFETCH(bool, withGrade);
        const qint64 c = addClass("TC-1", "TC");
        const qint64 ali = addStudent(c, "Ali", "1");
        // The cycle has no class, so it is shared by the year and reaches the student through his
        // class's school year.
        const qint64 cycle = db()->insert("cycle", {{"school_year_id", m_year},
                                                    {"cycle_number", 2},
                                                    {"semester", 1},
                                                    {"sport_name", "Handball"},
                                                    {"sport_type", "collective"}});
        // The smallest set of records that gives a mark: one session, one absence with a penalty
        // of 0.5, and one evaluation with 1.5 for the notebook and 1 for the first question.
        const qint64 session =
            db()->insert("session", {{"cycle_id", cycle}, {"session_number", 1}, {"date", "2024-10-01"}});
        db()->insert(
            "attendance",
            {{"session_id", session}, {"student_id", ali}, {"state_code", "A"}, {"penalty_applied", 0.5}});
        db()->insert(
            "conceptual_eval",
            {{"cycle_id", cycle}, {"student_id", ali}, {"notebook_score", 1.5}, {"question1_score", 1}});
        // With a grade function the mark comes from the real computation in marks; without one the
        // card carries no grade and the counts remain.
        auto n = withGrade ? loaded(c,
                                    [](zoz::data::RepositoryHub &hub, qint64 classroomId, qint64 cycleId,
                                       qint64 studentId) {
                                        return zoz::marks::computeStudentCycleGrade(hub, classroomId, cycleId,
                                                                                    studentId);
                                    })
                           : loaded(c);
        auto f = n->studentCycles(ali);
        QVERIFY(await(f));
        QCOMPARE(f.result().size(), 1);
        const StudentCycleCard card = f.result().first();
        QCOMPARE(card.attendance.absent, 1);
        // Built without a parent, so the test owns the widget and has to delete it.
        std::unique_ptr<QWidget> shown(StudentPanel::cycleSummaryCard(card));
        QStringList texts;
        for (QLabel *l : shown->findChildren<QLabel *>())
            texts.append(l->text());
        // The counts are shown in both rows, with or without a mark.
        QVERIFY(texts.contains("● A : 1"));
        QCOMPARE(card.grade.has_value(), withGrade);
        if (!withGrade)
            return;
        // The concept part is 1.5 + 1 = 2.5. Together with 4.5 for com and 0.0 for ind it gives
        // the final 7.0.
        QCOMPARE(card.grade->con, 2.5);
        QCOMPARE(card.grade->com, 4.5);
        QCOMPARE(card.grade->final, 7.0);
        QVERIFY2(texts.contains("N.finale : 7.0/20"), qPrintable(texts.join('|')));
        // No individual mark is recorded, and the card shows that part as 0.0 rather than leaving
        // it out.
        QVERIFY(texts.contains("N.ind : 0.0"));
    }
};

ZOZ_TEST_CLASS(TestClassManage)
#include "tst_ClassManage.moc"
