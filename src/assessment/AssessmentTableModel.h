#pragma once

#include "app/widgets/StudentGridModel.h"
#include "assessment/NameRowSource.h"
#include "domain/assessment/ScoreGrid.h"

#include <QList>
#include <QPointer>

namespace zoz::endurance {
struct EnduranceCells;
}

namespace zoz::assessment {

class AssessmentNotifier;

// The summative grid: one row per visible student (filtered and ordered once per rebuild), the
// score columns of the cycle's family. Only the performance cell takes an entry; criterion cells
// show the chosen level.
class AssessmentTableModel : public app::StudentGridModel, public NameRowSource
{
    Q_OBJECT
public:
    explicit AssessmentTableModel(AssessmentNotifier *notifier, QObject *parent = nullptr);

    const QList<ScoreColumn> &scoreColumns() const { return m_scoreColumns; }
    const QList<data::StudentRecord> &students() const { return m_students; }
    const ScoreRow &row(int r) const { return m_rows.at(r); }
    int scorePartWidth() const;

    int nameRowCount() const override { return int(m_students.size()); }
    NameRow nameRow(int row) const override;
    const data::StudentRecord &nameRowStudent(int row) const override { return m_students.at(row); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Re-reads the notifier: visible students, columns and every row's scores.
    void rebuild();
    // A tap on a criterion cell: that level becomes the student's mark for the criterion. False
    // for another cell or a row that cannot be assessed.
    bool chooseCell(const QModelIndex &index);

protected:
    int studentCount() const override { return int(m_students.size()); }
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    void submitCell(int row, int column, const QVariant &value) override;

private:
    // The endurance cells of a row: stops, laps, mean speed and profile from the stored run.
    endurance::EnduranceCells enduranceCellsOf(int row) const;
    static bool isEnduranceCell(ScoreColumn::Kind kind);

    QPointer<AssessmentNotifier> m_notifier;
    ScoreInputs m_inputs;
    QList<ScoreColumn> m_scoreColumns;
    QList<data::StudentRecord> m_students;
    QList<ScoreRow> m_rows;
};

} // namespace zoz::assessment
