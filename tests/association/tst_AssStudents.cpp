/*
 * Checks the student side of the association screen: importing lists, adding one student by hand,
 * filtering cards, exporting, and ranking talents from marks and physical tests. Import tests
 * either hand records straight to a notifier, to check the identity rule and the transaction, or
 * go through the screen with a fake file picker whose queued answers stand for the user's choices.
 * Ranking tests write cycles and marks as raw rows, read them back with readTalentInputs and pass
 * the result to rankTalents. The clock is fixed for the run of a test, because age categories and
 * the birth date limit depend on today.
 */
#include "AssFixture.h"

#include "app/widgets/SnackBar.h"
#include "association/AssExports.h"
#include "association/AssFilterBar.h"
#include "association/AssScreen.h"
#include "association/AssStudentImport.h"
#include "association/AssTalentDetectionModal.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssociationQueries.h"
#include "association/ChipChoice.h"
#include "association/ImportPreviewDialog.h"
#include "association/ManualAddDialog.h"
#include "association/StudentCard.h"
#include "association/StudentDetailsSheet.h"
#include "classes/FakeFileDialogs.h"
#include "data/RepositoryHub.h"
#include "domain/association/TalentScoring.h"
#include "domain/massar/StudentFileParser.h"
#include "export_kit/FakeLauncher.h"
#include "platform/Clock.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zoz;
using namespace zoz::association;
using testkit::await;

namespace {

QString snackOver(QWidget *w)
{
    app::SnackBar *bar = app::SnackBar::current(w);
    // An empty string stands for no message, so callers can test the beginning of the text while
    // they are still waiting for a bar.
    return bar ? bar->text() : QString();
}

// The path leads nowhere on purpose: the bytes travel in content, so a reader that went to the
// disk would fail. The name matters, as its extension is part of what the import sees.
platform::PickedFile csvFile(const QByteArray &content, const QString &name = QStringLiteral("liste.csv"))
{
    platform::PickedFile f;
    f.name = name;
    f.path = QStringLiteral("/nowhere/") + name;
    f.content = content;
    return f;
}

} // namespace

class TestAssStudents : public QObject
{
    Q_OBJECT

    AssFixture f;
    RecordingMutations m_port;

    // Both fakes are optional and not owned. A test that passes one has to declare it before the
    // screen, so that it is destroyed after it.
    std::unique_ptr<AssScreen> screen(platform::FileDialogs *dialogs = nullptr,
                                      platform::Launcher *launcher = nullptr)
    {
        // The launcher comes before the dialogs in the services, the reverse of this helper's
        // parameters.
        AssociationServices services{&m_port, nullptr, launcher, dialogs};
        auto s = std::make_unique<AssScreen>(app::ShellContext{}, services);
        s->resize(900, 700);
        s->show();
        // Waits for the first load to end with a known school year; the cards are read right after
        // this returns.
        testkit::waitUntil(
            [&] { return !s->notifier()->state().isLoading && s->notifier()->schoolYearId() > 0; });
        return s;
    }
    // For use after an action that reloads: the message can be on show while the list is still
    // loading.
    void settle(AssScreen &s)
    {
        testkit::waitUntil([&] { return !s.notifier()->state().isLoading; });
    }
    // Keeps the order of the cards on the screen, so a comparison checks the sorting as well as
    // the filtering.
    QStringList cardNames(AssScreen &s)
    {
        QStringList out;
        for (StudentCard *c : s.studentCards())
            out.append(c->student().name);
        return out;
    }

private Q_SLOTS:
    void init()
    {
        f.setUp();
        m_port.count = 0;
        // Today becomes 1 March 2026, so the categories worked out from birth dates, and the
        // latest birth date that can be picked, do not change with the day of the run.
        platform::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is shared by the whole process; passing an empty date drops the fixed time so
        // that it does not outlast this test.
        platform::Clock::setFixed({});
        f.tearDown();
    }

