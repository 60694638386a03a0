#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/endurance/EnduranceRunAnalysis.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::endurance {

// How an evaluation grid shows a student's stored run: stops, one cell per lap column, the mean
// speed and the pace-profile chip, all recomputed from the stored laps at each call.

// "Métronome", "Maîtrisé", "Negative split" (also for "acceleration"), "Défaillance", "Dents de
// scie"; "N/A" for any other key (keys are compared exactly).
QString paceProfileLabel(const QString &key);
QColor paceProfileColor(const QString &key);

// The grid's lap columns: the boys' laps of the configuration, 5 without one.
int enduranceLapColumnCount(const std::optional<CourseDureeConfig> &config);

struct EnduranceColumnHeader
{
    QString title;
    QString subtitle;
    int width = 85;
};
// "Arrêts", "T1" … "Tn", "Vit. Moy.", "Profil Allure", with their sub-headers and widths.
QList<EnduranceColumnHeader> enduranceColumnHeaders(int lapColumns);

struct EnduranceLapCell
{
    enum class Kind { beyondLaps, none, time };
    Kind kind = Kind::none;
    QString cumulative; // "01:02"
    QString lap;        // "(01:01)"

    QString text() const; // "—", "-" or the two lines
    bool operator==(const EnduranceLapCell &) const = default;
};

struct EnduranceCells
{
    std::optional<qint64> stops; // none: "-"
    QList<EnduranceLapCell> laps;
    QString meanSpeed = QStringLiteral("-"); // one decimal, no unit
    std::optional<QString> profileKey;       // none: "-"

    QString stopsText() const;
    QColor stopsColor() const; // green at 0, red from 1
    QString profileText() const;

    bool operator==(const EnduranceCells &) const = default;
};

// The cells of one student's row. Without a configuration the analysis uses the cycle defaults
// of cycleId and a girl sees 3 laps; a girl's columns beyond her laps read "—".
EnduranceCells enduranceCellsFor(const std::optional<CourseDureeEval> &run,
                                 const std::optional<CourseDureeConfig> &config, qint64 cycleId,
                                 int lapColumns, const QString &gender);
// The same row for the student's run among the cycle's runs, as many laps as the configuration.
EnduranceCells enduranceCellsOf(const QMap<qint64, CourseDureeEval> &runs,
                                const std::optional<CourseDureeConfig> &config, qint64 cycleId,
                                qint64 studentId, const QString &gender);

} // namespace zoz::endurance
