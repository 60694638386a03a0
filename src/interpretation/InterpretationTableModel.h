#pragma once

#include "app/widgets/StudentGridModel.h"

#include <QBrush>
#include <QList>
#include <QMetaType>
#include <QString>

namespace zoz::interpretation {

// One coloured piece of a cell: a badge when it has a fill, else plain text. Colours are ARGB,
// 0 for none.
struct InterpretationCellPart
{
    QString text;
    quint32 ink = 0xFF757575;
    quint32 fill = 0;
    quint32 frame = 0;
    bool bold = false;

    bool operator==(const InterpretationCellPart &) const = default;
};

// What the bilan and the diagnostic tables share: one row per visible student, the level
// columns after the frozen names column, each cell painted from its parts. Nothing is typed.
class InterpretationTableModel : public app::StudentGridModel
{
    Q_OBJECT
public:
    enum Role { PartsRole = Qt::UserRole + 40 };

    using app::StudentGridModel::StudentGridModel;

    virtual QList<InterpretationCellPart> cellParts(int row, int column) const = 0;
    // The level columns' widths, left to right.
    virtual QList<int> columnWidths() const = 0;
    // The level block's width: the sum of its columns.
    int blockWidth() const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // The headers as the model's columns ("\n" breaks a line) when they changed, else a repaint.
    void showColumns(bool changed, const QStringList &headers);
    virtual QString columnHeader(int column) const = 0;
    virtual QBrush cellBackground(int row, int column) const = 0;
    void submitCell(int, int, const QVariant &) override {}
};

// The argb colour with that alpha.
constexpr quint32 withAlpha(quint32 argb, int alpha)
{
    return (quint32(alpha) << 24) | (argb & 0x00FFFFFF);
}

} // namespace zoz::interpretation

Q_DECLARE_METATYPE(zoz::interpretation::InterpretationCellPart)
