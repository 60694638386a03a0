/*
 * Reads and writes a cycle's assessment criteria with their sub-criteria, the shared bank of
 * criteria, the athletics scales with their intervals, and the level legends. Reads return rows as
 * maps, with the child rows nested under sub_criteria or intervals. Saving criteria turns such
 * maps into inputs and matches them against the stored rows, so that a row that stays keeps its id
 * and the marks pointing at it; rows left unmatched go together with their marks. The summative
 * pass runs before the diagnostic one, because it leaves in the inputs the old names by which the
 * second pass finds its rows. Scales are replaced whole instead.
 */
#include "data/repositories/CriteriaRepository.h"

#include "data/CommonCriteriaBank.h"
#include "data/DatabaseHelper.h"
#include "domain/school/RowReaders.h"
#include "data/sql/Database.h"
#include "platform/Log.h"

#include <QSet>

namespace zoz::data {

namespace {

// Glued straight after a WHERE clause, hence the leading space. The grouping serves the COUNT of
// sub-criteria in the queries that use it, and they must call the criterion table c. Individual
// criteria come first, then the others, each group by rising id.
const QString kCriteriaOrder =
    QStringLiteral(" GROUP BY c.id ORDER BY CASE WHEN c.type = 'individual' THEN 0 ELSE 1 END ASC, c.id ASC");

// Identity of a criterion by its text: type "individual" and label "Passe " give
// "individual_passe". Case is ignored, but trimming touches just the two ends of the joined text,
// so a space in front of the label would still count.
QString criterionKey(const QVariant &type, const QVariant &label)
{
    return (rows::tolerantText(type) + u'_' + rows::tolerantText(label)).toLower().trimmed();
}

// The rows with their sub-criteria, the first of each type and label only.
QList<QVariantMap> withSubCriteria(Database &db, const Rows &rows, const QString &subTable)
{
    // The order of rows decides which duplicate survives: under kCriteriaOrder it is the one with
    // the lowest id within its type.
    QList<QVariantMap> out;
    QSet<QString> seen;
    for (const Row &row : rows) {
        const QString key =
            criterionKey(row.value(QStringLiteral("type")), row.value(QStringLiteral("label")));
        // Tested before the sub-criteria query, so a duplicate costs no further read and its
        // sub-criteria are not merged into the first one.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        QVariantList subs;
        for (const Row &sub :
             db.query(QStringLiteral("SELECT * FROM ") + subTable +
                          QStringLiteral(" WHERE criterion_id = ? ORDER BY practice_level ASC"),
                      {row.value(QStringLiteral("id"))}))
            subs.append(sub);
        // The row's own columns stay in the map, including the sub_count that the callers' queries
        // add.
        QVariantMap copy = row;
        copy.insert(QStringLiteral("sub_criteria"), subs);
        out.append(copy);
    }
    return out;
}

// Attaches to each scale its intervals, with one query per scale. The table name and order are
// pasted into the SQL, so they must be fixed text from the code and not user input. Unlike
// withSubCriteria it drops no duplicates.
QList<QVariantMap> withIntervals(Database &db, const Rows &rows, const QString &intervalTable,
                                 const QString &order)
{
    QList<QVariantMap> out;
    for (const Row &row : rows) {
        QVariantList intervals;
        for (const Row &i : db.query(QStringLiteral("SELECT * FROM ") + intervalTable +
                                         QStringLiteral(" WHERE bareme_id = ? ORDER BY ") + order,
                                     {row.value(QStringLiteral("id"))}))
            intervals.append(i);
        QVariantMap copy = row;
        copy.insert(QStringLiteral("intervals"), intervals);
        out.append(copy);
    }
    return out;
}

// Keeps a bound without a usable number as NULL, so that an interval open at one end is not stored
// as if it ended at 0.
QVariant realOrNull(const QVariant &v)
{
    const auto d = rows::tolerantOptionalDouble(v);
    return d ? QVariant(*d) : QVariant();
}

// One sub-criterion or criterion as it is to be written.
struct SubInput
{
    // Id of the summative row this input came from, if it has one. It has no meaning in the
    // diagnostic tables, which is why the second pass runs with matchIds off.
    std::optional<qint64> id;
    QString label;
    double points = 0.0;
    qint64 practiceLevel = 2;
    QString description;
    // The label and level of the row this one replaced, so its diagnostic twin is found too.
    std::optional<std::pair<QString, qint64>> previous;
};

// One criterion on its way to the tables. The same objects go through the summative and then the
// diagnostic pass, which is how what the first pass learns reaches the second.
struct CriterionInput
{
    std::optional<qint64> id;
    QString label;
    QString type;
    double maxPoints = 0.0;
    QList<SubInput> subs;
    // Key of the row this input replaced in the last pass, empty until then. After a rename it
    // still leads to the diagnostic row that carries the old label.
    std::optional<QString> previousKey;
};

// Turns loose maps, from a caller or from rows read back, into typed inputs. Criteria and
// sub-criteria with a blank label are dropped, and since the sync removes rows that no input
// claims, blanking a label amounts to deleting that entry.
QList<CriterionInput> readInputs(const QList<QVariantMap> &maps)
{
    QList<CriterionInput> out;
    for (const QVariantMap &m : maps) {
        CriterionInput c;
        c.label = rows::tolerantText(m.value(QStringLiteral("label"))).trimmed();
        if (c.label.isEmpty())
            continue;
        c.id = rows::tolerantOptionalInt(m.value(QStringLiteral("id")));
        // The fallback must stay the same as in sectionOf, or a criterion without a type would be
        // filtered under one section and stored under another.
        c.type = rows::tolerantText(m.value(QStringLiteral("type")), QStringLiteral("individual"));
        c.maxPoints = rows::tolerantDouble(m.value(QStringLiteral("max_points")));
        for (const QVariant &v : m.value(QStringLiteral("sub_criteria")).toList()) {
            const QVariantMap s = v.toMap();
            SubInput sub;
            sub.label = rows::tolerantText(s.value(QStringLiteral("label"))).trimmed();
            if (sub.label.isEmpty())
                continue;
            // The id is carried along so that syncSubs can recognise the row even when label and
            // level have both changed.
            sub.id = rows::tolerantOptionalInt(s.value(QStringLiteral("id")));
            sub.points = rows::tolerantDouble(s.value(QStringLiteral("points")));
            sub.practiceLevel = rows::tolerantInt(s.value(QStringLiteral("practice_level")), 2);
            sub.description = rows::tolerantText(s.value(QStringLiteral("level_description"))).trimmed();
            c.subs.append(sub);
        }
        out.append(c);
    }
    return out;
}

// Columns written for both an insert and an update. criterion_id is part of them, so the row is
// tied to the criterion passed in.
Row subValues(const SubInput &s, qint64 criterionId)
{
    return {{QStringLiteral("criterion_id"), criterionId},
            {QStringLiteral("label"), s.label},
            {QStringLiteral("points"), s.points},
            {QStringLiteral("practice_level"), s.practiceLevel},
            {QStringLiteral("level_description"), s.description}};
}

// A family of criteria tables: summative or its diagnostic mirror, with the marks that point at
// their sub-criteria. The diagnostic screen picks on the summative sub-criteria, so both kinds of
// marks hang on the summative rows and the mirror owns none.
struct CriteriaTables
{
    QString criterion;
    QString sub;
    QStringList marks;
};

// Deletes a sub-criterion and the marks on it. The marks go first so that none is left pointing at
// a missing row. They are limited to the given cycle, so cycleId must be the cycle that owns the
// criterion. For the diagnostic mirror the list of mark tables is empty and just the row goes.
void removeSub(Database &tx, const CriteriaTables &t, qint64 cycleId, const QVariant &subId)
{
    for (const QString &marks : t.marks)
        tx.remove(marks, QStringLiteral("cycle_id = ? AND sub_criterion_id = ?"), {cycleId, subId});
    tx.remove(t.sub, QStringLiteral("id = ?"), {subId});
}

// Text identity of a stored sub-criterion, the counterpart of the key built from an input in
// syncSubs. Both sides must normalise alike: readInputs has already trimmed the input's label, and
// both use level 2 when none is given.
std::pair<QString, qint64> subKey(const Row &row)
{
    return {rows::tolerantText(row.value(QStringLiteral("label"))).trimmed().toLower(),
            rows::tolerantInt(row.value(QStringLiteral("practice_level")), 2)};
}

// Makes the stored sub-criteria of one criterion equal to inputs while keeping row ids where
// possible, because the marks refer to those ids. For example, with row 7 stored as "Passe" at
// level 2, an input "passe" at level 2 without an id updates row 7, and its marks survive.
void syncSubs(Database &tx, const CriteriaTables &t, qint64 cycleId, qint64 criterionId,
              QList<SubInput> &inputs, bool matchIds)
{
    // Rows not yet claimed by an input. A claimed row leaves the list, so two equal inputs cannot
    // share one: the second is inserted as a new row. Just this criterion's rows are loaded, so an
    // id belonging to another criterion finds nothing here.
    Rows unused = tx.query(QStringLiteral("SELECT * FROM ") + t.sub +
                               QStringLiteral(" WHERE criterion_id = ? ORDER BY id"),
                           {criterionId});
    for (SubInput &in : inputs) {
        const std::pair<QString, qint64> key{in.label.toLower(), in.practiceLevel};
        qsizetype at = -1;
        // The id is tried first, as it is the one link that survives a change of both label and
        // level.
        for (qsizetype i = 0; i < unused.size() && at < 0; ++i) {
            if (matchIds && in.id && unused[i].value(QStringLiteral("id")).toLongLong() == *in.id)
                at = i;
        }
        // Next the current label and level, then those of the row replaced in the previous pass.
        // Say row 7 was "Passe" and is now "Tir", both at level 2: the summative pass finds it by
        // id and notes ("passe", 2), and the diagnostic pass finds no ("tir", 2) and falls back to
        // the noted pair. The test on at keeps the first hit.
        for (const auto &wanted : {std::optional(key), in.previous}) {
            for (qsizetype i = 0; wanted && i < unused.size() && at < 0; ++i) {
                if (subKey(unused[i]) == *wanted)
                    at = i;
            }
        }
        if (at >= 0) {
            // Taken from the loaded row, which still holds the old label and level, and before
            // removeAt shifts the list.
            in.previous = subKey(unused[at]);
            tx.update(t.sub, subValues(in, criterionId), QStringLiteral("id = ?"),
                      {unused[at].value(QStringLiteral("id"))});
            unused.removeAt(at);
        } else {
            tx.insert(t.sub, subValues(in, criterionId));
        }
    }
    // What no input claimed has been dropped by the caller, so it goes with its marks.
    for (const Row &old : std::as_const(unused))
        removeSub(tx, t, cycleId, old.value(QStringLiteral("id")));
}

// Goes through the sub-criteria one by one instead of deleting them in bulk, since removeSub needs
// each id to clear the marks. The criterion row comes last, once nothing refers to it.
void removeCriterion(Database &tx, const CriteriaTables &t, qint64 cycleId, const QVariant &id)
{
    for (const Row &sub : tx.query(
             QStringLiteral("SELECT id FROM ") + t.sub + QStringLiteral(" WHERE criterion_id = ?"), {id}))
        removeSub(tx, t, cycleId, sub.value(QStringLiteral("id")));
    tx.remove(t.criterion, QStringLiteral("id = ?"), {id});
}

// Makes the criteria rows old become inputs: rows that stay (same id, else same type and label,
// else the row the input replaced in the previous pass) are updated in place. Each input learns
// which row it replaced.
void syncCriteria(Database &tx, const CriteriaTables &t, qint64 cycleId, Rows unused,
                  QList<CriterionInput> &inputs, const std::function<Row(const CriterionInput &)> &values,
                  bool matchIds)
{
    // Must build the key just as it is built for the inputs below, through criterionKey, or
    // unchanged criteria would be taken for new ones and lose their marks.
    const auto keyOf = [](const Row &row) {
        return criterionKey(row.value(QStringLiteral("type")), row.value(QStringLiteral("label")));
    };
    for (CriterionInput &in : inputs) {
        qsizetype at = -1;
        // Matching by id is off for the diagnostic tables: the inputs carry summative ids, and an
        // equal number there would belong to an unrelated row.
        for (qsizetype i = 0; i < unused.size() && at < 0; ++i) {
            if (matchIds && in.id && unused[i].value(QStringLiteral("id")).toLongLong() == *in.id)
                at = i;
        }
        // The second candidate is empty in the first pass, as readInputs does not set it, and then
        // the inner loop does not run.
        for (const auto &wanted : {std::optional(criterionKey(in.type, in.label)), in.previousKey}) {
            for (qsizetype i = 0; wanted && i < unused.size() && at < 0; ++i) {
                if (keyOf(unused[i]) == *wanted)
                    at = i;
            }
        }
        qint64 id = 0;
        if (at >= 0) {
            // Remembered before the row is overwritten and leaves the list; the diagnostic pass
            // looks for this key when the new one is not found.
            in.previousKey = keyOf(unused[at]);
            id = unused[at].value(QStringLiteral("id")).toLongLong();
            tx.update(t.criterion, values(in), QStringLiteral("id = ?"), {id});
            unused.removeAt(at);
        } else {
            // A new criterion needs its id before its sub-criteria can be written.
            id = tx.insert(t.criterion, values(in));
        }
        // Runs for inserted criteria too, where no stored sub-criteria exist and all the inputs
        // become inserts.
        syncSubs(tx, t, cycleId, id, in.subs, matchIds);
    }
    // Comes after the loop, when every input has had its chance to claim a row.
    for (const Row &old : std::as_const(unused))
        removeCriterion(tx, t, cycleId, old.value(QStringLiteral("id")));
}

// Writes the intervals of a scale that must already exist, as its id goes into bareme_id. Bounds
// may be NULL, whereas the score is always stored as a number.
void insertIntervals(Database &tx, const QString &table, qint64 scaleId, const QList<QVariantMap> &intervals,
                     bool withOrder)
{
    for (qsizetype i = 0; i < intervals.size(); ++i) {
        const QVariantMap &in = intervals.at(i);
        Row row{{QStringLiteral("bareme_id"), scaleId},
                {QStringLiteral("min_value"), realOrNull(in.value(QStringLiteral("min_value")))},
                {QStringLiteral("max_value"), realOrNull(in.value(QStringLiteral("max_value")))},
                {QStringLiteral("score"), rows::tolerantDouble(in.value(QStringLiteral("score")))}};
        // The position in the list, from 0, so a custom scale reads back in the order it was
        // given. The imported interval table is written without this column.
        if (withOrder)
            row.insert(QStringLiteral("order_index"), qint64(i));
        tx.insert(table, row);
    }
}

// The scale tables of one kind: imported (athletics_bareme) or the teacher's own (custom_...).
struct ScaleTables
{
    QString scale;
    QString interval;
    bool ordered; // intervals keep their position in order_index
};

// Replaces the scales that `match` names by one new scale with its intervals; its id.
qint64 replaceScale(Database &tx, const ScaleTables &t, const QString &match, const QVariantList &matchArgs,
                    const Row &scale, const QList<QVariantMap> &intervals)
{
    // There may be several matching scales, and all of them go. The match text becomes part of the
    // SQL, so it holds placeholders and the values travel in matchArgs.
    for (const Row &row : tx.query(
             QStringLiteral("SELECT id FROM ") + t.scale + QStringLiteral(" WHERE ") + match, matchArgs)) {
        // Intervals are found through the scale's id, so they are deleted before the scale itself.
        tx.remove(t.interval, QStringLiteral("bareme_id = ?"), {row.value(QStringLiteral("id"))});
        tx.remove(t.scale, QStringLiteral("id = ?"), {row.value(QStringLiteral("id"))});
    }
    // The new scale is a fresh insert with an id of its own; an id kept from before the save no
    // longer names the scale. Callers run this in a transaction, as the old scale is already
    // deleted at this point.
    const qint64 id = tx.insert(t.scale, scale);
    insertIntervals(tx, t.interval, id, intervals, t.ordered);
    return id;
}

// One set of columns for the imported and the custom scale table; a column added here has to exist
// in both.
Row scaleRow(qint64 cycleId, const QString &eventName, const QString &gender, const QString &schoolLevel,
             double maxScore, const QString &measureType)
{
    return {{QStringLiteral("cycle_id"), cycleId},         {QStringLiteral("event_name"), eventName},
            {QStringLiteral("level"), schoolLevel},        {QStringLiteral("gender"), gender},
            {QStringLiteral("measure_type"), measureType}, {QStringLiteral("max_score"), maxScore}};
}

// "%text%" for LIKE ... ESCAPE '\', the text's own % and _ taken literally.
QString containsPattern(const QString &text)
{
    // The backslash must be doubled first, or the ones added for % and _ would be doubled as well.
    // The text 10%_a becomes %10\%\_a% in the end.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// Both mark tables belong here, so removing a summative sub-criterion also removes the diagnostic
// marks set on it.
CriteriaTables summativeTables()
{
    return {QStringLiteral("assessment_criterion"),
            QStringLiteral("assessment_sub_criterion"),
            {QStringLiteral("assessment_eval"), QStringLiteral("diagnostic_eval")}};
}

// The section a criterion map belongs to, with a missing type counted as individual.
QString sectionOf(const QVariantMap &criterion)
{
    return rows::tolerantText(criterion.value(QStringLiteral("type")), QStringLiteral("individual"));
}

// The level's criteria (and those without a level) become inputs, and the cycle's diagnostic
// criteria a copy of them.
void replaceLevelCriteria(Database &tx, QList<CriterionInput> inputs, qint64 cycleId,
                          const QString &schoolLevel, bool copyToDiagnostic)
{
    // Rows without a level are included so that they can be taken over: a match gets this level
    // written into it, and an unmatched one is removed. Rows of other levels are not loaded and so
    // stay untouched.
    const Rows old = tx.query(QStringLiteral("SELECT * FROM assessment_criterion WHERE cycle_id = ? AND "
                                             "(school_level = ? OR school_level IS NULL) ORDER BY id"),
                              {cycleId, schoolLevel});
    syncCriteria(
        tx, summativeTables(), cycleId, old, inputs,
        [&](const CriterionInput &c) {
            return Row{{QStringLiteral("cycle_id"), cycleId},
                       {QStringLiteral("school_level"), schoolLevel},
                       {QStringLiteral("label"), c.label},
                       {QStringLiteral("type"), c.type},
                       {QStringLiteral("max_points"), c.maxPoints}};
        },
        true);
    // From here on the inputs carry the old keys noted by the summative pass, so the two passes
    // cannot be swapped.
    if (!copyToDiagnostic)
        return;
    // The diagnostic copy is second to the summative criteria: when it fails, the summative
    // save still lands and the diagnostic rows stay as they were.
    try {
        // A transaction within the caller's one, so that a failure can undo the diagnostic part by
        // itself.
        tx.transaction([&](Database &diag) {
            // The diagnostic tables are read for the whole cycle, without a level. Saving one
            // level with the copy switched on therefore makes the cycle's diagnostic criteria
            // mirror that level, and rows copied from another level go unless they match.
            const Rows oldDiag = diag.query(
                QStringLiteral("SELECT * FROM diagnostic_criterion WHERE cycle_id = ? ORDER BY id"),
                {cycleId});
            syncCriteria(
                diag,
                {QStringLiteral("diagnostic_criterion"), QStringLiteral("diagnostic_sub_criterion"), {}},
                cycleId, oldDiag, inputs,
                [&](const CriterionInput &c) {
                    return Row{{QStringLiteral("cycle_id"), cycleId},
                               {QStringLiteral("label"), c.label},
                               {QStringLiteral("type"), c.type},
                               {QStringLiteral("weight"), 1.0}};
                },
                false);
        });
    } catch (const std::exception &e) {
        // The failure is logged and goes no further, so the caller cannot tell from the result
        // that the copy was skipped.
        platform::Log::line(QStringLiteral("Diagnostic copy of the criteria failed: ") +
                            QString::fromUtf8(e.what()));
    }
}

// A whole level, or one section of it: the level's criteria of the other section are written
// back with their ids, so they and their marks stay.
void applyWrite(Database &tx, const CriteriaWrite &write, qint64 cycleId)
{
    // Without a section the given criteria are the complete set for the level, and whatever they
    // leave out is removed.
    if (!write.section) {
        replaceLevelCriteria(tx, readInputs(write.criteria), cycleId, write.schoolLevel,
                             write.copyToDiagnostic);
        return;
    }
    // Criteria of the other section in the input are ignored; for those the stored rows count.
    QList<QVariantMap> merged;
    for (const QVariantMap &c : write.criteria) {
        if (sectionOf(c) == *write.section)
            merged.append(c);
    }
    // replaceLevelCriteria deletes what is missing from its input, so the other section has to be
    // passed along. The level condition must agree with the one used there.
    const Rows kept = tx.query(QStringLiteral("SELECT * FROM assessment_criterion WHERE cycle_id = ? AND "
                                              "(school_level = ? OR school_level IS NULL) AND type <> ? "
                                              "ORDER BY id"),
                               {cycleId, write.schoolLevel, *write.section});
    for (const Row &row : kept) {
        QVariantList subs;
        for (const Row &sub : tx.query(QStringLiteral("SELECT * FROM assessment_sub_criterion WHERE "
                                                      "criterion_id = ? ORDER BY id"),
                                       {row.value(QStringLiteral("id"))}))
            subs.append(sub);
        // Shaped like a caller's map so that readInputs can take both kinds. The stored ids in it
        // make the sync find these very rows again and update them in place.
        QVariantMap copy = row;
        copy.insert(QStringLiteral("sub_criteria"), subs);
        merged.append(copy);
    }
    replaceLevelCriteria(tx, readInputs(merged), cycleId, write.schoolLevel, write.copyToDiagnostic);
}

} // namespace

// Built-in French texts for practice levels 1 to 4, in that order. These maps hold three keys,
// while a stored legend brings all the columns of its row, so a reader should not count on an id
// being there.
QList<QVariantMap> defaultLevelLegends()
{
    const auto legend = [](int level, const char *name, const char *description) {
        return QVariantMap{{QStringLiteral("practice_level"), level},
                           {QStringLiteral("level_name"), QString::fromUtf8(name)},
                           {QStringLiteral("description"), QString::fromUtf8(description)}};
    };
    return {
        legend(
            1, "Niveau 1 — Débutant",
            "Pratique hésitante ou déséquilibrée. Difficulté à agir sous pression ou en situation complexe."),
        legend(2, "Niveau 2 — Intermédiaire",
               "Réalisation correcte sans opposition ou à vitesse modérée. Début d'anticipation et de "
               "régularité."),
        legend(3, "Niveau 3 — Avancé",
               "Bonne maîtrise gestuelle et tactique. Fluidité d'action, lecture du jeu et prise de décision "
               "rapide."),
        legend(4, "Niveau 4 — Confirmé",
               "Excellence technique et motrice. Efficacité optimale sous forte contrainte et exemplarité "
               "collective.")};
}

CriteriaRepository::CriteriaRepository(DatabaseHelper &helper)
    : m_helper(helper)
{}

// With a level, its own criteria are returned, or those without a level if it has none. With no
// level or a blank one, all criteria of the cycle are read; one that exists under several levels
// then appears once, as the row with the lowest id of its type and label.
QList<QVariantMap> CriteriaRepository::getCycleCriteria(qint64 cycleId,
                                                        const std::optional<QString> &schoolLevel)
{
    auto db = m_helper.database();
    const QString select =
        QStringLiteral("SELECT c.*, COUNT(s.id) as sub_count FROM assessment_criterion c "
                       "LEFT JOIN assessment_sub_criterion s ON s.criterion_id = c.id WHERE ");
    Rows rows;
    if (schoolLevel && !schoolLevel->trimmed().isEmpty()) {
        // Trimming serves just the test for blank; the level is compared as it was given.
        rows = db->query(select + QStringLiteral("c.cycle_id = ? AND c.school_level = ?") + kCriteriaOrder,
                         {cycleId, *schoolLevel});
        if (rows.isEmpty())
            rows = db->query(
                select +
                    QStringLiteral("c.cycle_id = ? AND (c.school_level IS NULL OR c.school_level = '')") +
                    kCriteriaOrder,
                {cycleId});
    } else {
        rows = db->query(select + QStringLiteral("c.cycle_id = ?") + kCriteriaOrder, {cycleId});
    }
    return withSubCriteria(*db, rows, QStringLiteral("assessment_sub_criterion"));
}

// Replaces the whole level in one transaction. There is no path that returns false: a failure of
// the summative write arrives as an exception.
bool CriteriaRepository::replaceCycleCriteria(const QList<QVariantMap> &criteria, qint64 cycleId,
                                              const QString &schoolLevel, bool copyToDiagnostic)
{
    m_helper.database()->transaction([&](Database &tx) {
        replaceLevelCriteria(tx, readInputs(criteria), cycleId, schoolLevel, copyToDiagnostic);
    });
    return true;
}

// Writes the criteria to the level and also adds them to the common bank under the given sport.
// The bank entries are written inside the same outer transaction block, after the level itself.
bool CriteriaRepository::applyCriteriaToLevel(const CriteriaWrite &write, qint64 cycleId,
                                              const QString &sportName)
{
    m_helper.database()->transaction([&](Database &tx) {
        applyWrite(tx, write, cycleId);
        for (const QVariantMap &c : write.criteria) {
            const QString label = rows::tolerantText(c.value(QStringLiteral("label"))).trimmed();
            // Leaves out what applyWrite leaves out too, blank labels and criteria of another
            // section, so the bank receives just the criteria that were part of the write.
            if (label.isEmpty() || (write.section && sectionOf(c) != *write.section))
                continue;
            QList<QVariantMap> subs;
            for (const QVariant &v : c.value(QStringLiteral("sub_criteria")).toList())
                subs.append(v.toMap());
            saveCommonCriterion(label, write.schoolLevel, sportName, subs, sectionOf(c),
                                rows::tolerantDouble(c.value(QStringLiteral("max_points"))));
        }
    });
    return true;
}

// Finds out how many marks a save would delete by carrying it out and undoing it, so the answer
// follows the real matching rules. With 12 marks before and 9 after the writes, the result is 3.
qint64 CriteriaRepository::countMarksLostBy(const QList<CriteriaWrite> &writes, qint64 cycleId)
{
    // Private to this method, so the catch below takes just its own signal and real errors still
    // reach the caller.
    struct DryRun
    {
    };
    qint64 lost = 0;
    // Counts summative and diagnostic marks together, since removeSub deletes both kinds.
    const auto marks = [cycleId](Database &tx) {
        return tx
            .scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM assessment_eval WHERE cycle_id = ?) + "
                                   "(SELECT COUNT(*) FROM diagnostic_eval WHERE cycle_id = ?)"),
                    {cycleId, cycleId})
            .toLongLong();
    };
    try {
        m_helper.database()->transaction([&](Database &tx) {
            const qint64 before = marks(tx);
            // The writes run one after another on the same data, as in a real save, so a later one
            // sees what the earlier ones changed.
            for (const CriteriaWrite &w : writes)
                applyWrite(tx, w, cycleId);
            // Must be worked out before the throw, while the changes are still in place. The
            // variable lives outside the lambda and so keeps its value after the rollback.
            lost = before - marks(tx);
            // Leaving the transaction by an exception is what undoes the writes; a normal return
            // would keep them.
            throw DryRun{};
        });
    } catch (const DryRun &) {
    }
    return lost;
}

