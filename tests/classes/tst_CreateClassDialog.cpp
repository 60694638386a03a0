/*
 * Drives the class list and its creation form as a user would: widgets in a window are clicked,
 * typed into and scrolled, and the result is read from the labels and the database. The screen
 * opens the form in a sheet; submit() checks the name and asks about slot clashes; the notifier
 * then writes the class and the list is reloaded, and the write is announced. File dialogs are
 * replaced by a queue of prepared answers. Much of this goes on in the event loop, hence the QTRY
 * checks, which keep it turning until a condition holds or time runs out.
 */
#include "app/bus/AppRefreshBus.h"
#include "app/ports/LocalMutationPort.h"
#include "app/router/AppRouter.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardGrid.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/SnackBar.h"
#include "classes/ClassCard.h"
#include "classes/ClassesScreen.h"
#include "classes/ClassroomsNotifier.h"
#include "classes/ColorSwatch.h"
#include "classes/CreateClassDialog.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/classes/NewClassroom.h"

#include "FakeFileDialogs.h"
#include "testkit/Await.h"
#include "testkit/Choose.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/XlsxFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QWheelEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QAccessible>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zoz;
using namespace zoz::classes;
using testkit::await;

namespace {

// Handed to the screen and not to the form, so count says how often the screen's path announced a
// stored class. The object is shared by the tests of this file and set back in init().
class CountingMutations : public app::LocalMutationPort
{
public:
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

// An xlsx file is a zip, whose directory stands at the end. Cutting the last 200 bytes destroys it
// while the start still looks like a zip, so the failure comes from opening the workbook and not
// from the file type.
QByteArray damagedXlsx()
{
    QByteArray bytes = testkit::makeXlsx(
        {{QStringLiteral("S"), {{QStringLiteral("Nom et prénom")}, {QStringLiteral("A")}}}});
    bytes.truncate(bytes.size() - 200);
    return bytes;
}

} // namespace

// Keeps the shared thread pool's one thread busy until opened, so a background read stays
// pending while the test looks at the form.
class PoolGate
{
public:
    // Has to be built before the read is started. The limit is set to one thread first, and that
    // thread is then given a task that waits on the semaphore, so whatever is queued afterwards
    // has to wait too.
    PoolGate()
        : m_previous(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] { m_release.acquire(); });
    }
    // Opens before waiting: waitForDone() would otherwise wait forever for the blocked task.
    // Waiting also makes sure that the task has left the semaphore before that member is
    // destroyed, and the pool gets its former size back last.
    ~PoolGate()
    {
        open();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(m_previous);
    }
    // May be called by the test and again by the destructor; the flag keeps the second call from
    // releasing the semaphore twice.
    void open()
    {
        if (!m_opened)
            m_release.release();
        m_opened = true;
    }

private:
    QSemaphore m_release;
    int m_previous;
    bool m_opened = false;
};

