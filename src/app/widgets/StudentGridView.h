#pragma once

#include <QTableView>

namespace zoz::app {

class StudentGridDelegate;

// The view of a StudentGridModel: one painted table (no widget per cell, an editor only on the
// cell being entered), students as row headers, the columns' French headers on top.
// Keyboard: typing on a cell starts its entry (the typed text replaces the value), F2 or a double
// click edits it, Enter commits and moves to the next student (Shift+Enter the previous one), Tab
// commits and moves to the next column, the arrows move between cells, Escape drops the entry.
// A cell that takes no typed entry is pressed by a click, Enter, Space or a screen reader's
// "press": cellPressed() is what a screen acts on (a state chosen, a picker opened).
class StudentGridView : public QTableView
{
    Q_OBJECT
public:
    explicit StudentGridView(QWidget *parent = nullptr);

    StudentGridDelegate *gridDelegate() const { return m_delegate; }

    // Makes the cell current and shown; a cell with an entry opens its editor, another is pressed.
    void pressCell(const QModelIndex &index);
    // Makes the cell current, shown and focused, as a screen reader's "setFocus" asks.
    void focusCell(const QModelIndex &index);

    // A grid whose student names carry an action of their own (a painted "Évaluer" button) offers
    // it to screen readers as the row header's "press", which emits rowHeaderPressed.
    void setRowHeadersPressable(bool pressable) { m_rowHeadersPressable = pressable; }
    bool rowHeadersPressable() const { return m_rowHeadersPressable; }
    void pressRowHeader(int row);

Q_SIGNALS:
    void cellPressed(const QModelIndex &index);
    void rowHeaderPressed(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveCurrent(CursorAction action);

    StudentGridDelegate *m_delegate;
    bool m_rowHeadersPressable = false;
};

} // namespace zoz::app
