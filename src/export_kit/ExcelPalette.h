#pragma once

#include "export_kit/xlsx/CellStyle.h"

namespace zoz::exportkit {

// The colours of every workbook. A workbook takes one family: its dark tone fills the ministry
// row and the main header row, its mid tone the title and sub-header rows, its light tone the
// header rows with dark text.
struct ExcelPalette
{
    static constexpr ExcelColor white = 0xFFFFFF;
    static constexpr ExcelColor borderLight = 0xCBD5E1;
    static constexpr ExcelColor borderMedium = 0x94A3B8;
    static constexpr ExcelColor fillLight = 0xF8FAFC;
    static constexpr ExcelColor textDark = 0x0F172A;
    static constexpr ExcelColor titleDark = 0x0F172A;

    static constexpr ExcelColor orangeDark = 0xC2410C;
    static constexpr ExcelColor orange = 0xEA580C;
    static constexpr ExcelColor orangeLight = 0xFFEDD5;
    static constexpr ExcelColor greenDark = 0x047857;
    static constexpr ExcelColor green = 0x059669;
    static constexpr ExcelColor greenLight = 0xD1FAE5;
    static constexpr ExcelColor slateDark = 0x1E293B;
    static constexpr ExcelColor skyDark = 0x0369A1;
    static constexpr ExcelColor skyLight = 0xE0F2FE;
    static constexpr ExcelColor indigoDark = 0x4338CA;
    static constexpr ExcelColor indigo = 0x6366F1;
    static constexpr ExcelColor indigoLight = 0xEEF2FF;
    static constexpr ExcelColor blueDark = 0x1E40AF;
    static constexpr ExcelColor blue = 0x3B82F6;
    static constexpr ExcelColor blueLight = 0xDBEAFE;
    static constexpr ExcelColor violetDark = 0x312E81;
    static constexpr ExcelColor violet = 0x4F46E5;
    static constexpr ExcelColor navy = 0x1A365D;
};

} // namespace zoz::exportkit
