#pragma once

#include "domain/endurance/EnduranceRunAnalysis.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::endurance {

// One runner of a live wave.
struct WaveRunner
{
    data::StudentRecord student;
    qint64 targetLaps = 0;
    qint64 lapsDone = 0;
    QList<double> passageTimes; // seconds from the start, two decimals
    QList<double> lapTimes;     // each lap's own duration, two decimals
    qint64 stops = 0;
    bool finished = false;
    bool abandoned = false;
    std::optional<double> finalTime; // the clock at the finishing tap, not rounded
    std::optional<EnduranceRunAnalysis> analysis;
    QString photoPath;
    double lastPassageTime = 0; // the clock at the latest tap, not rounded; orders the tiles

    bool isDone() const { return finished || abandoned; }
    qint64 studentId() const { return student.id.value_or(0); }

    bool operator==(const WaveRunner &) const = default;
};

} // namespace zoz::endurance
