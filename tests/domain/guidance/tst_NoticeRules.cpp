/*
 * Tests how a remote row becomes an update or announcement notice, or none. The version rules come
 * first: a version is split into parts, each part is read as a number, and the result is compared
 * with the running version. An update notice needs a newer version, while an announcement depends
 * on whether it was already seen, which the rule asks through a callback. A forced announcement is
 * shown either way.
 */
#include "domain/guidance/AppNotice.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::guidance;

class TestNoticeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three numeric parts are compared from left to right, and a missing part counts as 0, so
    // "3.1" is 3.1.0 and "4" is 4.0.0.
    void versionComparison_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "3.0.0"
                              << "3.0.0" << false;
        QTest::newRow("v prefix, patch") << "v3.0.1"
                                         << "3.0.0" << true;
        QTest::newRow("two parts") << "3.1"
                                   << "3.0.0" << true;
        QTest::newRow("one part") << "4"
                                  << "3.0.0" << true;
        QTest::newRow("fourth part ignored") << "3.0.0.9"
                                             << "3.0.0" << false;
        QTest::newRow("older") << "2.9.9"
                               << "3.0.0" << false;
        // The last part "0-beta" counts as 0, which makes a beta equal to its release rather than
        // older or newer.
        QTest::newRow("beta suffix") << "3.0.0-beta"
                                     << "3.0.0" << false;
        // "1-beta" is not a number as a whole, so the part counts as 0 and not 1: 3.0.0 is
        // compared with 3.0.9 and loses.
        QTest::newRow("beta part counts 0") << "3.1-beta"
                                            << "3.0.9" << false;
        QTest::newRow("empty") << ""
                               << "3.0.0" << false;
        QTest::newRow("capital V, spaces") << "  V3.2.0 "
                                           << "3.1.9" << true;
        // Compared as text, "10" would come before "9" and the update would be missed.
        QTest::newRow("10 beats 9 as numbers") << "3.10.0"
                                               << "3.9.0" << true;
        QTest::newRow("current from the build") << "1.4.0"
                                                << "1.4.1" << false;
        // The prefix is taken off the running version too. Otherwise "v1" would count as 0 and
        // nearly any remote version would look newer.
        QTest::newRow("current with v") << "1.5"
                                        << "v1.4.9" << true;
    }
    void versionComparison()
    {
        QFETCH(QString, version);
        QFETCH(QString, current);
        QFETCH(bool, newer);
        QCOMPARE(isNewerThan(version, current), newer);
    }

    // A part that is not a number gives 0 instead of an error, so a malformed version can still be
    // compared.
    void versionPart_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("value");
        QTest::newRow("digits") << "12" << 12;
        QTest::newRow("suffix") << "0-beta" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("word") << "x" << 0;
    }
    void versionPart()
    {
        QFETCH(QString, part);
        QFETCH(int, value);
        QCOMPARE(parseVersionPart(part), value);
    }

    // The running version is 3.0.0 for these rows. The texts a row leaves out are expected as the
    // built-in French ones.
    void noticeFromRow_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("seen");
        QTest::addColumn<QString>("type"); // empty: no notice
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("forced");
        const QString v = QStringLiteral("latest_version");
        QTest::newRow("null type is update, newer") << QVariantMap{{v, "3.0.1"}} << false << "update"
                                                    << "Mise à jour disponible"
                                                    << "Mettre à jour" << false;
        // The type asks for an update, but without a version there is nothing to compare, so no
        // notice is made.
        QTest::newRow("null version") << QVariantMap{{"notification_type", "update"}} << false << ""
                                      << ""
                                      << "" << false;
        QTest::newRow("same version") << QVariantMap{{v, "3.0.0"}} << false << ""
                                      << ""
                                      << "" << false;
        // The type is read without regard to case, and "none" wins even over the much newer
        // version 9.
        QTest::newRow("NONE") << QVariantMap{{"notification_type", "NONE"}, {v, "9"}} << false << ""
                              << ""
                              << "" << false;
        // A type that is neither "none" nor "announcement" falls back on the update rules, so
        // version 4 is what brings this notice up. The button label is trimmed.
        QTest::newRow("other word behaves as update")
            << QVariantMap{{"notification_type", "promo"}, {v, "4"}, {"button_label", " Voir "}} << false
            << "update"
            << "Mise à jour disponible"
            << "Voir" << false;
        // An announcement needs no version. Its type is trimmed and lower-cased before it is
        // compared.
        QTest::newRow("Announcement with spaces")
            << QVariantMap{{"notification_type", " Announcement"}, {"announcement_id", "a1"}} << false
            << "announcement"
            << "Annonce ZozidORE EPS"
            << "Découvrir l'offre" << false;
        QTest::newRow("announcement seen")
            << QVariantMap{{"notification_type", "announcement"}, {"announcement_id", "a1"}} << true << ""
            << ""
            << "" << false;
        // Forcing skips the seen check: the row says the announcement was seen, and it is shown
        // all the same.
        QTest::newRow("forced announcement ignores the flag")
            << QVariantMap{{"notification_type", "announcement"},
                           {"announcement_id", "a1"},
                           {"force_update", true},
                           {"update_title", "Info"}}
            << true << "announcement"
            << "Info"
            << "Découvrir l'offre" << true;
        // Only a real boolean forces a notice; the text "true" leaves it unforced, though the
        // notice still appears because 3.1 is newer.
        QTest::newRow("force as text does not force")
            << QVariantMap{{v, "3.1"}, {"force_update", "true"}} << false << "update"
            << "Mise à jour disponible"
            << "Mettre à jour" << false;
    }
    // The notice shows its version after its own "v": a remote "v2.5" is 2.5.
    void latestVersionWithoutItsV_data()
    {
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "3.1"
                               << "3.1";
        QTest::newRow("with v") << "v3.1"
                                << "3.1";
        // Blanks are removed around the text and again after the V, so " V 3.1.2 " ends as
        // "3.1.2".
        QTest::newRow("with V and blanks") << " V 3.1.2 "
                                           << "3.1.2";
    }
    void latestVersionWithoutItsV()
    {
        QFETCH(QString, remote);
        QFETCH(QString, shown);
        // The maker's page and the seen callback are left empty: a row without a type is an
        // update, and this test looks at its version alone.
        const auto notice =
            appNoticeFromRow({{QStringLiteral("latest_version"), remote}}, QStringLiteral("3.0.0"), {}, {});
        // The three remote versions are newer than 3.0.0, so a notice must exist before it is
        // read.
        QVERIFY(notice);
        QCOMPARE(notice->latestVersion, shown);
    }

    void noticeFromRow()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, seen);
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, label);
        QFETCH(bool, forced);
        QStringList asked;
        // The callback notes the key it is asked about and answers with the row's value, so the
        // test sees the stored key as well as the outcome.
        const auto notice = appNoticeFromRow(
            row, QStringLiteral("3.0.0"), QStringLiteral("https://maker.example"), [&](const QString &key) {
                asked << key;
                return seen;
            });
        QCOMPARE(notice.has_value(), !type.isEmpty());
        // Rows that expect no notice end here; their empty title and label are just fillers.
        if (!notice)
            return;
        QCOMPARE(notice->type, type);
        QCOMPARE(notice->title, title);
        QCOMPARE(notice->buttonLabel, label);
        QCOMPARE(notice->forceUpdate, forced);
        QCOMPARE(notice->url, QStringLiteral("https://maker.example")); // null address: the maker's page
        if (type == u"update")
            QCOMPARE(notice->notes, QStringLiteral("Une nouvelle version de l'application est disponible."));
        // The key is a fixed prefix plus the announcement's id, and it is asked for once. A change
        // to this text would make announcements already seen appear again. Forced ones are left
        // out because their seen state has no effect.
        if (type == u"announcement" && !forced)
            QCOMPARE(asked, QStringList{QStringLiteral("zozidore_seen_announcement_a1")});
    }
};

ZOZ_TEST_CLASS(TestNoticeRules)
#include "tst_NoticeRules.moc"
