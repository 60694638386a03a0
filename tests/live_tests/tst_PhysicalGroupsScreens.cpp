/*
 * Checks how stored test results become student profiles, how profiles become groups, and how
 * groups are saved, shown and exported, for the physical-groups screen and the groups-and-bibs
 * screen. Some tests work on a notifier alone: load, change groups, save, then read the tables
 * back. Others open the screen and press its buttons, or read exported workbooks and PDFs with
 * outside tools. Both screens save to the same custom-group table, whose group_source tells which
 * screen wrote the rows, and several checks rest on that sharing. Loading and saving are
 * asynchronous, so their results are read after await or waitUntil.
 */
#include "LiveTestsFixture.h"
#include "data/repositories/CustomGroupRepository.h"
#include "domain/live_tests/BibGroups.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "export_kit/ExportPaths.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "live_tests/GroupProfiles.h"
#include "live_tests/GroupsAndBibsDialogs.h"
#include "live_tests/GroupsAndBibsNotifier.h"
#include "live_tests/GroupsAndBibsScreen.h"
#include "live_tests/PhysicalGroupsScreen.h"
#include "live_tests/QualityWeightsDialog.h"
#include "live_tests/PhysicalGroupsExports.h"
#include "live_tests/PhysicalGroupsNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/InkEdge.h"
#include "testkit/WaitUntil.h"
#include "../export_kit/ExternalTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>

using namespace zoz;
using namespace zoz::livetests;

