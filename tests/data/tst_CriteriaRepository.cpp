/*
 * Checks the repository for assessment criteria, the common bank of ready-made criteria, athletics
 * and custom scales, and level legends. Criteria travel as variant maps, which small helpers build
 * here; an id in a map ties it to a stored row. The recurring theme is replacement: saving a set
 * must keep rows that student marks point at, remove what is gone and leave all as it was on
 * failure. Marks are inserted by raw SQL, so that the effect of a replacement on them can be
 * counted.
 */
#include "RepoFixture.h"

#include "data/repositories/CriteriaRepository.h"
#include "data/sql/SqlError.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

namespace {

// Builds one sub-criterion as an editor would send it. The description is the label with a space
// on each side, so the tests can see it trimmed. The id key is left out altogether for a new entry
// and is present only to match a stored row.
QVariantMap sub(const QString &label, double points, const QVariant &level, const QVariant &id = {})
{
    QVariantMap m{{QStringLiteral("label"), label},
                  {QStringLiteral("points"), points},
                  {QStringLiteral("practice_level"), level},
                  {QStringLiteral("level_description"), QString(u' ' + label + u' ')}};
    if (id.isValid())
        m.insert(QStringLiteral("id"), id);
    return m;
}

// Same rule for the id as in sub. The maximum is fixed at 4 because the tests that use this helper
// do not look at it.
QVariantMap criterion(const QString &label, const QString &type, const QVariantList &subs,
                      const QVariant &id = {})
{
    QVariantMap m{{QStringLiteral("label"), label},
                  {QStringLiteral("type"), type},
                  {QStringLiteral("max_points"), 4},
                  {QStringLiteral("sub_criteria"), subs}};
    if (id.isValid())
        m.insert(QStringLiteral("id"), id);
    return m;
}

// Keeps the order of the maps, so comparing its result checks the sorting as well as the content.
QStringList labels(const QList<QVariantMap> &maps)
{
    QStringList out;
    for (const QVariantMap &m : maps)
        out.append(m.value(QStringLiteral("label")).toString());
    return out;
}

} // namespace

class TestCriteriaRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    qint64 m_cycle = 0;
    qint64 m_student = 0;
    std::shared_ptr<CriteriaRepository> criteria() { return f.hub().criteriaRepository(); }

    // Writes past the repository to set up rows as they may already lie in the table: with a NULL
    // or empty level, or with a label that repeats another. The level is a QVariant so that it can
    // be NULL.
    void addCriterion(const QVariant &level, const QString &label,
                      const QString &type = QStringLiteral("individual"))
    {
        f.db().execute(
            QStringLiteral(
                "INSERT INTO assessment_criterion (cycle_id, school_level, label, type) VALUES (?, ?, ?, ?)"),
            {m_cycle, level, label, type});
    }
    // Uses the fixture's count helper to fetch an id, since that too is a single integer. The
    // label must occur only once in the table for the answer to be definite.
    qint64 subId(const QString &table, const QString &label)
    {
        return f.count(QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE label = ?"),
                       {label});
    }

