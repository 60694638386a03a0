#pragma once

#include "app/widgets/GridColumn.h"

#include <QList>
#include <QString>

namespace zoz::assessment {

// The grid base's columns of an evaluation grid: the header over its sub-header, typed entry in
// the performance column only. Column has a header, a subHeader and a Kind with performance.
template <class Column, class KeyOf>
QList<app::GridColumn> gridColumnsOf(const QList<Column> &columns, KeyOf keyOf)
{
    QList<app::GridColumn> grid;
    for (const Column &c : columns) {
        const QString header = c.subHeader.isEmpty() ? c.header : c.header + u'\n' + c.subHeader;
        grid.append(c.kind == Column::Kind::performance ? app::GridColumn::text(keyOf(c), header)
                                                        : app::GridColumn::readOnly(keyOf(c), header));
    }
    return grid;
}

} // namespace zoz::assessment
