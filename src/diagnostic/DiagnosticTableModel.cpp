/*
 * Turns the notifiers' state into the cells of the diagnostic grid. A change signalled by the
 * screen notifier or by its eval notifier runs rebuild, which takes over the visible students,
 * their level labels and the columns; values, colours and marks are then worked out on demand from
 * these lists and the live state. Row and column numbers index the lists, so an index is only
 * meaningful until the next rebuild. Entries travel the other way: submitCell and chooseCell hand
 * them to the notifiers and keep no copy here. Gymnastics profiles are cached by student id, and
 * an entry is dropped once its levels change.
 */
#include "diagnostic/DiagnosticTableModel.h"

#include "app/theme/AppColors.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "assessment/EvaluationGridColumns.h"
#include "diagnostic/GymGridCells.h"
#include "domain/assessment/AttendanceCodes.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/diagnostic/DiagnosticLevelLabels.h"
#include "endurance/EnduranceCells.h"

#include <QBrush>
#include <QFont>

namespace zoz::diagnostic {

namespace {

const QColor kAccent{0x0E, 0x7C, 0x86};
const QColor kUnavailable{0xE5, 0xE7, 0xEB};
const QColor kShaded{0xF7, 0xF9, 0xFC};

// Takes the colour by value, so the shared constants keep their full opacity.
QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Identity of a column, used to tell whether the set of columns changed. The separators keep
// neighbouring numbers apart: ids 1 and 23 give "1:23", ids 12 and 3 give "12:3". The header text
// is not part of the key, which is why rebuild compares it separately.
QString columnKey(const DiagnosticColumn &c)
{
    return QString::number(int(c.kind)) + u':' + QString::number(c.criterionId) + u':' +
           QString::number(c.subCriterionId) + u':' + QString::number(c.lap) + u':' + c.subHeader;
}

} // namespace

DiagnosticTableModel::DiagnosticTableModel(DiagnosticNotifier *notifier, QObject *parent)
    : app::StudentGridModel(parent)
    , m_notifier(notifier)
{
    // Picks live in the eval notifier's own state, so its signal is needed besides the screen
    // notifier's. The direct call below fills the grid before either has fired.
    connect(notifier, &DiagnosticNotifier::changed, this, &DiagnosticTableModel::rebuild);
    connect(notifier->evals(), &DiagnosticEvalNotifier::changed, this, &DiagnosticTableModel::rebuild);
    rebuild();
}

void DiagnosticTableModel::rebuild()
{
    // The pointer empties itself when the notifier is destroyed; the last rows then stay, and the
    // readers that need its state return empty values.
    if (!m_notifier)
        return;
    const DiagnosticScreenState &s = m_notifier->state();
    const QString sport = s.sportName();
    // Must be set before buildGymProfiles, which empties the cache when the sport is not
    // gymnastics.
    m_gym = assessment::isGymnasticsActivity(sport);
    buildGymProfiles();
    m_students = m_notifier->visibleStudents();
    // Labels are stored by row position, so they are refilled in the same order as the students
    // just taken.
    m_labels.clear();
    for (const data::StudentRecord &student : std::as_const(m_students))
        m_labels.append(m_notifier->studentLevelLabel(student.id.value_or(0)));
    const DiagnosticEvalState &evals = m_notifier->evals()->state();
    const QList<DiagnosticColumn> columns =
        m_gym ? gymGridColumns(s.level)
              : criteriaGridColumns(evals.criteria, evals.subCriteria, sport,
                                    endurance::enduranceLapColumnCount(s.enduranceConfig));
    // The loop stops at the first differing column; with different sizes it does not run at all,
    // so neither list is read past its end.
    bool same = columns.size() == m_columns.size();
    for (int i = 0; same && i < columns.size(); ++i)
        same = columnKey(columns[i]) == columnKey(m_columns[i]) && columns[i].header == m_columns[i].header;
    // Replaced even when the keys match, because fields outside the key, such as the practice
    // level used by chooseCell, may differ. It also comes before setColumns, so whatever that call
    // triggers already reads the new columns.
    m_columns = columns;
    if (!same) {
        setColumns(assessment::gridColumnsOf(columns, columnKey)); // also takes the new number of students
        return;
    }
    stateChanged();
}

QString DiagnosticTableModel::studentName(int row) const
{
    return assessment::numberedName(m_students.at(row));
}

bool DiagnosticTableModel::isUnavailableRow(int row) const
{
    // The range test comes first because at() needs a valid row; an unknown row counts as
    // available.
    if (!m_notifier || row < 0 || row >= m_students.size())
        return false;
    return assessment::isNotAssessableCode(
        m_notifier->state().display.attendanceCodes.value(m_students.at(row).id.value_or(0)));
}

bool DiagnosticTableModel::isFlagged(int row) const
{
    // Has no range test of its own: callers must pass a valid row.
    return m_notifier && m_notifier->state().incompleteStudentIds.contains(m_students.at(row).id.value_or(0));
}

bool DiagnosticTableModel::isMissing(int row, qint64 criterionId) const
{
    // The range test must stay ahead of isFlagged. A student who cannot be assessed is never
    // reported as missing a pick, even when flagged.
    if (!m_notifier || row < 0 || row >= m_students.size() || isUnavailableRow(row) || !isFlagged(row))
        return false;
    // One pick anywhere in the criterion is enough to clear the mark, so the cells of that
    // criterion in this row change together.
    return !pickedDescriptor(m_notifier->evals()->state(), criterionId, m_students.at(row).id.value_or(0));
}

assessment::NameRow DiagnosticTableModel::nameRow(int row) const
{
    if (!m_notifier || row < 0 || row >= m_students.size())
        return {};
    return assessment::nameRowFor(m_notifier->state().display, m_students.at(row), isUnavailableRow(row));
}

// Computed afresh on each call from the runs and the current configuration, so nothing here needs
// invalidating. Callers must have checked the notifier and the row beforehand.
endurance::EnduranceCells DiagnosticTableModel::enduranceCellsOf(int row) const
{
    const DiagnosticScreenState &s = m_notifier->state();
    const data::StudentRecord &student = m_students.at(row);
    return endurance::enduranceCellsOf(s.diagnosticRuns, s.enduranceConfig, m_notifier->cycleId().value_or(0),
                                       student.id.value_or(0), student.gender.value_or(QString()));
}

bool DiagnosticTableModel::isRunCell(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return false;
    using K = DiagnosticColumn::Kind;
    const K kind = m_columns.at(index.column()).kind;
    return kind == K::stops || kind == K::lap || kind == K::speed || kind == K::profile;
}

QVariant DiagnosticTableModel::cellValue(int row, int column) const
{
    if (!m_notifier)
        return {};
    using K = DiagnosticColumn::Kind;
    const DiagnosticColumn &c = m_columns.at(column);
    const data::StudentRecord &student = m_students.at(row);
    const qint64 id = student.id.value_or(0);
    const bool unavailable = isUnavailableRow(row);
    switch (c.kind) {
    // An unavailable student's attendance code takes the place of his performance, tidied for
    // display: " abs " would show as "ABS". The stored performance is left as it is.
    case K::performance:
        if (unavailable)
            return m_notifier->state().display.attendanceCodes.value(id).trimmed().toUpper();
        return m_notifier->state().performanceFields.value(id);
    case K::stops:
        return enduranceCellsOf(row).stopsText();
    case K::lap:
        // Lap columns count from 1 and the list from 0, so lap 1 reads entry 0. value() yields a
        // default entry for a lap that is not there instead of reading out of range.
        return enduranceCellsOf(row).laps.value(c.lap - 1).text();
    case K::speed:
        return enduranceCellsOf(row).meanSpeed;
    case K::profile:
        return enduranceCellsOf(row).profileText();
    case K::descriptor: {
        if (unavailable)
            return QStringLiteral("-");
        // A descriptor column without a sub-criterion has nothing to pick: it stays blank here and
        // chooseCell refuses it.
        if (c.subCriterionId == 0)
            return QString();
        const bool picked =
            pickedDescriptor(m_notifier->evals()->state(), c.criterionId, id) == c.subCriterionId;
        return picked ? QStringLiteral("◉") : QStringLiteral("○");
    }
    case K::level:
        return m_labels.value(row);
    case K::gymDifficulty:
    case K::gymFamily:
    case K::gymProfile:
        return gymCellData(row, c, Qt::DisplayRole);
    }
    return {};
}

void DiagnosticTableModel::buildGymProfiles()
{
    const QMap<qint64, GymLevels> &levels = m_notifier->state().gymLevels;
    if (!m_gym) {
        m_gymProfiles.clear();
        m_gymProfileLevels.clear();
        return;
    }
    // A student whose levels changed since his profile was built gets a new one when drawn.
    for (auto it = m_gymProfiles.begin(); it != m_gymProfiles.end();) {
        if (levels.value(it->first) != m_gymProfileLevels.value(it->first)) {
            // The levels go first because it->first can no longer be read after the erase, whose
            // result carries the loop on to the next entry.
            m_gymProfileLevels.remove(it->first);
            it = m_gymProfiles.erase(it);
        } else {
            ++it;
        }
    }
}

// Fills the mutable caches from a const method, as painting needs it. Adding other students leaves
// the returned reference valid, since std::map does not move its entries, but a later rebuild may
// erase this one, so do not keep it across rebuilds.
const gymnastics::GymStudentProfile &DiagnosticTableModel::gymProfileFor(int row) const
{
    const data::StudentRecord &student = m_students.at(row);
    const qint64 id = student.id.value_or(0);
    const auto found = m_gymProfiles.find(id);
    if (found != m_gymProfiles.end())
        return found->second;
    const GymLevels levels = m_notifier ? m_notifier->state().gymLevels.value(id) : GymLevels();
    // Kept beside the profile so that buildGymProfiles can compare it with the current levels.
    m_gymProfileLevels.insert(id, levels);
    return m_gymProfiles
        .emplace(id, gymnastics::GymStudentProfile::fromRatings(id, student.name,
                                                                student.gender.value_or(QString()), levels))
        .first->second;
}

QVariant DiagnosticTableModel::gymCellData(int row, const DiagnosticColumn &column, int role) const
{
    using K = DiagnosticColumn::Kind;
    // The attendance code appears once, in the profile column, and the other gym columns show a
    // dash. Other roles get nothing from here; data() supplies the grey colours for such a row.
    if (isUnavailableRow(row)) {
        if (role == Qt::DisplayRole) {
            if (column.kind != K::gymProfile)
                return QStringLiteral("-");
            return m_notifier->state()
                .display.attendanceCodes.value(m_students.at(row).id.value_or(0))
                .trimmed()
                .toUpper();
        }
        return {};
    }
    // The last branch stands for the profile column, so callers must pass one of the three gym
    // kinds only.
    const gymnastics::GymStudentProfile &profile = gymProfileFor(row);
    GymLevelChip chip;
    if (column.kind == K::gymDifficulty)
        chip = gymLevelCell(gymDifficultyLevel(profile, column.subHeader));
    else if (column.kind == K::gymFamily)
        chip = gymLevelCell(gymFamilyLevel(profile, column.subHeader));
    else
        chip = overallGymLevelCell(gymOverallLevel(profile));
    switch (role) {
    case Qt::DisplayRole:
        return chip.text;
    case Qt::ForegroundRole:
        return QBrush(chip.ink);
    case Qt::BackgroundRole:
        return QBrush(chip.fill);
    case Qt::AccessibleTextRole:
        return QString(studentName(row) + QStringLiteral(", ") + column.subHeader + QStringLiteral(" : ") +
                       chip.text);
    default:
        return {};
    }
}

// The text is passed on as typed, without trimming. Availability is tested again here, so the rule
// does not depend on flags() alone.
void DiagnosticTableModel::submitCell(int row, int column, const QVariant &value)
{
    if (!m_notifier || m_columns.at(column).kind != DiagnosticColumn::Kind::performance ||
        isUnavailableRow(row))
        return;
    m_notifier->setPerformance(m_students.at(row).id.value_or(0), value.toString());
}

bool DiagnosticTableModel::chooseCell(const QModelIndex &index)
{
    if (!m_notifier || !index.isValid() || index.row() >= m_students.size() ||
        index.column() >= m_columns.size())
        return false;
    const DiagnosticColumn &c = m_columns.at(index.column());
    if (c.kind != DiagnosticColumn::Kind::descriptor || c.subCriterionId == 0 ||
        isUnavailableRow(index.row()))
        return false;
    // The practice level of the column is translated into the level stored with the pick. True
    // means the choice was handed on, even if this descriptor was already the picked one.
    m_notifier->evals()->setLevel(c.criterionId, levelForPracticeLevel(c.practiceLevel), c.subCriterionId,
                                  m_students.at(index.row()).id.value_or(0));
    return true;
}

Qt::ItemFlags DiagnosticTableModel::flags(const QModelIndex &index) const
{
    // Only takes editing away from unavailable rows; which cells are editable otherwise is left to
    // the base class.
    Qt::ItemFlags f = app::StudentGridModel::flags(index);
    if (index.isValid() && isUnavailableRow(index.row()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant DiagnosticTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && section >= 0 && section < m_students.size() &&
        (role == Qt::BackgroundRole || role == Qt::ToolTipRole || role == Qt::DisplayRole))
        return assessment::nameHeaderData(*this, section, role, isUnavailableRow(section));
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size() &&
        (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        const DiagnosticColumn &c = m_columns.at(section);
        // The criterion and its sub-header are stacked on two lines, and the tooltip repeats the
        // same text.
        return c.subHeader.isEmpty() ? c.header : QString(c.header + u'\n' + c.subHeader);
    }
    return app::StudentGridModel::headerData(section, orientation, role);
}

// Decides colours, fonts and hints by column kind, with the first matching rule winning, and
// leaves what it does not answer to the base class. The order of the tests within each role is
// therefore part of the result.
QVariant DiagnosticTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_notifier || !index.isValid() || index.row() >= m_students.size() ||
        index.column() >= m_columns.size())
        return {};
    using K = DiagnosticColumn::Kind;
    const DiagnosticColumn &c = m_columns.at(index.column());
    const int row = index.row();
    const bool unavailable = isUnavailableRow(row);
    const qint64 id = m_students.at(row).id.value_or(0);
    // A performance made only of spaces counts as empty. The mark needs a student flagged by the
    // last check, so untouched cells are not marked before then.
    const bool requiredEmpty = c.kind == K::performance && !unavailable && isFlagged(row) &&
                               m_notifier->state().performanceFields.value(id).trimmed().isEmpty();
    const bool picked = c.kind == K::descriptor && c.subCriterionId != 0 && !unavailable &&
                        pickedDescriptor(m_notifier->evals()->state(), c.criterionId, id) == c.subCriterionId;
    const bool gymCell = c.kind == K::gymDifficulty || c.kind == K::gymFamily || c.kind == K::gymProfile;
    if (gymCell && !unavailable &&
        (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::AccessibleTextRole))
        return gymCellData(row, c, role);
    // Answered before the availability rules, so the dash and the attendance code are bold too.
    if (gymCell && role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    switch (role) {
    case Qt::DisplayRole:
        if (requiredEmpty)
            return QStringLiteral("Requis");
        break;
    case Qt::AccessibleTextRole:
        if (c.kind == K::descriptor && c.subCriterionId != 0 && !unavailable)
            return QString(studentName(row) + QStringLiteral(", ") + c.header + QStringLiteral(" · ") +
                           c.subHeader +
                           (picked ? QStringLiteral(" : choisi") : QStringLiteral(" : non choisi")));
        break;
    case Qt::BackgroundRole:
        // An unavailable student's level cell skips its label colour and falls through to the grey
        // below.
        if (c.kind == K::level && !unavailable)
            return QBrush(QColor::fromRgba(levelLabelColor(m_labels.value(row))));
        if (unavailable)
            return QBrush(kUnavailable);
        if (requiredEmpty)
            return QBrush(QColor(0xFD, 0xEC, 0xEA));
        // Cannot clash with the picked tint below: a criterion with a pick is not missing. Without
        // one, each descriptor cell of the criterion in this row turns red.
        if (c.kind == K::descriptor && isMissing(row, c.criterionId))
            return QBrush(withAlpha(QColor(0xFC, 0xA5, 0xA5), 0.6));
        if (picked)
            return QBrush(withAlpha(kAccent, 0.10));
        if (c.kind == K::profile) {
            const endurance::EnduranceCells cells = enduranceCellsOf(row);
            if (cells.profileKey)
                return QBrush(withAlpha(endurance::paceProfileColor(*cells.profileKey), 0.12));
        }
        // Stripes follow the visible row position: row 0 is white, row 1 shaded.
        return row % 2 ? QBrush(kShaded) : QBrush(Qt::white);
    case Qt::ForegroundRole:
        // White ink goes with the label colour filled in under the background role; both use the
        // same condition and must change together.
        if (c.kind == K::level && !unavailable)
            return QBrush(Qt::white);
        if (unavailable)
            return QBrush(app::colors::hint);
        if (requiredEmpty)
            return QBrush(app::colors::error);
        if (c.kind == K::descriptor)
            return QBrush(picked                          ? kAccent
                          : isMissing(row, c.criterionId) ? app::colors::error
                                                          : app::colors::hint);
        if (c.kind == K::stops) {
            const endurance::EnduranceCells cells = enduranceCellsOf(row);
            return cells.stops ? QBrush(cells.stopsColor()) : QBrush(app::colors::hint);
        }
        if (c.kind == K::profile) {
            const endurance::EnduranceCells cells = enduranceCellsOf(row);
            return cells.profileKey ? QBrush(endurance::paceProfileColor(*cells.profileKey))
                                    : QBrush(app::colors::hint);
        }
        break;
    case Qt::FontRole:
        if (c.kind == K::level || c.kind == K::performance || c.kind == K::descriptor || c.kind == K::speed ||
            c.kind == K::stops) {
            QFont bold;
            bold.setBold(true);
            // Enlarges the pick circles relative to the default font: 10 points become 13.
            if (c.kind == K::descriptor)
                bold.setPointSizeF(bold.pointSizeF() * 1.3);
            return bold;
        }
        break;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ToolTipRole:
        if (c.kind == K::descriptor)
            return c.subHeader;
        // Comes after the descriptor case and covers the stops, lap, speed and profile columns,
        // including those of unavailable students, as isRunCell looks only at the column kind.
        if (isRunCell(index))
            return QStringLiteral("Chronométrer la course");
        break;
    default:
        break;
    }
    return app::StudentGridModel::data(index, role);
}

} // namespace zoz::diagnostic
