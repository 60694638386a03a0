#pragma once

#include "interpretation/InterpretationTableParts.h"

namespace zoz::interpretation {

struct DiagnosticColumn;

// A level column's header: the label centred on at most two lines, on the tint of its kind
// (plain, mean, global).
void paintDiagnosticColumn(const DiagnosticColumn &column, QPainter *painter, const QRect &rect);

} // namespace zoz::interpretation
