#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace zoz::app {

// The outline of inputs, cards, dialogs, sheets, buttons and chips; the only thing the sunlight
// mode changes.
struct BorderSide
{
    QColor color;
    qreal width = 0;
};

BorderSide inputBorderSide(bool sunlightMode);

// Text roles of the theme.
enum class TextRole {
    displayLarge,
    displayMedium,
    titleLarge,
    titleMedium,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct TextStyle
{
    int pixelSize = 14;
    int weight = 400; // CSS weight
    QColor color;
};

TextStyle textStyle(TextRole role);
// The font of a role (Cairo, the program's font); call loadAppFonts() once before.
QFont appFont(TextRole role);
// font, then the colour emoji families of the usual systems that are installed, for a text that
// shows an emoji: Cairo has none, and Qt otherwise looks for the glyph through every installed
// font (the emoji font often comes last), which costs a visible moment the first time.
QFont withEmojiFamilies(QFont font);

struct AppTheme
{
    QPalette palette;
    QString styleSheet;
    QFont font;
};

// The one light theme, built in one place. Widgets pick variants through the dynamic properties
// "kind" (buttons: "filled", "outlined", "text", "chip", "segment", "danger"), "role" (frames:
// "appbar", "card", "sheet", "page") and "error" (inputs).
AppTheme buildAppTheme(bool sunlightMode);

// Registers the embedded Cairo fonts; returns the family name ("Cairo"), or an empty text when
// the fonts are missing (the system font is used then). Any thread: a call while another thread
// registers them waits for it.
QString loadAppFonts();

// Looks up, on the calling thread, the fonts that stand in for the glyphs Cairo lacks (an arrow,
// an emoji): fontconfig sorts every installed font for that, and Qt keeps the answer for every
// thread, so a thread of the pool can do it before the UI thread needs it.
void prepareFontFallbacks();

// Applies the theme to the whole application.
void applyAppTheme(const AppTheme &theme);

} // namespace zoz::app