private Q_SLOTS:
    void init()
    {
        f.setUp();
        m_cycle = f.addCycle(std::nullopt, 1, 1, QStringLiteral("Handball"));
        m_student = f.addStudent(f.addClass(QStringLiteral("TC1")), QStringLiteral("Ali"));
    }
    void cleanup() { f.tearDown(); }

    // Each row lists the labels in the order expected, so grouping, fallback and removal of
    // doubles are checked together.
    void criteriaOfALevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("expected");
        // Jeu is inserted first but is collective, and individual criteria are listed ahead of
        // collective ones.
        QTest::newRow("own level") << "TC" << QStringList{"Tir", "Jeu"};
        // A level without criteria of its own gets those that have no level, whether this is
        // stored as NULL or as an empty text.
        QTest::newRow("level without its own") << "1AC" << QStringList{"Sans niveau", "Vide"};
        // Six rows are inserted and five come back, because "TIR " counts as a double of Tir.
        // Within a type the order of insertion holds.
        QTest::newRow("no level: every one")
            << "" << QStringList{"Tir", "Sans niveau", "Vide", "Autre", "Jeu"};
    }
    void criteriaOfALevel()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, expected);
        addCriterion(QStringLiteral("TC"), QStringLiteral("Jeu"), QStringLiteral("collective"));
        addCriterion(QStringLiteral("TC"), QStringLiteral("Tir"));
        // Differs from Tir only in case and a trailing space. The earlier row is the one that is
        // kept.
        addCriterion(QStringLiteral("TC"), QStringLiteral("TIR "));
        addCriterion(QVariant(), QStringLiteral("Sans niveau"));
        addCriterion(QStringLiteral(""), QStringLiteral("Vide"));
        addCriterion(QStringLiteral("2BAC"), QStringLiteral("Autre"));
        QCOMPARE(labels(criteria()->getCycleCriteria(m_cycle, level)), expected);
    }

    // Saves two criteria, gives marks to a sub-criterion that will stay and to one that will go,
    // then saves an edited set. Rows that stay must keep their ids, because the marks refer to
    // them.
    void replacingKeepsTheRowsThatStay()
    {
        criteria()->replaceCycleCriteria(
            {criterion(QStringLiteral("Tir"), QStringLiteral("individual"),
                       {sub(QStringLiteral("Débutant"), 1, 1), sub(QStringLiteral("Confirmé"), 4, 4)}),
             criterion(QStringLiteral("Jeu"), QStringLiteral("collective"),
                       {sub(QStringLiteral("Bien"), 2, 2)})},
            m_cycle, QStringLiteral("TC"));
        const qint64 kept = subId(QStringLiteral("assessment_sub_criterion"), QStringLiteral("Débutant"));
        const qint64 dropped = subId(QStringLiteral("assessment_sub_criterion"), QStringLiteral("Bien"));
        // The save also made a diagnostic copy with ids of its own. This one is noted in order to
        // check later that the copy was updated rather than rebuilt.
        const qint64 diagKept = subId(QStringLiteral("diagnostic_sub_criterion"), QStringLiteral("Débutant"));
        // One mark on each side of the coming edit: the first must survive it, the second must
        // disappear with its sub-criterion.
        f.db().execute(QStringLiteral("INSERT INTO assessment_eval (cycle_id, student_id, sub_criterion_id, "
                                      "points_earned) VALUES (?, ?, ?, 1), (?, ?, ?, 2)"),
                       {m_cycle, m_student, kept, m_cycle, m_student, dropped});
        // Diagnostic picks point at the summative sub-criteria, as the diagnostic screen writes them.
        f.db().execute(QStringLiteral("INSERT INTO diagnostic_eval (cycle_id, student_id, sub_criterion_id, "
                                      "selected_level) VALUES (?, ?, ?, 'weak'), (?, ?, ?, 'strong')"),
                       {m_cycle, m_student, kept, m_cycle, m_student, dropped});

        // The editor sends the criteria back: one renamed (matched by id), one removed.
        const QList<QVariantMap> before = criteria()->getCycleCriteria(m_cycle, QStringLiteral("TC"));
        // Tir is first because individual criteria lead the list; its first sub-criterion is
        // Débutant, at the lowest level.
        const QVariantMap tir = before.first();
        const QVariantList tirSubs = tir.value(QStringLiteral("sub_criteria")).toList();
        // Tir is renamed under its old id, Débutant keeps its id with new points, Confirmé is no
        // longer sent and Avancé is new. The sub-criterion and the criterion with blank labels
        // must be skipped, and Jeu, missing from the list, must be deleted.
        QVERIFY(criteria()->replaceCycleCriteria(
            {criterion(
                 QStringLiteral("Tir en course"), QStringLiteral("individual"),
                 {sub(QStringLiteral("Débutant"), 1.5, 1, tirSubs[0].toMap().value(QStringLiteral("id"))),
                  sub(QStringLiteral("  "), 9, 3), sub(QStringLiteral("Avancé"), 3, 2.7)},
                 tir.value(QStringLiteral("id"))),
             criterion(QStringLiteral(" "), QStringLiteral("individual"), {sub(QStringLiteral("x"), 1, 1)})},
            m_cycle, QStringLiteral("TC")));

        const QList<QVariantMap> after = criteria()->getCycleCriteria(m_cycle, QStringLiteral("TC"));
        QCOMPARE(labels(after), QStringList{QStringLiteral("Tir en course")});
        // The label has changed, so only the id can have led to the stored row. Deleting and
        // inserting afresh would have given a new id and cut off the marks.
        QCOMPARE(after.first().value(QStringLiteral("id")), tir.value(QStringLiteral("id")));
        const QVariantList subs = after.first().value(QStringLiteral("sub_criteria")).toList();
        // Débutant and Avancé remain; Confirmé was not sent and the blank one was skipped.
        QCOMPARE(subs.size(), 2);
        QCOMPARE(subs[0].toMap().value(QStringLiteral("id")).toLongLong(), kept);
        QCOMPARE(subs[0].toMap().value(QStringLiteral("level_description")).toString(),
                 QStringLiteral("Débutant"));
        // The level sent was 2.7: it is cut to a whole number, not rounded up to 3.
        QCOMPARE(subs[1].toMap().value(QStringLiteral("practice_level")).toInt(), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM assessment_eval WHERE sub_criterion_id = ?"),
                         {kept}),
                 1);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM assessment_eval WHERE sub_criterion_id = ?"),
                         {dropped}),
                 0);

        // The diagnostic criteria are a copy of the level's criteria; the one that stays keeps its marks.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM diagnostic_criterion")), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT label FROM diagnostic_criterion")).toString(),
                 QStringLiteral("Tir en course"));
        // The diagnostic copy follows the edit: Débutant and Avancé, with nothing left of Confirmé
        // or Bien.
        QCOMPARE(f.rows(QStringLiteral("diagnostic_sub_criterion")), 2);
        // The editor never sent this diagnostic id, yet the row kept it, so the copy is matched to
        // its old rows rather than written anew.
        QCOMPARE(subId(QStringLiteral("diagnostic_sub_criterion"), QStringLiteral("Débutant")), diagKept);
        // The removed sub-criterion takes its diagnostic pick with it; the kept one stays.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM diagnostic_eval WHERE sub_criterion_id = ?"),
                         {kept}),
                 1);
        // Two picks were inserted and the kept one is all that is left.
        QCOMPARE(f.rows(QStringLiteral("diagnostic_eval")), 1);
    }

    // First a replacement that fails on its second criterion, then an empty one that succeeds.
    // Both must leave the other level's criterion alone.
    void replaceIsWholeOrNothing()
    {
        addCriterion(QStringLiteral("TC"), QStringLiteral("Ancien"));
        addCriterion(QStringLiteral("2BAC"), QStringLiteral("Autre niveau"));
        // Bon is acceptable and comes first, so it may already be written when the type gym is
        // refused. The error goes to the caller instead of becoming false.
        QVERIFY_THROWS_EXCEPTION(SqlError,
                                 criteria()->replaceCycleCriteria(
                                     {criterion(QStringLiteral("Bon"), QStringLiteral("individual"), {}),
                                      criterion(QStringLiteral("Mauvais"), QStringLiteral("gym"), {})},
                                     m_cycle, QStringLiteral("TC")));
        // The old criterion is back and Bon is absent, so both the removal and the insert were
        // undone.
        QCOMPARE(labels(criteria()->getCycleCriteria(m_cycle, QStringLiteral("TC"))),
                 QStringList{QStringLiteral("Ancien")});

        // An empty list is a valid request to clear, limited to the level given: the 2BAC
        // criterion is still there.
        QVERIFY(criteria()->replaceCycleCriteria({}, m_cycle, QStringLiteral("TC")));
        QCOMPARE(labels(criteria()->getCycleCriteria(m_cycle)), QStringList{QStringLiteral("Autre niveau")});
        // An unknown id is not an error; false says that nothing was deleted.
        QVERIFY(!criteria()->deleteAssessmentCriterion(9999));
    }

    // Covers the ready-made criteria offered by level and sport, how sport names are matched, and
    // the saving of a criterion of one's own beside the built-in ones.
    void commonBank()
    {
        const QList<QVariantMap> football =
            criteria()->getCommonCriteria(QStringLiteral("TC"), QStringLiteral("Football"));
        // Twelve criteria with 48 sub-criteria, an average of four each, which fits the count of
        // four on the football criterion below.
        QCOMPARE(f.rows(QStringLiteral("common_assessment_criterion")), 12);
        QCOMPARE(f.rows(QStringLiteral("common_assessment_sub_criterion")), 48);
        QCOMPARE(football.size(), 2);
        QCOMPARE(football[0].value(QStringLiteral("type")).toString(), QStringLiteral("individual"));
        QCOMPARE(football[0].value(QStringLiteral("sub_count")).toInt(), 4);
        QList<double> points;
        for (const QVariant &s : football[0].value(QStringLiteral("sub_criteria")).toList())
            points.append(s.toMap().value(QStringLiteral("points")).toDouble());
        // The points rise in equal steps of 1.25, reaching 5.0 at the fourth.
        QCOMPARE(points, (QList<double>{1.25, 2.5, 3.75, 5.0}));
        QCOMPARE(criteria()->getCommonCriteria(QStringLiteral("TC"), QStringLiteral("Basket")).size(), 2);
        const QList<QVariantMap> gym =
            criteria()->getCommonCriteria(QStringLiteral("TC"), QStringLiteral("Gymnastique"));
        QCOMPARE(gym.size(), 1);
        QCOMPARE(gym[0].value(QStringLiteral("max_points")).toDouble(), 6.0);
        // There is no football criterion for this level yet, so the single one found further down
        // must be the one saved in between.
        QVERIFY(criteria()->getCommonCriteria(QStringLiteral("1AC"), QStringLiteral("Football")).isEmpty());
        // A "%" in the name is a letter, not a pattern that matches every sport.
        QVERIFY(criteria()->getCommonCriteria(QStringLiteral("TC"), QStringLiteral("%")).isEmpty());
        // Nor does an empty or blank name.
        QVERIFY(criteria()->getCommonCriteria(QStringLiteral("TC"), QString()).isEmpty());
        // A blank name contains nothing to match on, so it finds nothing rather than the whole
        // bank.
        QVERIFY(criteria()->getCommonCriteria(QStringLiteral("TC"), QStringLiteral("  ")).isEmpty());

        // The label is padded and the only sub-criterion has nothing but a label, so trimming and
        // the filling of missing values can both be seen in what is read back.
        const qint64 mine = criteria()->saveCommonCriterion(
            QStringLiteral(" Placement "), QStringLiteral("1AC"), QStringLiteral("Football"),
            {{{QStringLiteral("label"), QStringLiteral("N1")}}}, QStringLiteral("individual"), 3);
        // Saved as Football and found as football, so the case of the sport name does not matter.
        const QList<QVariantMap> own =
            criteria()->getCommonCriteria(QStringLiteral("1AC"), QStringLiteral("football"));
        QCOMPARE(own.size(), 1);
        QCOMPARE(own[0].value(QStringLiteral("id")).toLongLong(), mine);
        QCOMPARE(own[0].value(QStringLiteral("label")).toString(), QStringLiteral("Placement"));
        const QVariantMap n1 = own[0].value(QStringLiteral("sub_criteria")).toList().first().toMap();
        // A sub-criterion sent without level or points is stored at level 2 with 0 points.
        QCOMPARE(n1.value(QStringLiteral("practice_level")).toInt(), 2);
        QCOMPARE(n1.value(QStringLiteral("points")).toDouble(), 0.0);
        // The twelve built-in criteria plus the new one: saving adds to the bank and replaces none
        // of it.
        QCOMPARE(f.rows(QStringLiteral("common_assessment_criterion")), 13);
    }

    // An athletics scale belongs to a cycle, an event and a sex, and saving again for the same
    // three replaces it. The second half shows that this is refused once marks depend on the old
    // scale.
    void athleticsScales()
    {
        // An invalid argument leaves its key out of the map, so an open end or a missing score
        // reaches the repository as an absent key and not as a NULL value.
        const auto interval = [](const QVariant &min, const QVariant &max, const QVariant &score) {
            QVariantMap m;
            if (min.isValid())
                m.insert(QStringLiteral("min_value"), min);
            if (max.isValid())
                m.insert(QStringLiteral("max_value"), max);
            if (score.isValid())
                m.insert(QStringLiteral("score"), score);
            return m;
        };
        criteria()->saveAthleticsScale(m_cycle, QStringLiteral("1000m"), QStringLiteral("M"),
                                       {interval(1, 2, 3)}, QStringLiteral("TC"), 6, QStringLiteral("time"));
        criteria()->saveAthleticsScale(m_cycle, QStringLiteral("1000m"), QStringLiteral("F"),
                                       {interval(1, 2, 3)}, QStringLiteral("TC"), 6, QStringLiteral("time"));
        // Saved for another level than the first boys' scale, yet it still replaces that one: the
        // level is not part of what identifies a scale.
        const qint64 id =
            criteria()->saveAthleticsScale(m_cycle, QStringLiteral("1000m"), QStringLiteral("M"),
                                           {interval(4, 5, 2), interval({}, 3, {}), interval(5, {}, 1)},
                                           QStringLiteral("1AC"), 6, QStringLiteral("time"));
        QCOMPARE(f.rows(QStringLiteral("athletics_bareme")), 2);
        // One interval of the girls' scale and three of the new boys' scale; the interval of the
        // replaced scale went with it.
        QCOMPARE(f.rows(QStringLiteral("bareme_interval")), 4);
        QVariantMap boys;
        // The list holds both sexes, so the boys' scale is picked out by the id that the save
        // returned.
        for (const QVariantMap &s : criteria()->getAthleticsScales(m_cycle)) {
            if (s.value(QStringLiteral("id")).toLongLong() == id)
                boys = s;
        }
        const QVariantList intervals = boys.value(QStringLiteral("intervals")).toList();
        QCOMPARE(intervals.size(), 3);
        // Intervals come back by rising score, not as sent. The scores went in as 2, none and 1;
        // the missing one is read as 0, giving 0, 1, 2, so the interval without a minimum is
        // first.
        QVERIFY(intervals[0].toMap().value(QStringLiteral("min_value")).isNull());
        QCOMPARE(intervals[0].toMap().value(QStringLiteral("score")).toDouble(), 0.0);
        QCOMPARE(intervals[2].toMap().value(QStringLiteral("score")).toDouble(), 2.0);

        // Marks still point at the scale: the replacement is refused whole, the old scale stays.
        f.db().execute(QStringLiteral("INSERT INTO athletics_eval (student_id, cycle_id, bareme_id, "
                                      "performance_value) VALUES (?, ?, ?, 3.2)"),
                       {m_student, m_cycle, id});
        QVERIFY_THROWS_EXCEPTION(
            SqlError, criteria()->saveAthleticsScale(m_cycle, QStringLiteral("1000m"), QStringLiteral("M"),
                                                     {interval(1, 2, 9)}, QStringLiteral("TC"), 6,
                                                     QStringLiteral("time")));
        // A replacement that had gone through would leave two intervals, one for each sex. Four
        // means the old scale was restored with its intervals.
        QCOMPARE(f.rows(QStringLiteral("bareme_interval")), 4);
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM athletics_bareme WHERE id = ?"), {id}), 1);
    }

    // Custom scales are replaced in the same manner, here within one sex and level, and can also
    // be filtered and deleted.
    void customScales()
    {
        // Each interval is open at one end and they meet at 10. The higher score is deliberately
        // first, so a sort by score would change their order.
        const QList<QVariantMap> intervals{{{QStringLiteral("min_value"), 10}, {QStringLiteral("score"), 2}},
                                           {{QStringLiteral("max_value"), 10}, {QStringLiteral("score"), 1}}};
        criteria()->saveCustomScale(m_cycle, QStringLiteral("Vitesse"), QStringLiteral("F"), intervals,
                                    QStringLiteral("TC"), 6, QStringLiteral("time"));
        // The same scale is saved a second time, so the first must go. The id kept is that of the
        // second save, used below to recognise the surviving row.
        const qint64 id =
            criteria()->saveCustomScale(m_cycle, QStringLiteral("Vitesse"), QStringLiteral("F"), intervals,
                                        QStringLiteral("TC"), 6, QStringLiteral("time"));
        criteria()->saveCustomScale(m_cycle, QStringLiteral("Vitesse"), QStringLiteral("M"), intervals,
                                    QStringLiteral("TC"), 6, QStringLiteral("time"));
        // Three saves leave two scales, one for F and one for M.
        QCOMPARE(criteria()->getCustomAthleticsBaremes(m_cycle).size(), 2);
        const QList<QVariantMap> girls =
            criteria()->getCustomAthleticsBaremes(m_cycle, QStringLiteral("F"), QStringLiteral("TC"));
        QCOMPARE(girls.size(), 1);
        const QVariantList stored = girls[0].value(QStringLiteral("intervals")).toList();
        // The position in the list sent is stored as order_index, counting from 0. The scores stay
        // 2 then 1, unlike athletics scales, which are read by rising score.
        QCOMPARE(stored[0].toMap().value(QStringLiteral("order_index")).toInt(), 0);
        QCOMPARE(stored[1].toMap().value(QStringLiteral("score")).toDouble(), 1.0);
        // The measure vol is refused. The id checked next is still the earlier one, so the old
        // scale was not lost in the attempt.
        QVERIFY_THROWS_EXCEPTION(
            SqlError, criteria()->saveCustomScale(m_cycle, QStringLiteral("Vitesse"), QStringLiteral("F"),
                                                  intervals, QStringLiteral("TC"), 6, QStringLiteral("vol")));
        QCOMPARE(criteria()
                     ->getCustomAthleticsBaremes(m_cycle, QStringLiteral("F"))
                     .first()
                     .value(QStringLiteral("id"))
                     .toLongLong(),
                 id);
        QVERIFY(criteria()->deleteCustomScale(id));
        QVERIFY(!criteria()->deleteCustomScale(id));
        // Deleting the F scale took its two intervals along; the two left belong to the M scale.
        QCOMPARE(f.rows(QStringLiteral("custom_bareme_interval")), 2);
    }

    // Legends describe the four practice levels. Stored texts replace the built-in ones level by
    // level, so the result has four entries however many are stored.
    void levelLegends()
    {
        // Nothing has been stored yet, so this is the built-in set, kept for comparison further
        // down.
        const QList<QVariantMap> builtIn = criteria()->getLevelLegends(m_cycle, QStringLiteral("2AC"));
        QCOMPARE(builtIn.size(), 4);
        QCOMPARE(builtIn[0].value(QStringLiteral("level_name")).toString(),
                 QStringLiteral("Niveau 1 — Débutant"));
        QVERIFY(criteria()->saveLevelLegend(m_cycle, QStringLiteral(" Passe juste "),
                                            QStringLiteral(" Débrouillé "), 2, QStringLiteral("2AC")));
        // Same level number and, once trimmed, the same name as the save before, so this one
        // overwrites it. Only the later description is read back.
        QVERIFY(criteria()->saveLevelLegend(m_cycle, QStringLiteral("Passe précise"),
                                            QStringLiteral("Débrouillé"), 2, QStringLiteral("2AC")));
        // The stored level lies over the built-in set; the other three keep their built-in texts.
        const QList<QVariantMap> stored = criteria()->getLevelLegends(m_cycle, QStringLiteral("2AC"));
        QCOMPARE(stored.size(), 4);
        // Level 2 sits at index 1, because the list runs from level 1.
        QCOMPARE(stored[1].value(QStringLiteral("description")).toString(), QStringLiteral("Passe précise"));
        QCOMPARE(stored[1].value(QStringLiteral("level_name")).toString(), QStringLiteral("Débrouillé"));
        // Compares whole maps, so no field of the untouched levels may have changed.
        for (int i : {0, 2, 3})
            QCOMPARE(stored[i], builtIn[i]);
        // The text stored for 2AC does not get in the way of another school level, which still has
        // its full set of four.
        QCOMPARE(criteria()->getLevelLegends(m_cycle, QStringLiteral("TC")).size(), 4);
    }
};

ZOZ_TEST_CLASS(TestCriteriaRepository)
#include "tst_CriteriaRepository.moc"
