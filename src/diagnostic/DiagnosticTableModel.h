#pragma once

#include "app/widgets/StudentGridModel.h"
#include "assessment/NameRowSource.h"
#include "diagnostic/DiagnosticColumns.h"
#include "domain/gymnastics/GymStudentProfile.h"

#include <QList>
#include <QPointer>

#include <map>

namespace zoz::endurance {
struct EnduranceCells;
}

namespace zoz::diagnostic {

class DiagnosticNotifier;

// The diagnostic grid: one row per visible student (filtered and ordered once per rebuild); the
// criteria grid's performance, run, descriptor and level columns, or the floor-gymnastics
// grid's columns. Only the performance cell takes an entry; a descriptor cell is picked with a
// tap or the space bar.
class DiagnosticTableModel : public app::StudentGridModel, public assessment::NameRowSource
{
    Q_OBJECT
public:
    explicit DiagnosticTableModel(DiagnosticNotifier *notifier, QObject *parent = nullptr);

    const QList<DiagnosticColumn> &gridColumns() const { return m_columns; }
    const QList<data::StudentRecord> &students() const { return m_students; }
    int scrollWidth() const { return scrollingWidth(m_columns); }
    bool isGymGrid() const { return m_gym; }
    // A row of a student absent, without kit or sick: greyed, nothing to pick.
    bool isUnavailableRow(int row) const;
    // No descriptor of the criterion picked for a student the last check flagged.
    bool isMissing(int row, qint64 criterionId) const;

    int nameRowCount() const override { return int(m_students.size()); }
    assessment::NameRow nameRow(int row) const override;
    const data::StudentRecord &nameRowStudent(int row) const override { return m_students.at(row); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void rebuild();
    // A tap on a descriptor cell: the student is placed on it. False for another cell or an
    // unavailable student.
    bool chooseCell(const QModelIndex &index);
    bool isRunCell(const QModelIndex &index) const;
    // The floor-gymnastics profile of the student of a row, built from his element levels on
    // first use and kept until those levels change.
    const gymnastics::GymStudentProfile &gymProfileFor(int row) const;

protected:
    int studentCount() const override { return int(m_students.size()); }
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    void submitCell(int row, int column, const QVariant &value) override;

private:
    endurance::EnduranceCells enduranceCellsOf(int row) const;
    bool isFlagged(int row) const;
    void buildGymProfiles();
    QVariant gymCellData(int row, const DiagnosticColumn &column, int role) const;

    QPointer<DiagnosticNotifier> m_notifier;
    QList<DiagnosticColumn> m_columns;
    QList<data::StudentRecord> m_students;
    QStringList m_labels; // each row's level label
    bool m_gym = false;
    // The gym profiles drawn so far, with the levels each was built from.
    mutable std::map<qint64, gymnastics::GymStudentProfile> m_gymProfiles;
    mutable QMap<qint64, QMap<QString, gymnastics::MasteryLevel>> m_gymProfileLevels;
};

} // namespace zoz::diagnostic
