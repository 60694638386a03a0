#pragma once

#include <QString>

#include <optional>

namespace zoz::marks {

// The conceptual mark of a cycle: a notebook mark plus an oral or written test mark, out of 3.
inline constexpr double kConceptualMax = 3.0;

// Notebook plus test, each part below 0 counted as 0, rounded half away from zero to 2 decimals.
double conceptualTotal(double notebook, double oral);
// 0 <= total <= 3.001; false for anything else, a value that is not a number included.
bool isConceptualTotalValid(double total);
// A typed part: blank gives 0; "," reads as a decimal point ("1,5" is 1.5); a text that is not a
// number, or a negative number, gives 0.
double parseConceptualScore(const QString &text);
// The conceptual part of a mark out of 20: the total of the stored parts (none as 0), held to
// 0..3. Every screen, sheet and workbook reads it through this function.
double conceptualMark(std::optional<double> notebook, std::optional<double> oral);
// "Très bien" from 2.5, "Moyen" from 1.5, "À approfondir" above 0, else "-".
QString conceptualAppreciation(double total);

} // namespace zoz::marks
