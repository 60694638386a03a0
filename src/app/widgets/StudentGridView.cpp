/*
 * A table view whose cells can be edited or pressed by mouse, keyboard or screen reader. Editable
 * cells open the delegate's editor, while the others emit cellPressed(), whether from a click, a
 * key or pressCell(). Row steps from an editor and Enter in the grid both end in moveCurrent(), so
 * they move alike.
 */
#include "app/widgets/StudentGridView.h"

#include "app/widgets/StudentGridAccessible.h"
#include "app/widgets/StudentGridDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace zoz::app {

namespace {
constexpr int kRowHeight = 36;
constexpr int kColumnWidth = 96;
} // namespace

StudentGridView::StudentGridView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new StudentGridDelegate(this))
{
    // Done before Qt can be asked for this view's interface, since Qt keeps the first one it
    // builds.
    StudentGridAccessible::installFactory();
    setItemDelegate(m_delegate);
    setEditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked | SelectedClicked);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Fixed sizes: nothing measures every cell, whatever the number of students and columns.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    connect(m_delegate, &StudentGridDelegate::rowStepRequested, this,
            [this](int step) { moveCurrent(step < 0 ? MoveUp : MoveDown); });
    // Clicks on editable cells are left to the edit triggers set above.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && !(index.flags() & Qt::ItemIsEditable))
            Q_EMIT cellPressed(index);
    });
}

// An index of another model is ignored. The cell is made current and scrolled into sight first, so
// an editor opens where it can be seen.
void StudentGridView::pressCell(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != model())
        return;
    setCurrentIndex(index);
    scrollTo(index);
    if (index.flags() & Qt::ItemIsEditable)
        edit(index);
    else
        Q_EMIT cellPressed(index);
}

void StudentGridView::pressRowHeader(int row)
{
    if (!m_rowHeadersPressable || !model() || row < 0 || row >= model()->rowCount())
        return;
    // Without a current cell the column is -1, which max() turns into 0. Otherwise the current
    // column is used, so the grid does not jump sideways.
    scrollTo(model()->index(row, std::max(0, currentIndex().column())));
    Q_EMIT rowHeaderPressed(row);
}

// Unlike pressCell(), this takes the keyboard focus and neither opens an editor nor emits
// cellPressed().
void StudentGridView::focusCell(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != model())
        return;
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(index);
    scrollTo(index);
}

void StudentGridView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool space = event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier;
    const QModelIndex current = currentIndex();
    // Must come before the Enter test below, which would move away from a read-only cell instead
    // of pressing it.
    if ((enter || space) && state() != EditingState && current.isValid() &&
        !(current.flags() & Qt::ItemIsEditable)) {
        Q_EMIT cellPressed(current);
        event->accept();
        return;
    }
    // Only editable cells get this far: Enter goes down a row and Shift+Enter up.
    if (enter && state() != EditingState && currentIndex().isValid()) {
        moveCurrent((event->modifiers() & Qt::ShiftModifier) ? MoveUp : MoveDown);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// moveCursor() only works out the target. On the last row, a step down gives the same cell again,
// so the current cell stays.
void StudentGridView::moveCurrent(CursorAction action)
{
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

} // namespace zoz::app
