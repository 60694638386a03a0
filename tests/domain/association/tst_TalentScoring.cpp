/*
 * Checks how talents are scored and ranked. Test results, summative marks and diagnostics are
 * gathered in a TalentFacts keyed by student id, and rankTalents combines them with a roster into
 * candidate rows, filtered by category, gender and sport. The first tests take the steps
 * separately: weighting the parts, choosing the tier, turning measurements into physical points.
 * The later ones go through rankTalents and repeat the same arithmetic end to end. Ages come from
 * the shared clock, fixed at 1 March 2026 around each row; another test covers the merging of pool
 * rows with listed students.
 */
#include "domain/association/TalentScoring.h"
#include "platform/Clock.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::association;

namespace {

// An empty birth leaves birthDate unset, which is the state of a pupil with an unknown age. The
// other defaults are shared, so a test sets only the fields it is about.
TalentRosterEntry entry(qint64 id, const QString &gender = QStringLiteral("M"), const QString &birth = {})
{
    TalentRosterEntry e;
    e.studentId = id;
    e.name = QStringLiteral("Élève ") + QString::number(id);
    e.gender = gender;
    if (!birth.isEmpty())
        e.birthDate = birth;
    e.className = QStringLiteral("TC 1");
    return e;
}

TalentCandidate only(const QList<TalentCandidate> &rows)
{
    // qFatal ends the whole test program. A helper that returns a value cannot use QVERIFY, which
    // returns from its function without one.
    if (rows.size() != 1)
        qFatal("expected one row, got %d", int(rows.size()));
    return rows.first();
}

} // namespace

