/*
 * Presents a StudentGridView to screen readers through Qt's accessibility interfaces. Once the
 * factory is installed, Qt builds one table interface per view; child() then makes cell interfaces
 * on demand, registers them with QAccessible and keeps their ids by child number in m_cells. A
 * cell stores just its view, row and column, asks the view and model for text, place and state at
 * each call, and hands actions back to the view. Child numbers depend on the column count, so
 * child() and modelChange() drop the registered cells on a new shape before they look one up.
 */
#include "app/widgets/StudentGridAccessible.h"

#include "app/widgets/StudentGridView.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>

namespace zoz::app {

namespace {

// The header as read aloud (without the marks that only steer its drawing), else as shown.
QString headerText(const QAbstractItemModel *model, int section, Qt::Orientation orientation)
{
    const QString spoken = model->headerData(section, orientation, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? model->headerData(section, orientation).toString() : spoken;
}

// A cell, or a header cell (row or column -1, both for the corner). It holds no index: it reads
// the view each time, so it never outlives its row silently.
class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface
{
public:
    // Row and column are model positions, with -1 for the header line: (-1, 2) is the header of
    // column 2, (4, -1) the header of row 4.
    GridCellAccessible(StudentGridView *view, int row, int column)
        : m_view(view)
        , m_row(row)
        , m_column(column)
    {}

    bool isHeader() const { return m_row < 0 || m_column < 0; }
    // The row test shuts out the corner, whose column is -1 too. The view is asked at each call,
    // so a changed setting also reaches cells already made.
    bool isPressableRowHeader() const
    {
        return m_column < 0 && m_row >= 0 && m_view && m_view->rowHeadersPressable();
    }
    // Headers have no model index, so they get an invalid one; callers deal with headers first.
    QModelIndex index() const
    {
        if (!m_view || !m_view->model() || isHeader())
            return {};
        return m_view->model()->index(m_row, m_column);
    }

    bool isValid() const override
    {
        if (!m_view || !m_view->model())
            return false;
        const QAbstractItemModel *model = m_view->model();
        // Upper bounds are enough: child() builds no position below -1, and -1 must pass because
        // it marks a header. With 30 rows, row 29 is valid and row 30 is not.
        return m_row < model->rowCount() && m_column < model->columnCount();
    }
    // No QObject stands behind a cell, which is why window() goes through the parent and the
    // table's indexOfChild() knows cells by their table cell interface.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *table = parent();
        return table ? table->window() : nullptr;
    }
    // Qt caches the interface of a view, so this is the same object each time, and indexOfChild()
    // can compare it with its own address.
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    // A header gives its text both as name and as description; a body cell has a name only, and
    // the corner stays silent.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        const QAbstractItemModel *model = m_view->model();
        if (m_row < 0 && m_column < 0)
            return {};
        if (m_row < 0)
            return headerText(model, m_column, Qt::Horizontal);
        if (m_column < 0)
            return headerText(model, m_row, Qt::Vertical);
        if (t == QAccessible::Description)
            return {};
        const QString name = index().data(Qt::AccessibleTextRole).toString();
        return name.isEmpty() ? index().data(Qt::DisplayRole).toString() : name;
    }
    void setText(QAccessible::Text, const QString &) override {}