// Removes the criteria of the cycle, at whatever level, whose stored label satisfies matches, and
// returns how many. The label is handed over as stored, neither trimmed nor lowered. The
// diagnostic copy of the criteria is not touched, though diagnostic marks on the removed
// sub-criteria go.
int CriteriaRepository::deleteCycleCriteriaWhere(qint64 cycleId,
                                                 const std::function<bool(const QString &)> &matches)
{
    return m_helper.database()->transactionResult<int>([&](Database &tx) {
        int removed = 0;
        for (const Row &row : tx.query(
                 QStringLiteral("SELECT id, label FROM assessment_criterion WHERE cycle_id = ? ORDER BY id"),
                 {cycleId})) {
            if (!matches(rows::tolerantText(row.value(QStringLiteral("label")))))
                continue;
            removeCriterion(tx, summativeTables(), cycleId, row.value(QStringLiteral("id")));
            ++removed;
        }
        return removed;
    });
}

bool CriteriaRepository::deleteAssessmentCriterion(qint64 criterionId)
{
    return m_helper.database()->transactionResult<bool>([&](Database &tx) {
        // The cycle is looked up first because the marks are deleted by cycle and sub-criterion.
        // An unknown id ends here with false and changes nothing.
        const Rows found =
            tx.query(QStringLiteral("SELECT cycle_id FROM assessment_criterion WHERE id = ?"), {criterionId});
        if (found.isEmpty())
            return false;
        removeCriterion(tx, summativeTables(), found.first().value(QStringLiteral("cycle_id")).toLongLong(),
                        criterionId);
        return true;
    });
}

