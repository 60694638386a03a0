/*
 * Checks how student groups are fetched, edited and handed back, first on the notifier alone and
 * then through the dialog with real clicks and drop events. The notifier holds the group list, and
 * the dialog's cards and footer are compared with what each step should have left there. Cards
 * follow the state with a delay, so the long scenario waits on a card or box before reading on.
 * Its steps build on each other, so the expected counts depend on all the steps before them.
 */
#include "GroupsFixture.h"
#include "app/widgets/BottomSheet.h"
#include "data/repositories/CustomGroupRepository.h"
#include "diagnostic/GroupCard.h"
#include "diagnostic/GroupFormationDialog.h"
#include "diagnostic/GroupFormationNotifier.h"
#include "diagnostic/StudentChip.h"
#include "platform/async/Async.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QDragEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::diagnostic;

namespace {

using Kind = GroupFormationNotifier::MessageKind;

// An empty groupe leaves the record's field unset instead of storing an empty string.
data::StudentRecord student(qint64 id, const QString &gender, const QString &groupe = {})
{
    data::StudentRecord s;
    s.id = id;
    s.name = QStringLiteral("Élève %1").arg(id);
    s.gender = gender;
    if (!groupe.isEmpty())
        s.groupe = groupe;
    return s;
}

// Joins id and name, as in "loaded_0|Rouge", so a single QCOMPARE covers ids, names and group
// order.
QStringList names(const QList<TemporaryGroup> &groups)
{
    QStringList out;
    for (const TemporaryGroup &g : groups)
        out.append(g.id + u'|' + g.name);
    return out;
}

// Matches the accessibleName property, which Qt leaves empty unless it is set; a button's caption
// alone is not found. isVisibleTo(root) ignores whether root itself is on screen but skips
// children that were hidden. The result is null without a match, and most callers click it
// unchecked.
template <typename T> T *named(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>()) {
        if (w->accessibleName() == name && w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

// Picks index 0 whatever the range, which makes the automatic split repeatable.
RandomDraw firstDraw()
{
    return [](qsizetype) { return qsizetype(0); };
}

// Plays a drag by hand: an enter event, then a drop only if the enter was accepted, as in a real
// drag. False therefore means that the target refused at either stage. sendEvent is synchronous,
// so the mime data on the stack outlives both events.
bool sendDrop(QWidget *target, qint64 studentId)
{
    QMimeData mime;
    // The payload is the student id as decimal text, for example "7" for id 7.
    mime.setData(QLatin1String(StudentChip::kMimeType), QByteArray::number(studentId));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class TestGroupFormationDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupsFixture> m_f;

private Q_SLOTS:
    void init() { m_f = std::make_unique<GroupsFixture>(); }
    void cleanup() { m_f.reset(); }

    // Rows are ordered by which source wins: saved groups come before the students' own field, and
    // without either the automatic split stays. The failing row has both sources filled, yet must
    // show the split and an error, not the students' field.
    void fetchExistingGroups_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("ownField");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // Two students fit in one group, so the automatic split is this single entry.
        const QStringList split = {"g_0|Groupe A"};
        QTest::newRow("saved custom groups")
            << true << true << false << QStringList{"loaded_0|Rouge", "loaded_2|Bleu"} << int(Kind::success)
            << "✅ 2 groupes de classe / dossards récupérés en mémoire !";
        QTest::newRow("the students' own field")
            << false << true << false << QStringList{"st_group_0|Rouge", "st_group_1|Bleu"}
            << int(Kind::success) << "✅ 2 groupes d'élèves récupérés avec succès !";
        QTest::newRow("nothing to take")
            << false << false << false << split << int(Kind::info)
            << "ℹ️ Aucun groupe physiologique ou dossard enregistré pour cette classe. "
               "Utilisez la génération automatique.";
        QTest::newRow("failing read") << true << true << true << split << int(Kind::error)
                                      << "Erreur de lecture des groupes enregistrés.";
    }

    void fetchExistingGroups()
    {
        QFETCH(bool, saved);
        QFETCH(bool, ownField);
        QFETCH(bool, failing);
        QFETCH(QStringList, expected);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const qint64 a = m_f->students[0];
        const qint64 b = m_f->students[1];
        if (saved) {
            // The save has to finish before the notifier reads, or the fetch could find no groups.
            data::RepositoryHub::instance()
                .run([&](data::RepositoryHub &h) {
                    // Bleu is stored first but with number 2, Rouge second with number 0. The
                    // expected loaded_0, loaded_2 shows that groups come back by number, and that
                    // the number goes into the id without closing the gap.
                    return h.customGroupRepository()->saveCustomGroups(
                        m_f->classroom, {{std::nullopt, b, 2, QStringLiteral("Bleu"), 0xFF1E88E5},
                                         {std::nullopt, a, 0, QStringLiteral("Rouge"), 0xFFE53935}});
                })
                .waitForFinished();
        }
        const QString rouge = ownField ? QStringLiteral("Rouge") : QString();
        // The spaces around Bleu must be trimmed, since the expected name has none.
        const QString bleu = ownField ? QStringLiteral(" Bleu ") : QString();
        GroupFormationServices services;
        services.draw = firstDraw();
        if (failing)
            services.readCustomGroups = [](qint64) {
                return platform::failedFuture<QList<data::CustomGroupMember>>("disk I/O error");
            };
        GroupFormationNotifier notifier(m_f->classroom, {student(a, "M", rouge), student(b, "F", bleu)}, {},
                                        services);
        QSignalSpy messages(&notifier, &GroupFormationNotifier::message);
        QList<bool> fetching;
        // Connected before the fetch starts, so the first change is caught. The later comparison
        // with {true, false} also proves that exactly two changes are signalled.
        connect(&notifier, &GroupFormationNotifier::changed, this,
                [&] { fetching.append(notifier.state().fetching); });
        QFuture<void> done = notifier.fetchExistingGroups();
        // The read completes asynchronously; state and messages are final only once the future has
        // finished.
        QVERIFY(testkit::waitUntil([&] { return done.isFinished(); }));
        QCOMPARE(fetching, (QList<bool>{true, false}));
        QCOMPARE(names(notifier.state().groups), expected);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0][0].toString(), text);
        QCOMPARE(int(messages[0][1].value<Kind>()), kind);
    }