    // In screen coordinates. Section positions and visualRect() follow the scroll offset, so the
    // result may lie outside the visible part, which state() relies on. Each rectangle is mapped
    // from the widget it is measured in: a header, or the viewport for body cells.
    QRect rect() const override
    {
        if (!isValid())
            return {};
        QHeaderView *top = m_view->horizontalHeader();
        QHeaderView *side = m_view->verticalHeader();
        if (m_row < 0 && m_column < 0)
            return {};
        if (m_row < 0) {
            const QRect r(top->sectionViewportPosition(m_column), 0, top->sectionSize(m_column),
                          top->height());
            return r.translated(top->mapToGlobal(QPoint(0, 0)));
        }
        if (m_column < 0) {
            const QRect r(0, side->sectionViewportPosition(m_row), side->width(), side->sectionSize(m_row));
            return r.translated(side->mapToGlobal(QPoint(0, 0)));
        }
        return m_view->visualRect(index()).translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::Role role() const override
    {
        // The corner is tested first, since it would also pass the row test below.
        if (m_row < 0 && m_column < 0)
            return QAccessible::Pane;
        if (m_row < 0)
            return QAccessible::ColumnHeader;
        if (m_column < 0)
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A cell is off screen when its rectangle misses the area that draws it. Scrolled to the
        // top with rows 36 high, row 20 starts at 720 and so misses a viewport 400 high. The
        // corner has an empty rectangle, which intersects nothing, so it is reported as invisible.
        const QRect shown = rect();
        const QWidget *area = isHeader() ? static_cast<QWidget *>(m_row < 0 ? m_view->horizontalHeader()
                                                                            : m_view->verticalHeader())
                                         : m_view->viewport();
        const QRect visibleArea(area->mapToGlobal(QPoint(0, 0)), area->size());
        if (!area->isVisible() || !visibleArea.intersects(shown)) {
            s.invisible = true;
            s.offscreen = true;
        }
        // Headers stop here: they can be neither focused nor selected, and have no index to ask
        // for flags.
        if (isHeader())
            return s;
        const QModelIndex i = index();
        s.focusable = true;
        s.selectable = true;
        s.focused = m_view->hasFocus() && m_view->currentIndex() == i;
        s.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(i);
        s.editable = (m_view->model()->flags(i) & Qt::ItemIsEditable) != 0;
        return s;
    }

    // The casts matter because the result travels as a void pointer: each base class sits at its
    // own address inside the object, and a plain "this" would be read as the wrong one.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        // Offered only where an action does something: on body cells and pressable row headers.
        if (type == QAccessible::ActionInterface && (!isHeader() || isPressableRowHeader()))
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // Table cell
    bool isSelected() const override { return state().selected; }
    // The header row takes the first child numbers, with the corner at 0, so the header of column
    // 2 is child 3. Going through the table reuses the registered interface instead of making a
    // second one.
    QList<QAccessibleInterface *> columnHeaderCells() const override
    {
        QAccessibleInterface *table = parent();
        return table && m_column >= 0 ? QList<QAccessibleInterface *>{table->child(m_column + 1)}
                                      : QList<QAccessibleInterface *>{};
    }
    // A row's header is the first child of its line: with 6 columns, row 4 has its header at (4 +
    // 1) * 7 = 35. This must agree with childIndexOf(row, -1).
    QList<QAccessibleInterface *> rowHeaderCells() const override
    {
        QAccessibleInterface *table = parent();
        const int columns = m_view && m_view->model() ? m_view->model()->columnCount() : 0;
        return table && m_row >= 0 ? QList<QAccessibleInterface *>{table->child((m_row + 1) * (columns + 1))}
                                   : QList<QAccessibleInterface *>{};
    }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // Actions
    QStringList actionNames() const override
    {
        if (isHeader())
            return isPressableRowHeader() ? QStringList{pressAction()} : QStringList{};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString &name) override
    {
        // Validity is tested again at the time of the call, because the row may have gone since
        // the client read the action names.
        if (isValid() && isPressableRowHeader() && name == pressAction()) {
            m_view->pressRowHeader(m_row);
            return;
        }
        if (!isValid() || isHeader())
            return;
        if (name == pressAction())
            m_view->pressCell(index());
        else if (name == setFocusAction())
            m_view->focusCell(index());
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Turns null when the view is destroyed, so a cell still held by a client reports itself
    // invalid.
    QPointer<StudentGridView> m_view;
    int m_row;
    int m_column;
};

// Qt tries the class name of the object, then those of its base classes, so subclasses of the view
// match too. The literal must be the full name with its namespace, and the cast rests on that
// match. Null leaves the object to Qt's other factories.
QAccessibleInterface *gridFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("zoz::app::StudentGridView") && object && object->isWidgetType())
        return new StudentGridAccessible(static_cast<StudentGridView *>(object));
    return nullptr;
}

} // namespace

