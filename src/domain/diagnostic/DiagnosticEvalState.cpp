#include "domain/diagnostic/DiagnosticEvalState.h"

#include "domain/assessment/SportClassifiers.h"

#include <QHash>

#include <algorithm>

namespace zoz::diagnostic {

// Student 12 on descriptor 5 gives "12_5". The order matters: the readers below take the first
// part as the student.
QString levelKey(qint64 studentId, qint64 subCriterionId)
{
    return QString::number(studentId) + u'_' + QString::number(subCriterionId);
}

QMap<qint64, QMap<qint64, int>> studentSubCriterionLevels(const QMap<QString, QString> &levels)
{
    QMap<qint64, QMap<qint64, int>> out;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const QStringList parts = it.key().split(u'_');
        if (parts.size() != 2)
            continue;
        bool studentOk = false, subOk = false;
        const qint64 studentId = parts[0].toLongLong(&studentOk);
        const qint64 subId = parts[1].toLongLong(&subOk);
        if (!studentOk || !subOk)
            continue;
        const QString &text = it.value();
        // Kept for a text that is neither a known word nor a whole number, the empty text
        // included; "3" gives 3.
        int level = 2;
        if (text == u"weak")
            level = 1;
        else if (text == u"medium")
            level = 2;
        else if (text == u"strong")
            level = 3;
        else if (text == u"very_strong")
            level = 4;
        else {
            bool ok = false;
            const int number = text.toInt(&ok);
            if (ok)
                level = number;
        }
        out[studentId].insert(subId, level);
    }
    return out;
}

// Practice levels 3 and 4 both give "strong", so the stored text alone does not tell them apart;
// the descriptor id in the key does.
QString levelForPracticeLevel(qint64 practiceLevel)
{
    if (practiceLevel == 1)
        return QStringLiteral("weak");
    if (practiceLevel == 2)
        return QStringLiteral("medium");
    return QStringLiteral("strong");
}

DiagnosticEvalState loadedDiagnosticState(qint64 cycleId, QList<DiagnosticCriterion> criteria,
                                          const QList<data::DiagnosticEval> &evals,
                                          QList<DiagnosticSubCriterion> subCriteria)
{
    DiagnosticEvalState state;
    state.cycleId = cycleId;
    state.criteria = std::move(criteria);
    state.subCriteria = std::move(subCriteria);
    for (const data::DiagnosticEval &e : evals)
        state.levels.insert(levelKey(e.studentId, e.subCriterionId), e.selectedLevel);
    return state;
}

DiagnosticEvalState withLevel(const DiagnosticEvalState &state, qint64 criterionId, const QString &level,
                              qint64 subCriterionId, qint64 studentId)
{
    // The change is made on a copy, so the caller's state keeps its old picks.
    DiagnosticEvalState next = state;
    // Every descriptor of the criterion is cleared, not just one, because loaded data may hold
    // several picks. The insert must follow the loop, or the new pick would be removed with the
    // old ones.
    for (const DiagnosticSubCriterion &s : state.subCriteria) {
        if (s.criterionId == criterionId)
            next.levels.remove(levelKey(studentId, s.id));
    }
    next.levels.insert(levelKey(studentId, subCriterionId), level);
    next.saved = false;
    next.errorMessage.reset();
    return next;
}

QString studentProfile(const DiagnosticEvalState &state, qint64 studentId)
{
    // Counts picks, not criteria: a criterion with two stored picks weighs twice, and a key whose
    // descriptor is not in subCriteria is left out.
    int n = 0;
    int weak = 0;
    int strong = 0;
    for (const DiagnosticSubCriterion &s : state.subCriteria) {
        const auto found = state.levels.constFind(levelKey(studentId, s.id));
        if (found == state.levels.cend())
            continue;
        ++n;
        if (*found == u"weak")
            ++weak;
        else if (*found == u"strong" || *found == u"confirmed")
            ++strong;
    }
    if (n == 0)
        return QStringLiteral("unassessed");
    // Exactly half is no majority.
    if (2 * weak > n)
        return QStringLiteral("weak");
    if (2 * strong > n)
        return QStringLiteral("strong");
    return QStringLiteral("medium");
}

