#pragma once

#include "app/router/ShellContext.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace zoz::app {

class PageDots;
class ProductTourNotifier;
class SlidePager;
class Spinner;

// The first screen of a new installation: four slides, "Passer", and the primary button.
class ProductTourScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProductTourScreen(const ShellContext &context, QWidget *parent = nullptr);

    ProductTourNotifier *notifier() const { return m_notifier; }
    SlidePager *pager() const { return m_pager; }
    QPushButton *primaryButton() const { return m_primary; }
    QPushButton *skipButton() const { return m_skip; }
    PageDots *dots() const { return m_dots; }
    // Builds the slides not built yet (after the first frame, or before a page change).
    void buildPendingSlides();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    QWidget *buildSlide(int index);

    ShellContext m_context;
    ProductTourNotifier *m_notifier;
    SlidePager *m_pager;
    PageDots *m_dots;
    QPushButton *m_skip;
    QPushButton *m_primary;
    Spinner *m_spinner;
    int m_pendingSlides = 0;
};

} // namespace zoz::app
