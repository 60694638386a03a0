#pragma once

#include "domain/health/BodyInjury.h"

#include <QDate>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::health {

// A class shown beside a measure, its colour as "#RRGGBB".
struct MeasureClass
{
    QString label;
    QString color;

    bool operator==(const MeasureClass &) const = default;
};

// Whole years from an ISO birth date to today; none for an empty or unreadable date.
std::optional<int> computeAge(const QString &birthDate, const QDate &today);
// Weight / (height in m)²; none unless both are above 0.
std::optional<double> computeBmi(std::optional<double> weightKg, std::optional<double> heightCm);

// The record's BMI class for a band name of the physical tests' BMI bands ("Sous-poids",
// "Poids normal", "Surpoids", "Obésité"); none (no BMI) is "Indéfini".
MeasureClass recordBmiClass(const std::optional<QString> &band);
// The report's bilingual BMI class for the same band names; none is "Non renseigné".
MeasureClass reportBmiClass(const std::optional<QString> &band);

// The adaptation class of a recovery index (< 3, < 6, < 8, <= 10, above).
MeasureClass irdClass(double ird);
// The report's text: "Non renseigné" without an index.
QString reportIrdClass(std::optional<double> ird);

// The conditions offered as chips, in order.
const QStringList &suggestedConditions();

// "Masculin (ذكر)" or "Féminin (أنثى)".
QString reportGenderLabel(bool girl);

// Where the report's body schema marks an injury, in a box of w × h with y measured upward from
// its bottom edge: the zone id's rule, else the label's, else the centre.
QPointF injuryPoint(const BodyInjury &injury, double w, double h);

// "Rapport_Medical_" + the name with every character outside ASCII letters, digits, "_" and the
// Arabic block replaced by "_" + ".pdf"; the saved and the shared report alike.
QString savedReportFileName(const QString &studentName);

} // namespace zoz::health