    // The import writes through the repository's identity rule, in one transaction.
    void importCounts_data()
    {
        QTest::addColumn<bool>("withClass");
        QTest::addColumn<int>("created");
        QTest::addColumn<int>("updated");
        QTest::addColumn<int>("kept");
        QTest::addColumn<qint64>("studentsAfter");
        // Two students exist and two of the four records are new, so both rows end with 4
        // students. Only with a chosen class can a student be kept out of it, hence 0 and then 1.
        QTest::newRow("no class") << false << 2 << 2 << 0 << qint64(4);
        QTest::newRow("into a class") << true << 2 << 2 << 1 << qint64(4);
    }
    void importCounts()
    {
        QFETCH(bool, withClass);
        const qint64 tc1 = f.addClass(QStringLiteral("TC 1"));
        const qint64 tc2 = f.addClass(QStringLiteral("TC 2"));
        // Known by his code in another class, and one without class known by name and birth date.
        const qint64 other = f.addStudent(tc1, QStringLiteral("Ali Benani"), QStringLiteral("K100"));
        // No code and no class: only the name and birth date can match this student.
        const qint64 loose = f.addStudent(QVariant(), QStringLiteral("Sara Idrissi"), QVariant(),
                                          QStringLiteral("2011-02-03"));
        const std::optional<qint64> chosen = withClass ? std::optional<qint64>(tc2) : std::nullopt;
        QList<data::StudentRecord> records;
        // Each record tries one way to be recognised. "k100 " has to match K100 despite its case
        // and the space, "sara idrissi" matches by name and birth date, K200 is an unknown code,
        // and Nora has neither code nor date and is created.
        for (const auto &[name, code, birth] :
             {std::tuple{QStringLiteral("ALI BENANI"), QStringLiteral("k100 "), QString()},
              std::tuple{QStringLiteral("sara idrissi"), QString(), QStringLiteral("2011-02-03")},
              std::tuple{QStringLiteral("Omar Tazi"), QStringLiteral("K200"), QString()},
              std::tuple{QStringLiteral("Nora"), QString(), QString()}}) {
            massar::StudentListRow row;
            row.name = name;
            row.numero = QStringLiteral("1");
            // A missing code or date is left unset, so the record says "not given" and not "given
            // as empty".
            if (!code.isEmpty())
                row.massarCode = code;
            if (!birth.isEmpty())
                row.birthDate = birth;
            records.append(importedStudentRecord(row, chosen));
        }
        // The notifier works here without a screen; of its collaborators it gets only the port.
        AssTeamsNotifier notifier(nullptr, nullptr, &m_port);
        QFuture<std::optional<AssImportResult>> done = notifier.importStudents(records, chosen);
        QVERIFY(await(done));
        const std::optional<AssImportResult> r = done.result();
        QVERIFY(r);
        QFETCH(int, created);
        QCOMPARE(r->created, created);
        QFETCH(int, updated);
        QCOMPARE(r->updated, updated);
        QFETCH(int, kept);
        QCOMPARE(r->keptClass, kept);
        QFETCH(qint64, studentsAfter);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student")), studentsAfter);
        // The four records make a single change, as the import is one transaction.
        QCOMPARE(m_port.count, 1);
        // The student of another class stays in it; the one without class takes the chosen one.
        QCOMPARE(f.count(QStringLiteral("SELECT classroom_id FROM student WHERE id = ?"), {other}), tc1);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT classroom_id FROM student WHERE id = ?"), {loose}),
                 withClass ? QVariant(tc2) : QVariant());
        // In SQLite, "IS ?" matches NULL as well as a value, whereas "= ?" would match no row for
        // NULL. The three are Sara, Omar and Nora in both cases; Ali stays in TC 1.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student WHERE classroom_id IS ?"),
                         {withClass ? QVariant(tc2) : QVariant()}),
                 3);
        if (withClass) {
            // Counted after the import, with Ali as the only listed student whose class is not TC
            // 2.
            QFuture<std::optional<int>> n = notifier.countInOtherClass(records, tc2);
            QVERIFY(await(n));
            QCOMPARE(n.result(), 1);
        }
    }

    // Sara (K9) is a girl: a list that does not say her gender keeps it; a new pupil without one
    // is a boy, and a list that names a gender is followed.
    void keepsGendersTheListDoesNotGive_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("saraGender");
        QTest::addColumn<QString>("newcomer");
        QTest::newRow("no gender column")
            << QByteArray("Nom;Code Massar\nIdrissi Sara;K9\nTazi Omar;K10\n") << "F"
            << "M";
        // The column exists but its cells are empty, which must give the same result as having no
        // column.
        QTest::newRow("blank gender cells")
            << QByteArray("Nom;Code Massar;Sexe\nIdrissi Sara;K9;\nTazi Omar;K10;\n") << "F"
            << "M";
        // Unknown words count as not given. They are not an error, and both rows are still
        // imported.
        QTest::newRow("a word the reading does not know")
            << QByteArray("Nom;Code Massar;Sexe\nIdrissi Sara;K9;?\nTazi Omar;K10;X\n") << "F"
            << "M";
        // The list gives the opposite of the two defaults above, so a pass proves that it was
        // followed: Sara becomes M and Omar, a newcomer, F.
        QTest::newRow("genders given")
            << QByteArray("Nom;Code Massar;Sexe\nIdrissi Sara;K9;M\nTazi Omar;K10;F\n") << "M"
            << "F";
    }
    void keepsGendersTheListDoesNotGive()
    {
        QFETCH(QByteArray, csv);
        const qint64 sara = f.addStudent(QVariant(), QStringLiteral("Idrissi Sara"), QStringLiteral("K9"));
        // Sara has to be a girl beforehand: if she were a boy, keeping her gender and falling back
        // to the default would look the same.
        f.db().execute(QStringLiteral("UPDATE student SET gender = 'F' WHERE id = ?"), {sara});
        // Goes through the real parser, so a gender counts as not given because of how the file
        // was read, not because the test left a field out.
        const massar::StudentListRead read =
            massar::StudentFileParser::read(csv, QStringLiteral("liste.csv"));
        QCOMPARE(read.rows.size(), 2);
        QList<data::StudentRecord> records;
        for (const massar::StudentListRow &row : read.rows)
            records.append(importedStudentRecord(row, std::nullopt));
        AssTeamsNotifier notifier(nullptr, nullptr, &m_port);
        QFuture<std::optional<AssImportResult>> done = notifier.importStudents(records, std::nullopt);
        QVERIFY(await(done));
        QVERIFY(done.result());
        QFETCH(QString, saraGender);
        QFETCH(QString, newcomer);
        // Sara is found again by her code K9, so this reads the same row that was seeded.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT gender FROM student WHERE id = ?"), {sara}).toString(),
                 saraGender);
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT gender FROM student WHERE massar_code = 'K10'")).toString(),
            newcomer);
    }

    void importFailureWritesNothing()
    {
        f.addStudent(QVariant(), QStringLiteral("Déjà là"), QStringLiteral("K1"));
        // The trigger makes the database itself refuse one insert, which brings the failure in the
        // middle of the writing and not in a check made before it.
        f.db().execute(
            QStringLiteral("CREATE TRIGGER refuse_boom BEFORE INSERT ON student WHEN NEW.name = 'Boom' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // A new student, an update, then a row the database refuses.
        QList<data::StudentRecord> records;
        // The order matters: "Boom" comes last, when an insert and an update have already gone
        // through, so there is something to roll back.
        for (const auto &[name, code] : {std::pair{QStringLiteral("Premier"), QString()},
                                         std::pair{QStringLiteral("Déjà là"), QStringLiteral("K1")},
                                         std::pair{QStringLiteral("Boom"), QString()}}) {
            data::StudentRecord r;
            r.name = name;
            // Each record carries a phone, which the seeded student does not have. It serves as
            // the trace of an update that was not undone.
            r.parentPhone = QStringLiteral("0600");
            if (!code.isEmpty())
                r.massarCode = code;
            records.append(r);
        }
        const auto before = f.tableCounts();
        AssTeamsNotifier notifier(nullptr, nullptr, &m_port);
        QFuture<std::optional<AssImportResult>> done = notifier.importStudents(records, std::nullopt);
        QVERIFY(await(done));
        QVERIFY(!done.result());
        // Covers the inserts: "Premier" must be gone again.
        QCOMPARE(f.tableCounts(), before);
        // Covers the update, which row counts cannot show: the phone written to "Déjà là" must
        // have been rolled back too.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student WHERE parent_phone IS NOT NULL")), 0);
        // A failed import reports no change; the user learns of it through the notifier's error
        // text.
        QCOMPARE(m_port.count, 0);
        QCOMPARE(notifier.state().errorText, QStringLiteral("❌ Erreur lors de l'enregistrement"));
    }

    void importFromScreen()
    {
        f.addClass(QStringLiteral("TC 1"));
        f.addStudent(QVariant(), QStringLiteral("Idrissi Sara"), QStringLiteral("K9"));
        // Pool pupils have only a class label, not a classroom row. This one checks that such a
        // label does not get into the list of classes.
        f.addPool(QStringLiteral("P1"), QStringLiteral("Pool Girl"), QStringLiteral("3AC 2"));
        // Declared before the screen, which keeps a pointer to it. Each pick takes the next queued
        // answer.
        testkit::FakeFileDialogs dialogs;
        // A CSV written by a spreadsheet program: byte-order mark, ";" separated.
        dialogs.answers.enqueue(csvFile(QByteArray("\xEF\xBB\xBF") +
                                        QStringLiteral("Nom;Prénom;Code Massar;Sexe\nIdrissi;Sara;K9;F\n"
                                                       "Tazi;Omar;;M\nAlaoui;Nadia;;Fille\n")
                                            .toUtf8()));
        auto s = screen(&dialogs);
        // Not awaited yet, because the busy state of the button is looked at first.
        QFuture<ImportPreviewDialog *> opened = s->importStudentsFile();
        // The list is read off the UI thread: while it is read the button tells it, and no preview
        // is there yet (a worker may have finished already on a busy machine).
        const auto buttonNamed = [&](const QString &name) -> QPushButton * {
            // The button is searched by its accessible name, which changes while a file is being
            // read; the same button is "Lecture du fichier…" and then "Importer" again.
            for (QPushButton *b : s->findChildren<QPushButton *>()) {
                if (b->accessibleName() == name)
                    return b;
            }
            return nullptr;
        };
        if (!opened.isFinished()) {
            QPushButton *busy = buttonNamed(QStringLiteral("Lecture du fichier…"));
            QVERIFY(busy);
            QVERIFY(!busy->isEnabled());
            QVERIFY(!s->findChild<ImportPreviewDialog *>());
        }
        QVERIFY(await(opened));
        QPushButton *importButton = buttonNamed(QStringLiteral("Importer"));
        QVERIFY(importButton);
        ImportPreviewDialog *preview = opened.result();
        QVERIFY(preview);
        QCOMPARE(importButton->text(), QStringLiteral("Importer"));
        QVERIFY(importButton->isEnabled());
        // .xls is offered in the picker even though such a file is refused further down, so the
        // user gets an explanation and not an empty folder.
        QCOMPARE(dialogs.requests.first().extensions,
                 QStringList({QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")}));
        QCOMPARE(preview->previewLines().size(), 3);
        // The surname and first name columns are joined in that order into the one name used for
        // students.
        QVERIFY(preview->previewLines().first().startsWith(QStringLiteral("1. Idrissi Sara")));
        // The word "Fille" is read as a girl, just as the letter F is.
        QVERIFY(preview->previewLines().at(2).endsWith(QStringLiteral("👧 Fille")));
        // Only real classes: the pool's class label is not offered.
        QStringList offered;
        for (int i = 0; i < preview->classList()->count(); ++i)
            offered.append(preview->classList()->itemText(i));
        // The choice without a class comes first, followed by the classrooms; "3AC 2" must be
        // absent.
        QCOMPARE(offered, QStringList({QStringLiteral("Élèves ASS uniquement (Sans classe)"),
                                       QStringLiteral("Classe : TC 1")}));
        preview->confirmButton()->click();
        // The import runs asynchronously after the click, so the test waits for the success mark
        // before comparing the full sentence. Sara is recognised by K9 and updated; Omar and Nadia
        // are new.
        testkit::waitUntil([&] { return snackOver(s.get()).startsWith(QStringLiteral("✅")); });
        QCOMPARE(
            snackOver(s.get()),
            QStringLiteral(
                "✅ Import réussi : 2 nouvel(s) élève(s) ajouté(s), 1 existant(s) mis à jour sans doublon !"));
        // The message may appear before the reload has ended, and the cards are read below.
        settle(*s);
        // One seeded student and two new ones; the pool pupil lives in another table and is not
        // counted.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student")), 3);
        QCOMPARE(m_port.count, 1);
        QVERIFY(cardNames(*s).contains(QStringLiteral("Tazi Omar")));

        // A file without any student row.
        dialogs.answers.enqueue(csvFile(QByteArray("Nom;Prénom\n")));
        QFuture<ImportPreviewDialog *> none = s->importStudentsFile();
        QVERIFY(await(none));
        // A list holding nothing but its header opens no preview: the future gives null and a
        // warning is shown.
        QVERIFY(!none.result());
        QVERIFY(snackOver(s.get()).startsWith(QStringLiteral("⚠️")));
        // A legacy .xls: the reader's sentence is shown as it is, under one mark.
        dialogs.answers.enqueue(
            csvFile(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0'),
                    QStringLiteral("ancienne.xls")));
        QFuture<ImportPreviewDialog *> legacy = s->importStudentsFile();
        QVERIFY(await(legacy));
        QVERIFY(!legacy.result());
        QCOMPARE(snackOver(s.get()),
                 QStringLiteral("❌ Format .xls non pris en charge : enregistrez le fichier au format .xlsx "
                                "(Excel 2007 ou plus récent), puis choisissez-le à nouveau."));
        // A cancelled picker does nothing.
        QFuture<ImportPreviewDialog *> cancelled = s->importStudentsFile();
        // The queue is empty by now, which the fake answers as a cancelled pick. With no file to
        // read, the future is finished as soon as it is returned, so no await is needed.
        QVERIFY(cancelled.isFinished());
        QVERIFY(!cancelled.result());
    }

    // A list without a gender column says so: no pupil is shown as a boy on a guess.
    void genderNotReadIsSaid()
    {
        f.addStudent(QVariant(), QStringLiteral("Idrissi Sara"), QStringLiteral("K9"));
        testkit::FakeFileDialogs dialogs;
        dialogs.answers.enqueue(csvFile(QByteArray("Nom;Prénom;Code Massar\nIdrissi;Sara;K9\nTazi;Omar;\n")));
        auto s = screen(&dialogs);
        QFuture<ImportPreviewDialog *> opened = s->importStudentsFile();
        QVERIFY(await(opened));
        ImportPreviewDialog *preview = opened.result();
        QVERIFY(preview);
        QCOMPARE(preview->previewLines().size(), 2);
        // Sara is already in the database, yet her line says "not read" as well: the preview
        // speaks of what the file gave.
        for (const QString &line : preview->previewLines())
            QVERIFY2(line.endsWith(QStringLiteral("❔ Genre non lu")), qPrintable(line));
        const QList<QLabel *> labels = preview->findChildren<QLabel *>();
        // The warning counts the pupils concerned, which is both rows here.
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *l) {
            return l->text().startsWith(QStringLiteral("⚠️ 2 élève(s) sans genre lu"));
        }));
        // Closes the preview without importing.
        preview->reject();
    }

    void manualAdd()
    {
        f.addStudent(f.addClass(QStringLiteral("TC 1")), QStringLiteral("Ali Benani"),
                     QStringLiteral("K100"));
        auto s = screen();
        ManualAddDialog *d = s->showManualAddDialog();
        // The form is still empty. The error is there right after the click, and the count shows
        // that no student was added to the one seeded.
        d->saveButton()->click();
        QCOMPARE(d->nameError(), QStringLiteral("Le nom est obligatoire"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student")), 1);

        // The spaces around the name must be trimmed; the message and the query below both use the
        // bare name.
        d->nameField()->setText(QStringLiteral("  Nouvelle Élève "));
        // The second entry of the list is the girl, as the stored "F" proves.
        d->genderList()->setCurrentIndex(1);
        BirthDatePicker *picker = d->pickBirthDate();
        // With no date chosen yet the calendar opens on 1 January 2008. The upper limit is the
        // fixed today, so a birth date in the future cannot be picked.
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2008, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2026, 3, 1));
        QCOMPARE(picker->calendar()->minimumDate(), QDate(1980, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2012, 7, 9));
        picker->chooseButton()->click();
        QCOMPARE(d->birthDateField()->text(), QStringLiteral("2012-07-09"));
        QFuture<bool> saved = d->saveManualStudent();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        QCOMPARE(snackOver(s.get()), QStringLiteral("✅ Profil élève ASS Nouvelle Élève créé avec succès !"));
        // Joins three columns into one text to compare them at once. IFNULL is needed because in
        // SQLite "||" with a NULL gives NULL, which would wipe out the whole text when there is no
        // class.
        QCOMPARE(f.db()
                     .scalar(QStringLiteral(
                                 "SELECT gender || '|' || birth_date || '|' || IFNULL(classroom_id, 'none') "
                                 "FROM student WHERE name = ?"),
                             {QStringLiteral("Nouvelle Élève")})
                     .toString(),
                 QStringLiteral("F|2012-07-09|none"));

        // A known Massar code updates that student, whatever his class.
        settle(*s);
        ManualAddDialog *again = s->showManualAddDialog();
        again->nameField()->setText(QStringLiteral("Ali Benani"));
        // The leading space and the small letter must not stop this code from matching K100.
        again->massarField()->setText(QStringLiteral(" k100"));
        again->parentPhoneField()->setText(QStringLiteral("0611"));
        QFuture<bool> updated = again->saveManualStudent();
        QVERIFY(await(updated));
        QCOMPARE(snackOver(s.get()),
                 QStringLiteral("✅ Profil élève existant Ali Benani mis à jour sans doublon !"));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM student")), 2);
        // UPPER keeps the query independent of which spelling of the code ended up stored.
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT parent_phone FROM student WHERE UPPER(massar_code) = 'K100'"))
                .toString(),
            QStringLiteral("0611"));
        // One creation and one update; the attempt without a name is not reported.
        QCOMPARE(m_port.count, 2);
    }

    void filtersAndCards()
    {
        const qint64 tc = f.addClass(QStringLiteral("TC 1"));
        // Three kinds of pupil are seeded: Ali with a class, a code and a team, "Direct" with
        // neither class nor team, and a pool pupil with only a class label.
        const qint64 ali =
            f.addStudent(tc, QStringLiteral("Ali"), QStringLiteral("AB123"), QStringLiteral("2012-05-10"));
        f.addStudent(QVariant(), QStringLiteral("Direct"), QVariant(), QStringLiteral("2000-01-01"));
        f.addPool(QStringLiteral("P1"), QStringLiteral("Pool Girl"), QStringLiteral("3AC 2"));
        const qint64 team = f.addTeam(QStringLiteral("Seniors"));
        f.addMember(team, ali, 9, true);
        auto s = screen();
        // Pool pupils are listed together with the students.
        QCOMPARE(cardNames(*s),
                 QStringList({QStringLiteral("Ali"), QStringLiteral("Direct"), QStringLiteral("Pool Girl")}));
        QCOMPARE(s->studentCards().first()->teamLine(), QStringLiteral("Seniors · Joueur (N°9) CAPITAINE ⭐"));
        AssFilterBar *bar = s->filterBar();
        // Ali is the one in a team; "Direct" and the pool pupil are the two without.
        QCOMPARE(bar->teamList()->itemText(1), QStringLiteral("🏆 En équipe (1)"));
        QCOMPARE(bar->teamList()->itemText(2), QStringLiteral("⏳ Sans équipe (2)"));
        // The last entry gathers students without any class. The pool pupil is not counted there,
        // since "3AC 2" is a class label.
        QCOMPARE(bar->classList()->itemText(bar->classList()->count() - 1), QStringLiteral("ASS Direct (1)"));

        // The search also looks at the code: "ab12" finds AB123 by its beginning and in the other
        // case.
        bar->searchField()->setText(QStringLiteral("ab12"));
        QCOMPARE(cardNames(*s), QStringList{QStringLiteral("Ali")});
        bar->searchField()->clear();
        bar->classList()->setCurrentIndex(bar->classList()->count() - 1);
        QCOMPARE(cardNames(*s), QStringList{QStringLiteral("Direct")});
        // Filters add up, so the class filter goes back to its first entry before the category is
        // tried alone. "Direct", born in 2000, is 26 at the fixed date.
        bar->classList()->setCurrentIndex(0);
        bar->categories()->chip(QStringLiteral("+18"))->click();
        QCOMPARE(cardNames(*s), QStringList{QStringLiteral("Direct")});
        bar->categories()->chip(QStringLiteral("+18"))->click(); // the chosen chip stays chosen
        QCOMPARE(bar->filters().categoryFilter, QStringLiteral("+18"));
        // None of the three falls into this category, which sets up the refused export below.
        bar->categories()->chip(QStringLiteral("U12"))->click();
        QVERIFY(cardNames(*s).isEmpty());
        // With no card left there is nothing to export, so no sheet is returned and the message
        // gives the reason.
        QVERIFY(!s->showStudentsExportSheet());
        QCOMPARE(snackOver(s.get()), QStringLiteral("Aucun élève à exporter avec les filtres actuels."));

        // The filters survive a reload.
        QVERIFY(await(s->loadData()));
        QCOMPARE(bar->filters().categoryFilter, QStringLiteral("U12"));

        bar->categories()->chip(QStringLiteral("ALL"))->click();
        // With the category back to "ALL" Ali is the first card again. He has a single membership,
        // so last() is the one in Seniors.
        StudentDetailsSheet *sheet = s->showStudentDetailsSheet(
            s->studentCards().first()->student(), s->notifier()->membershipsByStudent().value(ali).last(),
            s->notifier()->state().teams.first());
        QStringList actions;
        for (QPushButton *b : sheet->actions())
            actions.append(b->text());
        // For a pupil who is in a team the sheet offers just these two actions, in this order.
        QCOMPARE(actions,
                 QStringList({QStringLiteral("Modifier joueur"), QStringLiteral("Retirer de l'équipe")}));
    }

    void exportFromScreenShares()
    {
        f.addStudent(f.addClass(QStringLiteral("TC 1")), QStringLiteral("Ali"));
        // Records what would be shared instead of opening anything; declared before the screen,
        // which uses it through a pointer.
        FakeLauncher launcher;
        auto s = screen(nullptr, &launcher);
        const AssExportOutcome pdf = s->exportStudentsPdf();
        QVERIFY(pdf.ok);
        QCOMPARE(launcher.shared.size(), 1);
        QCOMPARE(launcher.shared.first().filePath, pdf.path); // shared after it was written
        const AssExportOutcome xlsx = s->exportStudentsExcel();
        QVERIFY(xlsx.ok);
        // Still 1: the spreadsheet is written and announced by a message, but unlike the PDF it is
        // not handed to the launcher.
        QCOMPARE(launcher.shared.size(), 1);
        QCOMPARE(snackOver(s.get()), xlsx.message);
    }

    // Semester and number are parameters because the ranking uses them to decide which cycle is
    // the most recent. It sits among the slots, but QtTest runs only slots that take no parameters
    // and return nothing, so neither this helper nor the next is run as a test.
    qint64 footballCycle(qint64 classId, int semester, int number, qint64 year)
    {
        return f.db().insert(QStringLiteral("cycle"),
                             {{QStringLiteral("school_year_id"), year},
                              {QStringLiteral("classroom_id"), classId},
                              {QStringLiteral("cycle_number"), number},
                              {QStringLiteral("semester"), semester},
                              {QStringLiteral("sport_name"), QStringLiteral("Football")}});
    }
    // The cycle's criteria at TC (individual 6 in as many sub-criteria as marks given, collective
    // 6 in one) and the student's marks in them.
    void markCycle(qint64 cycle, qint64 student, const QList<double> &individual, double collective)
    {
        // Creates one criterion worth 6 points. Calling markCycle a second time for the same cycle
        // would add another pair of criteria and so change the maximum the marks are measured
        // against.
        const auto criterion = [&](const QString &label, const QString &type) {
            return f.db().insert(QStringLiteral("assessment_criterion"),
                                 {{QStringLiteral("cycle_id"), cycle},
                                  {QStringLiteral("school_level"), QStringLiteral("TC")},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("max_points"), 6}});
        };
        // Each mark gets a sub-criterion of its own, and marks under one criterion add up: {3, 3}
        // makes 6 of 6, {3} alone 3 of 6.
        const auto mark = [&](qint64 crit, double points) {
            const qint64 sub = f.db().insert(
                QStringLiteral("assessment_sub_criterion"),
                {{QStringLiteral("criterion_id"), crit}, {QStringLiteral("label"), QStringLiteral("Geste")}});
            f.db().insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), cycle},
                                                              {QStringLiteral("student_id"), student},
                                                              {QStringLiteral("sub_criterion_id"), sub},
                                                              {QStringLiteral("points_earned"), points}});
        };
        // Created once, before the loop, so that the individual marks share a single maximum of 6.
        const qint64 jeu = criterion(QStringLiteral("Jeu"), QStringLiteral("individual"));
        for (double points : individual)
            mark(jeu, points);
        mark(criterion(QStringLiteral("Équipe"), QStringLiteral("collective")), collective);
    }

    // A sport's motor part is the synthesis's mark of the year's most recent cycle of that sport
    // with a mark, never the cycles added up; a pool row of a listed pupil is no second candidate.
    void talentCycleMark()
    {
        const qint64 tc = f.addClass(QStringLiteral("TC 1"));
        const qint64 ali =
            f.addStudent(tc, QStringLiteral("Ali"), QStringLiteral("K1"), QStringLiteral("2010-01-01"));
        const qint64 sara =
            f.addStudent(tc, QStringLiteral("Sara"), QVariant(), QStringLiteral("2010-03-01"));
        // The same pupil as Ali, by his code, despite the space and the case; must not become a
        // second candidate.
        f.addPool(QStringLiteral("k1 "), QStringLiteral("ALI"), QStringLiteral("TC 1"));
        // Has no code, so it is matched to Sara by name and birth date.
        f.addPool(QVariant(), QStringLiteral("sara"), QStringLiteral("TC 1"), QStringLiteral("2010-03-01"));
        // Has Ali's name and birth date but another code. The code wins, so this is a different
        // pupil and stays in the roster.
        f.addPool(QStringLiteral("K7"), QStringLiteral("Ali"), QStringLiteral("3AC 2"),
                  QStringLiteral("2010-01-01"));
        // The cycle of this year gets full marks, which would give Ali 14 of 14 if it were read by
        // mistake.
        const qint64 lastYear = f.db().insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2019-2020")}, {QStringLiteral("is_active"), 0}});
        markCycle(footballCycle(tc, 1, 1, lastYear), ali, {3, 3}, 6);  // another year: not read
        markCycle(footballCycle(tc, 1, 1, f.year()), ali, {3}, 3);     // 6 of 12: 7 of 14
        // The later semester makes this Ali's most recent cycle: 3 + 3 + 3 = 9 of 12, and 9 / 12 x
        // 14 = 10.5. Adding up the two cycles of the year would give 15 of 24, so 8.75.
        markCycle(footballCycle(tc, 2, 2, f.year()), ali, {3, 3}, 3);  // 9 of 12: 10.5 of 14
        // Sara has no mark in the semester 2 cycle above, so it is skipped for her. Among her own,
        // number 2 is later than number 1, although number 1 is inserted last and has the better
        // marks.
        markCycle(footballCycle(tc, 1, 2, f.year()), sara, {2}, 4);    // 6 of 12
        markCycle(footballCycle(tc, 1, 1, f.year()), sara, {3, 3}, 6); // older than the one above

        const TalentInputs in = readTalentInputs(data::RepositoryHub::instance(), f.year());
        QCOMPARE(in.roster.size(), 3); // Ali, Sara and the other Ali of the pool (code K7)
        const QList<TalentCandidate> rows = rankTalents(in.roster, in.facts, QStringLiteral("ALL"),
                                                        QStringLiteral("ALL"), QStringLiteral("Football"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).studentId, ali);
        QCOMPARE(rows.at(0).motorNote, 10.5);
        // 10.5 of 14 is 75 percent; with no physical test recorded for Ali, the motor part decides
        // the score alone.
        QCOMPARE(rows.at(0).score, 75.0);
        QCOMPARE(rows.at(0).tier, QStringLiteral("Confirmé N3 🟢"));
        // Both percentages come from the same cycle as the note: 6 of 6 individually and 3 of 6
        // collectively.
        QCOMPARE(rows.at(0).individualPercent, 100.0);
        QCOMPARE(rows.at(0).collectivePercent, 50.0);
        QCOMPARE(rows.at(1).studentId, sara);
        // 6 of 12 brought to a maximum of 14.
        QCOMPARE(rows.at(1).motorNote, 7.0);
        QCOMPARE(rows.at(1).tier, QStringLiteral("Intermédiaire N2 🔵"));
        // A negative id marks a candidate who comes from the pool and has no student row.
        QVERIFY(rows.at(2).studentId < 0);
        QCOMPARE(rows.at(2).className, QStringLiteral("3AC 2"));
    }

    // The whole-table reads of the ranking over a small school.
    void rankingReads()
    {
        const qint64 tc = f.addClass(QStringLiteral("TC 1"));
        // The two pupils share a birth date, so age cannot set them apart and the order comes from
        // their results.
        const qint64 ali = f.addStudent(tc, QStringLiteral("Ali"), QVariant(), QStringLiteral("2010-01-01"));
        const qint64 sara =
            f.addStudent(tc, QStringLiteral("Sara"), QVariant(), QStringLiteral("2010-01-01"));
        f.addPool(QStringLiteral("P1"), QStringLiteral("Pool Girl"), QStringLiteral("3AC 2"));
        const qint64 team = f.addTeam(QStringLiteral("Seniors"));
        f.addMember(team, ali);
        const qint64 cycle = f.db().insert(QStringLiteral("cycle"),
                                           {{QStringLiteral("school_year_id"), f.year()},
                                            {QStringLiteral("classroom_id"), tc},
                                            {QStringLiteral("cycle_number"), 1},
                                            {QStringLiteral("semester"), 1},
                                            {QStringLiteral("sport_name"), QStringLiteral("Football")}});
        // Full marks: the individual criterion's two halves, and the collective one.
        markCycle(cycle, ali, {3, 3}, 6);
        // The test may be in the table already, hence OR IGNORE; the result inserted below refers
        // to it by its code.
        f.db().execute(
            QStringLiteral("INSERT OR IGNORE INTO physical_tests (test_code, test_name, quality, unit) "
                           "VALUES ('END_SHUTTLE_20M', 'Navette', 'Endurance', 'paliers')"));
        // Stage 9 of the shuttle run ends at 12.5 km/h.
        f.db().insert(QStringLiteral("student_test_results"),
                      {{QStringLiteral("student_id"), sara},
                       {QStringLiteral("test_code"), QStringLiteral("END_SHUTTLE_20M")},
                       {QStringLiteral("result_value"), 9}});
        f.db().insert(QStringLiteral("student_medical_record"),
                      {{QStringLiteral("student_id"), sara}, {QStringLiteral("fc_repos"), 64}});

        const TalentInputs in = readTalentInputs(data::RepositoryHub::instance(), f.year());
        QCOMPARE(in.roster.size(), 3);
        // The pool pupil comes after the listed students, with minus the id of its row, which is 1
        // here.
        QCOMPARE(in.roster.last().studentId, -1);
        QCOMPARE(in.roster.last().className, QStringLiteral("3AC 2"));
        QCOMPARE(in.facts.teamNames.value(ali), QStringList{QStringLiteral("Seniors")});
        // The stage reached was converted into a speed when the facts were read; the raw 9 does
        // not get this far.
        QCOMPARE(in.facts.vma.value(sara), 12.5);
        QCOMPARE(in.facts.restingHeartRate.value(sara), 64);
        const QList<TalentCandidate> football = rankTalents(
            in.roster, in.facts, QStringLiteral("ALL"), QStringLiteral("ALL"), QStringLiteral("Football"));
        QCOMPARE(football.size(), 3);
        QCOMPARE(football.first().studentId, ali);
        // Ali has full marks and no physical test, and still reaches 100: a part without data is
        // left out of the maximum and does not count as zero.
        QCOMPARE(football.first().score, 100.0);
        QCOMPARE(football.first().individualPercent, 100.0); // the criterion's maximum once
        QCOMPARE(football.first().collectivePercent, 100.0);
        QCOMPARE(football.at(1).studentId, sara);
        // Sara is in the opposite case, with a speed but no mark in the cycle: 9 / 15 x 100 = 60.
        QCOMPARE(football.at(1).score, 60.0); // 9 of 15 for the speed alone

        // The window ranks on the worker and hands a pool row with minus its id.
        auto s = screen();
        AssTalentDetectionModal *modal = s->openTalentDetection();
        // The candidates are filled in only when the worker is done, so they are not read before
        // loading ends.
        testkit::waitUntil([&] { return !modal->isLoading(); });
        QCOMPARE(modal->candidates().size(), 3);
        QCOMPARE(modal->summary()->text(), QStringLiteral("3 profils classés"));
        // The click must not start a new ranking, which the next line checks at once, without
        // waiting.
        modal->genderChips()->chip(QStringLiteral("ALL"))->click(); // the same value: no reload
        QVERIFY(!modal->isLoading());
        TalentCandidate pool = modal->candidates().last();
        QCOMPARE(pool.studentId, -1);
        // Seniors is the only team, so it has to be suggested, even for a pupil who is not a
        // student yet.
        QCOMPARE(AssTalentDetectionModal::suggestedTeam(pool, s->notifier()->state().teams)->name,
                 QStringLiteral("Seniors"));
        // Closes the window while the screen that opened it still exists.
        modal->reject();
    }
};

ZOZ_TEST_CLASS(TestAssStudents)
#include "tst_AssStudents.moc"
