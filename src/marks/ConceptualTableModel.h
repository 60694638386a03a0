#pragma once

#include "app/widgets/StudentGridModel.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::marks {

class ConceptualEvalNotifier;

// The conceptual marks as a students x columns grid: the notebook and test marks typed with
// "," or ".", the live total (red over the cap) and the absence badge.
class ConceptualTableModel : public app::StudentGridModel
{
    Q_OBJECT
public:
    static constexpr int kNotebookColumn = 0;
    static constexpr int kOralColumn = 1;
    static constexpr int kTotalColumn = 2;
    static constexpr int kAbsenceColumn = 3;

    explicit ConceptualTableModel(ConceptualEvalNotifier *notifier, QObject *parent = nullptr);

    // Below a width of 360: the short mark headers ("CAH.", "ORAL") and avatars of 24.
    void setNarrow(bool narrow);
    bool isNarrow() const { return m_narrow; }

    qint64 studentId(int row) const;
    // The total of a row and whether it is within the cap.
    double total(int row) const;
    bool isValid(int row) const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    int studentCount() const override;
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    void submitCell(int row, int column, const QVariant &value) override;

private:
    const data::StudentRecord *student(int row) const;
    void setHeaders();

    QPointer<ConceptualEvalNotifier> m_notifier;
    bool m_narrow = false;
    mutable QHash<qint64, QPixmap> m_avatars;
};

} // namespace zoz::marks
