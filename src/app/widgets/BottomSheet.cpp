/*
 * Shows a content widget in a panel at the bottom of a window, over a backdrop that is a child of
 * that window and fills it. open() builds the sheet, ties it to the routed page around the anchor,
 * shows it and reports it to ModalLayers. The backdrop, Escape, the title button and the page
 * watch all end in close(), which delivers the result once, through the future and then the
 * signal. The panel is placed anew when the window is resized or the content's layout changes.
 */
#include "app/widgets/BottomSheet.h"

#include "app/theme/AppColors.h"
#include "app/router/RouterView.h"
#include "app/tour/TourOverlay.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ModalLayers.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPromise>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::app {

namespace {
constexpr int kMaxPanelWidth = 720;

// A sheet opened from a routed screen belongs to it: the screen left (hidden by the router) or
// gone, the sheet closes, so it never stands over the next screen.
class PageWatch : public QObject
{
public:
    PageWatch(QWidget *page, BottomSheet *sheet)
        : QObject(sheet)
        , m_sheet(sheet)
    {
        page->installEventFilter(this);
        // With the sheet as context the connection ends when the sheet goes first, so the lambda
        // never uses a deleted sheet.
        connect(page, &QObject::destroyed, sheet, [sheet] { sheet->close(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Minimising the window sends spontaneous hide events, and the sheet stays open through
        // those.
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            watched->removeEventFilter(this);
            m_sheet->close();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    BottomSheet *m_sheet;
};
} // namespace

BottomSheet *BottomSheet::open(QWidget *anchor, QWidget *content, const BottomSheetOptions &options)
{
    // A walk-through of the window does not stay over a sheet opened after it.
    if (TourOverlay *overlay = TourOverlay::of(anchor))
        overlay->skip();
    auto *sheet = new BottomSheet(anchor->window(), content, options);
    // The page is the nearest ancestor that sits directly in a RouterView. An anchor outside a
    // router gets no watch.
    for (QWidget *w = anchor; w; w = w->parentWidget()) {
        if (qobject_cast<RouterView *>(w->parentWidget())) {
            new PageWatch(w, sheet);
            break;
        }
    }
    sheet->show();
    sheet->raise();
    ModalLayers::cover(sheet);
    // Keys now go to the content first; an Escape it ignores travels up the parents to the sheet.
    content->setFocus(Qt::PopupFocusReason);
    return sheet;
}

BottomSheet *BottomSheet::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *sheet = qobject_cast<BottomSheet *>(w))
            return sheet;
    return nullptr;
}

QFrame *BottomSheet::grabHandle(QWidget *parent)
{
    auto *handle = new QFrame(parent);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(colors::lineLight.name()));
    return handle;
}

QHBoxLayout *BottomSheet::titleRow(const QString &title, QWidget *content)
{
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(title, content);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    row->addWidget(label, 1);
    auto *close = new QToolButton(content);
    close->setIcon(appIcon(AppIcon::close, Qt::black));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    // The sheet is looked up at the click, since the row is usually built before the content is in
    // a sheet.
    QObject::connect(close, &QToolButton::clicked, content, [content] {
        if (BottomSheet *sheet = BottomSheet::of(content))
            sheet->close();
    });
    row->addWidget(close);
    return row;
}

BottomSheet::BottomSheet(QWidget *window, QWidget *content, const BottomSheetOptions &options)
    : QWidget(window)
    , m_options(options)
    , m_content(content)
    , m_promise(std::make_shared<QPromise<QVariant>>())
{
    m_promise->start();
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(options.accessibleName);
    m_panel = new QFrame(this);
    m_panel->setProperty("role", QStringLiteral("sheet"));
    m_panel->setAccessibleName(options.accessibleName);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(20, 16, 20, 20);
    auto *scroll = new QScrollArea(m_panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the content here, so the content is deleted with the
    // sheet.
    scroll->setWidget(content);
    layout->addWidget(scroll);
    window->installEventFilter(this);
    content->installEventFilter(this); // the content's size changed: place the panel again
    place();
}

// A sheet destroyed without close(), for instance along with its window, still completes the
// future with an empty value; closed() is not emitted then.
BottomSheet::~BottomSheet()
{
    if (!m_closed) {
        m_promise->addResult(QVariant());
        m_promise->finish();
    }
}

QFuture<QVariant> BottomSheet::result() const
{
    return m_promise->future();
}

void BottomSheet::close(const QVariant &result)
{
    if (m_closed)
        return;
    // Set before anything else, because a slot on closed() or the hiding may lead back here, and
    // the promise can finish only once.
    m_closed = true;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    m_promise->addResult(result);
    m_promise->finish();
    ModalLayers::uncover(this);
    Q_EMIT closed(result);
    hide();
    // Deferred, as the call may come from a button inside the sheet or from an event filter that
    // is still running.
    deleteLater();
}

void BottomSheet::paintEvent(QPaintEvent *)
{
    if (m_options.transparentBackdrop)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

// Presses that the content ignores travel up to the sheet too, so the position decides whether the
// backdrop was hit.
void BottomSheet::mousePressEvent(QMouseEvent *event)
{
    if (m_options.dismissible && !m_panel->geometry().contains(event->position().toPoint()))
        close();
}

void BottomSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_options.dismissible) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched == m_content && event->type() == QEvent::LayoutRequest))
        place();
    return QWidget::eventFilter(watched, event);
}

// In a window of 1000 × 800 with default options the panel is 720 wide and at most 450 high.
// Content 200 high needs 236 with the margins, so the panel goes to x 140, y 564.
void BottomSheet::place()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    const int width = qMin(kMaxPanelWidth, window->width());
    // A percentage wins over fullHeight when both are set.
    const int maxHeight = m_options.maxHeightPercent > 0 ? window->height() * m_options.maxHeightPercent / 100
                          : m_options.fullHeight         ? window->height()
                                                         : window->height() * 9 / 16;
    // The content's own height at the panel's width, not the scroll area's capped guess.
    const QMargins margins = m_panel->layout()->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // A content of a fixed or least height keeps it.
    const int own =
        m_content->hasHeightForWidth() ? m_content->heightForWidth(inner) : m_content->sizeHint().height();
    const int wanted = qMax(own, m_content->minimumHeight()) + margins.top() + margins.bottom();
    // The cap wins over the least height of 120: a window 160 high allows 90 by default, and the
    // content scrolls.
    const int height = qMin(maxHeight, qMax(wanted, 120));
    m_panel->setGeometry((window->width() - width) / 2, window->height() - height, width, height);
}

} // namespace zoz::app
