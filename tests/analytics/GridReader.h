#pragma once

#include "../export_kit/ExternalTools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A workbook as openpyxl reads it: sheet names, merged ranges, column widths and, per cell, its
// value, its data type ("n" number, "s" text), its fill and whether it is bold.
inline QJsonObject readGrid(const QString &path)
{
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = []
for row in ws.iter_rows():
    rows.append([[c.value, c.data_type, (c.fill.fgColor.rgb if c.fill and c.fill.fill_type else None), bool(c.font and c.font.b)] for c in row])
print(json.dumps({
  'sheets': wb.sheetnames,
  'merged': sorted(str(r) for r in ws.merged_cells.ranges),
  'widths': {k: v.width for k, v in ws.column_dimensions.items()},
  'heights': {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
  'rows': rows,
}, default=str))
)");
    const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, path});
    if (!run.ok())
        qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// Row and column from 0, as the builder counts them.
inline QJsonArray gridCell(const QJsonObject &grid, int row, int column)
{
    return grid.value(QStringLiteral("rows")).toArray().at(row).toArray().at(column).toArray();
}

inline QStringList gridTexts(const QJsonObject &grid, int row)
{
    QStringList out;
    for (const QJsonValue &cell : grid.value(QStringLiteral("rows")).toArray().at(row).toArray()) {
        const QJsonValue v = cell.toArray().at(0);
        out << (v.isNull() ? QString() : v.isDouble() ? QString::number(v.toDouble()) : v.toString());
    }
    return out;
}
