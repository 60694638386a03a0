#pragma once

#include "app/widgets/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>

namespace zoz::app {

// The shared base of every students x columns grid: rows are students, columns are typed
// descriptors. A subclass reads its notifier's state (studentCount, studentName, cellValue),
// calls stateChanged() from the notifier's changed(), and forwards accepted entries with
// submitCell(); the model never writes the state or the database itself, so a cell shows a new
// value only once the notifier holds it.
class StudentGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        EntryKindRole = Qt::UserRole + 1, // int(GridEntryKind)
        ChoicesRole,                      // QStringList
    };

    explicit StudentGridModel(QObject *parent = nullptr);

    const QList<GridColumn> &columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes the typed text (or a value), checks it against the column and forwards it; a refused
    // entry leaves the cell as it was and emits entryRefused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // "<student name>, <column header>: <value>", as a screen reader reads the cell.
    QString accessibleCellText(int row, int column) const;

Q_SIGNALS:
    void entryRefused(const QModelIndex &index, const QString &message);

protected:
    void setColumns(QList<GridColumn> columns);
    // Re-reads the state: the same shape only repaints (the current cell and editor stay), a
    // different number of students resets the model.
    void stateChanged();

    virtual int studentCount() const = 0;
    virtual QString studentName(int row) const = 0;
    virtual QVariant cellValue(int row, int column) const = 0;
    // value: a double, a choice's text, a text, or an invalid QVariant to clear the cell.
    virtual void submitCell(int row, int column, const QVariant &value) = 0;

private:
    QList<GridColumn> m_columns;
    int m_rows = 0;
};

} // namespace zoz::app
