#pragma once

#include <QColor>

namespace zoz::app::colors {

// The one palette of the program; every screen takes its colours from here.
inline const QColor primary{0x00, 0x57, 0xFF}; // #0057FF
inline const QColor accent{0xFF, 0x5A, 0x00};  // #FF5A00
inline const QColor error{0xD6, 0x29, 0x1B};   // #D6291B
inline const QColor success{0x15, 0x8A, 0x3D}; // #158A3D
inline const QColor warning{0xD9, 0x77, 0x06}; // amber
inline const QColor surface{0xFF, 0xFF, 0xFF};
inline const QColor ink{0x0B, 0x0F, 0x14};        // #0B0F14
inline const QColor inkMuted{0x33, 0x40, 0x4D};   // #33404D
inline const QColor hint{0x9C, 0xA3, 0xAF};       // #9CA3AF
inline const QColor page{0xF2, 0xF4, 0xF7};       // #F2F4F7
inline const QColor lineLight{0xD1, 0xD5, 0xDB};  // #D1D5DB
inline const QColor lineStrong{0x11, 0x14, 0x17}; // #111417

} // namespace zoz::app::colors