namespace {

// Each student of the fixture gets a shuttle-run result; Salma stands above the others.
void addResults(LiveTestsFixture &f)
{
    // Three well separated stages fix the order of strength: Salma 9, Amine 4, Nora 2. The
    // performance_level written is the same for all three, so the stage alone sets them apart.
    // Omar gets no row, as he is exempted.
    const QList<std::pair<qint64, double>> stages = {{f.amine, 4}, {f.salma, 9}, {f.nora, 2}};
    for (const auto &[id, stage] : stages)
        f.insert(QStringLiteral("student_test_results"),
                 {{QStringLiteral("student_id"), id},
                  {QStringLiteral("session_id"), 1},
                  {QStringLiteral("test_code"), QStringLiteral("END_SHUTTLE_20M")},
                  {QStringLiteral("result_value"), stage},
                  {QStringLiteral("performance_level"), 2},
                  {QStringLiteral("measured_date"), QStringLiteral("2026-03-01")}});
}

// A NULL groupe reads as an empty string, which the tests compare with QString().
QString groupeOf(LiveTestsFixture &f, qint64 id)
{
    return f.scalar(QStringLiteral("SELECT groupe FROM student WHERE id = ?"), {id}).toString();
}

qint64 savedRows(LiveTestsFixture &f)
{
    return f.count(
        QStringLiteral("SELECT COUNT(*) FROM classroom_custom_group_member WHERE classroom_id = ?"),
        {f.classroom});
}

// The save fails at its first group member inserted, after any earlier steps of the same save, so
// a test can see whether those are undone.
void refuseCustomGroups(LiveTestsFixture &f)
{
    f.db().execute(
        QStringLiteral("CREATE TRIGGER refuse_groups BEFORE INSERT ON classroom_custom_group_member "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
}

// A closed dialog can remain a child of the root until it is deleted, so hidden ones are passed
// over. Null means no question is open.
app::ConfirmDialog *openConfirm(QWidget *root)
{
    for (app::ConfirmDialog *d : root->findChildren<app::ConfirmDialog *>()) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

QString dialogText(QWidget *dialog)
{
    QStringList texts;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(u'\n');
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the file back through openpyxl, independently of the code that wrote it. The script prints
// the sheet names, the first sheet's cell values with empty cells as '', and the merged ranges; a
// failed run gives a warning and, with no JSON printed, an empty object.
QJsonObject readWorkbook(const QString &path)
{
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb[wb.sheetnames[0]]
rows = [[c if c is not None else '' for c in r] for r in ws.iter_rows(values_only=True)]
print(json.dumps({'sheets': wb.sheetnames, 'rows': rows,
                  'merged': sorted(str(m) for m in ws.merged_cells.ranges)}))
)");
    const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, path});
    if (!run.ok())
        qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// The row is counted from 0, so row 3 here is row 4 in the workbook. toString() turns a numeric
// cell into an empty string, so a match also proves that the cell holds text.
QStringList rowTexts(const QJsonObject &book, int row)
{
    QStringList out;
    for (const QJsonValue &v : book.value(QStringLiteral("rows")).toArray().at(row).toArray())
        out.append(v.toString());
    return out;
}

// The level is fixed at 2, whatever the score, which is why the workbook rows read "Niveau 2". A
// missing vma stays nullopt and shows up as N/A or a dash.
physicaltests::PhysicalProfile member(const QString &name, const QString &number, std::optional<double> vma,
                                      double score, const QString &gender = QStringLiteral("F"))
{
    physicaltests::PhysicalProfile p;
    p.student.name = name;
    p.student.number = number;
    p.student.gender = gender;
    p.vma = vma;
    p.compositeScore = score;
    p.compositeLevel = 2;
    return p;
}

} // namespace

class TestPhysicalGroupsScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is (day, stage), inserted in this order; the newest day wins, then the later entry.
    void profilesOnNewestResult_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QList<double>>("stages");
        QTest::addColumn<double>("expected");
        // The same two results in opposite insertion order: taking the last row inserted would
        // pass this case and fail the next, and taking the better stage would give 9 in both.
        QTest::newRow("May after September")
            << QStringList{QStringLiteral("2025-09-20"), QStringLiteral("2026-05-12")} << QList<double>{9, 3}
            << 3.0;
        QTest::newRow("September typed after May")
            << QStringList{QStringLiteral("2026-05-12"), QStringLiteral("2025-09-20")} << QList<double>{3, 9}
            << 3.0;
        // With equal days only the insertion order is left to decide; the later row holds 3.
        QTest::newRow("same day, later entry")
            << QStringList{QStringLiteral("2026-05-12"), QStringLiteral("2026-05-12")} << QList<double>{9, 3}
            << 3.0;
    }
    void profilesOnNewestResult()
    {
        QFETCH(QStringList, days);
        QFETCH(QList<double>, stages);
        QFETCH(double, expected);
        LiveTestsFixture f;
        // The first row belongs to session 1 and the second has a NULL session, so both kinds of
        // entry must be ranked together by day.
        for (qsizetype i = 0; i < days.size(); ++i)
            f.insert(QStringLiteral("student_test_results"),
                     {{QStringLiteral("student_id"), f.amine},
                      {QStringLiteral("session_id"), i == 0 ? QVariant(1) : QVariant()},
                      {QStringLiteral("test_code"), QStringLiteral("END_SHUTTLE_20M")},
                      {QStringLiteral("result_value"), stages[i]},
                      {QStringLiteral("performance_level"), 2},
                      {QStringLiteral("measured_date"), days[i]}});
        const qint64 classroom = f.classroom;
        const auto read = data::RepositoryHub::instance().run([classroom](data::RepositoryHub &hub) {
            return loadClassProfiles(hub, classroom, physicaltests::defaultQualityWeights(), false);
        });
        QVERIFY(testkit::await(read));
        const ClassProfiles loaded = read.result();
        QCOMPARE(loaded.profiles.first().student.name, QStringLiteral("Amine"));
        const physicaltests::PhysicalProfile &amine = loaded.profiles.first();
        QCOMPARE(amine.results.value(QStringLiteral("END_SHUTTLE_20M")).value_or(-1), expected);
        QCOMPARE(amine.vma.value_or(-1), physicaltests::PhysicalProfileCalculator::vmaFromEnduranceTest(
                                             QStringLiteral("END_SHUTTLE_20M"), expected));
        // The score is the newest result's alone, not a mean over the days.
        data::PhysicalTestResult alone;
        // The reference is a profile computed from this single row, with the same tests and
        // student, so a stage of 9 mixed into the loaded profile would show as a difference.
        alone.studentId = f.amine;
        alone.testCode = QStringLiteral("END_SHUTTLE_20M");
        alone.resultValue = expected;
        const auto once = physicaltests::PhysicalProfileCalculator::computeProfile(std::nullopt, loaded.tests,
                                                                                   {alone}, amine.student);
        QCOMPARE(amine.compositeScore, once.compositeScore);
        // The fallbacks differ, -1 against -2, so a score missing on both sides fails instead of
        // matching.
        QCOMPARE(amine.qualityScores.value(QStringLiteral("Endurance")).value_or(-1),
                 once.qualityScores.value(QStringLiteral("Endurance")).value_or(-2));
    }

