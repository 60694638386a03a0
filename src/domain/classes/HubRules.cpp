#include "domain/classes/HubRules.h"

#include <algorithm>

namespace zoz::classes {

int initialHubView(std::optional<int> view, std::optional<qint64> cycleId)
{
    if (view)
        return *view;
    return cycleId ? int(HubView::modules) : int(HubView::menu);
}

HeadCounts headCounts(const QList<std::optional<QString>> &genders)
{
    HeadCounts counts;
    for (const std::optional<QString> &gender : genders) {
        ++counts.total;
        const QString g = gender.value_or(QString());
        if (g.toUpper() == u"M" || g.toLower() == u"garçon")
            ++counts.boys;
        else if (g.toUpper() == u"F" || g.toLower() == u"fille")
            ++counts.girls;
    }
    return counts;
}

QString weeklySlotsLine(const QList<data::ScheduleSlot> &slots)
{
    if (slots.isEmpty())
        return QStringLiteral("Aucun créneau configuré");
    QStringList parts;
    for (const data::ScheduleSlot &s : slots)
        parts.append(s.dayOfWeek.value_or(QString()) + u' ' + s.startTime.value_or(QString()) + u'-' +
                     s.endTime.value_or(QString()));
    return parts.join(QStringLiteral(" · "));
}

std::optional<data::Cycle> chooseHubCycle(const QList<data::Cycle> &cycles, std::optional<qint64> previous,
                                          std::optional<qint64> initial)
{
    if (cycles.isEmpty())
        return std::nullopt;
    const std::optional<qint64> key = previous ? previous : initial;
    if (key) {
        for (const data::Cycle &c : cycles) {
            if (c.id == *key)
                return c;
        }
    }
    return cycles.first();
}

QList<ReminderGroup> reminderGroups(const QList<data::ClassObservation> &observations,
                                    const std::set<std::optional<qint64>> &dismissed)
{
    QList<ReminderGroup> groups;
    for (const data::ClassObservation &o : observations) {
        if (dismissed.contains(o.cycleId))
            continue;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const ReminderGroup &g) { return g.cycleId == o.cycleId; });
        if (it == groups.end())
            groups.append({o.cycleId, 1});
        else
            ++it->count;
    }
    return groups;
}

QString reminderCycleTag(std::optional<qint64> cycleId, const QList<data::Cycle> &cycles)
{
    if (!cycleId)
        return QStringLiteral("Général");
    for (const data::Cycle &c : cycles) {
        if (c.id == *cycleId)
            return QStringLiteral("Cycle %1 (%2)").arg(c.cycleNumber).arg(c.sportName);
    }
    return QStringLiteral("Cycle #") + QString::number(*cycleId);
}

const QList<HubModule> &hubModules()
{
    static const QList<HubModule> modules{
        {QStringLiteral("appel"), QStringLiteral("Appel / Présences"),
         QStringLiteral("Gérer les séances 1..12 & présence"), QStringLiteral("/sessions?cycleId="), false},
        {QStringLiteral("diagnostique"), QStringLiteral("Test Diagnostique"),
         QStringLiteral("Évaluation initiale des compétences"), QStringLiteral("/diagnostic?cycleId="),
         false},
        {QStringLiteral("bilan"), QStringLiteral("Test Bilan / Évaluation"),
         QStringLiteral("Évaluation sommative & note finale"), QStringLiteral("/assessment?cycleId="), false},
        {QStringLiteral("conceptuel"), QStringLiteral("Connaissances conceptuelles"),
         QStringLiteral("Cahier EPS, oral & règles du sport"), QStringLiteral("/conceptual?cycleId="), false},
        {QStringLiteral("devoirs"), QStringLiteral("Devoirs & Observations"),
         QStringLiteral("Journal pédagogique du cycle"), QStringLiteral("/observations?cycleId="), false},
        {QStringLiteral("synthese"), QStringLiteral("Synthèse & Exports"),
         QStringLiteral("Bilan final du cycle, PDF & Excel"), QStringLiteral("/synthesis?cycleId="), true},
    };
    return modules;
}

QString hubModuleRoute(qint64 classroomId, const QString &routeTail, std::optional<qint64> cycleId)
{
    return QStringLiteral("/classes/") + QString::number(classroomId) + routeTail +
           (cycleId ? QString::number(*cycleId) : QString());
}

QString alertReminderTitle(int count)
{
    return QStringLiteral("Rappel : %1 évaluation(s) incomplète(s)").arg(count);
}

QString homeworkReminderTitle(int count)
{
    if (count < 2)
        return QStringLiteral("Rappel : Devoir attribué");
    return QStringLiteral("Rappel : %1 devoirs attribués").arg(count);
}

} // namespace zoz::classes
