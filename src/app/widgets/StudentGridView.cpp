#include "app/widgets/StudentGridView.h"

#include "app/widgets/StudentGridDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace zoz::app {

namespace {
constexpr int kRowHeight = 36;
constexpr int kColumnWidth = 96;
} // namespace

StudentGridView::StudentGridView(QWidget *parent)
    : QTableView(parent)
    , m_delegate(new StudentGridDelegate(this))
{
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
}

void StudentGridView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != EditingState && currentIndex().isValid()) {
        moveCurrent((event->modifiers() & Qt::ShiftModifier) ? MoveUp : MoveDown);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void StudentGridView::moveCurrent(CursorAction action)
{
    const QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

} // namespace zoz::app
