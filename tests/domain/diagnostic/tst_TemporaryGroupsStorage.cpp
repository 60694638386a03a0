/*
 * Checks that temporary groups are stored as JSON in the preferences and fitted to the pupils
 * present each time they are loaded. Loading drops absent and unknown pupils, then places those
 * present but in no group. The service also keeps groups in memory, so the tests write preferences
 * directly, create a service and clear its cache where the stored text has to be read again.
 */
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::diagnostic;

namespace {

QList<data::StudentRecord> students(int n)
{
    QList<data::StudentRecord> out;
    for (int i = 1; i <= n; ++i) {
        data::StudentRecord s;
        s.id = i;
        s.name = QStringLiteral("Élève %1").arg(i);
        out.append(s);
    }
    return out;
}

// A missing result and an empty list both come out empty here, so callers check has_value()
// separately.
QList<QList<qint64>> members(const std::optional<QList<TemporaryGroup>> &groups)
{
    QList<QList<qint64>> out;
    if (groups) {
        for (const TemporaryGroup &g : *groups)
            out.append(g.studentIds());
    }
    return out;
}

using Members = QList<QList<qint64>>;
using Codes = QMap<qint64, QString>;

// Has to match the key the service builds from 4, 9 and "bilan"; otherwise the texts written by
// these tests would not be found by load().
const QString kKey = QStringLiteral("temp_groups_4_9_bilan");

} // namespace

class TestTemporaryGroupsStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function and each data row, so every row
    // starts with a new profile.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void load_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<Codes>("codes");
        QTest::addColumn<Members>("expected");
        const QString two =
            QStringLiteral(R"([{"id":"g1","name":"Groupe A","color":4280191205,"student_ids":[1,2,3]},)"
                           R"({"id":"g2","name":"Groupe B","color":1,"student_ids":[4,5]}])");
        // Pupil 6 is in no stored group and joins the second, which has 2 members against 3.
        QTest::newRow("leftover joins the smallest") << two << Codes{} << Members{{1, 2, 3}, {4, 5, 6}};
        // Codes are compared without blanks or case. Pupils 1, 4 and 6 drop out, 2 stays despite
        // his code, and 6 is not placed as a leftover because he is absent.
        QTest::newRow("absent, ill and unknown dropped, ST stays") << two
                                                                   << Codes{{1, QStringLiteral(" a ")},
                                                                            {2, QStringLiteral("ST")},
                                                                            {4, QStringLiteral("MAL")},
                                                                            {6, QStringLiteral("abs")}}
                                                                   << Members{{2, 3}, {5}};
        // Ids stored as text, like "3", are read as numbers. Both groups hold 2, so pupil 6 goes
        // to the first.
        QTest::newRow("tie goes to the first")
            << QStringLiteral(R"([{"id":"g1","student_ids":[1,2]},{"id":"g2","student_ids":["3",4]}])")
            << Codes{{5, QStringLiteral("M")}} << Members{{1, 2, 6}, {3, 4}};
        // Sizes are compared again after each placement: 4 and 5 go to the emptied g2, then both
        // groups hold 2 and 6 goes to g1.
        QTest::newRow("empty group takes leftovers first")
            << QStringLiteral(R"([{"id":"g1","student_ids":[1,2]},{"id":"g2","student_ids":[3]}])")
            << Codes{{3, QStringLiteral("A")}} << Members{{1, 2, 6}, {4, 5}};
        // An empty list, another JSON type and broken text all load as no groups rather than as an
        // error.
        QTest::newRow("empty list") << QStringLiteral("[]") << Codes{} << Members{};
        QTest::newRow("not a list") << QStringLiteral(R"({"id":"g1"})") << Codes{} << Members{};
        QTest::newRow("broken") << QStringLiteral("[{") << Codes{} << Members{};
    }
    void load()
    {
        QFETCH(QString, stored);
        QFETCH(Codes, codes);
        QFETCH(Members, expected);
        platform::Preferences::setString(kKey, stored);
        TemporaryGroupsStorageService service;
        const auto groups = service.load(students(6), codes, 4, 9, QStringLiteral("bilan"));
        // An empty expected list stands for no result at all.
        QCOMPARE(groups.has_value(), !expected.isEmpty());
        QCOMPARE(members(groups), expected);
    }

    void fieldsRead()
    {
        platform::Preferences::setString(
            kKey, QStringLiteral(R"([{"id":"g1","name":"Groupe A","color":"4280191205","student_ids":[1]},)"
                                 R"({"color":"bleu","student_ids":null}])"));
        TemporaryGroupsStorageService service;
        const auto groups = service.load(students(1), {}, 4, 9, QStringLiteral("bilan"));
        // Has to come before the dereferences below, since load() may return nothing.
        QVERIFY(groups);
        // A colour stored as text is still read as a number. The second group shows the values
        // used when a colour is unreadable or a name or id is missing; its null member list does
        // not make the load fail.
        QCOMPARE((*groups)[0].color, quint32(0xFF1E88E5));
        QCOMPARE((*groups)[1].color, quint32(0xFF009688));
        QCOMPARE((*groups)[1].name, QStringLiteral("Groupe"));
        QCOMPARE((*groups)[1].id, QString());
    }

    // Saved, read back in the stored form; other scopes do not see it; an absent student comes
    // back into his own group at the next load of the same run; a revision empties the cache.
    void saveAndLoadAgain()
    {
        TemporaryGroupsStorageService service;
        const QList<data::StudentRecord> all = students(4);
        service.save(4, 9,
                     {{QStringLiteral("g1"), QStringLiteral("Groupe A"), 0xFF1E88E5, {all[0], all[1]}},
                      {QStringLiteral("g2"), QStringLiteral("Groupe B"), 0xFF000000, {all[2], all[3]}}},
                     QStringLiteral("bilan"));
        // The exact text is compared, so key order and the unsigned decimal colour, 0xFF1E88E5 as
        // 4280191205, are part of the stored form.
        QCOMPARE(platform::Preferences::getString(kKey),
                 QStringLiteral(R"([{"color":4280191205,"id":"g1","name":"Groupe A","student_ids":[1,2]},)"
                                R"({"color":4278190080,"id":"g2","name":"Groupe B","student_ids":[3,4]}])"));
        QVERIFY(!service.load(all, {}, 4, 9, QStringLiteral("diag")));
        // Absence is applied to the result only and not to the groups kept, which is why pupil 1
        // is back in his own group at the next load.
        QCOMPARE(members(service.load(all, {{1, QStringLiteral("A")}}, 4, 9, QStringLiteral("bilan"))),
                 (Members{{2}, {3, 4}}));
        QCOMPARE(members(service.load(all, {}, 4, 9, QStringLiteral("bilan"))), (Members{{1, 2}, {3, 4}}));

        // Written behind the service's back: the next load still answers from memory, and the new
        // text counts only after clearCache().
        platform::Preferences::setString(kKey, QStringLiteral(R"([{"id":"x","student_ids":[4]}])"));
        QCOMPARE(members(service.load(all, {}, 4, 9, QStringLiteral("bilan"))), (Members{{1, 2}, {3, 4}}));
        service.clearCache();
        // Group x holds only pupil 4, so the other three are appended to it in class order.
        QCOMPARE(members(service.load(all, {}, 4, 9, QStringLiteral("bilan"))), (Members{{4, 1, 2, 3}}));

        // Saving an empty list also replaces what was kept in memory, so the following load finds
        // nothing.
        service.save(4, 9, {}, QStringLiteral("bilan"));
        QVERIFY(!service.load(all, {}, 4, 9, QStringLiteral("bilan")));
    }

    void exemptedNeverPresent()
    {
        data::StudentRecord s = students(1).first();
        QVERIFY(TemporaryGroupsStorageService::isPresent(s, {}));
        // Exemption alone makes a pupil not present, even with no code recorded for him.
        s.isExempted = true;
        QVERIFY(!TemporaryGroupsStorageService::isPresent(s, {}));
        QCOMPARE(TemporaryGroupsStorageService::storageKey(4, 9, QStringLiteral("diag")),
                 QStringLiteral("temp_groups_4_9_diag"));
    }
};

ZOZ_TEST_CLASS(TestTemporaryGroupsStorage)
#include "tst_TemporaryGroupsStorage.moc"
