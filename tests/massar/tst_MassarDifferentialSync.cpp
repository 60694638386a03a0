/*
 * Takes the differential sync of one class from a Massar file to the student table, first through
 * the notifier alone and then through the dialogs a teacher clicks. The flow tests build a file in
 * memory and hand it to start(); the notifier moves from stage to stage, and the tests read its
 * state, the students left in the class, the archive count and the bus revision. init() gives each
 * test a fresh profile with one class of two students, so a test can change the class freely. The
 * second test class works without a database: it builds the preview from a hand-made sheet and
 * diff and reads its labels.
 */
#include "massar/MassarDiffPreviewDialog.h"
#include "massar/MassarDifferentialSyncNotifier.h"
#include "massar/MassarDifferentialDialogHelper.h"
#include "massar/MassarSheetChooserDialog.h"

#include "MassarWorkbooks.h"
#include "app/bus/AppRefreshBus.h"
#include "app/theme/AppTheme.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <utility>

using namespace zoz;
using namespace zoz::massar;
using massartest::ListedClass;
using massartest::ListedStudent;
using testkit::await;

namespace {

// Asked for anew on each call and not kept, because init() sets up another profile and
// reinitialises the repositories before each test.
data::Database &db()
{
    return *data::DatabaseHelper::instance().database();
}

// The same two students, with the same codes, that init() stores. The file keeps last and first
// name apart, while the table holds them joined as "Alaoui Sara".
const QList<ListedStudent> kTwo{
    {QStringLiteral("J1"), QStringLiteral("Alaoui"), QStringLiteral("Sara"), true},
    {QStringLiteral("J2"), QStringLiteral("Tazi"), QStringLiteral("Omar")}};

// Takes the place of the system's file dialog, so a test decides beforehand what the teacher
// picks.
class QueuedFiles final : public platform::FileDialogs
{
public:
    std::optional<platform::PickedFile> answer;
    std::optional<platform::PickedFile> pickFile(QWidget *, const platform::FilePickRequest &) override
    {
        // Hands the queued file out once and empties the slot, so a pick without a new answer
        // looks like a cancelled dialog.
        return std::exchange(answer, std::nullopt);
    }
};

// Leaves the path unset, so the reader has the content to work from. The name matters too: its
// ending decides how the content is read, as the ".csv" tests show.
platform::PickedFile file(const QByteArray &content, const QString &name = QStringLiteral("liste.xlsx"))
{
    platform::PickedFile f;
    f.name = name;
    f.content = content;
    return f;
}

// The number is stored as text, so the cast is needed to put "2" before "10". Joining the names
// lets one comparison check both who is in the class and in which order.
QString studentsOf(qint64 classroomId)
{
    QStringList out;
    for (const data::Row &r :
         db().query(QStringLiteral(
                        "SELECT name FROM student WHERE classroom_id = ? ORDER BY CAST(numero AS INTEGER)"),
                    {classroomId}))
        out << r.value("name").toString();
    return out.join(QStringLiteral(", "));
}

} // namespace

// Lets the two types serve as test data columns further down. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(zoz::massar::MassarClassSheet)
Q_DECLARE_METATYPE(zoz::massar::MassarClassDiff)

// One class of this year, "Sara Alaoui" and "Omar Tazi", compared with lists.
class TestMassarDifferentialSync : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempProfile> m_profile;
    // New for each test, so a revision of 0 means that no change was announced and 1 that it was
    // announced once.
    std::unique_ptr<app::AppRefreshBus> m_bus;
    qint64 m_class = 0;
    // Goes up each time the database helper announces a destructive change, through the hook set
    // in init().
    int m_archives = 0;

    // An id of 0 stands for the class made by init(); failures() passes 9999 to aim at a class
    // that does not exist. The notifier gets a bare pointer to the bus, so it has to be gone
    // before cleanup(), which holds as long as the tests keep it in a local variable.
    std::unique_ptr<MassarDifferentialSyncNotifier> notifier(const QString &className, qint64 id = 0)
    {
        return std::make_unique<MassarDifferentialSyncNotifier>(
            DifferentialSyncTarget{id ? id : m_class, className, QStringLiteral("TC")},
            MassarSyncServices{&data::RepositoryHub::instance(), m_bus.get(), nullptr});
    }