QList<DiagnosticCriterion> displayedCriteria(const QList<DiagnosticCriterion> &criteria, bool endurance)
{
    QList<DiagnosticCriterion> out;
    for (const DiagnosticCriterion &c : criteria) {
        if (!endurance || !assessment::isRunScoredCriterion(c.label))
            out.append(c);
    }
    // The id breaks ties within each group, so the order does not depend on the order of the list
    // received.
    std::stable_sort(out.begin(), out.end(), [](const DiagnosticCriterion &a, const DiagnosticCriterion &b) {
        if (a.isCollective() != b.isCollective())
            return !a.isCollective();
        return a.id < b.id;
    });
    return out;
}

QList<DiagnosticSubCriterion> descriptorsOf(const QList<DiagnosticSubCriterion> &subCriteria,
                                            qint64 criterionId)
{
    QList<DiagnosticSubCriterion> out;
    for (const DiagnosticSubCriterion &s : subCriteria) {
        if (s.criterionId == criterionId)
            out.append(s);
    }
    // Stable, so descriptors of equal practice level keep their order in the list.
    std::stable_sort(out.begin(), out.end(),
                     [](const DiagnosticSubCriterion &a, const DiagnosticSubCriterion &b) {
                         return a.practiceLevel < b.practiceLevel;
                     });
    return out;
}

std::optional<qint64> pickedDescriptor(const DiagnosticEvalState &state, qint64 criterionId, qint64 studentId)
{
    // Goes through the descriptors in practice-level order, so when several picks are stored the
    // lowest level wins. The key's presence is enough; its text is not looked at.
    for (const DiagnosticSubCriterion &s : descriptorsOf(state.subCriteria, criterionId)) {
        if (state.levels.contains(levelKey(studentId, s.id)))
            return s.id;
    }
    return std::nullopt;
}

QList<DiagnosticCriterion> defaultDiagnosticCriteria()
{
    return {{1, QStringLiteral("Maîtrise Technique & Motrice"), QStringLiteral("individual")},
            {2, QStringLiteral("Organisation & Stratégie"), QStringLiteral("collective")}};
}

QList<DiagnosticSubCriterion> defaultDiagnosticSubCriteria()
{
    static const char *const labels[] = {"Niv. 1 · Débutant", "Niv. 2 · Intermédiaire", "Niv. 3 · Avancé",
                                         "Niv. 4 · Confirmé"};
    QList<DiagnosticSubCriterion> out;
    for (qint64 criterion = 1; criterion <= 2; ++criterion) {
        // Ids run on across the criteria: criterion 2 at level 3 gets (2 - 1) * 4 + 3 = 7. The
        // criterion ids must match those of defaultDiagnosticCriteria.
        for (qint64 level = 1; level <= 4; ++level)
            out.append(
                {(criterion - 1) * 4 + level, criterion, QString::fromUtf8(labels[level - 1]), 0, level});
    }
    return out;
}

QList<QVariantMap> criteriaMaps(const QList<DiagnosticCriterion> &criteria,
                                const QList<DiagnosticSubCriterion> &subCriteria)
{
    QList<QVariantMap> maps;
    for (const DiagnosticCriterion &c : criteria) {
        QVariantList subs;
        // Level 3 is worth 1.25 * 3 = 3.75 points, and level 4 reaches the 5.0 of max_points. No
        // ids are written, which is why picks have to be matched again by label and practice
        // level.
        for (const DiagnosticSubCriterion &s : descriptorsOf(subCriteria, c.id))
            subs.append(QVariantMap{{QStringLiteral("label"), s.label},
                                    {QStringLiteral("points"), 1.25 * double(s.practiceLevel)},
                                    {QStringLiteral("practice_level"), s.practiceLevel},
                                    {QStringLiteral("level_description"), QString()}});
        maps.append({{QStringLiteral("label"), c.label},
                     {QStringLiteral("type"),
                      c.isCollective() ? QStringLiteral("collective") : QStringLiteral("individual")},
                     {QStringLiteral("max_points"), 5.0},
                     {QStringLiteral("sub_criteria"), subs}});
    }
    return maps;
}

