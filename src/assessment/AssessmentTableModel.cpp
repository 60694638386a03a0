/*
 * Turns the notifier's marking state into the table of the summative test, one row per visible
 * student and one column per score part. On each change rebuild() takes the inputs, the students,
 * the computed rows and the columns together, and the read methods answer from these copies. Edits
 * go the other way: typed performances and chosen levels are passed to the notifier, and the table
 * changes when its signal comes back. The rows and the students share their order, so one row
 * number serves both lists.
 */
#include "assessment/AssessmentTableModel.h"

#include "app/theme/AppColors.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/EvaluationGridColumns.h"
#include "endurance/EnduranceCells.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

namespace zoz::assessment {

namespace {

// Identifies a column by what it stands for and not by its position. Kind 2 with criterion 14 and
// sub-criterion 3 gives "2:14:3"; the colons keep it apart from criterion 1 with sub-criterion 43.
QString columnKey(const ScoreColumn &c)
{
    return QString::number(int(c.kind)) + u':' + QString::number(c.criterionId) + u':' +
           QString::number(c.subCriterionId);
}

const QColor kChosen{0xE3, 0xF6, 0xE8};
const QColor kMissing{0xFD, 0xEC, 0xEA};
const QColor kNotAssessable{0xE5, 0xE7, 0xEB};
const QColor kShaded{0xF7, 0xF9, 0xFC};

} // namespace

// The first rebuild is called directly, so the model already has rows and columns when a view is
// attached to it.
AssessmentTableModel::AssessmentTableModel(AssessmentNotifier *notifier, QObject *parent)
    : app::StudentGridModel(parent)
    , m_notifier(notifier)
{
    connect(notifier, &AssessmentNotifier::changed, this, &AssessmentTableModel::rebuild);
    connect(notifier->marks(), &AssessmentEvalNotifier::changed, this, &AssessmentTableModel::rebuild);
    rebuild();
}

// A change in the columns goes through setColumns(), while a change in marks alone takes the
// lighter stateChanged() path. All the lists are replaced before either call, because a view may
// read the model as soon as it is told.
void AssessmentTableModel::rebuild()
{
    if (!m_notifier)
        return;
    m_inputs = m_notifier->scoreInputs();
    m_students = m_notifier->visibleStudents();
    m_rows.clear();
    // The layout is worked out once and shared by all the rows, since it depends on the inputs and
    // not on the student.
    const ScoreLayout layout = scoreLayout(m_inputs);
    for (const data::StudentRecord &s : std::as_const(m_students))
        m_rows.append(scoreRow(m_inputs, layout, s));
    const QList<ScoreColumn> columns = assessment::scoreColumns(m_inputs);
    // Columns count as the same when their number, keys and both header lines match, in the same
    // order. The loop stops at the first difference. A renamed criterion therefore renews the
    // columns even though its ids are unchanged.
    bool sameColumns = columns.size() == m_scoreColumns.size();
    for (int i = 0; sameColumns && i < columns.size(); ++i)
        sameColumns = columnKey(columns[i]) == columnKey(m_scoreColumns[i]) &&
                      columns[i].header == m_scoreColumns[i].header &&
                      columns[i].subHeader == m_scoreColumns[i].subHeader;
    // Stored even when the columns look the same, because values outside the comparison, such as a
    // width or the points of a level, may have changed.
    m_scoreColumns = columns;
    if (!sameColumns) {
        setColumns(gridColumnsOf(columns, columnKey)); // also takes the new number of students
        return;
    }
    stateChanged();
}

int AssessmentTableModel::scorePartWidth() const
{
    return assessment::scorePartWidth(m_scoreColumns);
}

QString AssessmentTableModel::studentName(int row) const
{
    return numberedName(m_students.at(row));
}

// A row outside the list gives an empty NameRow, so a header that still asks for a removed student
// gets a harmless answer.
NameRow AssessmentTableModel::nameRow(int row) const
{
    if (!m_notifier || row < 0 || row >= m_students.size())
        return {};
    return nameRowFor(m_notifier->state().display, m_students.at(row), m_rows.at(row).notAssessable);
}

// Gives the value of a cell, while data() adds the colours, fonts and hints. Endurance cells are
// read from the timed runs and the others from the computed row.
QVariant AssessmentTableModel::cellValue(int row, int column) const
{
    const ScoreColumn &c = m_scoreColumns.at(column);
    if (isEnduranceCell(c.kind)) {
        const endurance::EnduranceCells cells = enduranceCellsOf(row);
        if (c.kind == ScoreColumn::Kind::stops)
            return cells.stopsText();
        // Laps are numbered from 1 in the column and from 0 in the list, so sub-criterion 3 reads
        // position 2. A lap the student has not run yields a default cell.
        if (c.kind == ScoreColumn::Kind::lap)
            return cells.laps.value(int(c.subCriterionId) - 1).text();
        return c.kind == ScoreColumn::Kind::speed ? cells.meanSpeed : cells.profileText();
    }
    const QString text = scoreCellText(m_inputs, c, m_rows.at(row), m_students.at(row));
    // The performance cell holds what was typed: "Requis" is only its hint.
    if (c.kind == ScoreColumn::Kind::performance && !m_rows.at(row).notAssessable)
        return m_inputs.performances.value(m_students.at(row).id.value_or(0));
    return text;
}

// Performance is the one column that takes typed text. The text is passed on unparsed, and the
// cell shows it after the notifier's change has rebuilt the table.
void AssessmentTableModel::submitCell(int row, int column, const QVariant &value)
{
    if (!m_notifier || m_scoreColumns.at(column).kind != ScoreColumn::Kind::performance)
        return;
    m_notifier->setPerformance(m_students.at(row).id.value_or(0), value.toString());
}

// Pressing a level gives the student that level's points for its criterion. The answer is false,
// and nothing is stored, for another kind of column, a stale index or a student who is not
// assessable.
bool AssessmentTableModel::chooseCell(const QModelIndex &index)
{
    if (!m_notifier || !index.isValid() || index.row() >= m_rows.size() ||
        index.column() >= m_scoreColumns.size())
        return false;
    // This is a reference into m_scoreColumns, which rebuild() replaces when the marks change, so
    // it must not be read after setPoints().
    const ScoreColumn &c = m_scoreColumns.at(index.column());
    if (c.kind != ScoreColumn::Kind::subCriterion || m_rows.at(index.row()).notAssessable)
        return false;
    m_notifier->marks()->setPoints(c.criterionId, c.subCriterionId, m_students.at(index.row()).id.value_or(0),
                                   c.points);
    return true;
}

// Takes editing away from a student who is not assessable, whatever the column would otherwise
// allow.
Qt::ItemFlags AssessmentTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = app::StudentGridModel::flags(index);
    if (index.isValid() && m_rows.at(index.row()).notAssessable)
        f &= ~Qt::ItemIsEditable;
    return f;
}

