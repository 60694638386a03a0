/*
 * Turns the program's colours and text roles into fonts, a palette and one application-wide style
 * sheet. The text roles give the sizes and weights behind both appFont() and several style sheet
 * rules. The embedded family name is the shared state: loadAppFonts() fills it under a mutex and
 * appFont() reads it under the same one. So the fonts must be loaded before the theme is built, or
 * its font falls back to the application's. buildAppTheme() only makes values; nothing on screen
 * changes until applyAppTheme() receives them.
 */
#include "app/theme/AppTheme.h"

#include "app/theme/AppColors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QMutex>

#include <cmath>

namespace zoz::app {

namespace {

// The start registers the fonts on a thread of the pool while the UI thread goes on.
QMutex g_fontsMutex;
// Family name of the embedded font, empty until it has been registered. Read and written only with
// g_fontsMutex held.
QString g_family;

// Returns a copy made under the lock, so the caller can go on using the name after the mutex is
// released. While another thread is registering the fonts, the call waits for it to finish.
QString appFamily()
{
    QMutexLocker lock(&g_fontsMutex);
    return g_family;
}

// The form without alpha: any transparency of the colour is dropped, and a rule that needs some
// takes rgba() instead. The primary colour gives "#0057FF".
QString hex(const QColor &c)
{
    return c.name(QColor::HexRgb).toUpper();
}

// The alpha comes from the argument, from 0 to 1, and not from the colour itself: the accent at
// 0.08 gives "rgba(255, 90, 0, 0.08)".
QString rgba(const QColor &c, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// Style sheets know whole pixels only: half a pixel rounds up.
QString px(qreal width)
{
    // The normal outline of 1.2 gives floor(1.7), so 1px, and the focus outline of 2.5 gives
    // floor(3.0), so 3px.
    return QString::number(int(std::floor(width + 0.5))) + u"px";
}

// Maps a CSS weight to the highest Qt weight it reaches. The tests must stay in falling order,
// since the first match returns: 700 fails the first and gives Bold, 650 would give DemiBold, and
// anything under 500 is Normal.
QFont::Weight qtWeight(int cssWeight)
{
    if (cssWeight >= 800)
        return QFont::ExtraBold;
    if (cssWeight >= 700)
        return QFont::Bold;
    if (cssWeight >= 600)
        return QFont::DemiBold;
    if (cssWeight >= 500)
        return QFont::Medium;
    return QFont::Normal;
}

// The size and weight of a role as style sheet declarations; labelLarge gives "font-size: 15px;
// font-weight: 700;". The role's colour is left out, as the rules using this set their own text
// colour.
QString fontRule(TextRole role)
{
    const TextStyle s = textStyle(role);
    return QStringLiteral("font-size: %1px; font-weight: %2;").arg(s.pixelSize).arg(s.weight);
}

} // namespace

// The width is a logical one and may be fractional; the style sheet gets it rounded by px().
// Sunlight mode makes the outline both darker and thicker.
BorderSide inputBorderSide(bool sunlightMode)
{
    if (sunlightMode)
        return {colors::lineStrong, 2.0};
    return {colors::lineLight, 1.2};
}

TextStyle textStyle(TextRole role)
{
    switch (role) {
    case TextRole::displayLarge:
        return {32, 800, colors::ink};
    case TextRole::displayMedium:
        return {28, 800, colors::ink};
    case TextRole::titleLarge:
        return {22, 700, colors::ink};
    case TextRole::titleMedium:
        return {18, 700, colors::ink};
    case TextRole::bodyLarge:
        return {16, 500, colors::ink};
    case TextRole::bodyMedium:
        return {14, 400, colors::inkMuted};
    case TextRole::bodySmall:
        return {12, 600, colors::inkMuted};
    case TextRole::labelLarge:
        return {15, 700, colors::ink};
    case TextRole::labelMedium:
        return {13, 700, colors::ink};
    case TextRole::labelSmall:
        return {11, 700, colors::inkMuted};
    }
    // Reached only by a value outside the enumerators. It gives the defaults of TextStyle: 14
    // pixels, weight 400 and an invalid colour.
    return {};
}

// The family is looked up at the call, so a font made before loadAppFonts() succeeded keeps the
// application's family and does not change afterwards. The role's colour is not part of a QFont;
// callers take it from textStyle().
QFont appFont(TextRole role)
{
    const TextStyle s = textStyle(role);
    const QString family = appFamily();
    QFont font = family.isEmpty() ? QApplication::font() : QFont(family);
    // Pixels and not points, so that the size agrees with the px sizes written in the style sheet
    // whatever the screen's resolution.
    font.setPixelSize(s.pixelSize);
    font.setWeight(qtWeight(s.weight));
    return font;
}

QFont withEmojiFamilies(QFont font)
{
    // Looked up once, at the first call, and kept for the life of the program. A static local is
    // initialised by one thread while others wait, so the pool thread and the UI thread may both
    // arrive here first. An emoji font installed later is not noticed.
    static const QStringList installed = [] {
        QStringList families;
        for (const char *family : {"Segoe UI Emoji", "Apple Color Emoji", "Noto Color Emoji"}) {
            if (QFontDatabase::hasFamily(QString::fromLatin1(family)))
                families.append(QString::fromLatin1(family));
        }
        return families;
    }();
    // The font's own families stay in front, so letters are still drawn with them and the emoji
    // families serve only for glyphs those lack. A family already listed is not added twice, so
    // passing a result through again changes nothing.
    QStringList families = font.families();
    for (const QString &family : installed) {
        if (!families.contains(family))
            families.append(family);
    }
    font.setFamilies(families);
    return font;
}

// The lock is held for the whole registration, not just for the assignment: a second caller then
// finds the name filled in and does not register the files again.
QString loadAppFonts()
{
    QMutexLocker lock(&g_fontsMutex);
    if (!g_family.isEmpty())
        return g_family;
    const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Cairo-Regular.ttf"));
    const int bold = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Cairo-Bold.ttf"));
    // Both files are required. On failure the name stays empty, so appFont() uses the
    // application's font and a later call tries the registration again.
    if (regular < 0 || bold < 0)
        return {};
    // The name comes from the font file itself, so replacing the file with another family needs no
    // change here.
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (!families.isEmpty())
        g_family = families.first();
    return g_family;
}

void prepareFontFallbacks()
{
    const QString family = loadAppFonts();
    if (family.isEmpty())
        return;
    QFont font(family);
    font.setPixelSize(14);
    // The width is thrown away: measuring the text is what makes Qt look for fonts holding the
    // arrow and the emoji. The families are extended as they are for displayed emoji texts, so
    // that the same lookup is prepared.
    QFontMetrics(withEmojiFamilies(font)).horizontalAdvance(QStringLiteral("→ 👋"));
}

// Builds everything anew at each call and keeps no state. The mode decides the outline and the
// scroll bar handles; the palette and the font are the same in both modes.
AppTheme buildAppTheme(bool sunlightMode)
{
    AppTheme theme;
    QPalette &p = theme.palette;
    p.setColor(QPalette::Window, colors::page);
    p.setColor(QPalette::WindowText, colors::ink);
    p.setColor(QPalette::Base, colors::surface);
    p.setColor(QPalette::AlternateBase, colors::page);
    p.setColor(QPalette::Text, colors::ink);
    p.setColor(QPalette::PlaceholderText, colors::hint);
    p.setColor(QPalette::Button, colors::surface);
    p.setColor(QPalette::ButtonText, colors::ink);
    p.setColor(QPalette::Highlight, colors::primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, colors::ink);
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Link, colors::primary);
    p.setColor(QPalette::BrightText, Qt::white);
    // setColor() without a group writes every group, the disabled one included. These lines must
    // therefore stay after the general ones, which would otherwise overwrite the hint colour.
    p.setColor(QPalette::Disabled, QPalette::Text, colors::hint);
    p.setColor(QPalette::Disabled, QPalette::WindowText, colors::hint);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, colors::hint);

