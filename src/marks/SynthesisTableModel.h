#pragma once

#include "app/widgets/StudentGridModel.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>

namespace zoz::marks {

class CycleSynthesisNotifier;

// The synthesis rows as a read-only students x columns grid, in one of three layouts: floor
// gymnastics at a lycée level, at a collège level (the composition split in three), or the
// compact table of athletics and collective sports. Headers carry the rows' maxima.
class SynthesisTableModel : public app::StudentGridModel
{
    Q_OBJECT
public:
    enum class Layout { gymLycee, gymCollege, compact };

    explicit SynthesisTableModel(CycleSynthesisNotifier *notifier, QObject *parent = nullptr);

    Layout layout() const { return m_layout; }
    QStringList headers() const;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Also the grouped label over the split composition and each student's avatar.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    int studentCount() const override;
    QString studentName(int row) const override;
    QVariant cellValue(int row, int column) const override;
    void submitCell(int, int, const QVariant &) override {}

private:
    void rebuild();
    enum class Field {
        behaviour,
        conceptual,
        individual,
        collective,
        total,
        gymDifficulty,
        gymRequirements,
        gymFlow,
        gymComposition,
        gymExecution,
        gymMotor
    };
    double valueOf(int row, Field field) const;

    QPointer<CycleSynthesisNotifier> m_notifier;
    Layout m_layout = Layout::compact;
    QList<Field> m_fields;
    QString m_compositionGroup;
    mutable QHash<qint64, QPixmap> m_avatars;
};

} // namespace zoz::marks
