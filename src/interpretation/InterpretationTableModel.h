#pragma once

#include "app/widgets/StudentGridModel.h"

#include <QBrush>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>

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

// The rows and columns of one interpretation table, read again from the notifier at each of its
// changes: its columns (Column has a header and a width) and its visible rows (Row has a student).
template <class Notifier, class Column, class Row>
class InterpretationRowsModel : public InterpretationTableModel
{
public:
    using ColumnsOf = QList<Column> (*)(const Notifier &notifier);
    using RowsOf = QList<Row> (Notifier::*)() const;

    const QList<Column> &gridColumns() const { return m_columns; }
    const QList<Row> &rows() const { return m_rows; }
    QList<int> columnWidths() const override
    {
        QList<int> widths;
        for (const Column &c : m_columns)
            widths.append(c.width);
        return widths;
    }

    // A new set of columns resets the grid's, the same set repaints the rows.
    void rebuild()
    {
        if (!m_notifier)
            return;
        QList<Column> columns = m_columnsOf(*m_notifier);
        m_rows = (m_notifier->*m_rowsOf)();
        const bool changed = columns != m_columns;
        m_columns = std::move(columns);
        QStringList headers;
        for (const Column &c : std::as_const(m_columns))
            headers.append(c.header);
        showColumns(changed, headers);
    }

protected:
    InterpretationRowsModel(Notifier *notifier, ColumnsOf columnsOf, RowsOf rowsOf, QObject *parent)
        : InterpretationTableModel(parent)
        , m_notifier(notifier)
        , m_columnsOf(columnsOf)
        , m_rowsOf(rowsOf)
    {
        QObject::connect(notifier, &Notifier::changed, this, [this] { rebuild(); });
        rebuild();
    }

    int studentCount() const override { return int(m_rows.size()); }
    QString columnHeader(int column) const override { return m_columns.at(column).header; }

    QPointer<Notifier> m_notifier;

private:
    ColumnsOf m_columnsOf;
    RowsOf m_rowsOf;
    QList<Column> m_columns;
    QList<Row> m_rows;
};

// The argb colour with that alpha.
constexpr quint32 withAlpha(quint32 argb, int alpha)
{
    return (quint32(alpha) << 24) | (argb & 0x00FFFFFF);
}

// "-" in grey, for a cell without a value.
InterpretationCellPart dashPart();
// A level's badge: bold text in the level's colour, on its tint of that alpha, framed by it; the
// dash below 1.
InterpretationCellPart levelBadge(const QString &text, int level, int alpha);

} // namespace zoz::interpretation

Q_DECLARE_METATYPE(zoz::interpretation::InterpretationCellPart)
