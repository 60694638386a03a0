/*
 * Turns the student data of a subclass into a Qt table model. Only the columns and the row count
 * are kept here; names and values are asked of the subclass at each read. An entry goes from
 * setData() through parseGridEntry() to submitCell(), and views learn of the new value when the
 * subclass calls stateChanged().
 */
#include "app/widgets/StudentGridModel.h"

#include "platform/text/ArabicText.h"

namespace zoz::app {

StudentGridModel::StudentGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

// The count last announced to the views, not the live studentCount(), so rows never change outside
// a reset. Cells have no children, hence 0 under a valid parent.
int StudentGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int StudentGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// An empty cell is read as "vide", so the header is not left without a value. The column must be
// in range, as at() needs; data() checks the index before it calls this.
QString StudentGridModel::accessibleCellText(int row, int column) const
{
    const QString value = formatGridValue(m_columns.at(column), cellValue(row, column));
    return studentName(row) + QStringLiteral(", ") + m_columns.at(column).header + QStringLiteral(": ") +
           (value.isEmpty() ? QStringLiteral("vide") : value);
}

QVariant StudentGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const GridColumn &column = m_columns.at(index.column());
    switch (role) {
    // Both roles give the same text, so an editor opens with what the cell shows.
    case Qt::DisplayRole:
    case Qt::EditRole:
        return formatGridValue(column, cellValue(index.row(), index.column()));
    case Qt::AccessibleTextRole:
        return accessibleCellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return column.kind == GridEntryKind::Text ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                                  : QVariant(int(Qt::AlignCenter));
    case EntryKindRole:
        return int(column.kind);
    case ChoicesRole:
        return column.choices;
    default:
        return {};
    }
}

QVariant StudentGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).header)
                                                          : QVariant();
    if (section < 0 || section >= m_rows)
        return {};
    // A number before an Arabic name stays on its left, as in the Latin rows.
    return role == Qt::DisplayRole ? platform::leftToRightLine(studentName(section)) : studentName(section);
}

Qt::ItemFlags StudentGridModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns.at(index.column()).kind != GridEntryKind::ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool StudentGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const GridColumn &column = m_columns.at(index.column());
    const QVariant current = cellValue(index.row(), index.column());
    // A double is first written as the column shows it, so a number set by code passes the same
    // check as typed text.
    const QString typed =
        value.typeId() == QMetaType::Double ? formatGridValue(column, value) : value.toString();
    const GridEntry entry = parseGridEntry(column, typed);
    if (!entry.accepted) {
        Q_EMIT entryRefused(index, entry.refusal);
        return false;
    }
    // Leaving an editor without a change is not an entry.
    if (formatGridValue(column, entry.value) == formatGridValue(column, current))
        return true;
    // True means the entry was accepted, not that the cell has changed: no dataChanged is sent
    // until the subclass reports its new state.
    submitCell(index.row(), index.column(), entry.value);
    return true;
}

// Columns and row count change within one reset, so views never see one without the other. The
// subclass must already be able to answer studentCount().
void StudentGridModel::setColumns(QList<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = studentCount();
    endResetModel();
}

void StudentGridModel::stateChanged()
{
    const int rows = studentCount();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    // Without rows there is no first or last cell to name in the signals below.
    if (m_rows == 0)
        return;
    if (!m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
    // Row headers show student names, which dataChanged does not cover.
    Q_EMIT headerDataChanged(Qt::Vertical, 0, m_rows - 1);
}

} // namespace zoz::app