QList<QVariantMap> CriteriaRepository::getCommonCriteria(const QString &level, const QString &sportName)
{
    // Comes before the test on the sport, so even a call with an empty name fills an empty bank.
    seedCommonCriteria();
    // An empty name would become the pattern "%%" and match every sport of the level.
    if (sportName.trimmed().isEmpty())
        return {};
    auto db = m_helper.database();
    // Matches the sport regardless of case, or a stored name that contains the given text: "Foot"
    // finds "Football", but not the other way round. The ESCAPE character has to be the backslash
    // that containsPattern puts in.
    const Rows rows =
        db->query(QStringLiteral("SELECT c.*, COUNT(s.id) as sub_count FROM common_assessment_criterion c "
                                 "LEFT JOIN common_assessment_sub_criterion s ON s.criterion_id = c.id "
                                 "WHERE c.level = ? AND (LOWER(c.sport_name) = LOWER(?) OR "
                                 "c.sport_name LIKE ? ESCAPE '\\')") +
                      kCriteriaOrder,
                  {level, sportName, containsPattern(sportName)});
    return withSubCriteria(*db, rows, QStringLiteral("common_assessment_sub_criterion"));
}

// Fills the common bank from the built-in list, but just when the table is empty; one row of
// whatever origin is enough to skip it.
void CriteriaRepository::seedCommonCriteria()
{
    auto db = m_helper.database();
    if (db->scalar(QStringLiteral("SELECT COUNT(*) as c FROM common_assessment_criterion")).toLongLong() >= 1)
        return;
    // One transaction for the whole bank: a half-written one would pass the count above as already
    // seeded and stay incomplete.
    db->transaction([](Database &tx) {
        for (const BankCriterion &c : commonCriteriaBank()) {
            const qint64 id = tx.insert(QStringLiteral("common_assessment_criterion"),
                                        {{QStringLiteral("level"), QStringLiteral("TC")},
                                         {QStringLiteral("sport_name"), c.sportName},
                                         {QStringLiteral("label"), c.label},
                                         {QStringLiteral("type"), c.type},
                                         {QStringLiteral("max_points"), c.maxPoints}});
            // Levels start at 1 and descriptions at 0, so level 4 reads descriptions[3]. Each bank
            // criterion must therefore supply four descriptions.
            for (int level = 1; level <= 4; ++level)
                tx.insert(QStringLiteral("common_assessment_sub_criterion"),
                          {{QStringLiteral("criterion_id"), id},
                           {QStringLiteral("label"), bankLevelLabel(level)},
                           {QStringLiteral("points"), bankLevelPoints(c.maxPoints, level)},
                           {QStringLiteral("practice_level"), level},
                           {QStringLiteral("level_description"), c.descriptions[level - 1]}});
        }
    });
}

