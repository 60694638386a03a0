/*
 * Lays out the interpretation report of a cycle's final assessment and saves it as a PDF. The
 * document function turns each student's progression into a table row and counts the final levels
 * on the way, then adds the criteria table and a box with the group's dynamics. The build function
 * is the entry that touches the outside: it loads the theme, takes today's date for the file name
 * and saves the result. The document function itself works only from its arguments.
 */
#include "sheets/BilanInterpretationPdf.h"
#include "sheets/InterpretationPageParts.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include "domain/reports/DiagnosticInterpretationRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfFonts.h"
#include "export_kit/pdf/PdfKit.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

#include <QDate>

#include <array>

namespace zoz::reports {

using namespace exportkit::pdf;

const QString OfficialSheetPdfBuilder::kBilanInterpretationTitle =
    QStringLiteral("RAPPORT D'INTERPRÉTATION DU BILAN & PROGRESSION");

namespace {

// A missing level and any level below 1 both show as "-"; level 2 shows as "N2".
QString diagLevel(const std::optional<int> &level)
{
    return level && *level >= 1 ? QStringLiteral("N") + QString::number(*level) : QStringLiteral("-");
}

} // namespace

std::unique_ptr<PdfDocument>
OfficialSheetPdfBuilder::bilanInterpretationDocument(const BilanInterpretationPdfInputs &in,
                                                     const exportkit::ReportHeaderInfo &headerInfo,
                                                     const PdfTheme &theme)
{
    TextTableContent students = interpretationTable(kInterpretationBlue, 1);
    students.headers = {QStringLiteral("N°"),          QStringLiteral("Nom et Prénom"),
                        QStringLiteral("Niv. Diag"),   QStringLiteral("Niv. Bilan"),
                        QStringLiteral("Progression"), QStringLiteral("Delta")};
    // Headers, shares and the cells appended below must keep the same order and count of six. The
    // shares add up to 7.8, so the name column gets 3 of 7.8, about 38% of the width.
    students.columns = {TableColumn::flexible(0.6), TableColumn::flexible(3),   TableColumn::flexible(1),
                        TableColumn::flexible(1),   TableColumn::flexible(1.4), TableColumn::flexible(0.8)};
    students.cellBuilder = [](const QString &cell, int, int column) {
        return PdfKit::arabicCell(cell, column, {7.5});
    };
    // Students per final level, slot 0 for level 1 up to slot 3 for level 4.
    std::array<int, 4> distribution{0, 0, 0, 0};
    for (int i = 0; i < in.progressions.size(); ++i) {
        const interpretation::StudentProgression &p = in.progressions.at(i);
        const int delta = p.deltaLevels;
        const bool measured = p.isMeasured();
        // A delta of 2 gives "En progression" and "+2", 0 gives "Stable" and "0", -1 gives
        // "Régression" and "-1". The measured test comes first in both cells, so an unmeasured
        // student shows "-" twice whatever the delta holds, while the final level is still
        // printed.
        students.rows.append({studentNumber(p.student, i), p.student.name, diagLevel(p.tdGlobalLevel),
                              QStringLiteral("N") + QString::number(p.globalLevel),
                              !measured    ? QStringLiteral("-")
                              : delta >= 1 ? QStringLiteral("En progression")
                              : delta == 0 ? QStringLiteral("Stable")
                                           : QStringLiteral("Régression"),
                              !measured    ? QStringLiteral("-")
                              : delta >= 1 ? QStringLiteral("+") + QString::number(delta)
                                           : QString::number(delta)});
        // Guards the array index: level 3 goes to slot 2, while 0 or 5 would fall outside. Such a
        // student keeps a table row but is left out of the distribution. Unmeasured students are
        // counted like the others.
        if (p.globalLevel >= 1 && p.globalLevel <= 4)
            ++distribution[size_t(p.globalLevel - 1)];
    }

    const TextTableContent criteria =
        criterionLevelsTable(QStringLiteral("Moyenne Bilan"), in.summary.criteria);

    // The box draws on two sources: the three counters come ready from in.summary, while the
    // distribution was counted from in.progressions above. Both inputs must describe the same
    // students, or the box contradicts the table.
    const ElementPtr dynamics = levelsBox(
        row({expanded(text(QStringLiteral("DYNAMIQUE DE PROGRESSION GLOBALE DU CYCLE"),
                           {8.5, true, kInterpretationBlue})),
             hgap(8),
             expanded(text(QStringLiteral("En progrès : ") + QString::number(in.summary.progressCount) +
                               QStringLiteral(" | Stables : ") + QString::number(in.summary.stableCount) +
                               QStringLiteral(" | Régressions : ") +
                               QString::number(in.summary.regressionCount),
                           {8, true, kInterpretationInk}, {.align = Qt::AlignRight}))},
            {.main = MainAxis::spaceBetween, .cross = CrossAxis::center}),
        distribution);

    auto document = std::make_unique<PdfDocument>(theme);
    document->setTitle(kBilanInterpretationTitle);
    // The elements are given in reading order: the student table, the criteria table, then the
    // dynamics box, with a gap of 4 under each title and 14 between blocks.
    addInterpretationSection(
        *document, in.className, kBilanInterpretationTitle, in.sportName, headerInfo,
        {text(QStringLiteral("BILAN INDIVIDUEL DE PROGRESSION DES ÉLÈVES"), {9, true, kInterpretationBlue}),
         gap(4), table(students), gap(14),
         text(QStringLiteral("TABLEAU RÉCAPITULATIF PAR CRITÈRE & TAUX D’ACQUISITION FINAL"),
              {9, true, kInterpretationTeal}),
         gap(4), table(criteria), gap(14), dynamics});
    return document;
}

// Takes the date as a parameter, so the same inputs and day give the same call whatever the clock
// says.
QString OfficialSheetPdfBuilder::bilanInterpretationFileName(const BilanInterpretationPdfInputs &in,
                                                             const QDate &today)
{
    return interpretationPdfName(QStringLiteral("Interpretation_Bilan_"), in.sportName, in.className, today);
}

exportkit::ExportResult
OfficialSheetPdfBuilder::buildBilanInterpretationPdf(const BilanInterpretationPdfInputs &in,
                                                     const exportkit::ReportHeaderInfo &headerInfo)
{
    const auto document = bilanInterpretationDocument(in, headerInfo, PdfFonts::loadTheme());
    // The class, sport and level go along with the file name, under the cycleBilan folder type;
    // the outcome of the save is returned to the caller as it is.
    return exportkit::ExportPaths::savePdfDocument(
        in.className, QString(), bilanInterpretationFileName(in, platform::Clock::today()),
        exportkit::ExportFolderType::cycleBilan, in.level, *document, in.sportName);
}

} // namespace zoz::reports
