/*
 * Serves the cells of an interpretation table: coloured parts and backgrounds come from the
 * subclass's virtual methods, other roles from StudentGridModel. It also turns the subclass's
 * headers into read-only grid columns.
 */
#include "interpretation/InterpretationTableModel.h"

#include "domain/interpretation/InterpretationCalculator.h"

namespace zoz::interpretation {

InterpretationCellPart dashPart()
{
    return {QStringLiteral("-"), 0xFF9E9E9E};
}

InterpretationCellPart levelBadge(const QString &text, int level, int alpha)
{
    if (level < 1)
        return dashPart();
    const quint32 c = interpretationLevelColor(level);
    // Only the fill takes the alpha; ink and frame keep the level's colour as given. With alpha
    // 40, a colour 0xFF102030 would give the fill 0x28102030.
    return {text, c, withAlpha(c, alpha), c, true};
}

int InterpretationTableModel::blockWidth() const
{
    int w = 0;
    for (int width : columnWidths())
        w += width;
    return w;
}

void InterpretationTableModel::showColumns(bool changed, const QStringList &headers)
{
    // An unchanged set of columns skips setColumns(), as the rows alone need refreshing.
    if (!changed) {
        stateChanged();
        return;
    }
    QList<app::GridColumn> grid;
    // Column ids follow position, c0, c1 and so on, as size() is read before the append.
    for (const QString &header : headers)
        grid.append(app::GridColumn::readOnly(QStringLiteral("c%1").arg(grid.size()),
                                              QString(header).replace(u'\n', u' ')));
    setColumns(grid);
}

Qt::ItemFlags InterpretationTableModel::flags(const QModelIndex &index) const
{
    // Leaving out ItemIsEditable keeps the view from opening an editor.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant InterpretationTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == PartsRole)
        return QVariant::fromValue(cellParts(index.row(), index.column()));
    if (role == Qt::BackgroundRole)
        return cellBackground(index.row(), index.column());
    return app::StudentGridModel::data(index, role);
}

QVariant InterpretationTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section >= 0 && section < columnCount())
        return columnHeader(section).replace(u'\n', u' ');
    return app::StudentGridModel::headerData(section, orientation, role);
}

} // namespace zoz::interpretation
