#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::endurance {

// One endurance-run result: the run of a student in a cycle for one kind of evaluation.
struct CourseDureeEval
{
    std::optional<qint64> id;
    qint64 cycleId = 0;
    qint64 studentId = 0;
    QString evalType = QStringLiteral("bilan"); // or "diagnostic"
    std::optional<double> totalTimeSeconds;
    QList<double> lapTimes;
    double regularityDiffSec = 0.0;
    double regularityScore = 0.0;
    qint64 stopsCount = 0;
    QString status = QStringLiteral("completed"); // "dnf", "dq"
    qint64 waveNumber = 1;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    // The stored lap times were there but could not be read (not a JSON array of numbers).
    bool lapTimesUnreadable = false;

    // Stored lap times (JSON array of numbers); empty when blank or unreadable.
    static QList<double> parseLapTimes(const QString &json);
    // A row of course_duree_eval; throws when a numeric column holds something else.
    static CourseDureeEval fromMap(const QVariantMap &row);
    // The row: "id" only when set, dates the result's or now.
    QVariantMap toMap() const;
    CourseDureeEval withId(qint64 rowId) const;
    bool isDnf() const { return status == QLatin1String("dnf"); }
    bool isDisqualified() const { return status == QLatin1String("dq"); }
    // The run's time is a performance: a time above 0 of a run neither abandoned nor disqualified.
    bool countsAsTime() const
    {
        return !isDnf() && !isDisqualified() && totalTimeSeconds && *totalTimeSeconds > 0;
    }

    bool operator==(const CourseDureeEval &) const = default;
};

} // namespace zoz::endurance