private Q_SLOTS:
    void init()
    {
        // The profile must exist before the repositories are reinitialised, and that has to be
        // finished before the year is asked for and rows are inserted.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_bus = std::make_unique<app::AppRefreshBus>();
        m_archives = 0;
        // The hook captures this test object and stays in a singleton, which is why cleanup()
        // takes it out again.
        data::DatabaseHelper::instance().setBeforeDestructiveChange(
            [this](const QString &) { ++m_archives; });
        // The id returned here ties both students to the class and is the target of the syncs.
        m_class = db().insert(QStringLiteral("classroom"),
                              {{"name", "TC-3"}, {"level", "TC"}, {"school_year_id", year}});
        db().insert(QStringLiteral("student"), {{"classroom_id", m_class},
                                                {"name", "Alaoui Sara"},
                                                {"massar_code", "J1"},
                                                {"numero", "1"},
                                                {"gender", "F"}});
        db().insert(QStringLiteral("student"), {{"classroom_id", m_class},
                                                {"name", "Tazi Omar"},
                                                {"massar_code", "J2"},
                                                {"numero", "2"},
                                                {"gender", "M"}});
    }
    void cleanup()
    {
        // Removed first, so that nothing done while the rest is taken down still counts as an
        // archive.
        data::DatabaseHelper::instance().setBeforeDestructiveChange(nullptr);
        m_bus.reset();
        m_profile.reset();
    }

    // Which sheet a class takes by itself, and when the teacher is asked.
    void choosesTheSheet_data()
    {
        // The column "taken" is the index of the sheet the flow must pick without asking. All the
        // sheets of a row list the same two students, so the names alone decide.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<int>("taken"); // -1: the chooser opens
        QTest::addColumn<QString>("warning");
        const QString arabic = QString::fromUtf8("الأولى");
        QTest::newRow("same name among several")
            << QStringLiteral("1BAC SE-2") << QStringList{"1BAC SE-1", "1BAC SE-2"} << 1 << QString();
        // Without blanks and dashes both "1BAC-SE2" and "1BAC SE-2" read 1BACSE2, while the first
        // sheet reads 1BACSE1.
        QTest::newRow("blanks and dashes aside")
            << QStringLiteral("1BAC-SE2") << QStringList{"1BAC SE-1", "1BAC SE-2"} << 1 << QString();
        // Upper and lower case are the same too: "2ac 1" meets "2AC-1", the second sheet.
        QTest::newRow("case and blank")
            << QStringLiteral("2ac 1") << QStringList{"2AC-2", "2AC-1"} << 1 << QString();
        // The two Arabic names differ, yet the sheet is taken because it is the one without a
        // Latin letter, and no warning is given.
        QTest::newRow("no Latin letter: the sheet without one")
            << arabic << QStringList{"TC-1", QString::fromUtf8("جذع")} << 1 << QString();
        // Here that rule finds no sheet, so the teacher is asked.
        QTest::newRow("no Latin letter, every sheet has some")
            << arabic << QStringList{"TC-1", "TC-2"} << -1 << QString();
        QTest::newRow("several sheets, none of the class")
            << QStringLiteral("TC-3") << QStringList{"TC-1", "TC-2"} << -1 << QString();
        // A single sheet is taken without asking even when its name does not fit, but the state
        // then carries a warning that names both classes.
        QTest::newRow("the only sheet, of another class")
            << QStringLiteral("TC-3") << QStringList{"TC-1"} << 0
            << QStringLiteral("Attention : ce fichier concerne la classe TC-1, pas TC-3.");
        QTest::newRow("the only sheet, of the class")
            << QStringLiteral("TC 3") << QStringList{"TC-3"} << 0 << QString();
    }
    void choosesTheSheet()
    {
        QFETCH(QString, className);
        QFETCH(QStringList, sheets);
        QFETCH(int, taken);
        QFETCH(QString, warning);
        QList<ListedClass> classes;
        for (const QString &name : sheets)
            classes.append({name, QStringLiteral("TC"), kTwo});
        auto flow = notifier(className);
        // A list with one sheet goes straight to the preview; several sheets do so only when the
        // class's own can be told.
        QVERIFY(await(flow->start(file(massartest::massarWorkbook(classes)))));
        // Held as a reference, so the checks after chooseSheet() see the new stage without
        // fetching the state again.
        const MassarDifferentialSyncState &state = flow->state();
        if (taken < 0) {
            QCOMPARE(state.stage, DifferentialStage::ChoosingSheet);
            // There is nothing to compare until a sheet is chosen, so no diff may exist at this
            // stage.
            QVERIFY(!state.diff);
            QVERIFY(await(flow->chooseSheet(1)));
            QCOMPARE(state.stage, DifferentialStage::Previewing);
            QCOMPARE(flow->sheet()->className, sheets.at(1));
            QVERIFY(!state.otherClassWarning); // the teacher's own choice
            return;
        }
        QCOMPARE(state.stage, DifferentialStage::Previewing);
        QCOMPARE(state.sheetIndex, std::optional<int>(taken));
        // An empty warning column stands for no warning at all, which value_or() turns into the
        // same empty string.
        QCOMPARE(state.otherClassWarning.value_or(QString()), warning);
        QCOMPARE(state.diff->kept.size(), 2);
    }

    // Under the theme an entry of the sheet chooser is light, as its dark name and line need.
    void chooserEntriesAreReadable()
    {
        app::applyAppTheme(app::buildAppTheme(false));
        // Clears the application's style sheet on every way out, including a failed check that
        // returns early, so the theme does not reach the tests that follow.
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        const QList<MassarClassSheet> sheets = MassarExcelSyncService::parseWorkbook(
            massartest::massarWorkbook({{"TC-1", "TC", kTwo}, {"TC-2", "TC", kTwo}}));
        QCOMPARE(sheets.size(), 2);
        MassarSheetChooserDialog chooser(sheets);
        chooser.show();
        // The entries are grabbed as pictures, so the window has to be on screen first, with its
        // layout and style in place.
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        for (QPushButton *entry : chooser.entries()) {
            const QImage image = entry->grab().toImage();
            // Counts the pixels with a lightness above 200 on the scale of 0 to 255. More than
            // half must be light; the dark name and line may cover the rest.
            int light = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    light += image.pixelColor(x, y).lightness() > 200;
            QVERIFY2(light > image.width() * image.height() / 2,
                     qPrintable(QStringLiteral("%1 of %2").arg(light).arg(image.width() * image.height())));
        }
    }

    // The only sheet names another class and lacks Omar: the preview's confirmation asks again,
    // and only the second yes strikes him off.
    void anotherClassIsConfirmedTwice_data()
    {
        QTest::addColumn<bool>("secondYes");
        QTest::newRow("cancelled the second time") << false;
        QTest::newRow("confirmed twice") << true;
    }
    void anotherClassIsConfirmedTwice()
    {
        QFETCH(bool, secondYes);
        auto flow = notifier(QStringLiteral("TC-3"));
        // The sheet is named TC-1 and lists Sara alone, so the sync with TC-3 carries the warning
        // and would strike Omar off.
        QVERIFY(await(flow->start(file(massartest::massarWorkbook({{"TC-1", "TC", {kTwo.first()}}})))));
        QVERIFY(flow->state().otherClassWarning);
        // The first yes changes nothing yet: the flow only moves on to ask again, and both
        // students are still in the class.
        QVERIFY(await(flow->confirm()));
        QCOMPARE(flow->state().stage, DifferentialStage::ConfirmingOtherClass);
        QCOMPARE(studentsOf(m_class), QStringLiteral("Alaoui Sara, Tazi Omar"));
        if (!secondYes) {
            flow->cancel();
            QCOMPARE(flow->state().stage, DifferentialStage::Cancelled);
            QCOMPARE(studentsOf(m_class), QStringLiteral("Alaoui Sara, Tazi Omar"));
            // A cancelled flow announces nothing either, so no screen reloads for it.
            QCOMPARE(m_bus->revision(), 0);
            return;
        }
        QVERIFY(await(flow->confirmOtherClass()));
        QCOMPARE(flow->state().stage, DifferentialStage::Finished);
        QCOMPARE(studentsOf(m_class), QStringLiteral("Alaoui Sara"));
        // The counts follow from the file: Sara is in both lists and is kept, Omar is missing from
        // the file and is struck off, and nobody is new or moved.
        QCOMPARE(
            flow->state().message,
            QStringLiteral("✅ Classe TC-3 synchronisée : 1 maintenus, 0 transférés, 0 nouveaux, 1 radiés."));
        QCOMPARE(flow->state().tone, SyncTone::Success);
        // The whole sync asks for one archive and announces one change, however many students it
        // touches.
        QCOMPARE(m_archives, 1);
        QCOMPARE(m_bus->revision(), 1);
    }

    // A CSV list is read by the general reader: one sheet in the class's own name and level.
    void readsAStudentList()
    {
        auto flow = notifier(QStringLiteral("TC-3"));
        // Sara's code J1 is known, so she is kept. Idrissi Nomane has an empty code and is not in
        // the class, which makes one newcomer, and Omar, absent from the list, is the one struck
        // off.
        const QByteArray csv =
            QByteArrayLiteral("N°;Nom et prénom;Code Massar\n1;Alaoui Sara;J1\n2;Idrissi Nomane;\n");
        // The ".csv" name sends the content to the list reader; failures() shows that such text
        // under an .xlsx name is refused as no workbook.
        QVERIFY(await(flow->start(file(csv, QStringLiteral("liste.csv")))));
        QCOMPARE(flow->state().stage, DifferentialStage::Previewing);
        const MassarClassSheet *sheet = flow->sheet();
        QCOMPARE(sheet->sheetName, QStringLiteral("liste.csv"));
        // The list has no class, level or year of its own. The first two come from the sync's
        // target and the year reads "En cours", so the class name fits and no warning can arise.
        QCOMPARE(sheet->className, QStringLiteral("TC-3"));
        QCOMPARE(sheet->level, QStringLiteral("TC"));
        QCOMPARE(sheet->schoolYear, QStringLiteral("En cours"));
        QVERIFY(!flow->state().otherClassWarning);
        QCOMPARE(flow->state().diff->newcomers.size(), 1);
        QCOMPARE(flow->state().diff->struckOff.size(), 1);
    }

    // The flow on a screen: the chooser for a file of other classes, then the preview, the
    // change, done() and the green summary; another class's only sheet asks again, and "Annuler"
    // there changes nothing.
    void helperOpensTheDialogs_data()
    {
        // The two rows take different ways through the dialogs: a chosen sheet goes from preview
        // to change, while a lone sheet of another class leads to a second question.
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<bool>("changed");
        QTest::newRow("chooser, preview, change") << QStringList{"TC-1", "TC-2"} << true;
        QTest::newRow("another class, cancelled when asked again") << QStringList{"TC-1"} << false;
    }
    void helperOpensTheDialogs()
    {
        QFETCH(QStringList, sheets);
        QFETCH(bool, changed);
        // Parent of the dialogs and the snack bar, which is how findChild() and
        // SnackBar::current() reach them below.
        QWidget screen;
        screen.resize(900, 700);
        screen.show();
        QueuedFiles files;
        MassarDifferentialDialogHelper::Options options;
        options.files = &files;
        options.services = {&data::RepositoryHub::instance(), m_bus.get(), nullptr};
        // No file is queued yet, so the pick comes back empty and run() returns no flow.
        QVERIFY(!MassarDifferentialDialogHelper::run(m_class, QStringLiteral("TC-3"), &screen,
                                                     QStringLiteral("TC"), {}, options));

        QList<ListedClass> classes;
        // Each sheet lists Sara alone, so a sync that goes through is visible as Omar leaving the
        // class.
        for (const QString &name : sheets)
            classes.append({name, QStringLiteral("TC"), {kTwo.first()}});
        files.answer = file(massartest::massarWorkbook(classes));
        int reloads = 0;
        // The flow goes away by itself when it is over. The QPointer then turns null, which is how
        // the test knows the end was reached without touching a deleted object.
        QPointer<MassarDifferentialSyncNotifier> flow = MassarDifferentialDialogHelper::run(
            m_class, QStringLiteral("TC-3"), &screen, QStringLiteral("TC"), [&] { ++reloads; }, options);
        QVERIFY(flow);
        if (sheets.size() > 1) {
            // The dialogs appear after run() has returned, once the event loop has turned, so the
            // checks have to wait for them.
            QTRY_VERIFY(screen.findChild<MassarSheetChooserDialog *>());
            auto *chooser = screen.findChild<MassarSheetChooserDialog *>();
            QCOMPARE(chooser->entries().size(), 2);
            // TC-2 is not the class's own name either, but the teacher picked it, so the preview's
            // button is enough and no second question comes up.
            chooser->entries().at(1)->click();
        }
        QTRY_VERIFY(screen.findChild<MassarDiffPreviewDialog *>());
        screen.findChild<MassarDiffPreviewDialog *>()->confirmButton()->click();
        if (changed) {
            // Waits for the end of the flow before the callback count and the table are read;
            // sooner they could still show the state before the change.
            QTRY_VERIFY(flow.isNull());
            QCOMPARE(reloads, 1);
            QCOMPARE(studentsOf(m_class), QStringLiteral("Alaoui Sara"));
            // Checked first because the next line uses the pointer.
            QVERIFY(app::SnackBar::current(&screen));
            QCOMPARE(app::SnackBar::current(&screen)->text(),
                     QStringLiteral(
                         "✅ Classe TC-3 synchronisée : 1 maintenus, 0 transférés, 0 nouveaux, 1 radiés."));
            return;
        }
        QTRY_VERIFY(screen.findChild<app::ConfirmDialog *>());
        auto *again = screen.findChild<app::ConfirmDialog *>();
        QVERIFY(again->windowTitle().contains(QStringLiteral("autre classe")));
        // Refusing the second question ends the flow as well, but without the callback: no reload,
        // both students still there and no announcement on the bus.
        again->cancelButton()->click();
        QTRY_VERIFY(flow.isNull());
        QCOMPARE(reloads, 0);
        QCOMPARE(studentsOf(m_class), QStringLiteral("Alaoui Sara, Tazi Omar"));
        QCOMPARE(m_bus->revision(), 0);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The column has two uses: a value ending in ".csv" becomes the file's name, and any other
        // value its path.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unknownClass");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tone");
        QTest::newRow("empty file") << QByteArray() << QString() << false
                                    << QStringLiteral("Impossible de lire le fichier sélectionné.")
                                    << int(SyncTone::Plain);
        // With no content the path is what is left to read from. Nothing is there, so the teacher
        // sees the same message as for an empty file.
        QTest::newRow("path that is gone")
            << QByteArray() << QStringLiteral("/nonexistent/liste.xlsx") << false
            << QStringLiteral("Impossible de lire le fichier sélectionné.") << int(SyncTone::Plain);
        // The list reader accepts the text but finds no student in it, which has a message of its
        // own.
        QTest::newRow("no student in it")
            << QByteArrayLiteral("bonjour\nrien ici\n") << QStringLiteral("liste.csv") << false
            << QStringLiteral("Aucune donnée d'élève valide trouvée dans ce fichier.")
            << int(SyncTone::Plain);
        // The same text as in the row before, now under the name liste.xlsx: the workbook reader
        // refuses it, and its own reason is shown.
        QTest::newRow("not a workbook: the reader's reason")
            << QByteArrayLiteral("bonjour\nrien ici\n") << QString() << false
            << QStringLiteral("❌ Ce fichier n'est pas un classeur Excel lisible.") << int(SyncTone::Plain);
        // The name is still liste.xlsx, so the old format is recognised by the first bytes. The
        // zeros after them hold no workbook, and none is needed to get this answer.
        QTest::newRow("a legacy .xls: the reader's reason")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0') << QString() << false
            << QStringLiteral("❌ Format .xls non pris en charge") << int(SyncTone::Plain);
        // The file itself is good; it is the sync that fails, since no class has the id 9999. This
        // is the one row with the Failure tone.
        QTest::newRow("class gone") << massartest::massarWorkbook({{"TC-3", "TC", kTwo}}) << QString() << true
                                    << QStringLiteral("Erreur lors de la synchronisation Massar : ")
                                    << int(SyncTone::Failure);
    }
    void failures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, path);
        QFETCH(bool, unknownClass);
        QFETCH(QString, message);
        QFETCH(int, tone);
        auto flow = notifier(QStringLiteral("TC-3"), unknownClass ? 9999 : 0);
        // A path column ending in ".csv" names the file, which is read from its content.
        platform::PickedFile f = path.endsWith(QStringLiteral(".csv")) ? file(content, path) : file(content);
        if (!path.endsWith(QStringLiteral(".csv")))
            f.path = path;
        // The wait succeeds although the flow fails, so failure has to be read from the stage and
        // not from await().
        QVERIFY(await(flow->start(f)));
        QCOMPARE(flow->state().stage, DifferentialStage::Failed);
        // Only the start is compared, because the message for the missing class goes on with a
        // reason after the colon.
        QVERIFY2(flow->state().message.startsWith(message), qPrintable(flow->state().message));
        QCOMPARE(int(flow->state().tone), tone);
        // Whatever went wrong, the class must still hold both students.
        QCOMPARE(studentsOf(m_class), QStringLiteral("Alaoui Sara, Tazi Omar"));
    }
};

