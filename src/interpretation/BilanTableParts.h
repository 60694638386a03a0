#pragma once

#include "interpretation/InterpretationTableParts.h"

namespace zoz::interpretation {

class BilanTableModel;

// The level block's header: the column's title on the first row (30 high), its TB / TD parts
// on the second (26 high).
InterpretationColumnHeader *bilanColumnHeader(BilanTableModel *model, QWidget *parent);
// The names column's "Bilan" chip on the blue look.
InterpretationNameColumn *bilanNameColumn(BilanTableModel *model, QWidget *parent);

} // namespace zoz::interpretation
