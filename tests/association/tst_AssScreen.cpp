/*
 * Drives the association screen and its dialogs as a user would, and checks the message shown, the
 * rows left in the database and the number of changes reported to the recording port. Tests seed
 * rows through the fixture and then build the screen, which loads them; rows written afterwards
 * need a reload before the screen knows of them. Dialogs are opened by the screen's own methods,
 * and their confirm methods return futures that are awaited before the tables are read. Success is
 * announced over the screen, while a refused jersey number is announced over the dialog itself.
 */
#include "AssFixture.h"

#include "app/theme/AppTheme.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "association/AssScreen.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssignMemberDialog.h"
#include "association/ChipChoice.h"
#include "association/CreateTeamDialog.h"
#include "association/EditMemberDialog.h"
#include "association/MemberRow.h"
#include "association/PositionPicker.h"
#include "association/TeamCard.h"
#include "association/TeamSheet.h"
#include "domain/association/TeamRules.h"
#include "testkit/Await.h"
#include "testkit/Choose.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::association;
using testkit::await;

namespace {

// Searches the whole tree below root but returns a dialog only if it is visible, so one that is
// closed and still a child is passed over. The null result lets callers poll until the dialog
// appears.
app::ConfirmDialog *openConfirm(QWidget *root)
{
    for (app::ConfirmDialog *d : root->findChildren<app::ConfirmDialog *>()) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

QString snackOver(QWidget *w)
{
    // No bar gives an empty string, so a comparison with an empty QString checks that nothing was
    // announced.
    app::SnackBar *bar = app::SnackBar::current(w);
    return bar ? bar->text() : QString();
}

} // namespace

// QtTest runs the private slots as tests and feeds a slot with the rows of the one that has the
// same name plus "_data". The helper screen() stays outside the slots section and is called by the
// tests.
class TestAssScreen : public QObject
{
    Q_OBJECT

    AssFixture f;
    // The screens hold its address through their services, so it has to outlive them; they are
    // locals of the tests, and this member lives as long as the test object.
    RecordingMutations m_port;

    std::unique_ptr<AssScreen> screen()
    {
        // Only the port is filled in and the second service is null; the remaining services keep
        // their defaults, as these tests pick no file and export nothing.
        auto s = std::make_unique<AssScreen>(app::ShellContext{}, AssociationServices{&m_port, nullptr});
        s->resize(900, 700);
        s->show();
        // The load runs asynchronously. Both conditions are needed: a notifier that is idle but
        // has no school year yet does not count as loaded, and tests read cards and state right
        // after this returns.
        testkit::waitUntil(
            [&] { return !s->notifier()->state().isLoading && s->notifier()->schoolYearId() > 0; });
        return s;
    }

private Q_SLOTS:
    void init()
    {
        // QtTest calls this before each test function and again before each data row. The same
        // test object serves them all, so the port's count has to go back to zero here or one
        // row's changes would be added to the next row's.
        f.setUp();
        m_port.count = 0;
    }
    void cleanup() { f.tearDown(); }