namespace {

// An empty code or former class leaves the field unset instead of storing an empty text, since the
// preview words the two cases differently.
MassarStudentMatch match(const QString &name, const QString &code = {}, const QString &from = {})
{
    MassarStudentMatch m;
    m.name = name;
    if (!code.isEmpty())
        m.massarCode = code;
    if (!from.isEmpty())
        m.formerClassName = from;
    return m;
}

// A student as the database holds one, which is what the struck-off group lists; the other groups
// take matches from the file.
data::StudentRecord stored(const QString &name, const QString &code = {})
{
    data::StudentRecord s;
    s.name = name;
    if (!code.isEmpty())
        s.massarCode = code;
    return s;
}

} // namespace

// The preview's texts under the offscreen platform.
class TestMassarDiffPreviewDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void showsTheGroups_data()
    {
        QTest::addColumn<MassarClassSheet>("sheet");
        QTest::addColumn<MassarClassDiff>("diff");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("chips");

        MassarClassSheet massar{QStringLiteral("TC-3"),
                                QStringLiteral("TC-3"),
                                QStringLiteral("TC"),
                                QStringLiteral("2024/2025"),
                                {}};
        // Empty records are enough, as the sheet is only counted here. 5 fits the diff below: 1
        // kept + 2 transferred + 2 new, while the struck-off students are not in the file.
        massar.students.resize(5);
        MassarClassDiff every;
        every.kept = {match(QStringLiteral("Alaoui Sara"), QStringLiteral("J1"))};
        // One entry has everything and the other only a name. The second must appear without
        // brackets and with "Autre classe" as its origin; the next two groups pair their entries
        // with and without a code in the same way.
        every.transferred = {
            match(QStringLiteral("Kettani Hind"), QStringLiteral("J5"), QStringLiteral("TC-2")),
            match(QStringLiteral("Fassi Rim"))};
        every.newcomers = {match(QStringLiteral("Amrani Youssef"), QStringLiteral("J9")),
                           match(QStringLiteral("Saidi Karim"))};
        every.struckOff = {stored(QStringLiteral("Bennani Ali"), QStringLiteral("J4")),
                           stored(QStringLiteral("Ouali Zineb"))};
        // The chips expected are those of the transferred, new and struck-off students, in that
        // order. The kept one gets no chip, only the line about marks being preserved.
        QTest::newRow("every group")
            << massar << every << QString()
            << QStringList{"Classe : TC-3 (Niveau TC)",
                           "Année scolaire : 2024/2025 · 5 élèves dans le fichier",
                           "Bilan des modifications détectées :",
                           "Maintenus dans la classe",
                           "100% des notes et historiques conservés.",
                           "Transférés d'une autre classe",
                           "Historique d'évaluation et présences transférés automatiquement :",
                           "Nouveaux élèves à ajouter",
                           "Seront inscrits dans la classe :",
                           "Radiés / Sortants de la classe",
                           "Absents du fichier Excel (radiés) :"}
            << QStringList{"Kettani Hind (J5) — depuis TC-2",
                           "Fassi Rim — depuis Autre classe",
                           "Amrani Youssef (J9)",
                           "Saidi Karim",
                           "Bennani Ali (J4)",
                           "Ouali Zineb"};
        // With three groups empty, each shows a sentence of its own instead of names, and there
        // are no chips.
        MassarClassDiff keptOnly;
        keptOnly.kept = every.kept;
        QTest::newRow("kept only") << massar << keptOnly << QString()
                                   << QStringList{"100% des notes et historiques conservés.",
                                                  "Aucun élève transféré.", "Aucun nouvel élève.",
                                                  "Aucun élève à retirer."}
                                   << QStringList{};
        // The year of a student list is the text "En cours", which the preview shows where a
        // Massar sheet has its school year.
        MassarClassSheet csv{QStringLiteral("liste.csv"),
                             QStringLiteral("TC-3"),
                             QStringLiteral("TC"),
                             QStringLiteral("En cours"),
                             {}};
        csv.students.resize(2);
        QTest::newRow("a student list") << csv << keptOnly << QString()
                                        << QStringList{"Classe : TC-3 (Niveau TC)",
                                                       "Année scolaire : En cours · 2 élèves dans le fichier"}
                                        << QStringList{};
        QTest::newRow("another class's sheet")
            << massar << keptOnly
            << QStringLiteral("Attention : ce fichier concerne la classe TC-1, pas TC-3.")
            << QStringList{"Attention : ce fichier concerne la classe TC-1, pas TC-3."} << QStringList{};
    }
    void showsTheGroups()
    {
        QFETCH(MassarClassSheet, sheet);
        QFETCH(MassarClassDiff, diff);
        QFETCH(QString, warning);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, chips);
        // An empty column is passed as no warning, because an empty text inside the optional would
        // still be a warning.
        MassarDiffPreviewDialog dialog(sheet, diff,
                                       warning.isEmpty() ? std::nullopt : std::optional<QString>(warning));
        QStringList shown;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            shown << label->text();
        // Looks for each text somewhere among the labels, so other labels may exist; the chips
        // below are compared as a complete list, order included.
        for (const QString &text : texts)
            QVERIFY2(shown.contains(text), qPrintable(text));
        QStringList chipTexts;
        for (const QLabel *label : dialog.findChildren<QLabel *>(QStringLiteral("nameChip")))
            chipTexts << label->text();
        QCOMPARE(chipTexts, chips);
        // Without a warning the label must be absent, not merely empty.
        QCOMPARE(dialog.findChildren<QLabel *>(QStringLiteral("otherClassWarning")).size(),
                 warning.isEmpty() ? 0 : 1);
        QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("Confirmer la mise à jour"));
        // Holds for the row with the warning too: the preview does not block another class's
        // sheet, it leaves the second question to the flow.
        QVERIFY(dialog.confirmButton()->isEnabled());
    }
};

// Both classes are registered, and the single moc include at the end serves the two of them.
ZOZ_TEST_CLASS(TestMassarDifferentialSync)
ZOZ_TEST_CLASS(TestMassarDiffPreviewDialog)
#include "tst_MassarDifferentialSync.moc"