QVariant AssessmentTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // These are the roles the name header answers itself. The name's text needs the notifier's
    // display settings, so without a notifier that role falls through to the base class.
    const bool named =
        role == Qt::BackgroundRole || role == Qt::ToolTipRole || (role == Qt::DisplayRole && m_notifier);
    if (orientation == Qt::Vertical && named && section < m_rows.size())
        return nameHeaderData(*this, section, role, m_rows.at(section).notAssessable);
    if (orientation == Qt::Horizontal && section >= 0 && section < m_scoreColumns.size()) {
        const ScoreColumn &c = m_scoreColumns.at(section);
        if (role == Qt::ToolTipRole)
            return c.subHeader.isEmpty() ? c.header : QString(c.header + u'\n' + c.subHeader);
        if (role == Qt::DisplayRole) {
            // Each of the two lines cut to the column, so neither hides the other.
            const QFontMetrics metrics(QGuiApplication::font());
            // A column 120 pixels wide leaves 108 for the text. The tooltip gives both lines
            // uncut.
            const int room = c.width - 12;
            QString first = metrics.elidedText(c.header, Qt::ElideRight, room);
            if (c.subHeader.isEmpty())
                return first;
            return QString(first + u'\n' + metrics.elidedText(c.subHeader, Qt::ElideRight, room));
        }
    }
    return app::StudentGridModel::headerData(section, orientation, role);
}

