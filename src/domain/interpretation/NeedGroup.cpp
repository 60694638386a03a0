/*
 * Splits a class into need groups by student level and gives each group a name, a colour and a
 * mean. The students are first ordered from strongest to weakest, then either cut into consecutive
 * runs or dealt across the groups. Levels are read through one lookup, so sorting and means agree
 * on how a student without an entry counts. The palette position comes from the number of groups
 * already in the result, so groups have to be appended in the order they are built.
 */
#include "domain/interpretation/NeedGroup.h"

#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/SchoolLevel.h"

#include <algorithm>

namespace zoz::interpretation {

namespace {

// A record without an id is looked up under key 0, so it gets level 0 unless the map holds an
// entry for 0.
int levelOf(const data::StudentRecord &s, const LevelMap &levels)
{
    return levels.value(s.id.value_or(0), 0);
}

// The last chunk holds the remainder: 7 students with size 3 give 3, 3 and 1. The size must be
// positive or the loop would not advance.
QList<QList<data::StudentRecord>> chunks(const QList<data::StudentRecord> &students, int size)
{
    QList<QList<data::StudentRecord>> out;
    for (qsizetype i = 0; i < students.size(); i += size)
        out.append(students.mid(i, size));
    return out;
}

// Each lower bound belongs to the higher label: a mean of exactly 2.5 is "Bon", 2.49 is "Moyen".
QString homogeneousLabel(double mean)
{
    if (mean >= 3.5)
        return QStringLiteral("Confirmé");
    if (mean >= 2.5)
        return QStringLiteral("Bon");
    if (mean >= 1.5)
        return QStringLiteral("Moyen");
    return QStringLiteral("Débutant");
}

} // namespace

const std::array<quint32, 8> &needGroupPalette()
{
    static const std::array<quint32, 8> palette{0xFF228BE6, 0xFF40C057, 0xFFFD7E14, 0xFFE64980,
                                                0xFF7950F2, 0xFF12B886, 0xFFFAB005, 0xFFFA5252};
    return palette;
}

bool compareByLevelDescending(const data::StudentRecord &a, const data::StudentRecord &b,
                              const LevelMap &levels)
{
    return levelOf(a, levels) > levelOf(b, levels);
}

void sortByLevelDescending(QList<data::StudentRecord> &students, const LevelMap &levels)
{
    std::stable_sort(students.begin(), students.end(),
                     [&](const data::StudentRecord &a, const data::StudentRecord &b) {
                         return compareByLevelDescending(a, b, levels);
                     });
}

QString needGroupLetter(int j)
{
    if (j >= 0 && j < 26)
        return QString(QChar(u'A' + j));
    return QString::number(j + 1);
}

NeedGroup InterpretationCalculator::makeNeedGroup(const QString &name,
                                                  const QList<data::StudentRecord> &students, quint32 color,
                                                  const LevelMap &levels)
{
    NeedGroup g{name, color, students, 0};
    if (!students.isEmpty()) {
        int sum = 0;
        for (const data::StudentRecord &s : students)
            sum += levelOf(s, levels);
        // The cast keeps the fraction: levels 4, 3 and 3 give 3.33. An empty group skips the
        // division and stays at 0.
        g.meanLevel = double(sum) / double(students.size());
    }
    return g;
}

QList<NeedGroup> InterpretationCalculator::formNeedGroups(const QList<data::StudentRecord> &students,
                                                          const QString &mode, const LevelMap &levels,
                                                          int groupSize)
{
    QList<NeedGroup> out;
    if (students.isEmpty())
        return out;
    const int size = std::clamp(groupSize, 2, 20);
    // Evaluated at each call, before the new group is appended: the ninth group sees a size of 8
    // and takes the first colour again.
    const auto color = [&out] { return needGroupPalette()[size_t(out.size() % 8)]; };

    if (mode == u"gender") {
        QList<data::StudentRecord> boys, girls;
        for (const data::StudentRecord &s : students)
            (data::isGirl(s.gender.value_or(QString())) ? girls : boys).append(s);
        sortByLevelDescending(boys, levels);
        sortByLevelDescending(girls, levels);
        int n = 0;
        for (const QList<data::StudentRecord> &chunk : chunks(boys, size))
            out.append(
                makeNeedGroup(QStringLiteral("Groupe G%1 (Garçons)").arg(++n), chunk, color(), levels));
        // Only the number in the name restarts; the colours carry on from the boys' groups.
        n = 0;
        for (const QList<data::StudentRecord> &chunk : chunks(girls, size))
            out.append(makeNeedGroup(QStringLiteral("Groupe F%1 (Filles)").arg(++n), chunk, color(), levels));
        return out;
    }

    QList<data::StudentRecord> sorted = students;
    sortByLevelDescending(sorted, levels);
    if (mode == u"heterogeneous") {
        // Rounds up so that no group exceeds the size: 25 students with size 6 give 30 / 6 = 5
        // groups of 5.
        const qsizetype m = std::max<qsizetype>(1, (sorted.size() + size - 1) / size);
        QList<QList<data::StudentRecord>> dealt(m);
        for (qsizetype j = 0; j < sorted.size(); ++j) {
            // Deals back and forth so that no group gets the best pick of every row. With 3
            // groups, ranks 0, 1, 2 go to groups 0, 1, 2 and ranks 3, 4, 5 to groups 2, 1, 0.
            const qsizetype row = j / m, place = j % m;
            dealt[row % 2 == 0 ? place : m - 1 - place].append(sorted.at(j));
        }
        for (qsizetype j = 0; j < m; ++j)
            out.append(makeNeedGroup(QStringLiteral("Groupe ") + needGroupLetter(int(j)) +
                                         QStringLiteral(" (Équilibré)"),
                                     dealt.at(j), color(), levels));
        return out;
    }

    int j = 0;
    for (const QList<data::StudentRecord> &chunk : chunks(sorted, size)) {
        // Built without a name because the label depends on the mean computed here.
        NeedGroup g = makeNeedGroup(QString(), chunk, color(), levels);
        g.name = QStringLiteral("Groupe ") + needGroupLetter(j++) + QStringLiteral(" (") +
                 homogeneousLabel(g.meanLevel) + u')';
        out.append(g);
    }
    return out;
}

} // namespace zoz::interpretation
