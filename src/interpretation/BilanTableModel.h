#pragma once

#include "domain/interpretation/StudentInterpretation.h"
#include "interpretation/InterpretationTableModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zoz::interpretation {

class BilanInterpretationNotifier;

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
// columns of the sport's layout (criteria, athletics, floor gymnastics or endurance). A name
// opens the student's end-of-cycle card.
using BilanRowsModel = InterpretationRowsModel<BilanInterpretationNotifier, BilanColumn, StudentProgression>;
class BilanTableModel : public BilanRowsModel
{
    Q_OBJECT
public:
    // The second header row's labels and tint.
    enum Role { SubLabelsRole = PartsRole + 1, SubFillRole };

    explicit BilanTableModel(BilanInterpretationNotifier *notifier, QObject *parent = nullptr);

    QList<InterpretationCellPart> cellParts(int row, int column) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    QString studentName(int row) const override;
    // The parts, each after its sub-label.
    QVariant cellValue(int row, int column) const override;
    QBrush cellBackground(int row, int column) const override;

private:
    QList<InterpretationCellPart> enduranceParts(int row, const BilanColumn &column) const;
};

// The columns of the layout the notifier's cycle takes.
QList<BilanColumn> bilanColumns(const BilanInterpretationNotifier &notifier);
// "N" and the level, or "-" below 1.
QString levelText(int level);
// One decimal with ".", or "-" when not above 0.
QString meanText(double mean);

} // namespace zoz::interpretation
