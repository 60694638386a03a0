#pragma once

#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfKit.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QDate;

// The frame of the analytic reports (summative, diagnostic, detailed cycle): their palette, page
// header, section titles, tables, level bars, class bars, two page groups and file names. Each
// report keeps only its own content.
namespace zoz::reports::analytic {

inline const QColor kBlue{0x0D, 0x47, 0xA1};
inline const QColor kTeal{0x00, 0x69, 0x5C};
inline const QColor kGreen{0x1B, 0x5E, 0x20};
inline const QColor kMidBlue{0x19, 0x76, 0xD2};
inline const QColor kRed{0xE5, 0x39, 0x35};
inline const QColor kOrange{0xFB, 0x8C, 0x00};
inline const QColor kInk{0x0F, 0x17, 0x2A};
inline const QColor kSlate{0x47, 0x55, 0x69};
inline const QColor kZebra{0xF8, 0xFA, 0xFC};
inline const QColor kRule{0xCB, 0xD5, 0xE1};

QString fixed(double value, int decimals);
// "12.5%", and with its sign "+12.5%", "-4.0%".
QString pct(double value);
QString signedPct(double value);

// The official header of every page, alone in a column (a gap under it when below is set).
exportkit::pdf::ElementPtr pageHeaderBlock(const QString &scope, const QString &title,
                                           const QString &activity, double below = 0);
exportkit::pdf::ElementPtr sectionTitle(const QString &title, const QColor &color);

// Zebra rows under a coloured bold header: a first column of the given share, the others equal.
exportkit::pdf::TextTableContent reportTable(const QColor &headerFill, double headerSize, double bodySize,
                                             QStringList headers, double firstShare);

// Bars of the four levels' shares of a criterion, its label at the left.
exportkit::pdf::ElementPtr criterionLevelBar(const QString &label, double n1, double n2, double n3, double n4,
                                             bool ellipsis = true);
// The same from counts; each share is empty when nothing is counted.
exportkit::pdf::ElementPtr criterionCountBar(const QString &label, int n1, int n2, int n3, int n4,
                                             double empty);

// A bar per class under a title; nothing for no class.
template <typename Row, typename ToBar>
QList<exportkit::pdf::ElementPtr> classBars(const QList<Row> &rows, ToBar toBar, const QString &title)
{
    if (rows.isEmpty())
        return {};
    QList<exportkit::pdf::SectionBarItem> bars;
    for (const Row &row : rows)
        bars.append(toBar(row));
    return {exportkit::pdf::PdfKit::sectionCard(bars, title)};
}

// The report's groups of pages, each from a new page, A4 portrait, one header and the footer of
// the identity on every page.
std::unique_ptr<exportkit::pdf::PdfDocument> reportDocument(const QString &title,
                                                            const exportkit::pdf::PageBuilder &header,
                                                            const exportkit::ReportHeaderInfo &headerInfo,
                                                            QList<QList<exportkit::pdf::ElementPtr>> groups,
                                                            const exportkit::pdf::PdfTheme &theme);

// "<prefix><sport>_<class label>_<yyyy-MM-dd>.pdf", the names made safe.
QString reportFileName(const QString &prefix, const QString &sportName, const QString &classLabel,
                       const QDate &today);

} // namespace zoz::reports::analytic
