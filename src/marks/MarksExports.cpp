/*
 * Turns synthesis and conceptual marks into files. For a synthesis, the source supplies the names,
 * its rows are converted, and a PDF or workbook is built and saved; conceptual marks are first
 * flattened from the evaluation state into sheet data, then written as a workbook. Each writer
 * asks for its folder first and returns that failure unchanged, before building anything. The date
 * comes from the caller and goes into both the document and its file name.
 */
#include "marks/MarksExports.h"

#include "domain/cycles/CycleRules.h"
#include "domain/marks/ConceptualRules.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/PdfFonts.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/MarksWorkbooks.h"
#include "marks/SynthesisPdfBuilder.h"

namespace zoz::marks {

namespace {

// Shared by both synthesis writers, so the PDF and the workbook hold the same rows in the same
// order.
QList<SynthesisExportRow> exportRows(const QList<CycleSynthesisRow> &rows)
{
    QList<SynthesisExportRow> out;
    for (const CycleSynthesisRow &row : rows)
        out << synthesisExportRow(row);
    return out;
}

// Both synthesis files ask for the same folder. Without a cycle the label is empty but the
// activity still reads "Cycle", and without a classroom the level is empty.
exportkit::ExportResult synthesisFolder(const SynthesisExportSource &source)
{
    return exportkit::ExportPaths::exportDirectory(
        source.className(), exportkit::ExportFolderType::synthesis,
        {.cycleLabel = source.cycle ? cycles::formatCycleLabel(*source.cycle) : QString(),
         .activityName = source.sport(),
         .level = source.classroom ? source.classroom->level : QString()});
}

} // namespace

QString SynthesisExportSource::className() const
{
    if (classroom && !classroom->name.isEmpty())
        return classroom->name;
    return QStringLiteral("Classe_") + QString::number(routeClassroomId);
}

QString SynthesisExportSource::sport() const
{
    // Trimming serves only to detect a blank name; the name is returned as stored, spaces
    // included.
    if (cycle && !cycle->sportName.trimmed().isEmpty())
        return cycle->sportName;
    return QStringLiteral("Cycle");
}

QString SynthesisExportSource::title() const
{
    return QStringLiteral("Bilan Final & Synthèse du Cycle (") + sport() + QLatin1Char(')');
}

// Sport and class are cleaned separately, and the underscores are added afterwards. The name holds
// the day but no time, so two exports of the same class and sport on one day ask for the same
// name.
QString SynthesisExportSource::fileName(const QString &prefix, const QDate &today,
                                        const QString &suffix) const
{
    return prefix + exportkit::sanitizeFileName(sport()) + QLatin1Char('_') +
           exportkit::sanitizeFileName(className()) + QLatin1Char('_') +
           today.toString(QStringLiteral("yyyy-MM-dd")) + suffix;
}

exportkit::ExportResult writeSynthesisPdf(const SynthesisExportSource &source, const QDate &today)
{
    const exportkit::ExportResult folder = synthesisFolder(source);
    if (!folder)
        return folder;
    // The PDF carries the report header, whereas the workbook below receives the school year label
    // instead.
    const auto document =
        SynthesisPdfBuilder::document(exportRows(source.rows), source.className(), source.title(),
                                      source.header, today, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        source.className(), folder.path,
        source.fileName(QStringLiteral("Synthese_Generale_"), today, QStringLiteral(".pdf")),
        exportkit::ExportFolderType::synthesis, source.classroom ? source.classroom->level : QString(),
        *document, source.sport());
}

exportkit::ExportResult writeSynthesisWorkbook(const SynthesisExportSource &source, const QDate &today)
{
    const exportkit::ExportResult folder = synthesisFolder(source);
    if (!folder)
        return folder;
    return exportkit::ExportPaths::saveWorkbook(
        buildSynthesisWorkbook(exportRows(source.rows), source.className(), source.title(),
                               source.schoolYearLabel, today),
        source.fileName(QStringLiteral("Synthese_Cycle_"), today, QStringLiteral(".xlsx")), folder.path);
}

// Each label has its own fallback, so the sheet can be made before the class or cycle is known.
// The class fallback has a space here, "Classe 12", unlike the underscore in the synthesis names.
ConceptualSheetData conceptualSheetData(const ConceptualEvalState &state)
{
    ConceptualSheetData data;
    data.className = state.classroom && !state.classroom->name.isEmpty()
                         ? state.classroom->name
                         : QStringLiteral("Classe ") + QString::number(state.routeClassroomId);
    data.level =
        state.classroom && !state.classroom->level.isEmpty() ? state.classroom->level : QStringLiteral("TC");
    data.activity = state.cycle && !state.cycle->sportName.trimmed().isEmpty()
                        ? state.cycle->sportName
                        : QStringLiteral("Activité EPS");
    for (const data::StudentRecord &s : state.students) {
        // The three mark maps are keyed by student id, so a student without one cannot be entered
        // and is left out of the sheet.
        if (!s.id)
            continue;
        const data::ConceptualEval *record = state.record(*s.id);
        // A missing record and a missing score both count as 0, so each listed student has an
        // entry in all three maps.
        const double notebook = record ? record->notebookScore.value_or(0.0) : 0.0;
        const double oral = record ? record->question1Score.value_or(0.0) : 0.0;
        // The last value tells a real zero from no entry: a saved record with 0 and 0 gives true,
        // an unsaved one with 0 and 0 gives false, and an unsaved notebook mark of 1.5 gives true.
        ConceptualSheetStudent student{*s.id,
                                       s.name,
                                       s.numero.value_or(QString()),
                                       s.massarCode.value_or(QString()),
                                       s.gender.value_or(QString()),
                                       (record && record->id > 0) || notebook != 0 || oral != 0};
        data.students << student;
        data.notebook.insert(*s.id, notebook);
        data.oral.insert(*s.id, oral);
        data.total.insert(*s.id, conceptualMark(notebook, oral));
    }
    return data;
}

exportkit::ExportResult writeConceptualWorkbook(const ConceptualSheetData &data, const QDate &today)
{
    // Unlike the synthesis folder, this one is asked for without a cycle label or level.
    const exportkit::ExportResult folder = exportkit::ExportPaths::exportDirectory(
        data.className, exportkit::ExportFolderType::conceptual, {.activityName = data.activity});
    if (!folder)
        return folder;
    const QString name = QStringLiteral("Evaluation_Conceptuelle_") +
                         exportkit::sanitizeFileName(data.activity) + QLatin1Char('_') +
                         exportkit::sanitizeFileName(data.className) + QLatin1Char('_') +
                         today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
    return exportkit::ExportPaths::saveWorkbook(buildConceptualWorkbook(data, today), name, folder.path);
}

} // namespace zoz::marks
