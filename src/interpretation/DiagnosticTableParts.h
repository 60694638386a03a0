#pragma once

#include "interpretation/InterpretationTableParts.h"

namespace zoz::interpretation {

class DiagnosticTableModel;

// The level columns' header: the label centred on at most two lines, on the tint of its kind
// (plain, mean, global).
InterpretationColumnHeader *diagnosticColumnHeader(DiagnosticTableModel *model, QWidget *parent);
// The names column's "Profil" chip on the teal look.
InterpretationNameColumn *diagnosticNameColumn(DiagnosticTableModel *model, QWidget *parent);

} // namespace zoz::interpretation