    // An empty storedSport marks a row whose form must be refused; the body derives the expected
    // count, dialog state and messages from it. The padded inputs check trimming: "  Ultimate  "
    // has to be stored as "Ultimate".
    void createTeamForm_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("customSport");
        QTest::addColumn<QString>("typedSport");
        QTest::addColumn<QString>("nameError");
        QTest::addColumn<QString>("sportError");
        QTest::addColumn<QString>("storedSport"); // empty: nothing created
        // No chip is touched in this row, so the stored "Football" also proves which sport the
        // form starts with.
        QTest::newRow("chosen sport") << " Cadets A " << false << ""
                                      << ""
                                      << ""
                                      << "Football";
        QTest::newRow("typed sport") << "Cadets" << true << "  Ultimate  "
                                     << ""
                                     << ""
                                     << "Ultimate";
        // Three spaces count as no name, and only the name error is expected; the sport error
        // stays empty.
        QTest::newRow("blank name") << "   " << false << ""
                                    << "Le nom est obligatoire"
                                    << ""
                                    << "";
        QTest::newRow("blank typed sport") << "Cadets" << true << " "
                                           << ""
                                           << "Le nom du sport est obligatoire"
                                           << "";
    }
    void createTeamForm()
    {
        QFETCH(QString, name);
        QFETCH(bool, customSport);
        QFETCH(QString, typedSport);
        QFETCH(QString, nameError);
        QFETCH(QString, sportError);
        QFETCH(QString, storedSport);
        auto s = screen();
        QVERIFY(s->teamCards().isEmpty());
        // A created team closes the dialog, which then deletes itself.
        QPointer<CreateTeamDialog> dialog = s->openCreateTeamDialog();
        // Every sport chip shows whole inside its row, the last line too.
        QTRY_VERIFY(dialog->isVisible());
        // Gives pending layout work 20 ms to run, because the chips' geometry is read next and is
        // meaningful only once they have been placed.
        QTest::qWait(20);
        for (const QString &sport : teamSports()) {
            QAbstractButton *chip = dialog->sportChoice()->chip(sport);
            // A chip's geometry is in its parent's coordinates, so it can be compared with the
            // choice's own rect without mapping. Failure prints the sport whose chip is missing or
            // cut off.
            QVERIFY2(chip && chip->isVisible() && dialog->sportChoice()->rect().contains(chip->geometry()),
                     qPrintable(sport));
        }
        dialog->nameField()->setText(name);
        if (customSport) {
            // Goes through the accessible "toggle" action instead of a mouse click. The mode is
            // checked before typing, since the typed sport counts only when the custom chip is
            // chosen.
            QVERIFY(testkit::choose(dialog->sportChoice()->chip(kCustomSport), QStringLiteral("toggle")));
            QVERIFY(dialog->customSportMode());
            dialog->customSportField()->setText(typedSport);
        }
        // The future finishes for a refused form too; refusal is told by an empty optional, not by
        // a future left pending.
        QFuture<std::optional<AssTeam>> created = dialog->confirmCreateTeam();
        QVERIFY(await(created));
        QCOMPARE(created.result().has_value(), !storedSport.isEmpty());
        if (storedSport.isEmpty()) {
            // The QPointer is null once the dialog has deleted itself, so it is tested before it
            // is used.
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->nameError(), nameError);
            QCOMPARE(dialog->customSportError(), sportError);
        } else {
            // Both outcomes are accepted because the deletion comes some time after the closing:
            // the pointer may be null already, or the dialog may still exist but be hidden.
            QTRY_VERIFY(!dialog || !dialog->isVisible());
        }
        // With no team in the table the value reads as an empty string, so this one comparison
        // covers the refused rows as well as the created ones.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT sport FROM ass_team")).toString(), storedSport);
        // A refused form must not report a change; a created team reports exactly one.
        QCOMPARE(m_port.count, storedSport.isEmpty() ? 0 : 1);
        if (storedSport.isEmpty())
            return;
        QCOMPARE(snackOver(s.get()),
                 QStringLiteral("✅ Équipe ") + name.trimmed() + QStringLiteral(" créée avec succès !"));
        // The card may come later than the end of the future, so the test waits for it before
        // reading its team.
        QVERIFY(testkit::waitUntil([&] { return s->teamCards().size() == 1; }));
        QCOMPARE(s->teamCards().first()->team().memberCount, 0);
        QCOMPARE(s->tabs()->tabText(1), QStringLiteral("Équipes (1)"));
    }

    // Two flags give the four cases. Cancelled rows matter as much as confirmed ones: they prove
    // that the click on the delete button alone removes nothing.
    void deletionsAskFirst_data()
    {
        QTest::addColumn<bool>("team"); // else a member
        QTest::addColumn<bool>("confirm");
        QTest::newRow("team, confirmed") << true << true;
        QTest::newRow("team, cancelled") << true << false;
        QTest::newRow("member, confirmed") << false << true;
        QTest::newRow("member, cancelled") << false << false;
    }
    void deletionsAskFirst()
    {
        QFETCH(bool, team);
        QFETCH(bool, confirm);
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t = f.addTeam(QStringLiteral("Aigles"));
        // Two members are seeded so that the team question has a count to show and one member is
        // left after a single removal. Amine has to come first in the team sheet, because the test
        // removes the first row and expects his name in the question.
        f.addMember(t, f.addStudent(c, QStringLiteral("Amine")), 10, true);
        f.addMember(t, f.addStudent(c, QStringLiteral("Badr")));
        auto s = screen();
        QCOMPARE(s->teamCards().size(), 1);
        QFuture<bool> done;
        QString question;
        QString message;
        if (team) {
            s->teamCards().first()->deleteButton()->click();
            question = QStringLiteral("Supprimer l'équipe Aigles et ses 2 membres ?");
            message = QStringLiteral("Équipe ASS supprimée.");
        } else {
            TeamSheet *sheet = s->openTeamSheet(s->notifier()->state().teams.first());
            QCOMPARE(sheet->rows().size(), 2);
            sheet->rows().first()->removeButton()->click();
            question = QStringLiteral("Retirer Amine de l'équipe ?");
            message = QStringLiteral("Joueur retiré de l'équipe.");
        }
        app::ConfirmDialog *dialog = nullptr;
        // The predicate also stores the dialog it finds, so after the wait the pointer is the
        // visible dialog used below.
        QVERIFY(testkit::waitUntil([&] { return (dialog = openConfirm(s.get())) != nullptr; }));
        QVERIFY(dialog->findChildren<QLabel *>().size() > 0);
        // One label has to hold the question word for word; the dialog's other labels are ignored,
        // so the check does not depend on their order.
        bool asked = false;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            asked = asked || label->text() == question;
        QVERIFY2(asked, qPrintable(question));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team_member")), 2); // nothing yet
        (confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
        // Removing the team takes its members with it, leaving 0; removing Amine leaves Badr, so
        // 1; cancelling leaves both, so 2.
        const qint64 members = confirm ? (team ? 0 : 1) : 2;
        QVERIFY(testkit::waitUntil([&] {
            return f.count(QStringLiteral("SELECT count(*) FROM ass_team_member")) == members &&
                   !s->notifier()->state().isLoading;
        }));
        // After a cancel the wait above succeeds at once, as the count was 2 already. This pause
        // gives a deletion started by mistake time to reach the table before the count is read
        // again.
        QTest::qWait(50);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team_member")), members);
        // Deleting a team with two members is still reported as one change, not three.
        QCOMPARE(m_port.count, confirm ? 1 : 0);
        QCOMPARE(snackOver(s.get()), confirm ? message : QString());
        if (!team && confirm) {
            // The sheet stays open, without him.
            TeamSheet *sheet = s->findChild<TeamSheet *>();
            QVERIFY(sheet);
            QVERIFY(testkit::waitUntil([&] { return sheet->rows().size() == 1; }));
        }
    }

    // The two refusals are checked in order: without a team the screen asks for one first, and
    // only with a team does it say that there are no students. Both times no dialog is returned.
    void assignRefusedWithoutTeamOrStudent()
    {
        auto s = screen();
        QVERIFY(!s->openAssignDialog(std::nullopt));
        QCOMPARE(snackOver(s.get()),
                 QStringLiteral("Veuillez créer une équipe ASS avant d'affecter des membres."));
        f.addTeam(QStringLiteral("Aigles"));
        // The team was written straight to the database, so the screen still believes there is
        // none until it has reloaded.
        QVERIFY(await(s->loadData()));
        QVERIFY(!s->openAssignDialog(std::nullopt));
        QCOMPARE(snackOver(s.get()), QStringLiteral("Aucun élève trouvé dans la base de données."));
    }

    // Team Aigles: Amine wears 10. Team Basket: nobody.
    void assignJersey_data()
    {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("jersey");
        QTest::addColumn<QString>("warning"); // empty: assigned
        QTest::newRow("number worn by another student")
            << "Badr"
            << "Aigles"
            << "10"
            << "⚠️ Le maillot N°10 est déjà attribué à Amine dans l'équipe Aigles.";
        // A number has to be unique within one team only, so 10 is free here although Amine wears
        // it in Aigles.
        QTest::newRow("same number in another team") << "Badr"
                                                     << "Basket"
                                                     << "10"
                                                     << "";
        // Amine already holds this number in this team; the check for a clash must leave out the
        // student being assigned.
        QTest::newRow("his own number again") << "Amine"
                                              << "Aigles"
                                              << "10"
                                              << "";
        // The jersey text is the digit 1 followed by the letter O. It does not read as a whole
        // number, so the student is assigned and the column stays NULL.
        QTest::newRow("not a whole number: no number") << "Badr"
                                                       << "Aigles"
                                                       << "1O"
                                                       << "";
    }
    void assignJersey()
    {
        QFETCH(QString, student);
        QFETCH(QString, team);
        QFETCH(QString, jersey);
        QFETCH(QString, warning);
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 aigles = f.addTeam(QStringLiteral("Aigles"));
        const qint64 basket = f.addTeam(QStringLiteral("Basket"), QStringLiteral("Basketball"));
        f.addMember(aigles, f.addStudent(c, QStringLiteral("Amine")), 10);
        // Badr is in no team, which makes his rows new memberships, while Amine's row meets an
        // existing one.
        f.addStudent(c, QStringLiteral("Badr"));
        auto s = screen();
        AssignMemberDialog *dialog = s->openAssignDialog(std::nullopt);
        QVERIFY(dialog);
        // Filtering by the name must also make the matching student current, since the confirm
        // acts on the current student and nothing else is selected here.
        dialog->searchField()->setText(student);
        QCOMPARE(dialog->currentStudent()->name, student);
        dialog->chooseTeam(team == u"Aigles" ? aigles : basket);
        // Choosing a team has to reload the positions for its sport and select the first of them.
        QCOMPARE(
            dialog->positions()->choice()->currentValue(),
            positionsForSport(team == u"Aigles" ? QStringLiteral("Football") : QStringLiteral("Basketball"))
                .first());
        dialog->jerseyField()->setText(jersey);
        // Taken just before the confirm, so that a refusal can be shown to have added no row.
        const qint64 before = f.count(QStringLiteral("SELECT count(*) FROM ass_team_member"));
        QFuture<bool> done = dialog->confirmAssign();
        QVERIFY(await(done));
        QCOMPARE(done.result(), warning.isEmpty());
        if (!warning.isEmpty()) {
            QCOMPARE(snackOver(dialog), warning);
            QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM ass_team_member")), before);
            QCOMPARE(m_port.count, 0);
            return;
        }
        QCOMPARE(m_port.count, 1);
        QCOMPARE(snackOver(s.get()), QStringLiteral("✅ ") + student + QStringLiteral(" affecté(e) à ") +
                                         team + QStringLiteral(" !"));
        const QVariant stored = f.db().scalar(
            QStringLiteral(
                "SELECT numero_maillot FROM ass_team_member m JOIN student s ON s.id = m.student_id "
                "JOIN ass_team t ON t.id = m.team_id WHERE s.name = ? AND t.name = ?"),
            {student, team});
        // Only "1O" leaves the number NULL; rows with "10" must have a stored value.
        QCOMPARE(stored.isNull(), jersey == u"1O");
    }

    // The student and team lists are chosen by a screen reader's "toggle" on an item, as by a click.
    void assignChoicesByAccessibleToggle()
    {
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        f.addTeam(QStringLiteral("Aigles"));
        const qint64 basket = f.addTeam(QStringLiteral("Basket"), QStringLiteral("Basketball"));
        f.addStudent(c, QStringLiteral("Amine"));
        f.addStudent(c, QStringLiteral("Badr"));
        auto s = screen();
        AssignMemberDialog *dialog = s->openAssignDialog(std::nullopt);
        QVERIFY(dialog);
        QComboBox *students = nullptr;
        QComboBox *teams = nullptr;
        for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
            // The two boxes are told apart by their accessible names, so renaming either one fails
            // the test at the check after the loop.
            if (box->accessibleName() == u"Élève sélectionné")
                students = box;
            else if (box->accessibleName() == u"Équipe ASS")
                teams = box;
        }
        QVERIFY(students && teams);
        // Picks whichever student is not current, so the toggle has to change the selection
        // whatever order the list has.
        const QString other =
            dialog->currentStudent()->name == u"Amine" ? QStringLiteral("Badr") : QStringLiteral("Amine");
        QString entry;
        for (int i = 0; i < students->count(); ++i) {
            // An item's text may hold more than the name, so it is found by a part and then passed
            // on whole to the chooser.
            if (students->itemText(i).contains(other))
                entry = students->itemText(i);
        }
        QVERIFY(testkit::chooseComboItem(students, entry));
        QCOMPARE(dialog->currentStudent()->name, other);
        QVERIFY(testkit::chooseComboItem(teams, QStringLiteral("Basket (Basketball)")));
        // The item's data carries the team's id; comparing it proves that the right team was
        // chosen and not just the right text.
        QCOMPARE(teams->currentData().toLongLong(), basket);
        QCOMPARE(dialog->positions()->choice()->currentValue(),
                 positionsForSport(QStringLiteral("Basketball")).first());
    }

    // Under the theme in a short window, the assign dialog keeps to the window's height, its
    // fields scroll and "Affecter le membre" stays in sight.
    void assignDialogFitsAShortWindow()
    {
        app::applyAppTheme(app::buildAppTheme(false));
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        f.addTeam(QStringLiteral("Aigles"));
        f.addStudent(c, QStringLiteral("Amine"));
        auto s = screen();
        s->resize(900, 420);
        AssignMemberDialog *dialog = s->openAssignDialog(std::nullopt);
        QVERIFY(dialog);
        // Sizes are final only once the dialog is really shown, so nothing is measured before
        // this.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QPushButton *assign = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->accessibleName() == u"Affecter le membre")
                assign = b;
        }
        QVERIFY(assign);
        const int height = dialog->height();
        // The button may sit inside nested widgets, so its corner is mapped to the dialog before
        // the two rectangles are compared.
        const QRect button(assign->mapTo(dialog, QPoint(0, 0)), assign->size());
        const bool fits = height <= 420 && dialog->rect().contains(button);
        const QScrollArea *scroll = dialog->findChild<QScrollArea *>();
        // A scroll bar with a maximum above zero means that the content is taller than the area
        // showing it.
        const bool scrolls = scroll && scroll->verticalScrollBar()->maximum() > 0;
        // The style sheet is application-wide. Results are kept in variables and the sheet is
        // cleared before they are checked, because a failing QVERIFY returns at once and would
        // leave it on for the next tests.
        qApp->setStyleSheet(QString());
        QVERIFY2(fits, qPrintable(QString::number(height)));
        QVERIFY(scrolls);
    }

    void editOpensWithTypedPosition()
    {
        const qint64 c = f.addClass(QStringLiteral("TC1"));
        const qint64 t = f.addTeam(QStringLiteral("Aigles"));
        const qint64 m = f.addMember(t, f.addStudent(c, QStringLiteral("Amine")), 10);
        const qint64 other = f.addMember(t, f.addStudent(c, QStringLiteral("Badr")), 7, true);
        // Writes a position that Football's list does not offer, so the dialog has to open in
        // custom mode with this text in the field.
        f.db().execute(QStringLiteral("UPDATE ass_team_member SET poste = 'Libero volant' WHERE id = ?"),
                       {m});
        auto s = screen();
        AssTeamMember member;
        for (const AssTeamMember &x : s->notifier()->state().yearMembers) {
            if (x.id == m)
                member = x;
        }
        EditMemberDialog *dialog = s->openEditDialog(member);
        QVERIFY(dialog->positions()->customMode());
        QCOMPARE(dialog->positions()->customField()->text(), QStringLiteral("Libero volant"));
        QCOMPARE(dialog->jerseyField()->text(), QStringLiteral("10"));

        // 7 is Badr's number in the same team. The refusal leaves the dialog usable, and the
        // second save below goes through the same one.
        dialog->jerseyField()->setText(QStringLiteral("7"));
        QFuture<bool> refused = dialog->confirmMemberEdit();
        QVERIFY(await(refused));
        QVERIFY(!refused.result());
        QCOMPARE(snackOver(dialog),
                 QStringLiteral(
                     "⚠️ Le maillot N°7 est déjà attribué à un autre joueur dans cette équipe."));

        dialog->jerseyField()->clear();
        dialog->captainBox()->setChecked(true);
        QFuture<bool> saved = dialog->confirmMemberEdit();
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        // An emptied jersey field leaves the stored number as it was: 10, not NULL. This differs
        // from the assign dialog, where an unreadable number stores none.
        QCOMPARE(f.count(QStringLiteral("SELECT numero_maillot FROM ass_team_member WHERE id = ?"), {m}), 10);
        // A team keeps one captain: ticking the box for Amine takes the role from Badr, who was
        // seeded with it.
        QCOMPARE(f.count(QStringLiteral("SELECT is_captain FROM ass_team_member WHERE id = ?"), {other}), 0);
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT poste FROM ass_team_member WHERE id = ?"), {m}).toString(),
            QStringLiteral("Libero volant"));
        QCOMPARE(snackOver(s.get()), QStringLiteral("✅ Détails du joueur mis à jour."));
        // Two confirms but one change, since the refused one is not reported.
        QCOMPARE(m_port.count, 1);
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in a .cpp,
// where no header brings it in.
ZOZ_TEST_CLASS(TestAssScreen)
#include "tst_AssScreen.moc"