StudentGridAccessible::StudentGridAccessible(StudentGridView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{}

// The cells belong to Qt's accessibility cache, not to this object, so they have to be deleted by
// id here or they would outlive their table.
StudentGridAccessible::~StudentGridAccessible()
{
    dropCells();
}

// The initialiser of a static local runs once, so each view's constructor can call this freely.
void StudentGridAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(gridFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The cast holds because the constructor takes nothing but a StudentGridView.
StudentGridView *StudentGridAccessible::view() const
{
    return static_cast<StudentGridView *>(widget());
}

QAccessible::Role StudentGridAccessible::role() const
{
    return QAccessible::Table;
}

QAccessible::State StudentGridAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
}

int StudentGridAccessible::rowCount() const
{
    return view()->model() ? view()->model()->rowCount() : 0;
}

int StudentGridAccessible::columnCount() const
{
    return view()->model() ? view()->model()->columnCount() : 0;
}

// One row and one column more than the model, for the headers: 30 students and 6 columns give 31 *
// 7 = 217. An empty model still counts its headers; without a model the count is 0 and placed
// widgets start at number 0.
int StudentGridAccessible::cellCount() const
{
    return view()->model() ? (rowCount() + 1) * (columnCount() + 1) : 0;
}

// Visible direct children of the view that are not its own scrolling or header parts. Their order
// in children() sets their child numbers, so showing or hiding one shifts those after it. Two of
// Qt's parts are known by class name because their classes are private to Qt.
QWidgetList StudentGridAccessible::placedWidgets() const
{
    QWidgetList out;
    StudentGridView *v = view();
    for (QObject *o : v->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || !w->isVisible() || w == v->viewport() || w == v->horizontalHeader() ||
            w == v->verticalHeader() || w == v->cornerWidget() ||
            w->inherits("QAbstractScrollAreaScrollBarContainer") || w->inherits("QTableCornerButton"))
            continue;
        out.append(w);
    }
    return out;
}

int StudentGridAccessible::childCount() const
{
    return cellCount() + int(placedWidgets().size());
}

// Numbers run line by line, the header line first. With 6 columns the corner is 0, the header of
// row 0 is 7, and row 2, column 3 is 3 * 7 + 4 = 25. child() reverses this: 25 / 7 - 1 = 2 and 25
// % 7 - 1 = 3.
int StudentGridAccessible::childIndexOf(int row, int column) const
{
    return (row + 1) * (columnCount() + 1) + column + 1;
}

// Deletes the interfaces themselves, so a pointer got earlier from child() must not be used after
// this.
void StudentGridAccessible::dropCells() const
{
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

// A stored number means another cell once the column count changes: 25 is row 2, column 3 with 6
// columns, but row 2, column 0 with 7. The starting shape of -1 matches no real one, so the first
// call records the shape.
void StudentGridAccessible::dropCellsIfReshaped() const
{
    const int rows = rowCount();
    const int columns = columnCount();
    if (rows == m_shapeRows && columns == m_shapeColumns)
        return;
    dropCells();
    m_shapeRows = rows;
    m_shapeColumns = columns;
}

QAccessibleInterface *StudentGridAccessible::child(int index) const
{
    dropCellsIfReshaped();
    const int cells = cellCount();
    // Numbers from cellCount() on are placed widgets. value() gives null past the end of the list,
    // so a number that is too large ends as null.
    if (index >= cells) {
        QWidget *placed = placedWidgets().value(index - cells);
        return placed ? QAccessible::queryAccessibleInterface(placed) : nullptr;
    }
    if (index < 0)
        return nullptr;
    // One interface per cell: a client that asks again for a number gets the same object.
    if (const auto found = m_cells.constFind(index); found != m_cells.constEnd())
        return QAccessible::accessibleInterface(*found);
    const int width = columnCount() + 1;
    auto *cell = new GridCellAccessible(view(), index / width - 1, index % width - 1);
    // Registering passes ownership to Qt. The id is kept rather than the pointer, so that a later
    // lookup can tell if the interface is gone.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// The reverse of child(). Whatever is not a cell of this very table is looked up as a placed
// widget: after 217 cells, the second one is number 218. Strangers and null give -1. The
// const_cast is there because tableCellInterface() is not a const method.
int StudentGridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this) {
        auto *w = child ? qobject_cast<QWidget *>(child->object()) : nullptr;
        const int placed = w ? int(placedWidgets().indexOf(w)) : -1;
        return placed < 0 ? -1 : cellCount() + placed;
    }
    return childIndexOf(cell->rowIndex(), cell->columnIndex());
}