class TestCreateClass : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Parent of the screen and of the questions it opens, which question() finds through it.
    // Destroying the window destroys them as well.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<app::AppRouter> m_router;
    CountingMutations m_mutations;
    qint64 m_year = 0;

    std::shared_ptr<data::Database> db() { return data::DatabaseHelper::instance().database(); }
    int count(const QString &table)
    {
        return db()->scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }
    // An empty colour is stored as NULL and not as an empty text, like a class that has none.
    qint64 addClass(const QString &name, const QString &level, const QString &color = {},
                    bool archived = false)
    {
        return db()->insert(QStringLiteral("classroom"),
                            {{QStringLiteral("name"), name},
                             {QStringLiteral("level"), level},
                             {QStringLiteral("school_year_id"), m_year},
                             {QStringLiteral("color_hex"), color.isEmpty() ? QVariant() : color},
                             {QStringLiteral("is_archived"), archived ? 1 : 0}});
    }
    void addSlot(qint64 classId, const QString &day, const QString &start, const QString &end)
    {
        db()->insert(QStringLiteral("class_schedule"), {{QStringLiteral("classroom_id"), classId},
                                                        {QStringLiteral("school_year_id"), m_year},
                                                        {QStringLiteral("day_of_week"), day},
                                                        {QStringLiteral("start_time"), start},
                                                        {QStringLiteral("end_time"), end}});
    }

    // Shows the screen and returns once its first load is over and the school year is known,
    // because a creation needs that year.
    ClassesScreen *openScreen()
    {
        auto *screen = new ClassesScreen({m_router.get(), nullptr, nullptr, {}}, {.mutations = &m_mutations});
        m_window->layout()->addWidget(screen);
        m_window->show();
        // QTRY_VERIFY returns from the enclosing function when it fails, with a plain return that
        // a function giving back a pointer cannot contain. Inside the lambda it compiles, and the
        // screen is returned even after a failure.
        [&] {
            QTRY_VERIFY(screen->notifier() && !screen->notifier()->state().isLoading &&
                        screen->schoolYearId() > 0);
        }();
        return screen;
    }
    CreateClassDialog *openDialog(ClassesScreen *screen, const QString &name)
    {
        CreateClassDialog *dialog = screen->openCreateClassDialog();
        dialog->nameField()->setText(name);
        return dialog;
    }
    app::ConfirmDialog *question() { return m_window->findChild<app::ConfirmDialog *>(); }
    // isVisible() is false for a label inside a hidden parent too, so the list leaves out texts
    // that exist but are not shown.
    static QStringList shownTexts(QWidget *parent)
    {
        QStringList texts;
        for (QLabel *label : parent->findChildren<QLabel *>()) {
            if (label->isVisible())
                texts.append(label->text());
        }
        return texts;
    }
    // A header and 45 names, without numbers or genders. The count of 45 tells this list from the
    // one-student file used beside it.
    static QByteArray classListCsv(const QString &prefix)
    {
        QByteArray bytes = "Nom et prénom\n";
        for (int i = 1; i <= 45; ++i)
            bytes += QString(prefix + QString::number(i) + u'\n').toUtf8();
        return bytes;
    }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_window = std::make_unique<QWidget>();
        new QVBoxLayout(m_window.get());
        // Fixed because tests depend on it: the sheet's height is worked out from 800, and a grid
        // 1100 wide or a little less has four columns.
        m_window->resize(1100, 800);
        m_router = std::make_unique<app::AppRouter>();
        m_mutations.count = 0;
    }
    void cleanup()
    {
        // The window goes first: the screen was given a bare pointer to the router and must not
        // outlive it. The profile goes last, when no widget is left to read the database.
        m_window.reset();
        m_router.reset();
        m_profile.reset();
    }

    void blankNameKeepsTheFormOpen()
    {
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("   "));
        // The future finishes even though nothing was created, so its end does not mean success;
        // the error and the empty table do the telling.
        QVERIFY(await(dialog->submit()));
        QCOMPARE(dialog->nameError(),
                 std::optional<QString>(QStringLiteral("Le nom de la classe est obligatoire")));
        QVERIFY(dialog->nameField()->property("error").toBool());
        QVERIFY(app::BottomSheet::of(dialog)->isVisible());
        // 88 percent of the window's height, 704 of 800.
        QCOMPARE(app::BottomSheet::of(dialog)->panel()->height(), 800 * 88 / 100);
        // Typing a name takes the error away at once, without another submit().
        dialog->nameField()->setText(QStringLiteral("1AC-A"));
        QVERIFY(!dialog->nameError());
        QCOMPARE(count(QStringLiteral("classroom")), 0);
    }

    // label, names and notices are what the form must show and store for a file. The files with a
    // notice still lead to a class: even an unreadable one creates it, with no students.
    void studentListFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("notices");
        // Omar's missing gender brings no notice, unlike the unknown word in the unclosed-quote
        // row.
        QTest::newRow("xlsx with a header")
            << QStringLiteral("TC-A.xlsx")
            << testkit::makeXlsx(
                   {{QStringLiteral("Liste"),
                     {{QStringLiteral("N°"), QStringLiteral("Nom et prénom"), QStringLiteral("Sexe")},
                      {1, QStringLiteral("Sara Alaoui"), QStringLiteral("F")},
                      {2, QStringLiteral("Ali Tazi"), QStringLiteral("M")},
                      {3, QStringLiteral("Omar Kettani"), QVariant()}}}})
            << QStringLiteral("TC-A.xlsx (3 élèves)")
            << QStringList{QStringLiteral("Sara Alaoui"), QStringLiteral("Ali Tazi"),
                           QStringLiteral("Omar Kettani")}
            << QStringList{};
        // Without a header the reader takes the first row for one and the second column for names.
        QTest::newRow("xlsx without a header")
            << QStringLiteral("sans-entete.xlsx")
            << testkit::makeXlsx({{QStringLiteral("Feuil1"),
                                   {{1, QStringLiteral("Sara Alaoui")}, {2, QStringLiteral("Ali Tazi")}}}})
            << QStringLiteral("sans-entete.xlsx (1 élève)") << QStringList{QStringLiteral("Ali Tazi")}
            << QStringList{};
        // The three bytes before "Nom" must not become part of the header, or the first column
        // would no longer be recognised as the names. "Fille" and "M" are both accepted as
        // genders.
        QTest::newRow("csv with semicolons and a BOM")
            << QStringLiteral("liste.csv")
            << QByteArray("\xEF\xBB\xBFNom et pr\xC3\xA9nom;Genre\r\nSara Alaoui;Fille\r\nAli Tazi;M\r\n")
            << QStringLiteral("liste.csv (2 élèves)")
            << QStringList{QStringLiteral("Sara Alaoui"), QStringLiteral("Ali Tazi")} << QStringList{};
        QTest::newRow("csv with an unclosed quote")
            << QStringLiteral("liste.csv")
            << QByteArray("Nom et pr\xC3\xA9nom;Genre\nSara Alaoui;\"F\nAli Tazi;M\nOmar Kettani;M\n")
            << QStringLiteral("liste.csv (3 élèves)")
            << QStringList{QStringLiteral("Sara Alaoui"), QStringLiteral("Ali Tazi"),
                           QStringLiteral("Omar Kettani")}
            // The broken cell ("\"F") is no gender word: the preview says so as well.
            << QStringList{
                   QStringLiteral("⚠️ 1 genre non reconnu : l'élève a été enregistré comme garçon, "
                                  "vérifiez-le."),
                   QStringLiteral(
                       "⚠️ Ligne 2 : un guillemet n'est pas refermé. La ligne a été lue telle "
                       "quelle, vérifiez-la.")};
        // Without content the file is read from its path, which does not exist here.
        QTest::newRow("file that cannot be opened")
            << QStringLiteral("perdu.csv") << QByteArray() << QStringLiteral("perdu.csv (0 élève)")
            << QStringList{} << QStringList{QStringLiteral("❌ Le fichier n'a pas pu être ouvert.")};
        QTest::newRow("damaged xlsx")
            << QStringLiteral("abime.xlsx") << damagedXlsx() << QStringLiteral("abime.xlsx (0 élève)")
            << QStringList{}
            << QStringList{
                   QStringLiteral("❌ Ce fichier n'est pas un classeur Excel lisible. Enregistrez-le au "
                                  "format .xlsx ou .csv, puis choisissez-le à nouveau.")};
    }
    void studentListFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, label);
        QFETCH(QStringList, names);
        QFETCH(QStringList, notices);
        testkit::FakeFileDialogs files;
        // The path leads nowhere, so a filled list can come just from the bytes handed over; with
        // empty bytes the path is tried and opening it fails.
        files.answers.enqueue(
            platform::PickedFile{fileName, QStringLiteral("/nulle/part/") + fileName, bytes, {}});

        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral(" TC-A "));
        dialog->selectLevel(QStringLiteral("TC"));
        QVERIFY(await(dialog->pickStudentFile()));
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests.first().extensions,
                 (QStringList{QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")}));
        QCOMPARE(dialog->fileLabel(), std::optional<QString>(label));
        QCOMPARE(dialog->fileNotices(), notices);
        const QString shown = shownTexts(dialog->fileTile()).join(u'\n');
        for (const QString &notice : std::as_const(notices))
            QVERIFY2(shown.contains(notice), qPrintable(shown));
        // A list without notices must show neither mark, so a stray warning fails the test too.
        if (notices.isEmpty())
            QVERIFY(!shown.contains(QStringLiteral("⚠️")) && !shown.contains(QStringLiteral("❌")));

        QVERIFY(await(dialog->submit()));
        QVERIFY(!question()); // the default slots clash with nothing
        // The row, the reloaded list and the announcement may arrive after submit() has finished,
        // hence three waits.
        QTRY_COMPARE(count(QStringLiteral("classroom")), 1);
        QTRY_COMPARE(screen->notifier()->state().classrooms.size(), 1);
        QTRY_COMPARE(m_mutations.count, 1);
        // numero is cast so that it sorts as a number; as text "10" would come before "2".
        const data::Rows students =
            db()->query(QStringLiteral("SELECT name FROM student ORDER BY CAST(numero AS INTEGER)"));
        QStringList stored;
        for (const data::Row &row : students)
            stored.append(row.value(QStringLiteral("name")).toString());
        QCOMPARE(stored, names);
        QCOMPARE(count(QStringLiteral("class_schedule")), 2);
        const data::Classroom created = screen->notifier()->state().classrooms.first();
        QCOMPARE(created.name, QStringLiteral("TC-A"));
        QCOMPARE(created.level, QStringLiteral("TC"));
        QCOMPARE(created.studentCount, names.size());
        QCOMPARE(screen->countLabel()->text(), QStringLiteral("1 classe"));
    }

    // A screen reader's press on the file tile is answered at once: the file dialog opens on the
    // next turn of the event loop. Once a list is read, the tile is named by what it shows.
    void fileTilePressReturnsBeforeThePicker()
    {
        testkit::FakeFileDialogs files;
        files.answers.enqueue(
            platform::PickedFile{QStringLiteral("3AC.csv"), {}, classListCsv(QStringLiteral("A")), {}});
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("3AC-1"));
        // The interface is the one a screen reader would use. Its name is read again at the end,
        // when it has to match the file label.
        QAccessibleInterface *tile = QAccessible::queryAccessibleInterface(dialog->fileTile());
        QCOMPARE(tile->text(QAccessible::Name), QStringLiteral("Importer un fichier Excel"));

        // Zero requests right after doAction() shows that the press just schedules the file
        // dialog. Opening it inside the call would keep the screen reader waiting until the user
        // had chosen.
        tile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(files.requests.size(), 0);

        QTRY_COMPARE(files.requests.size(), 1);
        QTRY_VERIFY(dialog->fileLabel().has_value());
        QTRY_COMPARE(tile->text(QAccessible::Name), *dialog->fileLabel());
    }

    // The list is read off the UI thread: the tile shows that it is busy and the form stays usable.
    void studentListIsReadWhileTheFormStaysUsable()
    {
        testkit::FakeFileDialogs files;
        files.answers.enqueue(
            platform::PickedFile{QStringLiteral("3AC.csv"), {}, classListCsv(QStringLiteral("A")), {}});
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("3AC-1"));
        // Built after the screen is open, so that it holds up the read and not the screen's first
        // load.
        PoolGate gate;
        // The future is kept and not waited for: with the gate closed it cannot finish.
        QFuture<void> read = dialog->pickStudentFile();
        QVERIFY(dialog->isReadingFile());
        QVERIFY(dialog->fileProgress()->isVisible());
        QVERIFY(shownTexts(dialog->fileTile()).contains(QStringLiteral("Lecture du fichier…")));
        QVERIFY(!dialog->submitButton()->isEnabled());
        QVERIFY(!dialog->fileLabel());
        dialog->nameField()->setText(QStringLiteral("3AC-2")); // the form is not blocked
        // Submitting during the read ends quietly instead of waiting for the list, and the class
        // is not written.
        QVERIFY(await(dialog->submit()));
        QCOMPARE(count(QStringLiteral("classroom")), 0); // not created without its students

        gate.open();
        QVERIFY(await(read));
        QVERIFY(!dialog->isReadingFile());
        QVERIFY(!dialog->fileProgress()->isVisible());
        QVERIFY(dialog->submitButton()->isEnabled());
        QCOMPARE(dialog->fileLabel(), std::optional<QString>(QStringLiteral("3AC.csv (45 élèves)")));
        QCOMPARE(dialog->importedStudents().size(), 45);
    }

    // Of two files chosen in a row, the second one's students are kept.
    void aFileChosenDuringAReadReplacesIt()
    {
        testkit::FakeFileDialogs files;
        files.answers.enqueue(
            platform::PickedFile{QStringLiteral("a.csv"), {}, classListCsv(QStringLiteral("A")), {}});
        files.answers.enqueue(platform::PickedFile{
            QStringLiteral("b.csv"), {}, QByteArray("Nom et pr\xC3\xA9nom\nSara Alaoui\n"), {}});
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("3AC-1"));
        // The second choice is made before the first read is waited for. Both futures have to
        // finish, the replaced one too, or a caller waiting on it would hang.
        QFuture<void> first = dialog->pickStudentFile();
        QFuture<void> second = dialog->pickStudentFile();
        QVERIFY(await(first));
        QVERIFY(await(second));
        QCOMPARE(dialog->fileLabel(), std::optional<QString>(QStringLiteral("b.csv (1 élève)")));
        QCOMPARE(dialog->importedStudents().size(), 1);
        QVERIFY(!dialog->isReadingFile());
    }

    // A long list is still being read when the sheet is gone.
    void closingTheSheetDuringAReadDropsIt()
    {
        testkit::FakeFileDialogs files;
        // 20000 names are meant to keep the read running while the sheet is closed a few lines
        // further down.
        QByteArray longList = "Nom et prénom\n";
        for (int i = 0; i < 20000; ++i)
            longList += "Élève " + QByteArray::number(i) + '\n';
        files.answers.enqueue(platform::PickedFile{QStringLiteral("a.csv"), {}, longList, {}});
        ClassesScreen *screen = openScreen();
        // QPointer turns null when the dialog is destroyed, which is how the test sees that the
        // closed form does go away.
        QPointer<CreateClassDialog> dialog = openDialog(screen, QStringLiteral("3AC-1"));
        QFuture<void> read = dialog->pickStudentFile();
        // The future must finish although its form is closing, and a late result must not bring a
        // class into the table.
        app::BottomSheet::of(dialog)->close();
        QVERIFY(await(read, 180000)); // a long list, read under the sanitizers on a loaded machine
        QTRY_VERIFY(!dialog);
        QCOMPARE(count(QStringLiteral("classroom")), 0);
    }

    void clashAsksFirst()
    {
        const qint64 other = addClass(QStringLiteral("2BAC-1"), QStringLiteral("2BAC"));
        // Meets the form's first default slot, Monday 09:00-10:00, for the half hour from 09:00 to
        // 09:30.
        addSlot(other, QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("09:30"));
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("1AC-B"));

        dialog->submit();
        QTRY_VERIFY(question());
        QVERIFY(question()->findChild<QLabel *>() != nullptr);
        QStringList texts;
        for (QLabel *l : question()->findChildren<QLabel *>())
            texts.append(l->text());
        QVERIFY(texts.contains(QStringLiteral("Conflit d'horaire")));
        QVERIFY(texts.contains(QStringLiteral(
            "⚠️ Conflit d'horaire : Le créneau [Lundi 09:00-10:00] chevauche la séance de "
            "2BAC-1 (08:30-09:30).\n\nVoulez-vous enregistrer cette modification malgré "
            "le conflit ?")));
        question()->cancelButton()->click();
        QTRY_VERIFY(!question());
        // The short pause gives a creation started by mistake the time to show up before the rows
        // are counted.
        QTest::qWait(20);
        QVERIFY(app::BottomSheet::of(dialog)->isVisible());
        QCOMPARE(count(QStringLiteral("classroom")), 1);

        // The earlier answer is not remembered, so the same clash is asked about again.
        dialog->submit();
        QTRY_VERIFY(question());
        question()->confirmButton()->click();
        QTRY_COMPARE(count(QStringLiteral("classroom")), 2);
        QTRY_COMPARE(screen->notifier()->state().classrooms.size(), 2);
    }

    // A slot that ends before it starts is asked about; confirmed, it is stored as entered.
    void backwardsSlotIsStoredAfterConfirmation()
    {
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("3AC-C"));
        // Two slots at the start: the first removal leaves one, the second is ignored, because the
        // form keeps at least one slot.
        dialog->removeSlot(1);
        dialog->removeSlot(0); // the last slot stays
        QCOMPARE(dialog->weeklySlots().size(), 1);
        // 10:00 to 09:00 ends an hour before it begins. The stored row must hold these values,
        // neither swapped nor corrected.
        dialog->setSlotValue(0, CreateClassDialog::SlotField::start, QStringLiteral("10:00"));
        dialog->setSlotValue(0, CreateClassDialog::SlotField::end, QStringLiteral("09:00"));
        dialog->submit();
        QTRY_VERIFY(question());
        QStringList texts;
        for (QLabel *l : question()->findChildren<QLabel *>())
            texts.append(l->text());
        QVERIFY(texts.join(u'|').contains(
            QStringLiteral("Séance 1 : L'heure de début (10:00) doit précéder l'heure de fin (09:00).")));
        question()->confirmButton()->click();
        QTRY_COMPARE(count(QStringLiteral("class_schedule")), 1);
        const data::Row slot =
            db()->query(QStringLiteral("SELECT start_time, end_time FROM class_schedule")).first();
        QCOMPARE(slot.value(QStringLiteral("start_time")).toString(), QStringLiteral("10:00"));
        QCOMPARE(slot.value(QStringLiteral("end_time")).toString(), QStringLiteral("09:00"));
    }

    // Scrolling the form over a time list leaves the slot as it was.
    void wheelOverAListScrollsTheForm()
    {
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("TC-W"));
        QComboBox *start = nullptr;
        for (QComboBox *box : dialog->findChildren<QComboBox *>())
            if (box->accessibleName() == QStringLiteral("Début de la Séance 1"))
                start = box;
        QVERIFY(start);
        const QPointF at(start->width() / 2.0, start->height() / 2.0);
        // One notch downwards, 120 units, which makes a plain QComboBox move to its next entry.
        // sendEvent() delivers it before returning, so the check can follow directly.
        QWheelEvent wheel(at, start->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(start, &wheel);
        // The list shown and the slot kept by the form are checked apart, since one could change
        // without the other.
        QCOMPARE(start->currentText(), QStringLiteral("09:00"));
        QCOMPARE(dialog->weeklySlots().first().startTime, QStringLiteral("09:00"));
    }

    // A level tile or a colour chosen by a click or by a screen reader's toggle is the one saved,
    // and the only one shown as chosen.
    void choicesFollowTheCheckedTile_data()
    {
        // swatch counts from 0. Without stored classes the form starts on the first colour, so 1,
        // 3 and 5 are real changes.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("swatch");
        QTest::newRow("click TC") << QStringLiteral("click") << QStringLiteral("TC") << 3;
        QTest::newRow("toggle TC") << QStringLiteral("toggle") << QStringLiteral("TC") << 3;
        QTest::newRow("toggle 1AC") << QStringLiteral("toggle") << QStringLiteral("1AC") << 5;
        QTest::newRow("click 1BAC") << QStringLiteral("click") << QStringLiteral("1BAC") << 1;
    }
    void choicesFollowTheCheckedTile()
    {
        QFETCH(QString, how);
        QFETCH(QString, level);
        QFETCH(int, swatch);
        ClassesScreen *screen = openScreen();
        CreateClassDialog *dialog = openDialog(screen, QStringLiteral("Choix"));
        // Reading the used colours sets the starting colour, so it is finished before the test
        // picks another.
        QVERIFY(await(dialog->loadUsedColors()));
        QPushButton *tile = nullptr;
        QList<QPushButton *> tiles;
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->accessibleName().startsWith(QStringLiteral("Niveau ")))
                tiles.append(b);
            if (b->accessibleName() == QStringLiteral("Niveau ") + level)
                tile = b;
        }
        // A tile already chosen would make the test pass without doing anything.
        QVERIFY(tile && !tile->isChecked());
        QVERIFY(testkit::choose(tile, how));
        QCOMPARE(dialog->selectedLevel(), level);
        for (QPushButton *b : std::as_const(tiles))
            QCOMPARE(b->isChecked(), b == tile);

        const QList<ColorSwatch *> swatches = dialog->findChildren<ColorSwatch *>();
        QVERIFY(swatch < swatches.size());
        const QString hex = swatches.at(swatch)->palette().hex;
        QVERIFY(testkit::choose(swatches.at(swatch), how));
        QCOMPARE(dialog->selectedColor(), hex);
        for (ColorSwatch *s : swatches)
            QCOMPARE(s->isSelected(), s == swatches.at(swatch));

        QVERIFY(await(dialog->submit())); // the form closes with its sheet
        QTRY_COMPARE(count(QStringLiteral("classroom")), 1);
        QCOMPARE(db()->scalar(QStringLiteral("SELECT level FROM classroom")).toString(), level);
        QCOMPARE(db()->scalar(QStringLiteral("SELECT color_hex FROM classroom")).toString(), hex);
    }

    void startsOnTheFirstFreeColour_data()
    {
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first two used")
            << QStringList{QStringLiteral("#aed6f1"), QStringLiteral("#A9DFBF")} << QStringLiteral("#F9E79F");
        QTest::newRow("outside the presets")
            << QStringList{QStringLiteral("#123456")} << QStringLiteral("#AED6F1");
    }
    void startsOnTheFirstFreeColour()
    {
        QFETCH(QStringList, used);
        QFETCH(QString, expected);
        for (const QString &c : used)
            addClass(QStringLiteral("Classe ") + c, QStringLiteral("TC"), c);
        // Wears the third preset but is archived, so that colour stays free: the first row still
        // expects #F9E79F.
        addClass(QStringLiteral("Archivée"), QStringLiteral("TC"), QStringLiteral("#F9E79F"), true);
        CreateClassDialog dialog;
        QVERIFY(await(dialog.loadUsedColors()));
        QCOMPARE(dialog.selectedColor(), expected);
    }

    // A write that fails leaves nothing behind and says so in red; nothing is recorded for sync.
    void failedCreationIsShown()
    {
        ClassesScreen *screen = openScreen();
        massar::StudentListRow bad;
        bad.numero = QStringLiteral("1");
        bad.name = QStringLiteral("Inconnu");
        bad.gender = QStringLiteral("X");
        NewClassroom request;
        request.name = QStringLiteral("TC-Z");
        request.level = QStringLiteral("TC");
        request.classNumber = 1;
        request.colorHex = QStringLiteral("#AED6F1");
        request.students = {bad};
        // Handed straight to the screen, because a file would not get the "X" this far: an unknown
        // gender word is stored as a boy. The table refuses it, and the creation fails.
        auto f = screen->onClassCreated(request);
        QVERIFY(await(f));
        QVERIFY(!f.result());
        app::SnackBar *bar = app::SnackBar::current(screen);
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("❌ Erreur lors de la création de la classe."));
        QCOMPARE(bar->background(), QColor(0xD6, 0x29, 0x1B));
        QCOMPARE(m_mutations.count, 0);
        QCOMPARE(count(QStringLiteral("classroom")), 0);
    }

    void listShowsCardsCountsAndBadge()
    {
        const qint64 a = addClass(QStringLiteral("1BAC-SE"), QStringLiteral("1BAC"));
        addClass(QStringLiteral("TC-1"), QStringLiteral("TC"));
        const qint64 archived = addClass(QStringLiteral("Ancienne"), QStringLiteral("2BAC"), {}, true);
        // Three slots, of which the card shows two.
        for (const char *day : {"Lundi", "Mardi", "Jeudi"})
            addSlot(a, QString::fromLatin1(day), QStringLiteral("08:00"), QStringLiteral("10:00"));
        // The exempted student is in an archived class and still counts for the badge, while the
        // class itself is left out of the list.
        db()->insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), archived},
                                                 {QStringLiteral("name"), QStringLiteral("Dispensé")},
                                                 {QStringLiteral("gender"), QStringLiteral("M")},
                                                 {QStringLiteral("is_exempted"), 1}});
        ClassesScreen *screen = openScreen();
        QTRY_COMPARE(screen->exemptedCount(), 1);
        QCOMPARE(screen->exemptedBadge()->text(), QStringLiteral("1"));
        QCOMPARE(screen->countLabel()->text(), QStringLiteral("2 classes"));
        QCOMPARE(screen->grid()->cards().size(), 3); // two cards and the add tile
        auto *first = qobject_cast<ClassCard *>(screen->grid()->cards().first());
        QVERIFY(first);
        QCOMPARE(first->findChildren<QLabel *>(QStringLiteral("slotLine")).size(), 2);
        // The card writes the plural for 0, other than the file label, which says "0 élève".
        QCOMPARE(first->findChild<QLabel *>(QStringLiteral("counts"))->text(), QStringLiteral("0 élèves"));
        QCOMPARE(screen->grid()->shape().columns, 4);

        // "bac" finds 1BAC-SE whatever the case. The add tile is not filtered, so two cards
        // remain.
        QTest::keyClicks(screen->searchField(), QStringLiteral("bac"));
        QCOMPARE(screen->countLabel()->text(), QStringLiteral("1 classe"));
        QCOMPARE(screen->grid()->cards().size(), 2);

        // The whole database changed: a new notifier loads it, with the search kept.
        QSignalSpy replaced(screen, &ClassesScreen::notifierReplaced);
        // The spy is set up before the signal so that the replacement cannot be missed. From then
        // on notifier() has to be asked again, as a pointer kept from before would belong to the
        // old one.
        app::AppRefreshBus::instance().notifyDataRestored();
        QTRY_COMPARE(replaced.size(), 1);
        QTRY_VERIFY(!screen->notifier()->state().isLoading);
        QCOMPARE(screen->countLabel()->text(), QStringLiteral("1 classe"));
    }

    // A list that cannot be read says so in French with "Réessayer", never "0 classe" and the
    // add tile; once the database answers again, "Réessayer" shows the classes.
    void failedListShowsTheErrorAndRetry()
    {
        addClass(QStringLiteral("TC-1"), QStringLiteral("TC"));
        // Renamed before the screen exists, so its very first load fails; the row is kept for the
        // retry.
        db()->execute(QStringLiteral("ALTER TABLE classroom RENAME TO gone"));
        // Built here and not by openScreen(), whose wait for a school year is meant for a load
        // that succeeds.
        auto *screen = new ClassesScreen({m_router.get(), nullptr, nullptr, {}}, {.mutations = &m_mutations});
        m_window->layout()->addWidget(screen);
        m_window->show();
        QTRY_VERIFY(screen->errorView()->isVisible());
        QCOMPARE(screen->errorView()->message(), QStringLiteral("Impossible de charger vos classes."));
        QVERIFY(screen->errorView()->retryButton()->isVisible());
        QCOMPARE(screen->errorView()->retryButton()->text(), QStringLiteral("Réessayer"));
        QVERIFY(!screen->grid()->isVisible());
        QVERIFY(!screen->countLabel()->isVisible());
        for (QWidget *card : screen->grid()->cards())
            QVERIFY(!card->isVisible());

        db()->execute(QStringLiteral("ALTER TABLE gone RENAME TO classroom"));
        // The button has to start a new load by itself; nothing else in the test asks for one.
        screen->errorView()->retryButton()->click();
        QTRY_VERIFY(screen->grid()->isVisible());
        QVERIFY(!screen->errorView()->isVisible());
        QCOMPARE(screen->countLabel()->text(), QStringLiteral("1 classe"));
        QCOMPARE(screen->grid()->cards().size(), 2); // the card and the add tile
    }

    void gridColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("height");
        // At 900 the four cards share 900 - 3 x 12 = 864, so 216 each. One pixel less gives three
        // wider columns, and the height stays at 155.
        QTest::newRow("900") << 900 << 4 << 155;
        QTest::newRow("899") << 899 << 3 << 155;
        QTest::newRow("599") << 599 << 2 << 266; // (599 - 12) / 2 = 293 wide, ratio 1.1
    }
    void gridColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, height);
        const app::GridShape shape = app::gridShapeFor(width, ClassesScreen::gridRules(), 12);
        QCOMPARE(shape.columns, columns);
        QCOMPARE(shape.cardHeight, height);
    }

    void cardTexts()
    {
        data::Classroom c;
        c.studentCount = 32;
        QCOMPARE(ClassCard::countsText(c), QStringLiteral("32 élèves"));
        // Brackets appear once a boy count is there, with the girl count that was not set written
        // as 0. The two need not add up to 32.
        c.boyCount = 15;
        QCOMPARE(ClassCard::countsText(c), QStringLiteral("32 élèves (15G · 0F)"));
        // Without a day the text says "Jour", and without an end it stops after the dash.
        data::ScheduleSlot s;
        s.startTime = QStringLiteral("08:30");
        QCOMPARE(ClassCard::slotText(s), QStringLiteral("Jour 08:30-"));
    }
};

ZOZ_TEST_CLASS(TestCreateClass)
#include "tst_CreateClassDialog.moc"
