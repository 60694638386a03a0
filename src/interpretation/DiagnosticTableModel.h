#pragma once

#include "domain/interpretation/StudentInterpretation.h"
#include "interpretation/InterpretationTableModel.h"

#include <QList>
#include <QString>

namespace zoz::interpretation {

class DiagnosticInterpretationNotifier;

// One level column of the diagnostic table, after the frozen names column.
struct DiagnosticColumn
{
    enum class Kind {
        criterion,
        individualMean,
        collectiveMean,
        performance,
        productLevel,
        global,
        runTime,
        stops,
        lap,
        meanSpeed,
        speedRange,
        paceProfile,
        timeLevel,
        profileLevel,
        stopsLevel,
        enduranceGlobal,
    };
    enum class HeaderKind { plain, mean, global };
    Kind kind = Kind::criterion;
    QString header; // "\n" breaks the line
    int width = 110;
    HeaderKind headerKind = HeaderKind::plain;
    qint64 criterionId = 0;
    int lap = 0; // 1-based

    bool operator==(const DiagnosticColumn &) const = default;
};

// The diagnostic table: one row per visible interpretation (filtered and sorted by the notifier),
// the columns of the cycle's kind of sport. A name opens the student's sheet.
using DiagnosticRowsModel =
    InterpretationRowsModel<DiagnosticInterpretationNotifier, DiagnosticColumn, StudentInterpretation>;
class DiagnosticTableModel : public DiagnosticRowsModel
{
    Q_OBJECT
public:
    // int(DiagnosticColumn::HeaderKind) of a level column.
    enum Role { HeaderKindRole = Qt::UserRole + 50 };

    explicit DiagnosticTableModel(DiagnosticInterpretationNotifier *notifier, QObject *parent = nullptr);

    QList<InterpretationCellPart> cellParts(int row, int column) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    QBrush cellBackground(int row, int column) const override;

private:
    QList<InterpretationCellPart> enduranceParts(int row, const DiagnosticColumn &column) const;
};

// The columns of the notifier's kind of sport.
QList<DiagnosticColumn> diagnosticColumns(const DiagnosticInterpretationNotifier &notifier);

} // namespace zoz::interpretation
