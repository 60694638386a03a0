/*
 * Presents the notifier's conceptual marks as grid cells, one row per entry in its evaluation
 * list. Reads go straight to the notifier's current state, so the model holds no marks of its own,
 * and edits return through submitCell to the notifier's setters. The notifier's changed signal
 * empties the avatar cache and refreshes the grid. Row validity comes from the total and drives
 * both the warning sign and the red colours.
 */
#include "marks/ConceptualTableModel.h"

#include "domain/marks/ConceptualRules.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/StudentAvatarPixmap.h"
#include "platform/text/DecimalFormat.h"

#include <QColor>
#include <QFont>

namespace zoz::marks {

namespace {

const QColor kViolet(0x6D, 0x28, 0xD9);
const QColor kVioletLight(0xED, 0xE9, 0xFE);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kRedLight(0xFE, 0xE2, 0xE2);

} // namespace

ConceptualTableModel::ConceptualTableModel(ConceptualEvalNotifier *notifier, QObject *parent)
    : app::StudentGridModel(parent)
    , m_notifier(notifier)
{
    setHeaders();
    // The cached pictures go before the refresh, because they are keyed by student id alone and a
    // changed record would otherwise keep its old picture.
    connect(notifier, &ConceptualEvalNotifier::changed, this, [this] {
        m_avatars.clear();
        stateChanged();
    });
}

void ConceptualTableModel::setHeaders()
{
    setColumns({
        // The parts are kept as typed, as the cards keep them; only the total is rounded.
        app::GridColumn::number(QStringLiteral("notebook"),
                                m_narrow ? QStringLiteral("CAH.") : QStringLiteral("NOTE CAHIER"), 0, 3,
                                app::GridColumn::kAsTyped),
        app::GridColumn::number(QStringLiteral("oral"),
                                m_narrow ? QStringLiteral("ORAL") : QStringLiteral("NOTE ORALE"), 0, 3,
                                app::GridColumn::kAsTyped),
        app::GridColumn::readOnly(QStringLiteral("total"), QStringLiteral("TOTAL /3")),
        app::GridColumn::readOnly(QStringLiteral("absence"), QStringLiteral("ABS.")),
    });
}

// An unchanged value returns early, so repeated calls during a resize rebuild nothing. On a real
// switch the cache must be emptied, since its pixmaps were drawn at the other size (24 or 28), and
// the columns are set again for the other titles.
void ConceptualTableModel::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    m_avatars.clear();
    setHeaders();
}

// Searches by id because rows follow the evaluations, whose order need not match the student list.
// The result points into the notifier's state, so use it at once and do not keep it.
const data::StudentRecord *ConceptualTableModel::student(int row) const
{
    const qint64 id = studentId(row);
    for (const data::StudentRecord &s : m_notifier->state().students) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

QVariant ConceptualTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DecorationRole) {
        if (!m_notifier || section < 0 || section >= studentCount())
            return {};
        const data::StudentRecord *s = student(section);
        if (!s)
            return {};
        // Pictures are made on first request and kept by student id, which is why the cache is
        // mutable in this const method.
        auto it = m_avatars.find(studentId(section));
        if (it == m_avatars.end())
            it = m_avatars.insert(studentId(section), studentAvatarPixmap(*s, m_narrow ? 24 : 28));
        return *it;
    }
    return app::StudentGridModel::headerData(section, orientation, role);
}

int ConceptualTableModel::studentCount() const
{
    // Once the notifier is gone the grid has no rows, which keeps the row methods that read it
    // without a check from being asked for one.
    return m_notifier ? int(m_notifier->state().evals.size()) : 0;
}

qint64 ConceptualTableModel::studentId(int row) const
{
    return m_notifier->state().evals.at(row).studentId;
}

// A blank numero is replaced by the student's position in the class list, not by the grid row: the
// third student listed gets "3. " before the name. An id absent from the list is shown as the bare
// number.
QString ConceptualTableModel::studentName(int row) const
{
    const ConceptualEvalState &s = m_notifier->state();
    const qint64 id = studentId(row);
    for (int i = 0; i < s.students.size(); ++i) {
        const data::StudentRecord &student = s.students.at(i);
        if (student.id != id)
            continue;
        const QString numero = student.numero.value_or(QString()).trimmed();
        return (numero.isEmpty() ? QString::number(i + 1) : numero) + QStringLiteral(". ") + student.name;
    }
    return QString::number(id);
}

double ConceptualTableModel::total(int row) const
{
    const data::ConceptualEval &e = m_notifier->state().evals.at(row);
    return conceptualTotal(e.notebookScore.value_or(0.0), e.question1Score.value_or(0.0));
}

bool ConceptualTableModel::isValid(int row) const
{
    return isConceptualTotalValid(total(row));
}

QVariant ConceptualTableModel::cellValue(int row, int column) const
{
    const data::ConceptualEval &e = m_notifier->state().evals.at(row);
    switch (column) {
    case kNotebookColumn:
        // Zero and missing both give an empty cell, so a stored 0 cannot be told apart from no
        // mark in the grid.
        return e.notebookScore && *e.notebookScore > 0 ? QVariant(*e.notebookScore) : QVariant();
    case kOralColumn:
        return e.question1Score && *e.question1Score > 0 ? QVariant(*e.question1Score) : QVariant();
    case kTotalColumn:
        return QString(platform::formatFixed(total(row), 2) +
                       (isValid(row) ? QString() : QStringLiteral("⚠️")));
    case kAbsenceColumn:
        return m_notifier->state().absentStudentIds.contains(e.studentId) ? QStringLiteral("A") : QString();
    default:
        return {};
    }
}

QVariant ConceptualTableModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && (index.column() == kTotalColumn || index.column() == kAbsenceColumn)) {
        const bool total = index.column() == kTotalColumn;
        switch (role) {
        case Qt::BackgroundRole:
            if (total)
                return isValid(index.row()) ? kVioletLight : kRedLight;
            break;
        case Qt::ForegroundRole:
            // Violet is kept for a valid total; this line also makes the absence badge red,
            // whatever the row's total.
            return total && isValid(index.row()) ? kViolet : kRed;
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default:
            break;
        }
    }
    // Reached by the mark columns and the absence column, so a row over the cap is tinted right
    // across, not just in its total.
    if (index.isValid() && role == Qt::BackgroundRole && !isValid(index.row()))
        return kRedLight;
    return app::StudentGridModel::data(index, role);
}

void ConceptualTableModel::submitCell(int row, int column, const QVariant &value)
{
    if (!m_notifier)
        return;
    // A cleared cell arrives as an invalid value and is stored as 0, which cellValue then shows as
    // empty again.
    const double mark = value.isValid() ? value.toDouble() : 0.0;
    if (column == kNotebookColumn)
        m_notifier->setNotebookScore(studentId(row), mark);
    else if (column == kOralColumn)
        m_notifier->setOralScore(studentId(row), mark);
}

} // namespace zoz::marks
