#pragma once

#include "app/widgets/StudentGridModel.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QPointer>

namespace zoz::cycles {

class AttendanceNotifier;

// The roll call as a students x columns grid: the deduction, the state's label, then one chip
// per state code (filled when it is the student's state). Rows are the roster (exempted students
// left out); every cell reads the notifier's state.
class RollCallTableModel : public app::StudentGridModel
{
    Q_OBJECT
public:
    static constexpr int kPenaltyColumn = 0;
    static constexpr int kStatusColumn = 1;
    static constexpr int kFirstCodeColumn = 2;

    explicit RollCallTableModel(AttendanceNotifier *notifier, QObject *parent = nullptr);

    void setRoster(const QList<data::StudentRecord> &students);
    const data::StudentRecord &student(int row) const { return m_roster.at(row); }
    qint64 studentId(int row) const;
    // The state code of a chip column, empty for the other columns.
    QString codeOfColumn(int column) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    int studentCount() const override { return int(m_roster.size()); }
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    void submitCell(int, int, const QVariant &) override {}

private:
    QString stateOf(int row) const;

    QPointer<AttendanceNotifier> m_notifier;
    QList<data::StudentRecord> m_roster;
};

} // namespace zoz::cycles
