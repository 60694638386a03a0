#pragma once

#include "interpretation/InterpretationTableParts.h"

namespace zoz::interpretation {

struct BilanColumn;

// A column of the level block's header: its title on the first row (30 high), its TB / TD parts
// on the second (26 high).
void paintBilanColumn(const BilanColumn &column, QPainter *painter, const QRect &rect);

} // namespace zoz::interpretation
