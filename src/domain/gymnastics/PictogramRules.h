#pragma once

#include <QString>

namespace zoz::gymnastics {

// What an element's pictogram shows, read from its key (an element id in practice) by substring
// tests on the lower-cased key; the first matching row wins.

enum class GymFigure { none, roll, handstand, cartwheel, bridge, shoulderStand, scale, split, lSit, jump };

enum class GymFallbackIcon {
    replay,          // rolls
    accessibility,   // handstands
    sync,            // cartwheels
    naturePeople,    // bridges, flexibility
    selfImprovement, // scales, shoulder stands, lunges
    gymnastics,      // jumps, saltos and everything else
    legroom,         // splits
    fitnessCenter,   // L-sits
};

GymFigure pictogramFigure(const QString &key);
// True when the stick figure stands alone and the stock icon is hidden. Not the same texts as
// pictogramFigure: a key can get both a figure and its icon ("rondade"), or only the icon.
bool hasPictogramDrawing(const QString &key);
GymFallbackIcon pictogramFallbackIcon(const QString &key);

} // namespace zoz::gymnastics