namespace {

qint64 intOr(const QVariant &value, qint64 fallback)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // The null test matters because a null value of a numeric type can convert to 0 without an
    // error.
    return value.isValid() && !value.isNull() && ok ? n : fallback;
}

QString textOr(const QVariant &value, const QString &fallback)
{
    return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

QString subKey(const QString &criterionLabel, qint64 practiceLevel)
{
    // The separator keeps label and level apart: without it, "A" at level 12 and "A1" at level 2
    // would both read "A12".
    return criterionLabel + u'\x1f' + QString::number(practiceLevel);
}

} // namespace

// Appends to both lists without clearing them, so the caller passes empty lists for a fresh read;
// neither pointer may be null.
void readDiagnosticRows(const QList<QVariantMap> &rows, QList<DiagnosticCriterion> *criteria,
                        QList<DiagnosticSubCriterion> *subCriteria)
{
    for (const QVariantMap &row : rows) {
        DiagnosticCriterion c;
        c.id = intOr(row.value(QStringLiteral("id")), 1);
        c.label = textOr(row.value(QStringLiteral("label")), QStringLiteral("Critère"));
        c.type = textOr(row.value(QStringLiteral("type")), QStringLiteral("individual"));
        criteria->append(c);
        for (const QVariant &item : row.value(QStringLiteral("sub_criteria")).toList()) {
            // Without this test a plain text would become an empty map and add a descriptor made
            // of defaults alone.
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap m = item.toMap();
            DiagnosticSubCriterion s;
            s.id = intOr(m.value(QStringLiteral("id")), 1);
            // Taken from the enclosing row, not from the sub-criterion's own map, so the link
            // always matches the criterion just appended.
            s.criterionId = c.id;
            s.label = textOr(m.value(QStringLiteral("label")), QStringLiteral("Niveau"));
            s.practiceLevel = intOr(m.value(QStringLiteral("practice_level")), 2);
            subCriteria->append(s);
        }
    }
}

// Goes from old descriptor id to label and level, and from there to the new id. If old descriptor
// 7 matches new descriptor 41, "3_7" becomes "3_41" with its level text unchanged.
std::optional<QMap<QString, QString>> remapLevels(const QMap<QString, QString> &levels,
                                                  const QList<DiagnosticCriterion> &fromCriteria,
                                                  const QList<DiagnosticSubCriterion> &fromSubs,
                                                  const QList<DiagnosticCriterion> &toCriteria,
                                                  const QList<DiagnosticSubCriterion> &toSubs)
{
    QHash<qint64, QString> fromLabel;
    for (const DiagnosticCriterion &c : fromCriteria)
        fromLabel.insert(c.id, c.label);
    QHash<qint64, QString> toLabel;
    for (const DiagnosticCriterion &c : toCriteria)
        toLabel.insert(c.id, c.label);
    QHash<QString, qint64> stored;
    // When two target descriptors share a label and a practice level, the later one takes the
    // picks.
    for (const DiagnosticSubCriterion &s : toSubs)
        stored.insert(subKey(toLabel.value(s.criterionId), s.practiceLevel), s.id);
    QHash<qint64, qint64> newId;
    // 0 marks a descriptor without a counterpart. That alone is no failure: it matters just when a
    // pick uses it.
    for (const DiagnosticSubCriterion &s : fromSubs)
        newId.insert(s.id, stored.value(subKey(fromLabel.value(s.criterionId), s.practiceLevel), 0));
    QMap<QString, QString> out;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const QStringList parts = it.key().split(u'_');
        const qint64 sub = parts.size() == 2 ? newId.value(parts[1].toLongLong(), 0) : 0;
        // One pick that cannot be placed, or a key not made of two parts, gives up the whole
        // result, so a caller does not get a map with picks silently dropped.
        if (sub == 0)
            return std::nullopt;
        out.insert(parts[0] + u'_' + QString::number(sub), it.value());
    }
    return out;
}

} // namespace zoz::diagnostic
