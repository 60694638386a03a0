#pragma once

#include "domain/marks/ConceptualSheetData.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QDate>
#include <QList>

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
} // namespace zoz::app

namespace zoz::marks {

// What the marks screens use of the subsystems above them, handed in by the executable. An
// empty hook hides or refuses its action.
struct MarksServices
{
    app::LocalMutationPort *mutations = nullptr;
    // The official conceptual knowledge sheet, written into the class's conceptual folder.
    std::function<exportkit::ExportResult(const ConceptualSheetData &, const exportkit::ReportHeaderInfo &,
                                          const QDate &)>
        writeConceptualSheet = {};
    // "Remplir Contrôle Massar": the Massar marks workbook filling for the class.
    std::function<void(QWidget *context, const data::Classroom &, const QList<data::StudentRecord> &)>
        fillMassarMarks = {};
};

// "/classes/:id/conceptual" and "/classes/:id/synthesis", each with an optional "cycleId".
void registerMarksScreens(app::ScreenRegistry &registry, MarksServices services);

} // namespace zoz::marks