QVariant AssessmentTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ScoreColumn &c = m_scoreColumns.at(index.column());
    const ScoreRow &r = m_rows.at(index.row());
    using K = ScoreColumn::Kind;
    // Only these four roles are special for endurance cells. Their text, and the background of a
    // cell without a profile, continue to the common rules below.
    if (isEnduranceCell(c.kind) && (role == Qt::ForegroundRole || role == Qt::FontRole ||
                                    role == Qt::BackgroundRole || role == Qt::TextAlignmentRole)) {
        const endurance::EnduranceCells cells = enduranceCellsOf(index.row());
        // True only when a profile has been worked out, which is also what makes reading
        // *cells.profileKey below valid.
        const bool profile = c.kind == K::profile && cells.profileKey;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(profile || c.kind == K::speed || c.kind == K::stops);
            return font;
        }
        if (role == Qt::ForegroundRole) {
            if (c.kind == K::stops)
                return QBrush(cells.stopsColor());
            // A dash stands for no mean speed and keeps the pale hint colour, as does a lap cell
            // that holds no time.
            if (c.kind == K::speed && cells.meanSpeed != QLatin1String("-"))
                return QBrush(QColor(0x7C, 0x3A, 0xED));
            if (profile)
                return QBrush(endurance::paceProfileColor(*cells.profileKey));
            if (c.kind == K::lap &&
                cells.laps.value(int(c.subCriterionId) - 1).kind == endurance::EnduranceLapCell::Kind::time)
                return QBrush(app::colors::ink);
            return QBrush(app::colors::hint);
        }
        if (profile) { // the chip's tint
            QColor tint = endurance::paceProfileColor(*cells.profileKey);
            tint.setAlphaF(0.12f);
            return QBrush(tint);
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        // The hint exists only in the display role. Editing reads cellValue(), so the word never
        // ends up in the field as if it had been typed.
        if (c.kind == K::performance && !r.notAssessable && r.performanceRequired)
            return QStringLiteral("Requis");
        break;
    case Qt::BackgroundRole:
        // The order of these tests sets their priority: not assessable hides everything else, a
        // missing entry comes before a chosen level, and the row stripes are used when nothing
        // else applies.
        if (r.notAssessable)
            return QBrush(kNotAssessable);
        if (c.kind == K::performance && r.performanceRequired)
            return QBrush(kMissing);
        // All the levels of a criterion without a mark are tinted, so the gap shows across its
        // whole group of columns.
        if (c.kind == K::subCriterion && r.missingCriteria.contains(c.criterionId))
            return QBrush(kMissing);
        if (c.kind == K::subCriterion && r.chosenSubCriterion.value(c.criterionId) == c.subCriterionId)
            return QBrush(kChosen);
        // Odd positions are shaded, counted in the visible list, so the stripes stay regular after
        // sorting or filtering.
        return index.row() % 2 ? QBrush(kShaded) : QBrush(Qt::white);
    case Qt::ForegroundRole:
        if (c.kind == K::performance && r.performanceRequired)
            return QBrush(app::colors::error);
        if (c.kind == K::subCriterion && r.chosenSubCriterion.value(c.criterionId) == c.subCriterionId)
            return QBrush(app::colors::success);
        if (c.kind == K::stops) {
            const QString text = cellValue(index.row(), index.column()).toString();
            if (text != QLatin1String("-"))
                return QBrush(text == QLatin1String("0") ? app::colors::success : app::colors::error);
        }
        // Levels that were not chosen stay pale; the chosen one has already returned its own
        // colour above.
        if (r.notAssessable || (c.kind == K::subCriterion))
            return QBrush(app::colors::hint);
        break;
    case Qt::FontRole:
        if (c.kind == K::total || c.kind == K::finalMark || c.kind == K::performance) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        break;
    case Qt::ToolTipRole:
        if (c.kind == K::subCriterion)
            return QString(c.header + u'\n' + c.subHeader);
        break;
    default:
        break;
    }
    // Roles and cells that no rule above has answered are left to the base model, including the
    // ordinary text.
    return app::StudentGridModel::data(index, role);
}

bool AssessmentTableModel::isEnduranceCell(ScoreColumn::Kind kind)
{
    return kind == ScoreColumn::Kind::stops || kind == ScoreColumn::Kind::lap ||
           kind == ScoreColumn::Kind::speed || kind == ScoreColumn::Kind::profile;
}

// Gathers a student's runs for the current cycle on each call, with no cache, so the result always
// follows the last rebuild. A missing cycle or student id is passed as 0 and a missing gender as
// an empty string.
endurance::EnduranceCells AssessmentTableModel::enduranceCellsOf(int row) const
{
    const data::StudentRecord &student = m_students.at(row);
    const qint64 cycleId = m_notifier ? m_notifier->cycleId().value_or(0) : 0;
    return endurance::enduranceCellsOf(m_inputs.enduranceResults, m_inputs.enduranceConfig, cycleId,
                                       student.id.value_or(0), student.gender.value_or(QString()));
}

} // namespace zoz::assessment
