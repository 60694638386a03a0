/*
 * Works on a class list and sets of student ids, tested or selected, to build the composer's
 * lists, preselections and texts. The functions keep no state and return new lists or sets,
 * leaving the class list as it was. An id is what ties a student to those sets, so the lists and
 * selections leave out students without one. Sorting by number goes through numberOrder and is
 * stable, so students with equal numbers keep the order they came in.
 */
#include "domain/live_tests/WaveComposerRules.h"

#include "domain/school/SchoolLevel.h"

#include <algorithm>

namespace zoz::livetests {

namespace {

bool isBoy(const data::StudentRecord &s)
{
    return data::normalizeGender(s.gender.value_or(QString())) == QStringLiteral("M");
}

bool isGirlStudent(const data::StudentRecord &s)
{
    return data::isGirl(s.gender.value_or(QString()));
}

// A student without an id cannot be in the set and therefore reads as untested.
bool isTested(const data::StudentRecord &s, const QSet<qint64> &tested)
{
    return s.id && tested.contains(*s.id);
}

} // namespace

int numberOrder(const std::optional<QString> &numero)
{
    // 999 puts students without a usable number after the usual class numbers: " 7 " gives 7,
    // while "12b" gives 999.
    if (!numero)
        return 999;
    bool ok = false;
    const int n = numero->trimmed().toInt(&ok);
    return ok ? n : 999;
}

bool matchesFilter(const data::StudentRecord &student, GenderFilter filter)
{
    switch (filter) {
    case GenderFilter::boys:
        return isBoy(student);
    case GenderFilter::girls:
        return isGirlStudent(student);
    case GenderFilter::all:
        break;
    }
    return true;
}

// Anyone isGirl does not accept is labelled "Garçon", whereas the boys filter requires the
// normalized gender "M".
QString genderLabel(const data::StudentRecord &student)
{
    return isGirlStudent(student) ? QStringLiteral("Fille") : QStringLiteral("Garçon");
}

QList<data::StudentRecord> composerList(const QList<data::StudentRecord> &students,
                                        const QSet<qint64> &tested, GenderFilter filter)
{
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : students) {
        if (s.id && !s.isExempted && matchesFilter(s, filter))
            out.append(s);
    }
    // Students 3 (tested), 12 and 5 come out as 5, 12, 3: the tested flag is compared first, and
    // the number decides only within each group.
    std::stable_sort(out.begin(), out.end(),
                     [&tested](const data::StudentRecord &a, const data::StudentRecord &b) {
                         const bool ta = isTested(a, tested);
                         const bool tb = isTested(b, tested);
                         if (ta != tb)
                             return !ta;
                         return numberOrder(a.numero) < numberOrder(b.numero);
                     });
    return out;
}

QSet<qint64> quickSelection(const QList<data::StudentRecord> &students, const QSet<qint64> &tested,
                            QuickSelection kind)
{
    QSet<qint64> out;
    if (kind == QuickSelection::none)
        return out;
    for (const data::StudentRecord &s : students) {
        if (!s.id || s.isExempted || isTested(s, tested))
            continue;
        // The plain untested kind passes both tests, so gender matters only for the two gendered
        // kinds.
        if ((kind == QuickSelection::untestedBoys && !isBoy(s)) ||
            (kind == QuickSelection::untestedGirls && !isGirlStudent(s)))
            continue;
        out.insert(*s.id);
    }
    return out;
}

int untestedCount(const QList<data::StudentRecord> &students, const QSet<qint64> &tested)
{
    return int(std::count_if(students.begin(), students.end(), [&tested](const data::StudentRecord &s) {
        return !s.isExempted && !isTested(s, tested);
    }));
}

QList<data::StudentRecord> selectionInClassOrder(const QList<data::StudentRecord> &students,
                                                 const QSet<qint64> &selection)
{
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : students) {
        if (s.id && selection.contains(*s.id))
            out.append(s);
    }
    return out;
}

QList<data::StudentRecord> selectionInNumberOrder(const QList<data::StudentRecord> &students,
                                                  const QSet<qint64> &selection)
{
    // Starting from the class order lets the stable sort settle equal numbers, the 999 ones
    // included, by place in the class.
    QList<data::StudentRecord> out = selectionInClassOrder(students, selection);
    std::stable_sort(out.begin(), out.end(), [](const data::StudentRecord &a, const data::StudentRecord &b) {
        return numberOrder(a.numero) < numberOrder(b.numero);
    });
    return out;
}

QSet<qint64> sprintPreselection(const QList<data::StudentRecord> &students, const QSet<qint64> &tested)
{
    QSet<qint64> out;
    for (const data::StudentRecord &s : students) {
        // The set's size counts distinct ids, so the walk stops at four picked students, one below
        // kSprintWaveMax.
        if (out.size() >= 4)
            break;
        if (s.id && !s.isExempted && !isTested(s, tested))
            out.insert(*s.id);
    }
    return out;
}

QString selectedRunnersText(int count)
{
    // French keeps the singular for 0 and 1: "1 coureur sélectionné", but "2 coureurs
    // sélectionnés".
    const QString s = count >= 2 ? QStringLiteral("s") : QString();
    return QString::number(count) + QStringLiteral(" coureur") + s + QStringLiteral(" sélectionné") + s;
}

QString composerRowTitle(const data::StudentRecord &student, int place)
{
    // The number is shown as written, so "12b" appears in the title although numberOrder sorts it
    // as 999.
    const QString number = student.numero && !student.numero->trimmed().isEmpty() ? student.numero->trimmed()
                                                                                  : QString::number(place);
    return QStringLiteral("N° ") + number + QStringLiteral(" · ") + student.name;
}

} // namespace zoz::livetests
