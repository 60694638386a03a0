/*
 * Presents a roll call as a read-only grid whose rows come from a filtered roster and whose states
 * and penalties are looked up in the notifier by student id. Nothing from the notifier is copied
 * here, so a change there only needs stateChanged() to show. The cell texts come from cellValue(),
 * while data() adds the chip texts, colours and bold before handing the rest to the base class.
 */
#include "cycles/RollCallTableModel.h"

#include "app/theme/AppColors.h"
#include "cycles/AttendanceNotifier.h"
#include "cycles/AttendanceStateStyle.h"

#include <QBrush>
#include <QFont>

namespace zoz::cycles {

RollCallTableModel::RollCallTableModel(AttendanceNotifier *notifier, QObject *parent)
    : app::StudentGridModel(parent)
    , m_notifier(notifier)
{
    // The order here must match kPenaltyColumn, kStatusColumn and kFirstCodeColumn, since cells
    // are found by position and not by key.
    QList<app::GridColumn> columns{
        app::GridColumn::readOnly(QStringLiteral("penalty"), QStringLiteral("Pénalité")),
        app::GridColumn::readOnly(QStringLiteral("status"), QStringLiteral("Statut"))};
    for (const QString &code : AttendanceStateStyle::codes())
        columns.append(app::GridColumn::readOnly(code, AttendanceStateStyle::of(code).label));
    setColumns(columns);
    connect(notifier, &AttendanceNotifier::changed, this, [this] { stateChanged(); });
}

// Rows number the kept students only: with the second of three exempted, row 1 is the third
// student.
void RollCallTableModel::setRoster(const QList<data::StudentRecord> &students)
{
    m_roster.clear();
    for (const data::StudentRecord &s : students) {
        if (!s.isExempted)
            m_roster.append(s);
    }
    stateChanged();
}

qint64 RollCallTableModel::studentId(int row) const
{
    return m_roster.at(row).id.value_or(0);
}

// Column 2 gives the first code; column 1 gives index -1 and so an empty string, which callers use
// as the test for "not a chip".
QString RollCallTableModel::codeOfColumn(int column) const
{
    const int i = column - kFirstCodeColumn;
    return i >= 0 && i < AttendanceStateStyle::codes().size() ? AttendanceStateStyle::codes().at(i)
                                                              : QString();
}

QString RollCallTableModel::studentName(int row) const
{
    const data::StudentRecord &s = m_roster.at(row);
    const QString number = s.numero.value_or(QString()).trimmed();
    return number.isEmpty() ? s.name : number + QStringLiteral(". ") + s.name;
}

// A student without an entry in the notifier's states counts as "P", as does everyone once the
// notifier is gone.
QString RollCallTableModel::stateOf(int row) const
{
    return m_notifier ? m_notifier->state().states.value(studentId(row), QStringLiteral("P"))
                      : QStringLiteral("P");
}

// A penalty of 0.5 shows as "-0.50"; zero leaves the cell empty.
QVariant RollCallTableModel::cellValue(int row, int column) const
{
    if (column == kPenaltyColumn) {
        const double penalty = m_notifier ? m_notifier->state().penalties.value(studentId(row)) : 0.0;
        return penalty > 0 ? QVariant(QStringLiteral("-") + QString::number(penalty, 'f', 2)) : QVariant();
    }
    if (column == kStatusColumn)
        return AttendanceStateStyle::of(stateOf(row)).label;
    return stateOf(row) == codeOfColumn(column) ? QVariant(QStringLiteral("choisi")) : QVariant();
}

QVariant RollCallTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QString code = codeOfColumn(index.column());
    const bool chosen = !code.isEmpty() && stateOf(index.row()) == code;
    switch (role) {
    // A chip always shows its code, so cellValue()'s "choisi" never reaches the display role.
    case Qt::DisplayRole:
        if (!code.isEmpty())
            return code;
        break;
    case Qt::BackgroundRole:
        if (chosen)
            return QBrush(AttendanceStateStyle::of(code).color);
        if (!code.isEmpty())
            return QBrush(app::colors::page);
        break;
    case Qt::ForegroundRole:
        if (chosen)
            return QBrush(Qt::white);
        if (!code.isEmpty())
            return QBrush(app::colors::hint);
        if (index.column() == kPenaltyColumn)
            return QBrush(app::colors::error);
        if (index.column() == kStatusColumn)
            return QBrush(AttendanceStateStyle::of(stateOf(index.row())).color);
        break;
    case Qt::FontRole:
        if (chosen || index.column() == kStatusColumn) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    default:
        break;
    }
    return app::StudentGridModel::data(index, role);
}

} // namespace zoz::cycles
