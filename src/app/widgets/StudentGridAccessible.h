#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace zoz::app {

class StudentGridView;

// What a screen reader sees of a StudentGridView: a table whose children are the header cells and
// the cells, numbered as QTableView numbers them in its focus events (a header row and a header
// column first, even when hidden). A cell's "press" does what a click does (StudentGridView::
// pressCell) and its "setFocus" makes it current and scrolls it into sight; its name is read from
// the model each time, so it says the value after a change. Widgets a screen places over the grid
// (a toolbar in its corner) follow the cells.
class StudentGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit StudentGridAccessible(StudentGridView *view);
    ~StudentGridAccessible() override;

    // Makes Qt build this interface for every StudentGridView; installed once.
    static void installFactory();

    StudentGridView *view() const;

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *cellAt(int row, int column) const override;
    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    // Child numbers are kept while the shape stays; another shape drops every cell made.
    void dropCellsIfReshaped() const;
    void dropCells() const;
    int childIndexOf(int row, int column) const; // row or column -1: a header
    int cellCount() const;
    QWidgetList placedWidgets() const;

    mutable QHash<int, QAccessible::Id> m_cells;
    mutable int m_shapeRows = -1;
    mutable int m_shapeColumns = -1;
};

} // namespace zoz::app
