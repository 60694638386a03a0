#pragma once

#include "domain/interpretation/ProgressionSummary.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/TableElement.h"

#include <QColor>
#include <QList>
#include <QString>

#include <array>

class QDate;

namespace zoz::reports {

// What the bilan and the diagnostic interpretation reports print alike.

inline const QColor kInterpretationBlue(0x0D, 0x47, 0xA1);
inline const QColor kInterpretationTeal(0x00, 0x69, 0x5C);
inline const QColor kInterpretationInk(0x0F, 0x17, 0x2A);

// A table in 7.5 pt on zebra rows, its header white on the fill, the column left aligned.
exportkit::pdf::TextTableContent interpretationTable(const QColor &headerFill, int leftColumn);
// The table of the criteria's levels: criterion, type, meanHeader, N1 to N4, "% Acquis (N3/N4)".
exportkit::pdf::TextTableContent
criterionLevelsTable(const QString &meanHeader,
                     const QList<interpretation::CriterionProgressionStats> &stats);
// The boxed block: the heading over the distribution of the four levels.
exportkit::pdf::ElementPtr levelsBox(exportkit::pdf::ElementPtr heading, const std::array<int, 4> &levels);
// One A4 portrait section: the official header of the class, the title and the sport, the
// footer of the header info, and the body.
void addInterpretationSection(exportkit::pdf::PdfDocument &document, const QString &className,
                              const QString &title, const QString &sport,
                              const exportkit::ReportHeaderInfo &headerInfo,
                              QList<exportkit::pdf::ElementPtr> body);
// "<prefix><sport>_<class>_<yyyy-MM-dd>.pdf", each name made safe for a file.
QString interpretationPdfName(const QString &prefix, const QString &sportName, const QString &className,
                              const QDate &today);

} // namespace zoz::reports
