#pragma once

#include "domain/interpretation/GymDashboardReport.h"
#include "export_kit/ExportResult.h"
#include "export_kit/pdf/PdfDocument.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace zoz::reports {

// The printable gym diagnostic dashboard: A4 portrait, its own header and footer on every page,
// the class figures, the family and difficulty tables, the workshops and two signature boxes.
// The builders only read the data.
class GymDiagnosticDashboardPdf
{
public:
    using Data = interpretation::GymDashboardReportData;
    using ElementPtr = exportkit::pdf::ElementPtr;

    static const QString kTitle;

    static ElementPtr buildPageHeader(const Data &data);
    static QList<ElementPtr> buildBody(const Data &data);
    static ElementPtr buildPageFooter(const exportkit::pdf::PageContext &page);

    static ElementPtr sectionBand(const QString &title);
    static ElementPtr infoChip(const QString &text, const QColor &color);
    static ElementPtr levelCard(const QColor &color, int count, const QString &subLabel, const QString &title,
                                double rate);
    // The cells of a family table row and of a difficulty table row.
    static QStringList familyRow(gymnastics::GymFamily family,
                                 const interpretation::GymDashboardStats &stats);
    static QStringList difficultyRow(gymnastics::GymDifficulty difficulty,
                                     const interpretation::GymDashboardStats &stats);
    static ElementPtr workshopCard(const interpretation::GymWorkshop &workshop);
    // A student with nothing rated shows no level.
    static ElementPtr studentChip(const gymnastics::GymStudentProfile &profile);
    // The students with nothing rated, whom no workshop takes.
    static ElementPtr notEvaluatedCard(const QList<gymnastics::GymStudentProfile> &profiles);
    static ElementPtr signatureBox(const QString &label);

    // "Roulements" ... "Autres (Force, Soupl., Girat.)", the labels of the family table.
    static QString familyRowLabel(gymnastics::GymFamily family);
    // The family's name in the critical-family line; the fifth row is "Autres (Giratoires)".
    static QString familyRunningName(gymnastics::GymFamily family);
    // "Déficit prioritaire (remédiation)", "Famille bien maîtrisée" or "En cours d'acquisition".
    static QString familyVerdict(gymnastics::GymFamily family,
                                 const interpretation::GymDashboardStats &stats);

    static std::unique_ptr<exportkit::pdf::PdfDocument> document(const Data &data,
                                                                 const exportkit::pdf::PdfTheme &theme);
    // "Tableau_Bord_Diagnostic_Gym_<class>_<yyyy-MM-dd>.pdf", the class made safe for a file name.
    static QString fileName(const QString &className, const QDate &today);
    // The document written into the class's diagnostic folder of the cycle.
    static exportkit::ExportResult buildFile(const Data &data, const QDate &today);
};

} // namespace zoz::reports