// Adds a criterion to the bank and returns its id. It inserts without looking for an existing one;
// getCommonCriteria shows the first of each type and label.
qint64 CriteriaRepository::saveCommonCriterion(const QString &label, const QString &level,
                                               const QString &sportName,
                                               const QList<QVariantMap> &subCriteria, const QString &type,
                                               double maxPoints)
{
    return m_helper.database()->transactionResult<qint64>([&](Database &tx) {
        const qint64 id = tx.insert(QStringLiteral("common_assessment_criterion"),
                                    {{QStringLiteral("level"), level},
                                     {QStringLiteral("sport_name"), sportName},
                                     {QStringLiteral("label"), label.trimmed()},
                                     {QStringLiteral("type"), type},
                                     {QStringLiteral("max_points"), maxPoints}});
        for (const QVariantMap &s : subCriteria)
            tx.insert(QStringLiteral("common_assessment_sub_criterion"),
                      {{QStringLiteral("criterion_id"), id},
                       {QStringLiteral("label"), rows::tolerantText(s.value(QStringLiteral("label")))},
                       {QStringLiteral("points"), rows::tolerantDouble(s.value(QStringLiteral("points")))},
                       {QStringLiteral("practice_level"),
                        rows::tolerantInt(s.value(QStringLiteral("practice_level")), 2)},
                       {QStringLiteral("level_description"),
                        rows::tolerantText(s.value(QStringLiteral("level_description")))}});
        return id;
    });
}

