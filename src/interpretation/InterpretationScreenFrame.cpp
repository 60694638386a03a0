/*
 * Builds the widgets of an interpretation screen and switches between its loading, error, empty
 * and table pages, held in one stacked widget. The constructor makes all four pages but leaves the
 * table page bare until setTable() fills it. So setTable() must come before layOutTable(), and
 * addMoreButton() before showMenu(), since these use the widgets made there without checking for
 * null. The frame is no widget itself: what it creates belongs to Qt parents under the screen, and
 * its connections use the screen as context, so they end with it.
 */
#include "interpretation/InterpretationScreenFrame.h"

#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenScaffold.h"
#include "app/widgets/Spinner.h"
#include "app/widgets/StudentGridView.h"
#include "interpretation/InterpretationTableParts.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::interpretation {

namespace {

constexpr int kRowHeight = 48;
// The screen width from which the names column gets its full width: at 499 it is 190 wide, at 500
// it is kWideNames.
constexpr int kWideTable = 500;
constexpr int kWideNames = 250;

// The values are used as indexes into the stack, so they must follow the order in which the
// constructor adds the pages.
enum Page { loadingPage, errorPage, emptyPage, tablePage };

} // namespace

InterpretationScreenFrame::InterpretationScreenFrame(app::ScreenScaffold *screen, const QColor &accent,
                                                     std::function<void()> retry)
    : m_screen(screen)
{
    // The wide bar's buttons would otherwise hold the window wider than the compact layout needs;
    // the resize event switches to the menu before they are squeezed.
    screen->setMinimumWidth(360);
    m_stack = new QStackedWidget(screen);
    auto *loading = new QWidget(m_stack);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new app::Spinner(accent, 36, loading), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    m_errorView = new app::LoadErrorView(m_stack);
    QObject::connect(m_errorView, &app::LoadErrorView::retryRequested, screen, std::move(retry));
    m_stack->addWidget(m_errorView);

    m_empty = new QLabel(m_stack);
    // Plain text keeps a message holding "<" or "&" from being read as markup.
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #546E7A; font-size: 14px; padding: 24px;"));
    m_stack->addWidget(m_empty);

    m_content = new QWidget(m_stack);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    m_stack->addWidget(m_content);
    screen->setBody(m_stack);
}

QToolButton *InterpretationScreenFrame::addButton(const QString &tip, app::AppIcon icon,
                                                  std::function<void()> pressed, bool later)
{
    auto *b = new QToolButton(m_screen);
    b->setIcon(app::appIcon(icon, Qt::white));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    // The button shows an icon and no text, so the tip also serves as its name for screen readers.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->hide();
    m_screen->addAction(b);
    QObject::connect(b, &QToolButton::clicked, m_screen,
                     [screen = m_screen, pressed = std::move(pressed), later] {
                         if (later)
                             app::openLater(screen, pressed);
                         else
                             pressed();
                     });
    return b;
}

void InterpretationScreenFrame::addMoreButton(const QString &tip)
{
    m_more = new QToolButton(m_screen);
    m_more->setText(QStringLiteral("⋮"));
    m_more->setToolTip(tip);
    m_more->setAccessibleName(tip);
    m_more->setAutoRaise(true);
    m_more->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 20px; font-weight: 700; }"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the button is made the menu's parent to have both
    // deleted together.
    m_menu = new QMenu(m_more);
    m_more->setMenu(m_menu);
    m_screen->addAction(m_more);
}

void InterpretationScreenFrame::showMenu(bool wide, const QStringList &keys,
                                         const std::function<QString(const QString &)> &text,
                                         const std::function<void(const QString &)> &run)
{
    // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
    // calls do not pile up handlers.
    m_menu->clear();
    m_more->setVisible(!wide && !keys.isEmpty());
    for (const QString &key : keys) {
        // A single "&" would mark a keyboard shortcut and vanish from the label: "A & B" becomes
        // "A && B" and shows as "A & B".
        QAction *action = m_menu->addAction(text(key).replace(u'&', QStringLiteral("&&")));
        // The delayed call takes its own copies of run and key, because the menu may be rebuilt,
        // and this action deleted, before it runs.
        QObject::connect(action, &QAction::triggered, m_screen,
                         [screen = m_screen, run, key] { app::openLater(screen, [run, key] { run(key); }); });
    }
}