    void moveOntoHisOwnGroupIsRefused()
    {
        GroupFormationNotifier notifier(1, {student(1, "M"), student(2, "F"), student(3, "M")},
                                        {{"a", "A", 1, {student(1, "M")}}, {"b", "B", 2, {student(2, "F")}}});
        QSignalSpy changed(&notifier, &GroupFormationNotifier::changed);
        // The second argument is an index into the group list. Index 0 is the group he is already
        // in, so no change may be signalled.
        notifier.moveStudent(student(1, "M"), 0);
        QCOMPARE(changed.size(), 0);
        // A real move appends him after the members already there, giving {2, 1}.
        notifier.moveStudent(student(1, "M"), 1);
        QCOMPARE(notifier.state().groups[1].studentIds(), (QList<qint64>{2, 1}));
    }

    // The dialog as the teacher uses it: split apart, a drop onto another group (and onto his
    // own, refused), the move menu, an added, renamed and deleted group, then apply.
    void formAndApply()
    {
        QList<data::StudentRecord> students;
        // Ids run from 1 to 20, odd ones boys and even ones girls. Exempting the last, a girl,
        // leaves 10 boys and 9 girls to place, so every total in the footer is 19.
        for (int i = 0; i < 20; ++i)
            students.append(student(i + 1, i % 2 ? "F" : "M"));
        students[19].isExempted = true;
        GroupFormationDialog dialog(m_f->classroom, students, {}, QColor(0x15, 0x8A, 0x3D));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.cards().size(), 4); // 19 eligible at random, 5 per group
        QCOMPARE(dialog.footer()->text(), QStringLiteral("4 groupes · 19/19 élèves répartis"));
        shot(&dialog, "groups-1-random");

        named<QPushButton>(&dialog, QStringLiteral("👫 Séparé F/M"))->click();
        // Waits on the first card and not on the state, because the checks below index into the
        // cards.
        QVERIFY(testkit::waitUntil([&] { return dialog.cards()[0]->group().id == QStringLiteral("g_m_1"); }));
        QCOMPARE(names(dialog.notifier()->state().groups),
                 (QStringList{"g_m_1|Groupe G1 (Garçons)", "g_m_2|Groupe G2 (Garçons)",
                              "g_f_1|Groupe F1 (Filles)", "g_f_2|Groupe F2 (Filles)"}));
        shot(&dialog, "groups-2-by-gender");