QList<QVariantMap> CriteriaRepository::getCustomAthleticsBaremes(qint64 cycleId,
                                                                 const std::optional<QString> &gender,
                                                                 const std::optional<QString> &level)
{
    auto db = m_helper.database();
    // Placeholders and arguments are added in pairs and in the same order, which keeps each value
    // with its own condition. An absent filter means no restriction, while an empty string is
    // still compared.
    QString where = QStringLiteral("cycle_id = ?");
    QVariantList args{cycleId};
    if (gender) {
        where += QStringLiteral(" AND gender = ?");
        args.append(*gender);
    }
    if (level) {
        where += QStringLiteral(" AND level = ?");
        args.append(*level);
    }
    return withIntervals(
        *db, db->query(QStringLiteral("SELECT * FROM custom_athletics_bareme WHERE ") + where, args),
        QStringLiteral("custom_bareme_interval"), QStringLiteral("order_index ASC, score ASC"));
}

// Replaces the scale of the same cycle, event, gender and level, so each level can have its own,
// and returns the new id.
qint64 CriteriaRepository::saveCustomScale(qint64 cycleId, const QString &eventName, const QString &gender,
                                           const QList<QVariantMap> &intervals, const QString &schoolLevel,
                                           double maxScore, const QString &measureType)
{
    return m_helper.database()->transactionResult<qint64>([&](Database &tx) {
        return replaceScale(
            tx, {QStringLiteral("custom_athletics_bareme"), QStringLiteral("custom_bareme_interval"), true},
            QStringLiteral("cycle_id = ? AND event_name = ? AND gender = ? AND level = ?"),
            {cycleId, eventName, gender, schoolLevel},
            scaleRow(cycleId, eventName, gender, schoolLevel, maxScore, measureType), intervals);
    });
}

