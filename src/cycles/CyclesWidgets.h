#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

namespace zoz::cycles {

// A failed load: an error sign, the French text in red and "Réessayer"; text receives the label
// so the page can show a later failure.
QWidget *retryPage(QLabel **text, std::function<void()> retry, QWidget *parent = nullptr);
// A small filled square with a short code in white (counters, badges).
QLabel *codeBadge(const QString &code, const QColor &color, QWidget *parent = nullptr);

} // namespace zoz::cycles
