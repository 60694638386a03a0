#pragma once

#include "app/widgets/StudentGridModel.h"
#include "domain/interpretation/StudentInterpretation.h"

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace zoz::interpretation {

class BilanInterpretationNotifier;

// One coloured piece of a cell: a badge when it has a fill, else plain text. Colours are ARGB,
// 0 for none.
struct BilanCellPart
{
    QString text;
    quint32 ink = 0xFF757575;
    quint32 fill = 0;
    quint32 frame = 0;
    bool bold = false;

    bool operator==(const BilanCellPart &) const = default;
};

// One column of the level block, after the frozen names column.
struct BilanColumn
{
    enum class Kind {
        levelPair,
        individualMean,
        collectiveMean,
        product,
        global,
        runTime,
        stops,
        lap,
        speed,
        minMax,
        paceProfile,
        timeLevel,
        regularityLevel,
        stopsLevel,
        enduranceGlobal,
    };
    Kind kind = Kind::levelPair;
    QString header;        // first header row
    QStringList subLabels; // second header row, left to right
    quint32 subFill = 0;   // the second row's tint, 0 for none
    int width = 84;
    qint64 criterionId = 0;
    int lap = 0; // 1-based

    bool operator==(const BilanColumn &) const = default;
};

// The bilan table: one row per visible student (filtered and sorted by the notifier), the
// columns of the sport's layout (criteria, athletics, floor gymnastics or endurance). Nothing is
// typed: a name opens the student's end-of-cycle card.
class BilanTableModel : public app::StudentGridModel
{
    Q_OBJECT
public:
    enum Role { PartsRole = Qt::UserRole + 40, SubLabelsRole, SubFillRole };

    explicit BilanTableModel(BilanInterpretationNotifier *notifier, QObject *parent = nullptr);

    const QList<BilanColumn> &gridColumns() const { return m_columns; }
    const QList<StudentProgression> &rows() const { return m_rows; }
    // The level block's width: the sum of its columns.
    int blockWidth() const;
    QList<BilanCellPart> cellParts(int row, int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void rebuild();

protected:
    int studentCount() const override { return int(m_rows.size()); }
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    void submitCell(int, int, const QVariant &) override {}

private:
    QList<BilanCellPart> enduranceParts(int row, const BilanColumn &column) const;

    QPointer<BilanInterpretationNotifier> m_notifier;
    QList<BilanColumn> m_columns;
    QList<StudentProgression> m_rows;
};

// The columns of the layout the notifier's cycle takes.
QList<BilanColumn> bilanColumns(const BilanInterpretationNotifier &notifier);
// "N" and the level, or "-" below 1.
QString levelText(int level);
// One decimal with ".", or "-" when not above 0.
QString meanText(double mean);

} // namespace zoz::interpretation

Q_DECLARE_METATYPE(zoz::interpretation::BilanCellPart)