    void physicalGroupsSave_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("custom groups refused") << true;
    }
    void physicalGroupsSave()
    {
        QFETCH(bool, refused);
        LiveTestsFixture f;
        addResults(f);
        PhysicalGroupsNotifier notifier(f.classroom, &f.mutations);
        QVERIFY(testkit::await(notifier.loadData()));
        const PhysicalGroupsState &s = notifier.state();
        QCOMPARE(s.className, QStringLiteral("TC 2"));
        QCOMPARE(s.profiles.size(), 3); // Omar is exempted
        // Four requested, three profiles: one group each, never an empty one.
        QCOMPARE(s.groups.size(), 3);
        // Groups run from strongest to weakest: Salma (9) in the first, Amine (4) next, Nora (2)
        // last. After a save these are "Groupe A" for Salma and "Groupe C" for Nora.
        QCOMPARE(s.groups.first().members.first().student.name, QStringLiteral("Salma"));
        QCOMPARE(
            notifier.saveQuestion(),
            QStringLiteral("Voulez-vous enregistrer cette affectation de 3 groupes pour les 3 élèves dans la "
                           "base de données ?"));
        if (refused)
            refuseCustomGroups(f);
        const auto outcome = notifier.saveGroups();
        QVERIFY(testkit::await(outcome));
        QCOMPARE(outcome.result().saved, !refused);
        QCOMPARE(outcome.result().members, refused ? 0 : 3);
        // The refused save must leave no half result: the groupe column of student is as empty as
        // the group table, zero members are reported, and no mutation is announced.
        QCOMPARE(groupeOf(f, f.salma), refused ? QString() : QStringLiteral("Groupe A"));
        QCOMPARE(groupeOf(f, f.nora), refused ? QString() : QStringLiteral("Groupe C"));
        QCOMPARE(savedRows(f), refused ? 0 : 3);
        QCOMPARE(f.mutations.count, refused ? 0 : 1);
    }

    void physicalGroupsRestore()
    {
        LiveTestsFixture f;
        addResults(f);
        // Both rows carry index 3 and one name, so they form one group; the index has to come back
        // as 3, not renumbered to 0. The save takes Omar although he is exempted; it is the load
        // that leaves him out.
        const QList<data::CustomGroupMember> rows = {
            {std::nullopt, f.amine, 3, QStringLiteral("Rouges"), 0xFFE53935},
            {std::nullopt, f.omar, 3, QStringLiteral("Rouges"), 0xFFE53935}};
        QVERIFY(data::RepositoryHub::instance().customGroupRepository()->saveCustomGroups(f.classroom, rows));
        PhysicalGroupsNotifier notifier(f.classroom, &f.mutations);
        // Connected before loadData(), since the notice is sent during the load.
        QSignalSpy notices(&notifier, &PhysicalGroupsNotifier::notice);
        QVERIFY(testkit::await(notifier.loadData()));
        const PhysicalGroupsState &s = notifier.state();
        QCOMPARE(s.groups.size(), 1);
        // The count follows the one group restored; a fresh load would have asked for four.
        QCOMPARE(s.groupCount, 1);
        QCOMPARE(s.groups.first().index, 3);
        // Omar has since been exempted: left out with a notice, never shown as "Élève <id>".
        QCOMPARE(s.groups.first().members.size(), 1);
        QCOMPARE(s.groups.first().members.first().student.name, QStringLiteral("Amine"));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), leftOutNotice(1));
        // A count of 1 in the gender mode forms one group a side.
        notifier.setMode(GroupingMode::homogeneousByGender);
        // One boy (Amine) and two girls (Salma, Nora), one group a side: 1 + 1 = 2.
        QCOMPARE(notifier.state().groups.size(), 2);
        QCOMPARE(f.mutations.count, 0);
    }

    void bibsSave_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("saved") << false;
        QTest::newRow("refused") << true;
    }
    void bibsSave()
    {
        QFETCH(bool, refused);
        LiveTestsFixture f;
        addResults(f);
        // Marks the groupe column before the save, so the check further down shows that saving
        // bibs leaves it alone, unlike the physical groups' save, which writes it.
        f.db().execute(QStringLiteral("UPDATE student SET groupe = 'Avant'"));
        GroupsAndBibsNotifier notifier(f.classroom, &f.mutations);
        QVERIFY(testkit::await(notifier.loadData()));
        // Four groups for three members, so at least one is empty: unlike the physical groups,
        // this list keeps empty groups while it is edited.
        QCOMPARE(notifier.state().groups.size(), 4);
        QCOMPARE(notifier.memberCount(), 3);
        QCOMPARE(notifier.state().groups.at(0).name, QStringLiteral("Groupe Faible (Q1)"));
        const int added = notifier.addGroup();
        QCOMPARE(added, 4);
        QCOMPARE(bibColorName(notifier.state().groups.last().colour), QStringLiteral("Pourpre / Violet"));
        // Passed as Salma, Amine, but kept in number order, so Amine (1) comes before Salma (2).
        notifier.applyAssignment(added, {f.salma, f.amine});
        QCOMPARE(notifier.state().groups.last().members.first().student.name,
                 QStringLiteral("Amine")); // by number
        notifier.moveMember(f.amine, 0);
        // A blank name falls back to the group's place in the list: index 4 gives "Groupe 5".
        notifier.renameGroup(added, QStringLiteral("  "));
        QCOMPARE(notifier.state().groups.last().name, QStringLiteral("Groupe 5"));
        if (refused)
            refuseCustomGroups(f);
        const QFuture<bool> saved = notifier.saveGroups();
        QVERIFY(testkit::await(saved));
        QCOMPARE(saved.result(), !refused);
        // By now Amine and Nora are in the first group and Salma in the fifth, which makes three
        // rows when the save goes through.
        QCOMPARE(savedRows(f), refused ? 0 : 3);
        QCOMPARE(groupeOf(f, f.salma), QStringLiteral("Avant"));
        QCOMPARE(f.mutations.count, refused ? 0 : 1);
        if (refused)
            return;
        // A second notifier starts from the database, so the names below prove what was stored
        // rather than what the first one still held.
        GroupsAndBibsNotifier reopened(f.classroom);
        QVERIFY(testkit::await(reopened.loadData()));
        QStringList names;
        for (const PhysicalGroup &g : reopened.state().groups)
            names << g.name;
        // Emptied groups are not saved.
        QCOMPARE(names, (QStringList{QStringLiteral("Groupe Faible (Q1)"), QStringLiteral("Groupe 5")}));
    }

    // Need groups saved from the diagnostic interpretation, then a save from one of the two
    // group screens: it names the need groups' screen, and "Annuler" keeps them.
    void replaceNeedGroups_data()
    {
        QTest::addColumn<bool>("bibs");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("bibs, cancelled") << true << false;
        QTest::newRow("bibs, confirmed") << true << true;
        QTest::newRow("physical groups, cancelled") << false << false;
        QTest::newRow("physical groups, confirmed") << false << true;
    }
    void replaceNeedGroups()
    {
        QFETCH(bool, bibs);
        QFETCH(bool, confirm);
        LiveTestsFixture f;
        addResults(f);
        auto repo = data::RepositoryHub::instance().customGroupRepository();
        // Two rows for Amine and Salma, marked with the need groups' source; the cancelled cases
        // must find these two rows untouched.
        QVERIFY(repo->saveCustomGroupsWithStudentGroups(
            f.classroom,
            {{std::nullopt, f.amine, 0, QStringLiteral("Groupe 1 (Débutant)"), 0xFF228BE6},
             {std::nullopt, f.salma, 0, QStringLiteral("Groupe 1 (Débutant)"), 0xFF228BE6}},
            data::kNeedGroupsSource));
        std::unique_ptr<QWidget> screen;
        // Stays unfinished while the question is open, so it is kept here and awaited after the
        // button is pressed; awaiting it first would block on an unanswered dialog.
        QFuture<bool> saved;
        if (bibs) {
            auto *s = new GroupsAndBibsScreen(f.classroom, f.services());
            screen.reset(s);
            s->show();
            QVERIFY(testkit::waitUntil([&] { return !s->notifier()->state().loading; }));
            // The load has brought in the saved need groups; rebuilding replaces them with groups
            // formed on this screen.
            s->notifier()->rebuild();
            saved = s->saveGroups();
        } else {
            auto *s = new PhysicalGroupsScreen({}, f.classroom, f.services());
            screen.reset(s);
            s->show();
            QVERIFY(testkit::waitUntil([&] { return !s->notifier()->state().loading; }));
            s->notifier()->setGroupCount(2);
            saved = s->saveGroups();
        }
        app::ConfirmDialog *dialog = nullptr;
        QVERIFY(testkit::waitUntil([&] { return (dialog = openConfirm(screen.get())) != nullptr; }));
        QVERIFY(dialogText(dialog).contains(
            QStringLiteral("viennent de l'écran « Formation des Groupes (Diagnostique) »")));
        (confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
        QVERIFY(testkit::await(saved));
        QCOMPARE(saved.result(), confirm);
        const QString source =
            f.scalar(QStringLiteral("SELECT group_source FROM classroom_custom_group_member WHERE "
                                    "classroom_id = ? LIMIT 1"),
                     {f.classroom})
                .toString();
        QCOMPARE(source, confirm ? (bibs ? data::kBibGroupsSource : data::kPhysicalGroupsSource)
                                 : data::kNeedGroupsSource);
        if (!confirm)
            QCOMPARE(savedRows(f), 2);
        // Saved again from the same screen, nothing is asked.
        if (confirm && bibs) {
            auto *s = static_cast<GroupsAndBibsScreen *>(screen.get());
            // The rows now carry the bib source, so the same screen may replace them without
            // asking; a question would leave this future unfinished.
            const QFuture<bool> again = s->saveGroups();
            QVERIFY(testkit::await(again));
            QVERIFY(again.result());
            QVERIFY(!openConfirm(screen.get()));
        }
    }

    void physicalGroupsScreen()
    {
        LiveTestsFixture f;
        addResults(f);
        PhysicalGroupsScreen screen({}, f.classroom, f.services());
        screen.resize(900, 700);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().loading; }));
        QCOMPARE(screen.groupCards().size(), 3);
        QCOMPARE(screen.countBox()->currentText(), QStringLiteral("4"));
        // The mode follows the checked button, as a screen reader's "toggle" would set it.
        screen.modeChoice()->button(int(GroupingMode::homogeneousByGender))->click();
        QCOMPARE(screen.notifier()->state().mode, GroupingMode::homogeneousByGender);
        QCOMPARE(screen.groupCards().size(), 3); // one boy, two girls
        QualityWeightsDialog *weights = screen.showWeightsDialog();
        // Four weights of 0.8 add up to 3.2, shown as 320%; the sum may pass 100% because the
        // weights are normalised, and reset() brings it back to 100%.
        for (int i = 0; i < 4; ++i)
            weights->setWeight(i, 0.8);
        QVERIFY(weights->sumBox()->text().contains(QStringLiteral("320% (Normalisation auto)")));
        weights->reset();
        QVERIFY(weights->sumBox()->text().contains(QStringLiteral("100%")));
        weights->close();
        QCOMPARE(f.mutations.count, 0);
    }

    // A group's rows read "n. name" from the card's left edge, an Arabic name too: the number
    // stays before the name and both rows start alike.
    void groupRowsStartWithTheNumber()
    {
        LiveTestsFixture f;
        // Renamed before the screen loads. Digits and dots have no strong direction, so without a
        // left-to-right mark in front the Arabic name would turn the whole row right-to-left and
        // push the number to the other side.
        f.db().execute(QStringLiteral("UPDATE student SET name = ? WHERE id = ?"),
                       {QStringLiteral("العلوي سارة"), f.salma});
        addResults(f);
        PhysicalGroupsScreen screen({}, f.classroom, f.services());
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().loading; }));
        QStringList wrong;
        int rows = 0;
        for (QWidget *card : screen.groupCards()) {
            for (QLabel *label : card->findChildren<QLabel *>()) {
                // Matches a row such as "2. name", with an optional left-to-right mark (U+200E)
                // first; other labels on the card are skipped.
                static const QRegularExpression numbered(QStringLiteral("^\\x{200E}?\\d+\\. "));
                if (!numbered.match(label->text()).hasMatch())
                    continue;
                ++rows;
                const int left = testkit::inkLeft(label);
                // A row is wrong if its text resolves to right-to-left or if the left position
                // measured for its ink is over 8.
                if (label->text().isRightToLeft() || left > 8)
                    wrong << label->text() + QStringLiteral(" @") + QString::number(left);
            }
        }
        // Three students, three rows: without this count the test would pass when no label
        // matched.
        QCOMPARE(rows, 3);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
    }

    // Every button of a group's header shows its glyph or text against what lies under it, on
    // every group colour: no white mark on a white panel.
    void bibHeaderButtonsReadable()
    {
        LiveTestsFixture f;
        addResults(f);
        GroupsAndBibsScreen screen(f.classroom, f.services());
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().loading; }));
        // Counted by the wait below, so that the pixel check starts with the headers laid out and
        // cannot pass on an empty set of buttons.
        const auto shownButtons = [&screen] {
            int shown = 0;
            for (QFrame *header : screen.findChildren<QFrame *>(QStringLiteral("bibHeader")))
                for (QToolButton *button : header->findChildren<QToolButton *>())
                    shown += button->isVisible() ? 1 : 0;
            return shown;
        };
        QTRY_VERIFY(shownButtons() >= 12); // four groups: colour, name, students, delete
        QStringList unreadable;
        for (QFrame *header : screen.findChildren<QFrame *>(QStringLiteral("bibHeader"))) {
            for (QToolButton *button : header->findChildren<QToolButton *>()) {
                if (!button->isVisible())
                    continue;
                // Pixels far from the commonest lightness inside the button's outline: its mark.
                const QImage image = button->grab().toImage().copy(button->rect().adjusted(4, 4, -4, -4));
                // Lightness 0-255 falls into 16 buckets of 16, and the fullest one is taken as the
                // background, represented by its middle: a white panel at 250 lands in bucket 15,
                // 15 * 16 + 8 = 248. A pixel counts as part of the mark when it lies more than 60
                // away, here below 188.
                std::array<int, 16> buckets{};
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        ++buckets[image.pixelColor(x, y).lightness() / 16];
                const int ground =
                    int(std::max_element(buckets.begin(), buckets.end()) - buckets.begin()) * 16 + 8;
                int marks = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        marks += std::abs(image.pixelColor(x, y).lightness() - ground) > 60;
                // White on white gives no marks at all; 15 pixels is the least a readable glyph or
                // text must show.
                if (marks < 15)
                    unreadable << button->accessibleName();
            }
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(u", ")));
    }

    void bibsAssignDialog()
    {
        LiveTestsFixture f;
        addResults(f);
        GroupsAndBibsScreen screen(f.classroom, f.services());
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().loading; }));
        QCOMPARE(screen.summaryLabel()->text(), QStringLiteral("4 groupes · 3 élève(s)"));
        AssignMembersDialog *dialog = screen.openAssignDialog(3);
        QVERIFY(dialog);
        QCOMPARE(dialog->rows().size(), 3); // Omar is exempted
        // Chip 2 leaves the two girls, Salma and Nora; toggleAll() then ticks the rows on show,
        // not Amine, who is filtered out.
        dialog->filterChips()->button(2)->click();
        QCOMPARE(dialog->rows().size(), 2);
        dialog->toggleAll();
        QCOMPARE(dialog->ticked().size(), 2);
        QCOMPARE(dialog->toggleAllButton()->text(), QStringLiteral("Tout décocher"));
        // The search ignores case and hides Salma, but her tick survives it: validating with one
        // row in sight still assigns two members.
        dialog->searchField()->setText(QStringLiteral("NORA"));
        QCOMPARE(dialog->rows().size(), 1);
        dialog->validateButton()->click();
        QCOMPARE(screen.notifier()->state().groups.at(3).members.size(), 2);
        // The two girls were moved, not copied, so the total stays at 3.
        QCOMPARE(screen.summaryLabel()->text(), QStringLiteral("4 groupes · 3 élève(s)"));
    }

    void bibsWorkbookKeepsPhysicalGroups()
    {
        LiveTestsFixture f;
        addResults(f);
        const exportkit::ExportResult physical =
            buildPhysicalGroupsWorkbook(QStringLiteral("TC 2"), {}, QDate(2026, 3, 10));
        QVERIFY2(physical.ok(), qPrintable(physical.error));
        // Read before the second export, so the comparison below would show any overwriting of the
        // first file by the bib workbook, which goes to the same folder under another name.
        const QByteArray before = readAll(physical.path);
        GroupsAndBibsScreen screen(f.classroom, f.services());
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().loading; }));
        const exportkit::ExportResult bibs = screen.exportExcel();
        QVERIFY2(bibs.ok(), qPrintable(bibs.error));
        QCOMPARE(QFileInfo(bibs.path).fileName(), QStringLiteral("Groupes_Dossards_TC 2_2026-03-10.xlsx"));
        QCOMPARE(QFileInfo(bibs.path).dir(), QFileInfo(physical.path).dir());
        QCOMPARE(readAll(physical.path), before);
        QCOMPARE(rowTexts(readWorkbook(bibs.path), 1).first(),
                 QStringLiteral("Groupes de Travail & Dossards · TC 2 — EPS (TC 2)"));
    }

    void workbook_data()
    {
        QTest::addColumn<bool>("withGroups");
        QTest::newRow("groups") << true;
        QTest::newRow("no groups") << false;
    }
    void workbook()
    {
        QFETCH(bool, withGroups);
        testkit::TempProfile profile;
        QList<PhysicalGroup> groups;
        if (withGroups)
            groups = {{0,
                       QStringLiteral("Groupe 1"),
                       0xFF1E88E5,
                       {member(QStringLiteral("Salma"), QString(), std::nullopt, 2.75),
                        member(QStringLiteral("Nora"), QStringLiteral("7"), std::nullopt, 1.5,
                               QStringLiteral("FILLE"))}},
                      {1,
                       QStringLiteral("Groupe 2"),
                       0xFF43A047,
                       {member(QStringLiteral("Aya"), QStringLiteral("3"), 12.5, 3.0)}}};
        const exportkit::ExportResult first =
            buildPhysicalGroupsWorkbook(QStringLiteral("TC 2"), groups, QDate(2026, 3, 10));
        QVERIFY2(first.ok(), qPrintable(first.error));
        const exportkit::ExportResult again =
            buildPhysicalGroupsWorkbook(QStringLiteral("TC 2"), groups, QDate(2026, 3, 10));
        QCOMPARE(again.path, first.path); // the day's second export replaces the first
        QCOMPARE(QFileInfo(first.path).fileName(),
                 QStringLiteral("Groupes_Physiologiques_TC 2_2026-03-10.xlsx"));
        QCOMPARE(QFileInfo(first.path).dir().dirName(), QStringLiteral("Tests Physiques"));
        const QJsonObject book = readWorkbook(first.path);
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray().at(0).toString(),
                 QStringLiteral("Groupes Physiologiques"));
        QCOMPARE(rowTexts(book, 1).first(), QStringLiteral("Groupes Physiologiques de Travail — EPS (TC 2)"));
        QVERIFY(rowTexts(book, 2).first().contains(
            QStringLiteral("Nombre de groupes : %1 | Date : 2026-03-10").arg(groups.size())));
        QVERIFY(book.value(QStringLiteral("merged")).toArray().contains(QStringLiteral("A1:J1")));
        const int rows = int(book.value(QStringLiteral("rows")).toArray().size());
        if (!withGroups) {
            QCOMPARE(rows, 3);
            return;
        }
        // Three top rows, then for the first group a title row, a heading row and two members, and
        // for the second the same two rows and one member: 10 in all. The indexes used below
        // follow from it: group 1 at 3, its members at 5 and 6, group 2 at 7.
        QCOMPARE(rows, 3 + 2 + 2 + 2 + 1);
        // The score is the members' mean, (2.75 + 1.5) / 2 = 2.125, an exact half that has to
        // round up to 2.13. With no VMA or IMC in the group, N/A stands in their place.
        QCOMPARE(rowTexts(book, 3).mid(0, 5),
                 (QStringList{QStringLiteral("▶ GROUPE 1"), QStringLiteral("Effectif : 2"),
                              QStringLiteral("VMA : N/A"), QStringLiteral("IMC : N/A"),
                              QStringLiteral("Score : 2.13 / 4.0")}));
        QCOMPARE(rowTexts(book, 4).at(9), QStringLiteral("Score (1-4)"));
        // Salma has no number, so the first cell shows "1", her place in the group, while Nora
        // below shows her own 7. Values that were not measured become dashes.
        QCOMPARE(rowTexts(book, 5),
                 (QStringList{QStringLiteral("1"), QString(), QStringLiteral("Salma"), QStringLiteral("F"),
                              QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                              QStringLiteral("-"), QStringLiteral("Niveau 2"), QStringLiteral("2.75")}));
        QCOMPARE(rowTexts(book, 6).first(), QStringLiteral("7"));
        QCOMPARE(rowTexts(book, 6).at(3), QStringLiteral("F")); // "FILLE" is a girl
        QCOMPARE(rowTexts(book, 7).at(2), QStringLiteral("VMA : 12.5 km/h"));
    }

    void pdf()
    {
        testkit::TempProfile profile;
        // The name is given in mixed case and looked for in capitals below, and the date is
        // expected as day/month/year although the file name keeps year-month-day.
        const QList<PhysicalGroup> groups = {
            {0,
             QStringLiteral("Groupe Vitesse"),
             0xFF1E88E5,
             {member(QStringLiteral("Salma Idrissi"), QStringLiteral("1"), 11.5, 3.0)}}};
        const exportkit::ExportResult result =
            buildPhysicalGroupsPdf(QStringLiteral("TC 2"), groups, QDate(2026, 3, 10));
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Groupes_Physiologiques_TC 2_2026-03-10.pdf"));
        const QString text = normalizedExtract(pdfText(result.path));
        for (const QString &expected : {QStringLiteral("TC 2"), QStringLiteral("10/03/2026"),
                                        QStringLiteral("GROUPE VITESSE"), QStringLiteral("Salma Idrissi")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in: ") + text));
    }
};

ZOZ_TEST_CLASS(TestPhysicalGroupsScreens)
#include "tst_PhysicalGroupsScreens.moc"
