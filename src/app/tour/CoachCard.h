#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace zoz::app {

// The parts every "COACH ZOZIDORE" card shares: the emoji badge, the small label, the buttons.
QLabel *coachBadge(const QString &emoji, QWidget *parent);
QLabel *coachLabel(const QString &text, QWidget *parent);
// The header row every coach card opens with: the running-man badge, "COACH ZOZIDORE" and the
// title (of pixelSize, at most maxLines lines when set). The caller adds its controls after it.
QBoxLayout *coachHeader(const QString &title, int pixelSize, QWidget *parent, int maxLines = 0);
// A plain-text label, wrapped, in the given style.
QLabel *coachText(const QString &text, const QString &style, QWidget *parent);
// A button with kind "filled", "outlined" or "text"; its text is its accessible name.
QPushButton *coachButton(const QString &text, const QString &kind, QWidget *parent);
// The white rounded card style for a frame named objectName.
QString coachCardStyle(const QString &objectName);

} // namespace zoz::app
