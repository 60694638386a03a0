#pragma once

#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/Layout.h"
#include "export_kit/pdf/PdfDocument.h"

#include <QVariant>

#include <array>

namespace zoz::exportkit::pdf {

// One bar of a section card.
struct SectionBarItem
{
    QColor color{};
    QString label{};
    double maximum = 0;
    QString valueText{};
    double value = 0;
};

// One key-figure card.
struct KpiItem
{
    QColor color{};
    QString label{};
    QString caption{};
    QString value{};
};

// The shared blocks of the reports: direction-aware text, the official header, the page
// footer, section cards of bars, the mastery distribution bar and key figures.
class PdfKit
{
public:
    static inline const QColor kSlate{0x47, 0x55, 0x69};
    static inline const QColor kTitleBlue{0x0D, 0x47, 0xA1};
    static inline const QColor kRule{0xCB, 0xD5, 0xE1};
    static inline const QColor kCardFill{0xF8, 0xFA, 0xFC};
    static inline const QColor kInk{0x0F, 0x17, 0x2A};
    static inline const std::array<QColor, 4> kLevelColors{QColor(0xE5, 0x39, 0x35), QColor(0xFB, 0x8C, 0x00),
                                                           QColor(0x43, 0xA0, 0x47),
                                                           QColor(0x1B, 0x5E, 0x20)};

    // Right to left for a text with Arabic letters (right-aligned unless told otherwise), left
    // to right otherwise.
    static ElementPtr text(const QString &text, const TextStyle &style,
                           std::optional<Qt::Alignment> align = {});
    // The builder of a table cell: an Arabic text in 7.5 pt right to left at the cell's side (its
    // column's alignment), null for any other value so the table draws it its usual way.
    static ElementPtr arabicCell(const QVariant &value, int column, const TextStyle &tableStyle = {});

    // The title line of the official header, upper-cased.
    static QString officialTitleLine(const QString &classLabel, const QString &title,
                                     const QString &activity);
    static ElementPtr officialHeader(const QString &classLabel, const QString &title,
                                     const QString &activity);

    static QString pageFooterLine(const PageContext &page, const ReportHeaderInfo &info);
    static ElementPtr pageFooter(const PageContext &page, const ReportHeaderInfo &info);

    // Filled and empty weights (out of 1000) of a bar.
    static std::pair<int, int> barWeights(const SectionBarItem &item);
    static ElementPtr sectionCard(const QList<SectionBarItem> &items, const QString &title);
    static ElementPtr barRow(const SectionBarItem &item);

    // Weights (out of 1000) of the four levels N1 to N4 from their percentages.
    static std::array<int, 4> distributionWeights(double n1, double n2, double n3, double n4);
    static ElementPtr levelDistributionBar(double n1, double n2, double n3, double n4);

    static ElementPtr kpiRow(const QList<KpiItem> &items);
    static ElementPtr kpiCard(const KpiItem &item);
};

} // namespace zoz::exportkit::pdf