        // The id is copied out before the drops, as they change the group it is read from.
        const qint64 boy = dialog.notifier()->state().groups[0].students[0].id.value();
        QVERIFY(!sendDrop(dialog.cards()[0], boy));
        QVERIFY(sendDrop(dialog.cards()[2], boy));
        // A dropped student lands at the end of the target group. G1 started with 5 of the 10 boys
        // and is left with 4.
        QVERIFY(testkit::waitUntil([&] { return dialog.cards()[2]->group().studentIds().endsWith(boy); }));
        QCOMPARE(dialog.cards()[0]->group().students.size(), 4);

        QWidget *menu = dialog.openMoveMenu(dialog.cards()[1]->group().students[0]);
        shot(&dialog, "groups-3-move-menu");
        named<QPushButton>(menu, QStringLiteral("Retirer (Non-assigné)"))->click();
        QVERIFY(testkit::waitUntil([&] { return dialog.unassignedBox()->isVisible(); }));
        QCOMPARE(dialog.footer()->text(), QStringLiteral("4 groupes · 18/19 élèves répartis"));

        named<QPushButton>(&dialog, QStringLiteral("Ajouter un groupe"))->click();
        QVERIFY(testkit::waitUntil([&] { return dialog.cards().size() == 5; }));
        // The default name follows the position in the list: the fifth group gets the letter E,
        // although the other four are named by gender.
        QCOMPARE(dialog.cards()[4]->group().name, QStringLiteral("Groupe E"));
        QVERIFY(dialog.cards()[4]->group().id.startsWith(QStringLiteral("manual_")));
        QDialog *rename = dialog.openRename(4);
        // The padding checks that the name is trimmed before it is stored.
        rename->findChild<QLineEdit *>()->setText(QStringLiteral("  Relais "));
        named<QPushButton>(rename, QStringLiteral("Enregistrer"))->click();
        QVERIFY(
            testkit::waitUntil([&] { return dialog.cards()[4]->group().name == QStringLiteral("Relais"); }));
        named<QPushButton>(&dialog, QStringLiteral("Tout distribuer"))->click();
        QVERIFY(testkit::waitUntil([&] { return !dialog.unassignedBox()->isVisible(); }));
        // Only one student was unassigned, and he fills the first group up from 4 to 5.
        QCOMPARE(dialog.cards()[0]->group().students.size(), 5);
        shot(&dialog, "groups-4-edited");

        // Deleting a group keeps its students in the total but no longer counts them as placed: F2
        // held 4, so 19 - 4 = 15.
        dialog.cards()[3]->deleteButton()->click();
        QVERIFY(testkit::waitUntil([&] { return dialog.cards().size() == 4; }));
        QCOMPARE(dialog.footer()->text(), QStringLiteral("4 groupes · 15/19 élèves répartis"));
        dialog.applyButton()->click();
        QCOMPARE(dialog.result().value(), dialog.notifier()->state().groups);
        QCOMPARE(dialog.result()->size(), 4);
    }

    // Closing leaves the result without a value, which a caller can tell apart from an applied
    // empty list.
    void closingReturnsNothing()
    {
        GroupFormationDialog dialog(1, {student(1, "M")}, {}, Qt::darkGreen);
        dialog.show();
        named<QToolButton>(&dialog, QStringLiteral("Fermer"))->click();
        QVERIFY(!dialog.result());
    }

    void noStudentShowsTheEmptyState()
    {
        GroupFormationDialog dialog(1, {}, {}, Qt::darkGreen);
        dialog.show();
        QVERIFY(named<QPushButton>(&dialog, QStringLiteral("Générer automatiquement")));
        QCOMPARE(dialog.footer()->text(), QStringLiteral("0 groupes · 0/0 élèves répartis"));
        dialog.applyButton()->click();
        // Applying with no groups still yields a value, an empty list, unlike closing the dialog.
        QCOMPARE(dialog.result(), std::optional<QList<TemporaryGroup>>(QList<TemporaryGroup>{}));
    }
};

ZOZ_TEST_CLASS(TestGroupFormationDialog)
#include "tst_GroupFormationDialog.moc"
