#pragma once

class QLabel;
class QLayout;
class QString;
class QWidget;

namespace zoz::app {

// A label that shows its text as plain text, wrapped, with the given style sheet.
QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent = nullptr);

// Empties a layout; its widgets are deleted once their pending events are done.
void clearLayout(QLayout *layout);

} // namespace zoz::app
