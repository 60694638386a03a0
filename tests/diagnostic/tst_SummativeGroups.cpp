/*
 * Drives the summative assessment screen through its groups button, once applying the formed
 * groups and once cancelling. The screen receives a formGroups callback that records the request
 * and opens the real formation dialog, so the test can check what was asked and then operate the
 * dialog itself. Attendance has to be in the fixture before the screen loads, and the fixture has
 * to outlive both windows. After applying, the groups are followed into the screen's state, its
 * filter bar and the stored preferences; after cancelling, those same places must stay empty or
 * hidden.
 */
#include "GroupsFixture.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "assessment/AssessmentScreens.h"
#include "assessment/AssessmentTableModel.h"
#include "assessment/GroupFilterBar.h"
#include "diagnostic/GroupCard.h"
#include "diagnostic/GroupFormationDialog.h"
#include "platform/Preferences.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;

// The summative screen's groups button with the group formation the program hands it: only the
// students who take part are offered, and applied groups are stored under the "bilan" key.
class TestSummativeGroups : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupsFixture> m_f;
    // A QPointer goes null by itself if the dialog is destroyed elsewhere, so cleanup() can delete
    // it without risk of a second delete.
    QPointer<diagnostic::GroupFormationDialog> m_dialog;
    assessment::GroupFormationRequest m_request;

    // The callback captures this and writes m_request and m_dialog, which is how applyGroups()
    // reaches a dialog that the screen opened. The done function is moved into the dialog, so the
    // result goes back to the screen without passing through the test.
    assessment::AssessmentServices services()
    {
        assessment::AssessmentServices s;
        s.formGroups = [this](QWidget *context, const assessment::GroupFormationRequest &request,
                              std::function<void(const QList<diagnostic::TemporaryGroup> &)> done) {
            m_request = request;
            m_dialog =
                diagnostic::GroupFormationDialog::open(context, request.classroomId, request.students,
                                                       request.groups, request.accent, std::move(done));
        };
        return s;
    }

    // Student 1 absent and student 2 without kit at today's session.
    void markSession()
    {
        // The session comes first because its returned id is the session_id of the attendance rows
        // below.
        const qint64 session =
            m_f->insert(QStringLiteral("session"),
                        {{QStringLiteral("cycle_id"), m_f->cycle},
                         {QStringLiteral("session_number"), 1},
                         {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)}});
        const QStringList codes = {QStringLiteral("A"), QStringLiteral("ST"), QStringLiteral("R")};
        // Codes and students are paired by position, so students[0] gets "A", students[1] "ST" and
        // students[2] "R". Only the first two are expected to be missing from the request.
        for (int i = 0; i < codes.size(); ++i)
            m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                       {QStringLiteral("student_id"), m_f->students[i]},
                                                       {QStringLiteral("state_code"), codes[i]}});
    }

    QString storedKey() const
    {
        return diagnostic::TemporaryGroupsStorageService::storageKey(m_f->classroom, m_f->cycle,
                                                                     QStringLiteral("bilan"));
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<GroupsFixture>(); }
    // Runs after each data row, also when a check failed halfway. The dialog goes before the
    // fixture it was opened on.
    void cleanup()
    {
        delete m_dialog;
        m_f.reset();
    }

    void applyGroups_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("applied") << true;
        QTest::newRow("cancelled") << false;
    }

    void applyGroups()
    {
        QFETCH(bool, apply);
        markSession();
        assessment::AssessmentScreen screen({}, m_f->classroom, m_f->cycle, services());
        screen.resize(1200, 800);
        screen.show();
        // The button and filter bar are checked only once loading has ended.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.groupsButton()->isEnabled());
        QVERIFY(!screen.groupFilterBar()->isVisible());

        screen.groupsButton()->click();
        QVERIFY(m_dialog);
        QCOMPARE(m_request.classroomId, m_f->classroom);
        QCOMPARE(m_request.students.size(), 18); // neither the absent nor the one without kit
        for (const data::StudentRecord &s : std::as_const(m_request.students))
            QVERIFY(s.id != m_f->students[0] && s.id != m_f->students[1]);
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
        for (QPushButton *b : m_dialog->findChildren<QPushButton *>()) {
            if (b->accessibleName() == QStringLiteral("👫 Séparé F/M"))
                b->click();
        }
        // The click is not assumed to rebuild the cards at once, so the test polls until the first
        // card holds the group "g_m_1".
        QVERIFY(testkit::waitUntil(
            [&] { return m_dialog->cards().value(0)->group().id == QStringLiteral("g_m_1"); }));
        shot(m_dialog, "summative-groups-dialog");

        if (!apply) {
            m_dialog->reject();
            // Nothing visible marks the end of a cancel, so the event loop runs for a fixed 50 ms
            // to let a late, unwanted update show itself.
            QTest::qWait(50);
            QVERIFY(screen.notifier()->state().temporaryGroups.isEmpty());
            QVERIFY(!screen.groupFilterBar()->isVisible());
            QVERIFY(platform::Preferences::getString(storedKey()).isEmpty());
            return;
        }
        // Copied before the click, so the comparison below does not depend on the dialog still
        // being alive.
        const QList<diagnostic::TemporaryGroup> formed = m_dialog->notifier()->state().groups;
        m_dialog->applyButton()->click();
        QVERIFY(testkit::waitUntil([&] { return screen.groupFilterBar()->isVisible(); }));
        QCOMPARE(screen.notifier()->state().temporaryGroups, formed);
        QCOMPARE(screen.notifier()->state().display.sortMode, QStringLiteral("group"));
        QCOMPARE(screen.groupFilterBar()->choice()->count(), 1 + 4 + 1); // all, the groups, "2 Groupes..."
        const QJsonArray stored =
            QJsonDocument::fromJson(platform::Preferences::getString(storedKey()).toUtf8()).array();
        // Four entries with "g_m_1" first: the stored array has the size of the formed list and
        // starts with the same group as the dialog's cards.
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored[0].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("g_m_1"));
        shot(&screen, "summative-groups-applied");
    }
};

ZOZ_TEST_CLASS(TestSummativeGroups)
#include "tst_SummativeGroups.moc"
