#pragma once

class QLabel;
class QLayout;
class QString;
class QWidget;

namespace zoz::app {

// A label that shows its text as plain text, wrapped, with the given style sheet.
QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent = nullptr);

// A button, tab or menu entry's text shown as typed: Qt reads a lone "&" as the mark of a
// shortcut letter (hidden, the letter underlined, the accessible name without it); doubled, it
// is shown and read.
QString withLiteralAmpersands(const QString &text);

// Empties a layout; its widgets are deleted once their pending events are done.
void clearLayout(QLayout *layout);

} // namespace zoz::app
