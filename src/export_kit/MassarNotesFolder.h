#pragma once

#include "export_kit/ExportResult.h"

namespace zoz::exportkit {

// {Documents}/ZozidORE/export/Massar Notes, created with its parents when missing: where the
// workbooks handed to Massar are kept.
ExportResult massarNotesExportDirectory();

} // namespace zoz::exportkit
