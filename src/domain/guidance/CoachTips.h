#pragma once

#include <QString>
#include <QStringList>

namespace zoz::guidance {

// What a contextual coach tip says; its id names its preference and its controls.
struct CoachTipContent
{
    QString id;
    QString title;
    QString message;
    QStringList bullets;
};

// The preference that records a tip as seen: "coach_tip_seen_" followed by the id.
inline constexpr QLatin1StringView kCoachTipSeenPrefix("coach_tip_seen_");
QString coachTipSeenKey(const QString &tipId);

// The class hub's tip ("class_hub") and the roll call's ("attendance_screen").
CoachTipContent classHubTip();
CoachTipContent attendanceTip();

// The help request sent about a tip, and the e-mail subject that carries it.
QString helpRequestText(const QString &tipTitle);
QString helpRequestSubject(const QString &tipTitle);

} // namespace zoz::guidance
