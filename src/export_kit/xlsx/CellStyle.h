#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace zoz::exportkit {

// An opaque RGB colour, 0xRRGGBB.
using ExcelColor = std::uint32_t;

enum class BorderLine { none, thin, medium };
enum class HorizontalAlign { general, left, center, right };
enum class VerticalAlign { top, center, bottom };

struct CellBorder
{
    BorderLine line = BorderLine::none;
    ExcelColor color = 0x000000;
    bool operator==(const CellBorder &) const = default;
};

// How one cell looks. Values compare equal when they would give the same xlsx format.
struct CellStyle
{
    std::optional<ExcelColor> fontColor{};
    std::optional<ExcelColor> background{};
    double fontSize = 11;
    bool bold = false;
    HorizontalAlign horizontal = HorizontalAlign::general;
    VerticalAlign vertical = VerticalAlign::bottom;
    bool wrap = false;
    CellBorder top{}, bottom{}, left{}, right{};
    QString numberFormat{};

    bool operator==(const CellStyle &) const = default;
};

} // namespace zoz::exportkit