// The result depends on the scale row alone: true if one was deleted, whether or not it had
// intervals.
bool CriteriaRepository::deleteCustomScale(qint64 scaleId)
{
    return m_helper.database()->transactionResult<bool>([&](Database &tx) {
        tx.remove(QStringLiteral("custom_bareme_interval"), QStringLiteral("bareme_id = ?"), {scaleId});
        return tx.remove(QStringLiteral("custom_athletics_bareme"), QStringLiteral("id = ?"), {scaleId}) > 0;
    });
}

// Imported intervals have no stored position, so they are sorted by score.
QList<QVariantMap> CriteriaRepository::getAthleticsScales(qint64 cycleId)
{
    auto db = m_helper.database();
    return withIntervals(
        *db, db->query(QStringLiteral("SELECT * FROM athletics_bareme WHERE cycle_id = ?"), {cycleId}),
        QStringLiteral("bareme_interval"), QStringLiteral("score ASC"));
}

qint64 CriteriaRepository::saveAthleticsScale(qint64 cycleId, const QString &eventName, const QString &gender,
                                              const QList<QVariantMap> &intervals, const QString &schoolLevel,
                                              double maxScore, const QString &measureType)
{
    // One scale per cycle, event and gender, whatever its level.
    return m_helper.database()->transactionResult<qint64>([&](Database &tx) {
        // The level is left out of the match but still stored: a scale saved for a second level
        // takes the place of the first.
        return replaceScale(
            tx, {QStringLiteral("athletics_bareme"), QStringLiteral("bareme_interval"), false},
            QStringLiteral("cycle_id = ? AND event_name = ? AND gender = ?"), {cycleId, eventName, gender},
            scaleRow(cycleId, eventName, gender, schoolLevel, maxScore, measureType), intervals);
    });
}