class TestTalentScoring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { platform::Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(10, 0))); }
    void cleanup() { platform::Clock::setFixed({}); }

    // Each combination of the parts present, in points: motor of 45, diagnostic of 25, physical
    // of 30.
    void weights_data()
    {
        QTest::addColumn<double>("motor");
        QTest::addColumn<double>("diagnostic");
        QTest::addColumn<double>("physical");
        QTest::addColumn<double>("score");
        // With the three parts present their points are simply added: 45 + 12.5 + 15 = 72.5. Zero
        // stands for a part that is absent, and the rows below share its weight among the others.
        QTest::newRow("all three add up") << 45.0 << 12.5 << 15.0 << 72.5;
        QTest::newRow("motor and physical") << 22.5 << 0.0 << 15.0 << 50.0;
        // Without the physical part the weights become 65 and 35: 65 × 45/45 + 35 × 12.5/25 =
        // 82.5. Scaling the sum of 57.5 up from 70 would give 82.1 instead.
        QTest::newRow("motor and diagnostic") << 45.0 << 12.5 << 0.0 << 82.5;
        // A part on its own is scaled to 100: 22.5 of 45 is half, so 50.
        QTest::newRow("motor alone") << 22.5 << 0.0 << 0.0 << 50.0;
        // Diagnostic and physical weigh the same when there is no motor part: 50 × 25/25 + 50 ×
        // 15/30 = 75.
        QTest::newRow("diagnostic and physical") << 0.0 << 25.0 << 15.0 << 75.0;
        QTest::newRow("diagnostic alone") << 0.0 << 12.5 << 0.0 << 50.0;
        QTest::newRow("physical alone") << 0.0 << 0.0 << 30.0 << 100.0;
        // With no data at all the score is a fixed 35, not 0, so these pupils are still ranked.
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << 35.0;
    }
    void weights()
    {
        QFETCH(double, motor);
        QFETCH(double, diagnostic);
        QFETCH(double, physical);
        QFETCH(double, score);
        QCOMPARE(combinedTalentScore(motor, diagnostic, physical), score);
    }

    // A tier is reached by the score or by the motor note, whichever gives more: 80 or 13, then 65
    // or 10.5, then 50 or 8. The bounds themselves belong to the higher tier.
    void tiers_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<std::optional<double>>("motor");
        QTest::addColumn<QString>("tier");
        const std::optional<double> none;
        QTest::newRow("80") << 80.0 << none << QStringLiteral("Élite N4 🌟");
        // The score is compared before any rounding; to one decimal, 79.96 would become 80.0 and
        // change the tier.
        QTest::newRow("79.96 is not 80") << 79.96 << none << QStringLiteral("Confirmé N3 🟢");
        QTest::newRow("motor 13 below 80")
            << 70.0 << std::optional<double>(13) << QStringLiteral("Élite N4 🌟");
        QTest::newRow("65") << 65.0 << none << QStringLiteral("Confirmé N3 🟢");
        QTest::newRow("motor 10.5") << 40.0 << std::optional<double>(10.5)
                                    << QStringLiteral("Confirmé N3 🟢");
        QTest::newRow("50") << 50.0 << none << QStringLiteral("Intermédiaire N2 🔵");
        QTest::newRow("motor 8") << 40.0 << std::optional<double>(8) << QStringLiteral("Intermédiaire N2 🔵");
        // Both values lie just under the last pair of bounds, so neither can lift the pupil out of
        // the lowest tier.
        QTest::newRow("below") << 49.99 << std::optional<double>(7.9) << QStringLiteral("Espoir N1 ⚪");
    }
    void tiers()
    {
        QFETCH(double, score);
        QFETCH(std::optional<double>, motor);
        QFETCH(QString, tier);
        QCOMPARE(talentTier(score, motor), tier);
    }

    // The physical part, with the shuttle run read as completed stages and each jump against the
    // thresholds of its own test.
    void physical_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("vma");
        // In the vma column -1 means that the test gives no such speed. One measurement is enough
        // to reach the full 30 points, since parts not measured are left out.
        QTest::newRow("VMA 16 km/h") << QStringLiteral("VMA") << 16.0 << 30.0 << 16.0;
        // The lower-case code checks that case does not matter. 12 km/h earns 9 of 15, and 30 ×
        // 9/15 = 18.
        QTest::newRow("VMA 12") << QStringLiteral("vma") << 12.0 << 18.0 << 12.0;
        // Stage 9 ends at 8 + 0.5 × 9 = 12.5 km/h: 9 points of 15, not the 5 of "9 km/h".
        QTest::newRow("shuttle stage 9") << QStringLiteral("END_SHUTTLE_20M") << 9.0 << 18.0 << 12.5;
        // 8 + 0.5 × 15 = 15.5 km/h, which already earns the full 30 points like the 16 km/h above.
        QTest::newRow("shuttle stage 15") << QStringLiteral("END_SHUTTLE_20M") << 15.0 << 30.0 << 15.5;
        QTest::newRow("sprint 4.4 s") << QStringLiteral("SPD_SPRINT_30") << 4.4 << 30.0 << -1.0;
        QTest::newRow("sprint 5 s") << QStringLiteral("SPRINT") << 5.0 << 15.0 << -1.0;
        QTest::newRow("long jump 2.10 m") << QStringLiteral("PWR_SLJ") << 2.10 << 30.0 << -1.0;
        // Jumps are marked out of 7, so 5 of 7 gives 30 × 5/7, about 21.4 points, and 3 of 7 about
        // 12.9.
        QTest::newRow("long jump 1.80 m") << QStringLiteral("PWR_SLJ") << 1.80 << 30.0 * 5 / 7 << -1.0;
        QTest::newRow("long jump 1.50 m") << QStringLiteral("PWR_SLJ") << 1.50 << 30.0 * 3 / 7 << -1.0;
        // The value is in centimetres here and in metres for the long jump, so the code must
        // travel with the value for the right thresholds to apply.
        QTest::newRow("vertical jump 45 cm") << QStringLiteral("PWR_VJ") << 45.0 << 30.0 << -1.0;
        QTest::newRow("vertical jump 35 cm") << QStringLiteral("PWR_VJ") << 35.0 << 30.0 * 5 / 7 << -1.0;
        QTest::newRow("vertical jump 30 cm") << QStringLiteral("PWR_VJ") << 30.0 << 30.0 * 3 / 7 << -1.0;
        // A code that is none of speed, sprint or jump adds no fact, and with nothing measured the
        // physical part is 0.
        QTest::newRow("other code") << QStringLiteral("FLX_SIT_REACH") << 30.0 << 0.0 << -1.0;
    }
    void physical()
    {
        QFETCH(QString, code);
        QFETCH(double, value);
        QFETCH(double, vma);
        TalentFacts facts;
        facts.addTestResult(1, code, value);
        // contains is asked first because value returns a default for a missing key, and
        // physicalPoints would then receive a measurement that was never made.
        const std::optional<JumpResult> jump =
            facts.jump.contains(1) ? std::optional<JumpResult>(facts.jump.value(1)) : std::nullopt;
        const std::optional<double> v =
            facts.vma.contains(1) ? std::optional<double>(facts.vma.value(1)) : std::nullopt;
        const std::optional<double> sprint =
            facts.sprint.contains(1) ? std::optional<double>(facts.sprint.value(1)) : std::nullopt;
        QFETCH(double, points);
        QCOMPARE(physicalPoints(v, sprint, jump), points);
        QCOMPARE(v.value_or(-1), vma);
    }

    void oneSportAndEverySport()
    {
        TalentFacts facts;
        // The most recent cycle's mark of a sport is given first; an older one changes nothing.
        facts.addSummative(1, {QStringLiteral("Football"), 5, 6, 1, 6});
        // Full marks in each part, so this sport must come out above football for the same
        // student.
        facts.addSummative(1, {QStringLiteral("Handball"), 6, 6, 6, 6});
        // A second football mark for the same student is ignored. If it replaced the first,
        // football would have 12 of 12 and a motor note of 14 instead of 7.
        facts.addSummative(1, {QStringLiteral("Football"), 6, 6, 6, 6});
        // Repeated diagnostics are combined, unlike the marks: strong, medium and weak together
        // make the 2.0 used below.
        facts.addDiagnostic(1, QStringLiteral("Football"), QStringLiteral("strong"));
        facts.addDiagnostic(1, QStringLiteral("Football"), QStringLiteral("medium"));
        facts.addDiagnostic(1, QStringLiteral("Football"), QStringLiteral("weak"));
        facts.teamNames.insert(1, {QStringLiteral("Seniors A")});
        // Entry 2 has no facts at all, which tests what a student without data gives in each mode.
        const QList<TalentRosterEntry> roster{entry(1), entry(2)};

        const QList<TalentCandidate> all =
            rankTalents(roster, facts, QStringLiteral("ALL"), QStringLiteral("ALL"), kAllSports);
        // Student 1 gives one row per sport with data, and student 2 a single row marked as
        // without data. Rows come in descending score: 100, 55.8, 35.
        QCOMPARE(all.size(), 3);
        // Handball: 12 of 12 is motor 14 alone, 100; football: 6 of 12 is motor 7 (22.5) and
        // diagnostic 2.0 (50/3).
        QCOMPARE(all[0].sport, QStringLiteral("Handball"));
        QCOMPARE(all[0].score, 100.0);
        QCOMPARE(all[0].motorNote, 14.0);
        QCOMPARE(all[0].individualPercent, 100.0);
        QCOMPARE(all[1].sport, QStringLiteral("Football"));
        QCOMPARE(all[1].motorNote, 7.0);
        // 32.5 + 23.33 = 55.83, which the candidate keeps to one decimal.
        QCOMPARE(all[1].score, 55.8); // 65 × 0.5 + 35 × 2/3
        QCOMPARE(all[1].diagnosticLabel, QStringLiteral("Confirmé N3 (Moyen+)"));
        // The football mark holds 5 of 6 for the individual part and 1 of 6 for the collective
        // part: 83.3 and 16.7, rounded to whole percentages.
        QCOMPARE(all[1].individualPercent, 83.0);
        QCOMPARE(all[1].collectivePercent, 17.0);
        QCOMPARE(all[1].teamNames, QStringList{QStringLiteral("Seniors A")});
        QVERIFY(all[1].inTeam);
        QCOMPARE(all[2].sport, kNoDataSport);
        QCOMPARE(all[2].score, 35.0);
        QCOMPARE(all[2].tier, QStringLiteral("Espoir N1 ⚪"));

        // With one sport, every entry gives one row, with data or without.
        const QList<TalentCandidate> basket = rankTalents(
            roster, facts, QStringLiteral("ALL"), QStringLiteral("ALL"), QStringLiteral("Basketball"));
        QCOMPARE(basket.size(), 2);
        QCOMPARE(basket[0].score, 35.0);
        // The note is unset and not 0: neither student has a basketball mark, and the 35 is the
        // score given without data.
        QCOMPARE(basket[0].motorNote, std::nullopt);
    }

    // A pool row that is a listed student, or an earlier pool row, is one pupil: one entry.
    void onePerPupil_data()
    {
        QTest::addColumn<QString>("studentCode");
        QTest::addColumn<QString>("studentName");
        QTest::addColumn<QString>("studentBirth");
        QTest::addColumn<QString>("poolCode");
        QTest::addColumn<QString>("poolName");
        QTest::addColumn<QString>("poolBirth");
        QTest::addColumn<bool>("same");
        // A shared code is enough to match two rows, whatever the names, as the next row shows.
        // Blanks around it and letter case do not count.
        QTest::newRow("same code, case and blanks aside") << "K123"
                                                          << "Amine Alaoui"
                                                          << "2010-01-01"
                                                          << " k123 "
                                                          << "Amine ALAOUI"
                                                          << "" << true;
        QTest::newRow("same code, another name") << "K123"
                                                 << "Amine"
                                                 << ""
                                                 << "K123"
                                                 << "Amine A."
                                                 << "" << true;
        // With no code on either side, name and birth date must both agree. Case and repeated
        // spaces in the name are ignored.
        QTest::newRow("same name and birth, no codes") << ""
                                                       << "Sara  Bennani"
                                                       << "2011-05-04"
                                                       << ""
                                                       << "sara bennani"
                                                       << "2011-05-04" << true;
        QTest::newRow("namesake with another code") << "K2"
                                                    << "Amine Alaoui"
                                                    << "2010-01-01"
                                                    << "K9"
                                                    << "Amine Alaoui"
                                                    << "2010-01-01" << false;
        // A code on one side only prevents the match, even with the same name and birth date: the
        // two are kept apart when in doubt.
        QTest::newRow("namesake with one code only") << "K2"
                                                     << "Amine Alaoui"
                                                     << "2010-01-01"
                                                     << ""
                                                     << "Amine Alaoui"
                                                     << "2010-01-01" << false;
        QTest::newRow("namesake, another birth") << ""
                                                 << "Amine Alaoui"
                                                 << "2010-01-01"
                                                 << ""
                                                 << "Amine Alaoui"
                                                 << "2010-02-01" << false;
        // A birth date known on one side only counts as different, whereas two unknown ones count
        // as equal in the next row.
        QTest::newRow("namesake, a birth on one side only") << ""
                                                            << "Amine Alaoui"
                                                            << "2010-01-01"
                                                            << ""
                                                            << "Amine Alaoui"
                                                            << "" << false;
        // The one identity rule: two unknown birth dates are the same.
        QTest::newRow("same name, no birth dates") << ""
                                                   << "Amine Alaoui"
                                                   << ""
                                                   << ""
                                                   << "Amine Alaoui"
                                                   << "N/A" << true;
        QTest::newRow("NULL and - are no code") << "NULL"
                                                << "Sara Bennani"
                                                << "2011-05-04"
                                                << "-"
                                                << "Sara Bennani"
                                                << "2011-05-04" << true;
        // The words are compared whatever their order, and variant letters are folded: alef with
        // or without hamza, and teh marbuta written as heh.
        QTest::newRow("words in another order, Arabic letters folded")
            << "" << QString::fromUtf8("أمينة العلوي") << "2011-05-04"
            << "" << QString::fromUtf8("العلوي امينه") << "2011-05-04" << true;
    }
    void onePerPupil()
    {
        QFETCH(QString, studentCode);
        QFETCH(QString, studentName);
        QFETCH(QString, studentBirth);
        QFETCH(QString, poolCode);
        QFETCH(QString, poolName);
        QFETCH(QString, poolBirth);
        QFETCH(bool, same);
        const auto make = [](qint64 id, const QString &code, const QString &name, const QString &birth) {
            TalentRosterEntry e = entry(id, QStringLiteral("M"), birth);
            e.name = name;
            if (!code.isEmpty())
                e.massarCode = code;
            return e;
        };
        // The ids follow the roster's convention: positive for a listed student, negative for a
        // pool row. Only pool rows may be dropped as duplicates.
        const TalentRosterEntry student = make(4, studentCode, studentName, studentBirth);
        const TalentRosterEntry pool = make(-2, poolCode, poolName, poolBirth);
        // The pool row is also listed twice in the pool: never more than one of it.
        const QList<TalentRosterEntry> kept = association::onePerPupil({student, pool, pool});
        // For two different pupils the result is 2 and not 3, as the repeated pool row still
        // counts once.
        QCOMPARE(kept.size(), same ? 1 : 2);
        // When the two rows are one pupil, the listed student is the row that stays.
        QCOMPARE(kept.first().studentId, 4);
        // Students are all kept, namesakes or not.
        QCOMPARE(association::onePerPupil({student, student}).size(), 2);
    }

    void activities()
    {
        TalentFacts facts;
        // Both origins are given with different values so that the result shows which is used: the
        // assessment's 2 gives a motor note of 14, the diagnostic's 1 would give 7.
        facts.enduranceRegularity[1].insert(QStringLiteral("diagnostic"), 1);
        facts.enduranceRegularity[1].insert(QStringLiteral("assessment"), 2);
        // Two parts out of 5 each: 2.5 is 50 % for the individual part and 5 is 100 % for the
        // collective part. The motor note is 14 × 7.5/10 = 10.5.
        facts.gym.insert(2, {2.5, 5});
        facts.athletics.insert(3, 7);
        const QList<TalentRosterEntry> roster{entry(1), entry(2), entry(3)};
        auto row = [&](qint64 id, const QString &sport) {
            // The ranked list is a temporary that lives only for the loop, so the candidate is
            // returned by value. A student not found gives a default candidate.
            for (const TalentCandidate &c :
                 rankTalents(roster, facts, QStringLiteral("ALL"), QStringLiteral("ALL"), sport)) {
                if (c.studentId == id)
                    return c;
            }
            return TalentCandidate{};
        };
        const TalentCandidate run = row(1, kEnduranceSport);
        QCOMPARE(run.motorNote, 14.0); // the assessment's regularity, 7 × 2
        QCOMPARE(run.individualPercent, 100.0);
        QCOMPARE(run.collectivePercent, 100.0);
        const TalentCandidate gym = row(2, kGymSport);
        QCOMPARE(gym.motorNote, 10.5);
        QCOMPARE(gym.individualPercent, 50.0);
        QCOMPARE(gym.collectivePercent, 100.0);
        QCOMPARE(gym.tier, QStringLiteral("Confirmé N3 🟢"));
        const TalentCandidate ath = row(3, kAthleticsSport);
        // An athletics mark of 7 is a motor note of 7 out of 14, half of the motor part, so 50
        // when it stands alone. It has no individual share, hence the unset percentage below.
        QCOMPARE(ath.score, 50.0);
        QCOMPARE(ath.individualPercent, std::nullopt);
        QCOMPARE(ath.tier, QStringLiteral("Intermédiaire N2 🔵"));
        // Under every sport each student gives his activity's row.
        const QList<TalentCandidate> all =
            rankTalents(roster, facts, QStringLiteral("ALL"), QStringLiteral("ALL"), kAllSports);
        QCOMPARE(all.size(), 3);
    }

    void identityAndFilters()
    {
        // The gender is written in full and the id is negative: the F filter must still find this
        // row, and the pool id must come through unchanged.
        TalentRosterEntry pool = entry(-7, QStringLiteral("fille"), QStringLiteral("2014-06-01"));
        pool.className = QStringLiteral("3AC 2");
        TalentRosterEntry future = entry(2, QStringLiteral("M"), QStringLiteral("2027-01-01"));
        TalentRosterEntry unknown = entry(3, QStringLiteral("M"));
        unknown.heightCm = 40;
        unknown.weightKg = 30;
        TalentRosterEntry measured = entry(4, QStringLiteral("M"), QStringLiteral("01/02/2008"));
        measured.heightCm = 170;
        measured.weightKg = 60;
        const QList<TalentRosterEntry> roster{pool, future, unknown, measured};
        const TalentFacts facts;

        const TalentCandidate girl =
            only(rankTalents(roster, facts, QStringLiteral("ALL"), QStringLiteral("F"), kAllSports));
        QCOMPARE(girl.studentId, -7);
        // 2026 - 2014 is 12, but the birthday is on 1 June, after the fixed day, so 11.
        QCOMPARE(girl.age, 11);
        QCOMPARE(girl.ageCategory, QStringLiteral("U12"));
        QCOMPARE(girl.score, 35.0);
        QVERIFY(!girl.inTeam);

        const QList<TalentCandidate> u12 =
            rankTalents(roster, facts, QStringLiteral("U12"), QStringLiteral("ALL"), kAllSports);
        // The other one is the pool girl, aged 11. A pupil without a birth date is not in U12, nor
        // is the one aged 18.
        QCOMPARE(u12.size(), 2); // the future birth date is a negative age, so U12 too
        const QList<TalentCandidate> all =
            rankTalents(roster, facts, QStringLiteral("ALL"), QStringLiteral("ALL"), kAllSports);
        QCOMPARE(all.size(), 4);
        // Rows are found by id and not by position: with no facts, the four pupils share the score
        // of 35.
        for (const TalentCandidate &c : all) {
            if (c.studentId == 3) {
                QCOMPARE(c.ageCategory, QStringLiteral("N/C"));
                QCOMPARE(c.bmi, std::nullopt); // a height of 40 gives no BMI
            }
            if (c.studentId == 4) {
                QCOMPARE(c.age, 18);
                // 60 / 1.7² = 60 / 2.89 = 20.761, kept to two decimals.
                QCOMPARE(c.bmi, 20.76);
            }
        }
        // An empty roster gives an empty ranking, with no placeholder row.
        QVERIFY(rankTalents({}, facts, QStringLiteral("ALL"), QStringLiteral("ALL"), kAllSports).isEmpty());
    }
};

ZOZ_TEST_CLASS(TestTalentScoring)
#include "tst_TalentScoring.moc"
