/*
 * Checks the profile that turns a student's element ratings into a difficulty summary and into
 * mastery levels: overall, per family, per class and for the other families. Ratings enter either
 * as ready-made masteries through the constructor or as a key-to-level map through fromRatings(),
 * which resolves the keys against the catalogue. The level rows sit on both sides of the rounding
 * limits, so a small change to the averaging makes them fail.
 */
#include "domain/gymnastics/GymStudentProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

// The macro specialises a Qt template, so it has to stand at global scope and ahead of the first
// addColumn<Level>(). That is why it spells out the full type and not the alias below.
Q_DECLARE_METATYPE(std::optional<zoz::data::MasteryLevel>)

namespace {

using L = MasteryLevel;
using Level = std::optional<MasteryLevel>;

GymRatings ratings(const QList<std::pair<const char *, int>> &entries)
{
    GymRatings out;
    // Rows write ratings as 1 to 3 while the enum starts at 0, hence the minus one: 1 becomes N1
    // and 3 becomes N3.
    for (const auto &[key, value] : entries)
        out.insert(QString::fromLatin1(key), MasteryLevel(value - 1));
    return out;
}

} // namespace

class TestGymStudentProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The summary counts elements per class from A to E, whatever order they were rated in, and
    // leaves out classes with no element: three As and one C give "3A 1C", with no "0B".
    void difficultySummary_data()
    {
        QTest::addColumn<QStringList>("recorded"); // element ids, in the order they were rated
        QTest::addColumn<QString>("summary");
        QTest::newRow("nothing rated") << QStringList{} << "-";
        QTest::newRow("hardest recorded first")
            << QStringList{"soup_pont_1jambe_c", "roul_av_a", "roul_ar_a", "soup_pont_a"} << "3A 1C";
        QTest::newRow("every class") << QStringList{"roul_av_e", "roul_av_d", "roul_av_c",
                                                    "roul_av_b", "roul_av_a", "roul_ar_b"}
                                     << "1A 2B 1C 1D 1E";
        QTest::newRow("one class") << QStringList{"roul_av_b"} << "1B";
    }
    void difficultySummary()
    {
        QFETCH(QStringList, recorded);
        QFETCH(QString, summary);
        QList<GymElementMastery> masteries;
        // The lookup is dereferenced unchecked, so rows must use ids found in the catalogue. The
        // level is fixed at N1 because the summary expected here depends on the classes alone.
        for (const QString &id : recorded)
            masteries.append({*findGymElementById(id), L::N1});
        QCOMPARE(GymStudentProfile(QStringLiteral("1"), {}, {}, masteries).difficultySummary(), summary);
        // Ratings under keys the catalogue does not know are left out.
        QCOMPARE(GymStudentProfile::fromRatings(1, {}, {}, ratings({{"inconnu", 2}})).difficultySummary(),
                 QStringLiteral("-"));
    }

    // A level comes from the mean of the ratings: 1.5 still gives N1, 1.6 and 2.4 give N2, and 2.5
    // gives N3. With nothing rated the overall level is N1, while the narrower levels are empty.
    void levels_data()
    {
        QTest::addColumn<GymRatings>("given");
        QTest::addColumn<int>("masteries");
        QTest::addColumn<L>("overall");
        QTest::addColumn<Level>("roulements");
        QTest::addColumn<Level>("classA");
        QTest::addColumn<Level>("others");
        QTest::newRow("nothing rated") << GymRatings{} << 0 << L::N1 << Level{} << Level{} << Level{};
        QTest::newRow("1 and 2: mean 1.5") << ratings({{"roul_av_a", 1}, {"roul_ar_a", 2}}) << 2 << L::N1
                                           << Level{L::N1} << Level{L::N1} << Level{};
        // The second element is class B, so class A sees only the rating 1 and stays at N1 while
        // the mean of both is N2.
        QTest::newRow("1 and 3: mean 2.0") << ratings({{"roul_av_a", 1}, {"roul_ar_b", 3}}) << 2 << L::N2
                                           << Level{L::N2} << Level{L::N1} << Level{};
        QTest::newRow("2 and 3: mean 2.5") << ratings({{"roul_av_a", 2}, {"roul_ar_a", 3}}) << 2 << L::N3
                                           << Level{L::N3} << Level{L::N3} << Level{};
        // (2 + 2 + 2 + 1 + 1) / 5 = 1.6. Class A holds just the first rating, hence its own N2.
        QTest::newRow("mean exactly 1.6 is N2")
            << ratings(
                   {{"roul_av_a", 2}, {"roul_av_b", 2}, {"roul_av_c", 2}, {"roul_av_d", 1}, {"roul_av_e", 1}})
            << 5 << L::N2 << Level{L::N2} << Level{L::N2} << Level{};
        // (3 + 3 + 2 + 2 + 2) / 5 = 2.4, just under the step to N3.
        QTest::newRow("mean exactly 2.4 is N2")
            << ratings(
                   {{"roul_av_a", 3}, {"roul_av_b", 3}, {"roul_av_c", 2}, {"roul_av_d", 2}, {"roul_av_e", 2}})
            << 5 << L::N2 << Level{L::N2} << Level{L::N3} << Level{};
        // Force and chorégraphie only: the other families have a level, the rolls none.
        QTest::newRow("other families only")
            << ratings(
                   {{"force_monter_poirier_plie_a", 3}, {"choro_pas_simples_a", 3}, {"choro_saut_chat_b", 1}})
            << 3 << L::N2 << Level{} << Level{L::N3} << Level{L::N2};
        // The same element under its id and its short code counts twice (mean 5/3, not 3/2).
        QTest::newRow("one element, two keys") << ratings({{"roul_av_a", 2}, {"Rav-g", 2}, {"roul_ar_a", 1}})
                                               << 3 << L::N2 << Level{L::N2} << Level{L::N2} << Level{};
        // Had the two unknown keys counted, the mean would be 7/3 and the level N2. Skipping them
        // leaves one mastery at N1.
        QTest::newRow("unknown keys skipped") << ratings({{"inconnu", 3}, {"", 3}, {"roul_av_a", 1}}) << 1
                                              << L::N1 << Level{L::N1} << Level{L::N1} << Level{};
    }
    void levels()
    {
        QFETCH(GymRatings, given);
        QFETCH(int, masteries);
        QFETCH(L, overall);
        QFETCH(Level, roulements);
        QFETCH(Level, classA);
        QFETCH(Level, others);
        const GymStudentProfile profile =
            GymStudentProfile::fromRatings(42, QStringLiteral("Amal"), QStringLiteral("F"), given);
        QCOMPARE(profile.studentId(), QStringLiteral("42"));
        QCOMPARE(profile.masteries().size(), masteries);
        // Asked twice: the kept answer equals the first one, a missing level included.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(profile.overallLevel(), overall);
            QCOMPARE(profile.levelForFamily(GymFamily::roulements), roulements);
            QCOMPARE(profile.levelForDifficulty(GymDifficulty::A), classA);
            QCOMPARE(profile.otherFamiliesLevel(), others);
        }
        // No row rates an element of these two families, so they must stay empty even when the
        // overall level is set.
        QCOMPARE(profile.levelForFamily(GymFamily::rotations), Level{});
        QCOMPARE(profile.levelForFamily(GymFamily::attitudes), Level{});
    }
};

ZOZ_TEST_CLASS(TestGymStudentProfile)
#include "tst_GymStudentProfile.moc"