QList<QVariantMap> CriteriaRepository::getLevelLegends(qint64 cycleId, const QString &schoolLevel)
{
    const Rows rows =
        m_helper.database()->query(QStringLiteral("SELECT * FROM cycle_level_legend WHERE cycle_id = ? AND "
                                                  "school_level = ? ORDER BY practice_level ASC"),
                                   {cycleId, schoolLevel});
    // A level saved alone leaves the others at their built-in text: stored rows lie over the
    // built-in set level by level.
    QList<QVariantMap> out = defaultLevelLegends();
    for (const QVariantMap &row : rows) {
        const int level = row.value(QStringLiteral("practice_level")).toInt();
        bool placed = false;
        for (QVariantMap &legend : out) {
            if (legend.value(QStringLiteral("practice_level")).toInt() == level) {
                // The stored row replaces the whole map, so its texts count even when they are
                // empty.
                legend = row;
                placed = true;
            }
        }
        // A stored level outside the built-in 1 to 4 is kept and put at the end.
        if (!placed)
            out.append(row);
    }
    return out;
}

// Updates the legend of this cycle, school level and practice level if there is one, else inserts
// it. Texts are trimmed before storing.
bool CriteriaRepository::saveLevelLegend(qint64 cycleId, const QString &description, const QString &levelName,
                                         int practiceLevel, const QString &schoolLevel)
{
    auto db = m_helper.database();
    // The same condition serves the lookup and the update, so the rows changed are those that were
    // found.
    const QString where = QStringLiteral("cycle_id = ? AND school_level = ? AND practice_level = ?");
    const QVariantList args{cycleId, schoolLevel, practiceLevel};
    const Rows found = db->query(QStringLiteral("SELECT id FROM cycle_level_legend WHERE ") + where, args);
    if (!found.isEmpty()) {
        db->update(QStringLiteral("cycle_level_legend"),
                   {{QStringLiteral("level_name"), levelName.trimmed()},
                    {QStringLiteral("description"), description.trimmed()}},
                   where, args);
    } else {
        db->insert(QStringLiteral("cycle_level_legend"),
                   {{QStringLiteral("cycle_id"), cycleId},
                    {QStringLiteral("school_level"), schoolLevel},
                    {QStringLiteral("practice_level"), practiceLevel},
                    {QStringLiteral("level_name"), levelName.trimmed()},
                    {QStringLiteral("description"), description.trimmed()}});
    }
    return true;
}

} // namespace zoz::data
