#pragma once

#include "domain/interpretation/StudentInterpretation.h"
#include "interpretation/InterpretationTableModel.h"

#include <QList>
#include <QPointer>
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
class DiagnosticTableModel : public InterpretationTableModel
{
    Q_OBJECT
public:
    enum Role { HeaderKindRole = Qt::UserRole + 50 };

    explicit DiagnosticTableModel(DiagnosticInterpretationNotifier *notifier, QObject *parent = nullptr);

    const QList<DiagnosticColumn> &gridColumns() const { return m_columns; }
    const QList<StudentInterpretation> &rows() const { return m_rows; }
    QList<InterpretationCellPart> cellParts(int row, int column) const override;
    QList<int> columnWidths() const override;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void rebuild();

protected:
    int studentCount() const override { return int(m_rows.size()); }
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    QString columnHeader(int column) const override { return m_columns.at(column).header; }
    QBrush cellBackground(int row, int column) const override;

private:
    QList<InterpretationCellPart> enduranceParts(int row, const DiagnosticColumn &column) const;

    QPointer<DiagnosticInterpretationNotifier> m_notifier;
    QList<DiagnosticColumn> m_columns;
    QList<StudentInterpretation> m_rows;
};

// The columns of the notifier's kind of sport.
QList<DiagnosticColumn> diagnosticColumns(const DiagnosticInterpretationNotifier &notifier);

} // namespace zoz::interpretation
