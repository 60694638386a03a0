#pragma once

#include "domain/school/ClassObservation.h"
#include "domain/school/Cycle.h"
#include "domain/school/ScheduleSlot.h"

#include <QList>
#include <QString>

#include <optional>
#include <set>

namespace zoz::classes {

// The views of the class hub: its menu, the list of cycles, the modules of one cycle.
enum class HubView { menu = 1, cycles = 2, modules = 3 };

// The route's view when it gives one, else the modules when it gives a cycle, else the menu.
int initialHubView(std::optional<int> view, std::optional<qint64> cycleId);

struct HeadCounts
{
    int total = 0;
    int boys = 0;
    int girls = 0;

    bool operator==(const HeadCounts &) const = default;
};

// Boys are "M" or "garçon", girls "F" or "fille", in any letter case but untrimmed; any other
// gender counts in the total only.
HeadCounts headCounts(const QList<std::optional<QString>> &genders);

// "Lundi 08:30-10:30 · Jeudi 14:00-16:00", or "Aucun créneau configuré".
QString weeklySlotsLine(const QList<data::ScheduleSlot> &slots);

// The cycle the hub shows: none without cycles; else the one of the previous selection, else of
// the route's cycle, falling back to the first.
std::optional<data::Cycle> chooseHubCycle(const QList<data::Cycle> &cycles, std::optional<qint64> previous,
                                          std::optional<qint64> initial);

// The reminders of one cycle (or of no cycle) that the teacher has not closed.
struct ReminderGroup
{
    std::optional<qint64> cycleId;
    int count = 0;

    bool operator==(const ReminderGroup &) const = default;
};

// Groups in the order of their first observation, without the dismissed ones.
QList<ReminderGroup> reminderGroups(const QList<data::ClassObservation> &observations,
                                    const std::set<std::optional<qint64>> &dismissed);

// "Général", "Cycle 2 (Football)" for a cycle of the hub, else "Cycle #9".
QString reminderCycleTag(std::optional<qint64> cycleId, const QList<data::Cycle> &cycles);

// One evaluation module of a cycle; its route is the class route, the tail and the cycle id.
struct HubModule
{
    QString key;
    QString label;
    QString description;
    QString routeTail;
    bool highlight = false;
};

// The six modules, in the order the hub shows them.
const QList<HubModule> &hubModules();

// "/classes/5/sessions?cycleId=9"; nothing after "=" without a cycle.
QString hubModuleRoute(qint64 classroomId, const QString &routeTail, std::optional<qint64> cycleId);

QString alertReminderTitle(int count);
QString homeworkReminderTitle(int count);

} // namespace zoz::classes
