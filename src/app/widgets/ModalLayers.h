#pragma once

#include <QObject>

class QWidget;

namespace zoz::app {

// What a modal layer covers is inert while the layer shows: a screen reader's "press" or
// "toggle" no more reaches it than a click does. A bottom sheet covers the widgets of its window
// stacked below it; a modal dialog covers every widget of the windows it blocks except the
// ones that hold it. Covered widgets are disabled, and given back as they were once the last
// layer over them goes.
class ModalLayers : public QObject
{
public:
    // Covers for every modal dialog of the program while it shows; installed once, at start.
    static void install();

    static void cover(QWidget *layer);
    static void uncover(QWidget *layer);
    // Whether a shown layer covers widget (or one of its parents).
    static bool isCovered(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

} // namespace zoz::app
