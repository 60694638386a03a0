#pragma once

#include "domain/endurance/EnduranceLevels.h"
#include "domain/school/StudentRecord.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zoz::interpretation {

// One student's levels at one test. Levels are 0 (no data) or 1 to 4 (N1 to N4).
struct StudentInterpretation
{
    data::StudentRecord student;
    QMap<qint64, int> levelByCriterion; // every criterion given has an entry, 0 included
    double individualMean = 0;
    double collectiveMean = 0; // in athletics with a performance: the product level
    int individualLevel = 0;
    int collectiveLevel = 0;
    std::optional<double> performance;
    int performanceLevel = 0;
    double globalMean = 0;
    int globalLevel = 0;
    QString profileLetter = QStringLiteral("A");
    // An endurance cycle's stored run and its levels, which the fields above then hold: the
    // process (regularity and stops) as the individual part, the time level as the product.
    std::optional<endurance::StoredRunLevels> run;

    bool operator==(const StudentInterpretation &) const = default;
};

// The summative (TB) levels with the diagnostic (TD) ones beside them.
struct StudentProgression : StudentInterpretation
{
    std::optional<int> tdGlobalLevel; // none without a diagnostic interpretation
    double tdGlobalMean = 0;          // the mean behind tdGlobalLevel
    double tdIndividualMean = 0;
    double tdCollectiveMean = 0;
    int tdIndividualLevel = 0;
    int tdCollectiveLevel = 0;
    QMap<qint64, int> tdLevelByCriterion; // summative criterion id -> matched diagnostic level
    int deltaLevels = 0;                  // 0 unless both global levels are 1 or more
    double evolutionPercent = 0;
    std::optional<endurance::StoredRunLevels> tdRun; // the diagnostic run of an endurance cycle

    // Both tests gave a level: only then is there a progression to tell, or count.
    bool isMeasured() const { return tdGlobalLevel && *tdGlobalLevel >= 1 && globalLevel >= 1; }

    bool operator==(const StudentProgression &) const = default;
};

} // namespace zoz::interpretation
