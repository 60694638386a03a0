/*
 * Cuts the eligible students of a class into named and coloured groups. autoSplit drops the
 * exempted, shuffles with the draw it is given, orders the students according to the mode, then
 * cuts the result into consecutive slices. Because the source of chance is a parameter, a caller
 * that passes a fixed draw gets a repeatable split.
 */
#include "domain/diagnostic/GroupSplit.h"

#include "domain/school/SchoolLevel.h"

#include <QRandomGenerator>

#include <algorithm>

namespace zoz::diagnostic {

namespace {

// A Fisher-Yates shuffle: each position from the end swaps with one drawn from 0 to itself, which
// gives every order the same chance when the draw is uniform.
void shuffle(QList<data::StudentRecord> &list, const RandomDraw &draw)
{
    for (qsizetype i = list.size() - 1; i >= 1; --i) {
        // The clamp keeps the swap inside the list even if a supplied draw returns a value out of
        // range.
        const qsizetype j = std::clamp<qsizetype>(draw(i), 0, i);
        list.swapItemsAt(i, j);
    }
}

// size must be positive or the loop would not advance; autoSplit guarantees it by its clamp. 13
// students by 5 give slices of 5, 5 and 3.
QList<QList<data::StudentRecord>> slices(const QList<data::StudentRecord> &list, int size)
{
    QList<QList<data::StudentRecord>> out;
    for (qsizetype at = 0; at < list.size(); at += size)
        out.append(list.mid(at, size));
    return out;
}

QList<TemporaryGroup> lettered(const QList<data::StudentRecord> &list, int size)
{
    QList<TemporaryGroup> out;
    for (const QList<data::StudentRecord> &slice : slices(list, size)) {
        const qsizetype i = out.size();
        out.append({QStringLiteral("g_") + QString::number(i), letteredGroupName(i), paletteColor(i), slice});
    }
    return out;
}

bool girl(const data::StudentRecord &s)
{
    return data::isGirl(s.gender.value_or(QString()));
}

} // namespace

quint32 paletteColor(qsizetype index)
{
    const qsizetype n = qsizetype(temporaryGroupPalette.size());
    // The double modulo also brings a negative index into range: with 14 colours, 14 gives entry 0
    // and -1 gives entry 13.
    return temporaryGroupPalette[std::size_t(((index % n) + n) % n)];
}

RandomDraw systemRandomDraw()
{
    return [](qsizetype maxInclusive) {
        // bounded() excludes its upper limit, hence the + 1 to make maxInclusive reachable.
        return qsizetype(QRandomGenerator::global()->bounded(quint64(maxInclusive) + 1));
    };
}

QString letteredGroupName(qsizetype index)
{
    if (index >= 0 && index <= 25)
        return QStringLiteral("Groupe ") + QChar(u'A' + char16_t(index));
    return QStringLiteral("Groupe ") + QString::number(index + 1);
}

QList<data::StudentRecord> eligibleStudents(const QList<data::StudentRecord> &students)
{
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : students) {
        if (!s.isExempted)
            out.append(s);
    }
    return out;
}

QList<TemporaryGroup> autoSplit(const QList<data::StudentRecord> &students, int size, const QString &mode,
                                const RandomDraw &draw)
{
    QList<data::StudentRecord> eligible = eligibleStudents(students);
    if (eligible.isEmpty())
        return {};
    const int s = std::clamp(size, 2, 20);
    if (mode != QLatin1String("gender") && mode != QLatin1String("mixed")) {
        shuffle(eligible, draw);
        return lettered(eligible, s);
    }
    QList<data::StudentRecord> boys;
    QList<data::StudentRecord> girls;
    for (const data::StudentRecord &st : std::as_const(eligible))
        (girl(st) ? girls : boys).append(st);
    shuffle(boys, draw);
    shuffle(girls, draw);
    if (mode == QLatin1String("mixed")) {
        QList<data::StudentRecord> merged;
        // Runs to the longer side, so the surplus of one gender ends up together at the end: 3
        // boys and 1 girl give boy, girl, boy, boy.
        for (qsizetype i = 0; i < std::max(boys.size(), girls.size()); ++i) {
            if (i < boys.size())
                merged.append(boys[i]);
            if (i < girls.size())
                merged.append(girls[i]);
        }
        return lettered(merged, s);
    }
    QList<TemporaryGroup> out;
    // Shared by both calls of cut, so colours carry on from the boys' groups to the girls',
    // whereas k restarts at 1: after G1 and G2, F1 takes the third colour.
    qsizetype colour = 0;
    const auto cut = [&](const QList<data::StudentRecord> &side, const QString &idPrefix,
                         const QString &letter, const QString &label) {
        int k = 0;
        for (const QList<data::StudentRecord> &slice : slices(side, s)) {
            ++k;
            out.append({idPrefix + QString::number(k),
                        QStringLiteral("Groupe ") + letter + QString::number(k) + label,
                        paletteColor(colour++), slice});
        }
    };
    cut(boys, QStringLiteral("g_m_"), QStringLiteral("G"), QStringLiteral(" (Garçons)"));
    cut(girls, QStringLiteral("g_f_"), QStringLiteral("F"), QStringLiteral(" (Filles)"));
    return out;
}

} // namespace zoz::diagnostic