// Placed widgets are tried first because they lie over the grid. The point comes in screen
// coordinates, so it is mapped to the viewport before indexAt().
QAccessibleInterface *StudentGridAccessible::childAt(int x, int y) const
{
    for (QWidget *placed : placedWidgets()) {
        if (QRect(placed->mapToGlobal(QPoint(0, 0)), placed->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(placed);
    }
    const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(local);
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

// The view keeps a current cell even without the keyboard focus, so both are required before a
// cell is named as focused.
QAccessibleInterface *StudentGridAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    if (!view()->hasFocus() || !current.isValid())
        return nullptr;
    return cellAt(current.row(), current.column());
}

void *StudentGridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Body cells only; headers are reached through child(). Without the bounds check a column too far
// would land on the next line: with 6 columns, row 0, column 6 gives 14, the header of row 1.
QAccessibleInterface *StudentGridAccessible::cellAt(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return child(childIndexOf(row, column));
}

QAccessibleInterface *StudentGridAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *StudentGridAccessible::summary() const
{
    return nullptr;
}

QString StudentGridAccessible::columnDescription(int column) const
{
    return view()->model() ? headerText(view()->model(), column, Qt::Horizontal) : QString();
}

QString StudentGridAccessible::rowDescription(int row) const
{
    return view()->model() ? headerText(view()->model(), row, Qt::Vertical) : QString();
}

int StudentGridAccessible::selectedCellCount() const
{
    return view()->selectionModel() ? int(view()->selectionModel()->selectedIndexes().size()) : 0;
}

// The view selects single cells, so the methods for selected rows and columns, here and below,
// answer zero, empty or false and change nothing.
int StudentGridAccessible::selectedColumnCount() const
{
    return 0;
}

int StudentGridAccessible::selectedRowCount() const
{
    return 0;
}

QList<QAccessibleInterface *> StudentGridAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (!view()->selectionModel())
        return cells;
    const QModelIndexList selected = view()->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected)
        if (QAccessibleInterface *cell = cellAt(index.row(), index.column()))
            cells.append(cell);
    return cells;
}

QList<int> StudentGridAccessible::selectedColumns() const
{
    return {};
}

QList<int> StudentGridAccessible::selectedRows() const
{
    return {};
}

bool StudentGridAccessible::isColumnSelected(int) const
{
    return false;
}

bool StudentGridAccessible::isRowSelected(int) const
{
    return false;
}

bool StudentGridAccessible::selectRow(int)
{
    return false;
}

bool StudentGridAccessible::selectColumn(int)
{
    return false;
}

bool StudentGridAccessible::unselectRow(int)
{
    return false;
}

bool StudentGridAccessible::unselectColumn(int)
{
    return false;
}

void StudentGridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    // Rows or columns were added, removed or reset: the cells go even when the counts come out
    // equal, since a number may now stand for another student. Recording the shape keeps the next
    // child() from dropping cells again.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
        dropCells();
        m_shapeRows = rowCount();
        m_shapeColumns = columnCount();
        return;
    }
    dropCellsIfReshaped();
    // Only the cells a client has looked at are told: a whole-grid change stays cheap.
    const int width = columnCount() + 1;
    // A copy, because a client may answer the event by calling child(), which inserts into m_cells
    // and would upset a running iterator.
    const QHash<int, QAccessible::Id> cells = m_cells;
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        const int row = it.key() / width - 1;
        const int column = it.key() % width - 1;
        // Headers are skipped, and a negative last row or column sets no upper limit. With 6
        // columns, a change of the whole of row 2 touches numbers 22 to 27.
        if (row < 0 || column < 0 || row < event->firstRow() || column < event->firstColumn() ||
            (event->lastRow() >= 0 && row > event->lastRow()) ||
            (event->lastColumn() >= 0 && column > event->lastColumn()))
            continue;
        // An earlier event may have led to this cell being dropped; its id then finds nothing.
        if (QAccessibleInterface *cell = QAccessible::accessibleInterface(it.value())) {
            QAccessibleEvent changed(cell, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
    }
}

} // namespace zoz::app
