/*
 * Plain value types for the look of a page block: text style, insets, borders, corner radii and
 * alignment along and across an axis. They are built by value, mostly through small factories, and
 * can be copied freely. Default insets, border widths and radii are zero, so an untouched value
 * adds no space, line or rounding.
 */
#pragma once

#include <QColor>
#include <QMarginsF>

#include <optional>

namespace zoz::exportkit::pdf {

// Sizes are in PDF points (1/72 inch) throughout the layout layer.

struct TextStyle
{
    double size = 8;
    bool bold = false;
    QColor color = QColor(0, 0, 0);
    bool italic = false;
};

struct Edges
{
    double left = 0, top = 0, right = 0, bottom = 0;

    static Edges all(double v) { return {v, v, v, v}; }
    // The arguments are per axis, not per side: symmetric(4, 2) gives left 4, top 2, right 4,
    // bottom 2, so horizontal() is 8.
    static Edges symmetric(double horizontal, double vertical)
    {
        return {horizontal, vertical, horizontal, vertical};
    }
    static Edges only(double left, double top, double right, double bottom)
    {
        return {left, top, right, bottom};
    }
    double horizontal() const { return left + right; }
    double vertical() const { return top + bottom; }
};

struct BorderSide
{
    double width = 0;
    QColor color = QColor(0, 0, 0);

    bool visible() const { return width > 0 && color.alpha() > 0; }
    bool operator==(const BorderSide &) const = default;
};

struct Border
{
    BorderSide top{}, right{}, bottom{}, left{};

    static Border all(double width, const QColor &color)
    {
        return {{width, color}, {width, color}, {width, color}, {width, color}};
    }
    static Border bottomOnly(double width, const QColor &color) { return {{}, {}, {width, color}, {}}; }
    // Four default sides are equal too, so this does not tell whether a line is drawn; any() does.
    bool uniform() const { return top == right && right == bottom && bottom == left; }
    bool any() const { return top.visible() || right.visible() || bottom.visible() || left.visible(); }
};

struct Corners
{
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;

    Corners() = default;
    // Not explicit, so a plain number converts to four equal radii.
    Corners(double r)
        : topLeft(r)
        , topRight(r)
        , bottomRight(r)
        , bottomLeft(r)
    {}
    static Corners top(double r)
    {
        Corners c;
        c.topLeft = c.topRight = r;
        return c;
    }
    bool any() const { return topLeft > 0 || topRight > 0 || bottomRight > 0 || bottomLeft > 0; }
};

enum class MainAxis { start, center, end, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxis { start, center, end, stretch };

} // namespace zoz::exportkit::pdf