    theme.font = appFont(TextRole::bodyMedium);
    theme.font.setWeight(QFont::Normal);

    // The outline shared by many rules below is made once: "1px solid #D1D5DB" normally and "2px
    // solid #111417" in sunlight mode. A rule that takes the border text follows the mode without
    // a test of its own.
    const BorderSide side = inputBorderSide(sunlightMode);
    const QColor handle = sunlightMode ? colors::inkMuted : colors::hint;
    const QColor handleHover = sunlightMode ? colors::lineStrong : colors::inkMuted;
    const QString border = px(side.width) + u" solid " + hex(side.color);

    // clang-format off
    theme.styleSheet = QStringList{
        QStringLiteral("QWidget[role=\"page\"] { background: %1; }").arg(hex(colors::page)),
        QStringLiteral("QLabel { color: %1; background: transparent; }").arg(hex(colors::ink)),
        QStringLiteral("QFrame[role=\"appbar\"] { background: %1; border: none; }").arg(hex(colors::primary)),
        QStringLiteral("QFrame[role=\"appbar\"] QLabel { color: white; font-size: 20px; font-weight: 700; }"),
        QStringLiteral("QFrame[role=\"appbar\"] QToolButton { background: transparent; border: none; padding: 6px; border-radius: 8px; }"),
        QStringLiteral("QFrame[role=\"appbar\"] QToolButton:hover { background: rgba(255, 255, 255, 0.15); }"),
        QStringLiteral("QFrame[role=\"card\"] { background: white; border: %1; border-radius: 12px; }").arg(border),
        QStringLiteral("QFrame[role=\"sheet\"] { background: white; border: %1; border-bottom: none;"
                       " border-top-left-radius: 16px; border-top-right-radius: 16px; }").arg(border),
        QStringLiteral("QDialog { background: white; }"),
        QStringLiteral("QFrame[role=\"dialog\"] { background: white; border: %1; border-radius: 12px; }").arg(border),
        // Filled buttons are the default look.
        QStringLiteral("QPushButton { background: %1; color: white; border: %2; border-radius: 12px;"
                       " min-width: 88px; min-height: 20px; padding: 14px 20px; %3 }")
            .arg(hex(colors::primary), border, fontRule(TextRole::labelLarge)),
        QStringLiteral("QPushButton:hover { background: %1; }").arg(hex(colors::primary.darker(110))),
        QStringLiteral("QPushButton:focus { outline: none; border-color: %1; }").arg(hex(colors::accent)),
        QStringLiteral("QPushButton:disabled { background: %1; color: %2; }").arg(hex(colors::lineLight), hex(colors::inkMuted)),
        QStringLiteral("QPushButton[kind=\"danger\"] { background: %1; }").arg(hex(colors::error)),
        QStringLiteral("QPushButton[kind=\"danger\"]:hover { background: %1; }").arg(hex(colors::error.darker(110))),
        QStringLiteral("QPushButton[kind=\"outlined\"] { background: white; color: %1; }").arg(hex(colors::ink)),
        QStringLiteral("QPushButton[kind=\"outlined\"]:hover { background: %1; }").arg(hex(colors::page)),
        QStringLiteral("QPushButton[kind=\"text\"] { background: transparent; color: %1; border: none;"
                       " min-width: 0px; min-height: 0px; padding: 6px 10px; %2 }")
            .arg(hex(colors::accent), fontRule(TextRole::labelMedium)),
        QStringLiteral("QPushButton[kind=\"text\"]:hover { background: %1; }").arg(rgba(colors::accent, 0.08)),
        QStringLiteral("QPushButton[kind=\"text\"]:focus { border: 2px solid %1; }").arg(hex(colors::accent)),
        QStringLiteral("QPushButton[kind=\"chip\"] { background: white; color: %1; border: %2; border-radius: 12px;"
                       " min-width: 0px; min-height: 0px; padding: 6px 12px; %3 }")
            .arg(hex(colors::ink), border, fontRule(TextRole::labelMedium)),
        QStringLiteral("QPushButton[kind=\"chip\"]:checked { background: %1; color: white; }").arg(hex(colors::primary)),
        QStringLiteral("QPushButton[kind=\"chip\"]:disabled { background: %1; }").arg(hex(colors::page)),
        QStringLiteral("QPushButton[kind=\"segment\"] { background: white; color: %1; border: %2; border-radius: 12px;"
                       " min-width: 0px; padding: 10px 16px; font-size: 14px; font-weight: 700; }")
            .arg(hex(colors::ink), border),
        QStringLiteral("QPushButton[kind=\"segment\"]:checked { background: %1; color: white; }").arg(hex(colors::primary)),
        QStringLiteral("QPushButton[kind=\"segment\"]:checked:hover { background: %1; }").arg(hex(colors::primary.lighter(108))),
        QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox, QDateEdit, QTimeEdit {"
                       " background: white; color: %1; border: %2; border-radius: 12px; padding: 14px 16px;"
                       " font-size: 14px; selection-background-color: %3; }")
            .arg(hex(colors::ink), border, hex(colors::primary)),
        // The list button inside the rounded outline with our own arrow: the base style's button
        // would square the right corners and draw its dark frame over them.
        QStringLiteral("QComboBox { padding-right: 36px; }"),
        QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right;"
                       " width: 32px; border: none; background: transparent; }"),
        QStringLiteral("QComboBox::down-arrow { image: url(:/icons/combo-arrow.png); width: 10px; height: 6px; }"),
        QStringLiteral("QComboBox::down-arrow:disabled { image: url(:/icons/combo-arrow-disabled.png); }"),
        QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,"
                       " QComboBox:focus, QDateEdit:focus, QTimeEdit:focus { border: %1 solid %2; }")
            .arg(px(2.5), hex(colors::primary)),
        QStringLiteral("*[error=\"true\"] { border: %1 solid %2; }").arg(px(2.0), hex(colors::error)),
        QStringLiteral("*[error=\"true\"]:focus { border: %1 solid %2; }").arg(px(2.5), hex(colors::error)),
        QStringLiteral("QLabel[role=\"fieldLabel\"] { color: %1; font-size: 13px; font-weight: 600; }").arg(hex(colors::inkMuted)),
        QStringLiteral("QLabel[role=\"fieldError\"] { color: %1; font-size: 12px; font-weight: 600; }").arg(hex(colors::error)),
        QStringLiteral("QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; font-size: 14px; font-weight: 600;"
                       " border-bottom: 3px solid transparent; }").arg(hex(colors::inkMuted)),
        QStringLiteral("QTabBar::tab:selected { color: %1; font-weight: 800; border-bottom: 3px solid %2; }")
            .arg(hex(colors::ink), hex(colors::primary)),
        QStringLiteral("QCheckBox[kind=\"switch\"]::indicator { width: 36px; height: 20px; border-radius: 10px; background: %1; }")
            .arg(hex(colors::page)),
        QStringLiteral("QCheckBox[kind=\"switch\"]::indicator:checked { background: %1; }").arg(rgba(colors::primary, 0.3)),
        QStringLiteral("QToolTip { background: %1; color: white; border: none; padding: 6px; }").arg(hex(colors::ink)),
        QStringLiteral("QScrollArea { background: transparent; border: none; }"),
        // Flat scroll bars: a plain handle over the page, no groove, no arrows. The base style's
        // shaded bars are painted in slices on the thread pool, scores of tasks a frame.
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 12px; margin: 0px; border: none; }"),
        QStringLiteral("QScrollBar:horizontal { background: transparent; height: 12px; margin: 0px; border: none; }"),
        QStringLiteral("QScrollBar::handle { background: %1; border-radius: 4px; margin: 2px; }").arg(hex(handle)),
        QStringLiteral("QScrollBar::handle:vertical { min-height: 32px; }"),
        QStringLiteral("QScrollBar::handle:horizontal { min-width: 32px; }"),
        QStringLiteral("QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %1; }").arg(hex(handleHover)),
        QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }"),
        QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: none; }"),
    }.join(u'\n');
    // clang-format on
    return theme;
}

// Replaces the palette, font and style sheet of the running application, so the QApplication must
// exist and the call belongs on the UI thread. To change mode, build a theme for the new mode and
// pass it here; the former sheet is replaced whole, not added to.
void applyAppTheme(const AppTheme &theme)
{
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    qApp->setStyleSheet(theme.styleSheet);
}

} // namespace zoz::app