void InterpretationScreenFrame::setTable(QWidget *toolbar, QAbstractItemModel *model,
                                         InterpretationNameColumn *names, QHeaderView *columns,
                                         const QString &gridName, const QString &cornerStyle,
                                         const std::function<void(int row)> &openRow)
{
    toolbar->setParent(m_content);
    m_contentLayout->addWidget(toolbar);
    m_grid = new app::StudentGridView(m_content);
    m_grid->setModel(model);
    m_names = names;
    names->setParent(m_grid);
    // Both headers must be in place before the settings further down, which reach them through
    // verticalHeader() and horizontalHeader(); made earlier, those settings would go to the
    // default headers replaced here.
    m_grid->setVerticalHeader(names);
    columns->setParent(m_grid);
    m_grid->setHorizontalHeader(columns);
    m_grid->setItemDelegate(new InterpretationCellDelegate(m_grid));
    m_grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed sections cannot be dragged by the user, yet resizeSection() still works on them, which
    // layOutTable() relies on.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setFixedHeight(InterpretationColumnHeader::kHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setShowGrid(false);
    m_grid->setWordWrap(false);
    m_grid->setAccessibleName(gridName);
    m_grid->setRowHeadersPressable(true);
    // Shared by the two signals connected below. The row number is captured at the press, so
    // openRow gets that number even if the rows have changed by the time it runs.
    const auto open = [screen = m_screen, openRow](int row) {
        app::openLater(screen, [openRow, row] { openRow(row); });
    };
    QObject::connect(m_grid, &app::StudentGridView::rowHeaderPressed, m_screen, open);
    QObject::connect(names, &QHeaderView::sectionClicked, m_screen, open);
    // The corner is a child of the grid outside any layout, so it has no useful place or size
    // until layOutTable() sets them.
    m_corner = new QLabel(m_grid);
    m_corner->setTextFormat(Qt::PlainText);
    m_corner->setStyleSheet(cornerStyle);
    m_contentLayout->addWidget(m_grid, 1);
}

int InterpretationScreenFrame::namesWidth() const
{
    // The screen's own width: its children are laid out only after its resize event.
    return m_screen->width() < kWideTable ? 190 : kWideNames;
}

void InterpretationScreenFrame::layOutTable(const QList<int> &widths)
{
    const int names = namesWidth();
    m_grid->verticalHeader()->setFixedWidth(names);
    // The chips are narrow exactly when namesWidth() chose the smaller width, so the threshold is
    // tested in one place.
    m_names->setNarrow(names < kWideNames);
    for (int c = 0; c < widths.size(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, widths[c]);
    // Child positions count from the grid's outer edge, frame included. With a frame of 1 and
    // names 250 wide, the corner starts at (1, 1) and ends where the first level column begins.
    m_corner->setGeometry(m_grid->frameWidth(), m_grid->frameWidth(), names,
                          InterpretationColumnHeader::kHeight);
    // The headers are siblings of the corner and would cover it if they were stacked above it.
    m_corner->raise();
}

// The order sets the priority: loading hides an error, and an error hides the empty page, so a
// reload after a failure shows the spinner even while the old error is still set. Presence alone
// counts, so an optional holding an empty text still brings up its page. On false the current page
// stays until showTable().
bool InterpretationScreenFrame::showStatePage(bool loading, const std::optional<QString> &error,
                                              const std::optional<QString> &empty)
{
    if (loading) {
        m_stack->setCurrentIndex(loadingPage);
        return true;
    }
    if (error) {
        m_errorView->setMessage(*error);
        m_stack->setCurrentIndex(errorPage);
        return true;
    }
    if (empty) {
        m_empty->setText(*empty);
        m_stack->setCurrentIndex(emptyPage);
        return true;
    }
    return false;
}

void InterpretationScreenFrame::showTable()
{
    m_stack->setCurrentIndex(tablePage);
}

} // namespace zoz::interpretation
