/*
 * Presents the notifier's synthesis rows as a read-only grid whose columns depend on the sport
 * family and level. On each change, rebuild picks a layout and refills the list of fields, and
 * only then is stateChanged called, so that reads triggered by it meet the new layout. That list
 * is the link between a column index and a mark: headings, texts and colours all look up their
 * field there. Marks aren't copied into the model but read from the notifier's state at each call,
 * so row indexes must fit the current state.
 */
#include "marks/SynthesisTableModel.h"

#include "marks/CycleSynthesisNotifier.h"
#include "marks/MarksHeaderView.h"
#include "marks/StudentAvatarPixmap.h"
#include "marks/SynthesisComputation.h"
#include "marks/SynthesisExport.h"
#include "platform/text/DecimalFormat.h"

#include <QColor>
#include <QFont>

namespace zoz::marks {

namespace {

const QColor kGreen(0x15, 0x8A, 0x3D);
const QColor kRed(0xD6, 0x29, 0x1B);

// Uses the same maximumText as the export keys, so a maximum reads alike on screen and in
// documents: 4 gives "(/ 4)" and 2.5 gives "(/ 2.5)".
QString header(const QString &label, double maximum)
{
    return label + QStringLiteral("\n(/ ") + maximumText(maximum) + QLatin1Char(')');
}

} // namespace

SynthesisTableModel::SynthesisTableModel(CycleSynthesisNotifier *notifier, QObject *parent)
    : app::StudentGridModel(parent)
    , m_notifier(notifier)
{
    rebuild();
    // Passing this as the context object makes Qt drop the connection when the model is destroyed,
    // so the lambda can't run on a dead model.
    connect(notifier, &CycleSynthesisNotifier::changed, this, [this] {
        rebuild();
        stateChanged();
    });
}

QStringList SynthesisTableModel::headers() const
{
    QStringList out;
    for (const app::GridColumn &c : columns())
        out << c.header;
    return out;
}

// Recomputes the layout, fields and headings from the current state. It also runs from the
// constructor, so it has to cope with a state that has no rows, cycle or classroom yet.
void SynthesisTableModel::rebuild()
{
    const CycleSynthesisState &s = m_notifier->state();
    // The sport's name is a second way to recognise gymnastics, for a state whose family doesn't
    // say so.
    const bool gym = s.family == kFamilyGymnastics ||
                     (s.cycle && s.cycle->sportName.toLower().contains(QLatin1String("gym")));
    // The level comes from the state, else from the classroom, else "TC", which counts as a lycée
    // level. Gymnastics with no known level therefore gets the layout without the composition
    // split.
    const QString level = s.level.value_or(s.classroom ? s.classroom->level : QStringLiteral("TC"));
    m_layout = !gym ? Layout::compact : isLyceeLevel(level) ? Layout::gymLycee : Layout::gymCollege;
    // The headings show the maxima of the first row for the whole table; with no rows they show
    // those of a default-constructed row.
    const CycleSynthesisRow first = s.rows.isEmpty() ? CycleSynthesisRow{} : s.rows.first();
    QList<app::GridColumn> cols;
    // Appends to both lists at once, which keeps m_fields.at(i) describing column i. Adding a
    // column in any other way would shift the marks under the wrong headings.
    const auto add = [&](Field field, const QString &text) {
        m_fields << field;
        cols << app::GridColumn::readOnly(QString::number(int(field)), text);
    };
    m_fields.clear();
    // Cached pictures are dropped with every change, since the students may differ and those
    // without an id are cached by position.
    m_avatars.clear();
    m_compositionGroup.clear();
    if (m_layout == Layout::compact) {
        const bool athletics = s.family == kFamilyAthletics;
        add(Field::behaviour,
            QStringLiteral("N.COMP\n(/") + maximumText(first.behaviourMax) + QLatin1Char(')'));
        add(Field::conceptual, QStringLiteral("N.CONC\n(/3)"));
        add(Field::individual, (athletics ? QStringLiteral("N.PROD") : QStringLiteral("N.INDIV")) +
                                   QStringLiteral("\n(/") + maximumText(first.individualMax) +
                                   QLatin1Char(')'));
        add(Field::collective, (athletics ? QStringLiteral("N.PERF") : QStringLiteral("N.COLL")) +
                                   QStringLiteral("\n(/") + maximumText(first.collectiveMax) +
                                   QLatin1Char(')'));
        add(Field::total, QStringLiteral("NOTE\n(/20)"));
    } else {
        add(Field::gymDifficulty, header(QStringLiteral("NOTE DIFFICULTÉS"), first.gymDifficultyMax));
        if (m_layout == Layout::gymCollege) {
            // Set only for the split layout, as the shared heading above the three composition
            // columns.
            m_compositionGroup = QStringLiteral("NOTE COMPOSITION (/ ") +
                                 maximumText(first.gymCompositionMax) + QLatin1Char(')');
            add(Field::gymRequirements, QStringLiteral("Exigences Spéc.\n(/ ") +
                                            platform::formatFixed(first.gymRequirementsMax, 1) +
                                            QLatin1Char(')'));
            add(Field::gymFlow, QStringLiteral("Qualité d'enchaînement\n(/ ") +
                                    platform::formatFixed(first.gymFlowMax, 1) + QLatin1Char(')'));
            add(Field::gymComposition, header(QStringLiteral("Total Comp."), first.gymCompositionMax));
        } else {
            add(Field::gymComposition, header(QStringLiteral("NOTE COMPOSITION"), first.gymCompositionMax));
        }
        add(Field::gymExecution, header(QStringLiteral("NOTE EXÉCUTION"), first.gymExecutionMax));
        add(Field::gymMotor, header(QStringLiteral("NOTE MOTRICE PROCÉDURALE"), first.gymMotorMax));
        add(Field::behaviour, header(QStringLiteral("NOTE COMPORTEMENT"), first.behaviourMax));
        add(Field::conceptual, QStringLiteral("NOTE COGNITIF\n(/ 3)"));
        add(Field::total, QStringLiteral("NOTE FINALE\n(/ 20)"));
    }
    // The columns are replaced only if their number or a heading text differs. Maxima are part of
    // the headings, so a change from 4 to 5 counts, while a change of marks alone leaves the
    // columns as they are. Each heading text belongs to one field, so equal headings also mean
    // equal fields in the same order.
    if (cols.size() != columns().size() || headers() != [&] {
            QStringList h;
            for (const app::GridColumn &c : cols)
                h << c.header;
            return h;
        }())
        setColumns(cols);
}

QVariant SynthesisTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == MarksHeaderView::kGroupRole) {
        if (section < 0 || section >= m_fields.size())
            return {};
        const Field field = m_fields.at(section);
        // The three composition columns return the same group text; all other sections return an
        // empty variant.
        const bool split =
            m_layout == Layout::gymCollege &&
            (field == Field::gymRequirements || field == Field::gymFlow || field == Field::gymComposition);
        return split ? QVariant(m_compositionGroup) : QVariant();
    }
    if (orientation == Qt::Vertical && role == Qt::DecorationRole) {
        if (!m_notifier || section < 0 || section >= studentCount())
            return {};
        const data::StudentRecord &student = m_notifier->state().rows.at(section).student;
        // A student without an id is cached under a negative key made from the position: row 0
        // uses -1 and row 3 uses -4. These can't collide with ids of 0 or more.
        const qint64 key = student.id.value_or(-1 - section);
        auto it = m_avatars.find(key);
        if (it == m_avatars.end())
            it = m_avatars.insert(key, studentAvatarPixmap(student, 28));
        return *it;
    }
    return app::StudentGridModel::headerData(section, orientation, role);
}

int SynthesisTableModel::studentCount() const
{
    return m_notifier ? int(m_notifier->state().rows.size()) : 0;
}

// The row must lie below studentCount(), as it isn't checked here. The number falls back to the id
// as in the export, and any gender other than "F", including a missing one, reads "Garçon".
QString SynthesisTableModel::studentName(int row) const
{
    const data::StudentRecord &s = m_notifier->state().rows.at(row).student;
    const QString numero = s.numero.value_or(QString()).trimmed();
    return s.name + QStringLiteral("\nN° ") +
           (numero.isEmpty() ? QString::number(s.id.value_or(0)) : numero) + QStringLiteral(" · ") +
           (s.gender.value_or(QString()) == QLatin1String("F") ? QStringLiteral("Fille")
                                                               : QStringLiteral("Garçon"));
}

double SynthesisTableModel::valueOf(int row, Field field) const
{
    const CycleSynthesisRow &r = m_notifier->state().rows.at(row);
    // There is no default case, so compilers that check enum switches can point out a Field added
    // without a mark here. The final return covers values outside the enum.
    switch (field) {
    case Field::behaviour:
        return r.behaviour;
    case Field::conceptual:
        return r.conceptual;
    case Field::individual:
        return r.individual;
    case Field::collective:
        return r.collective;
    case Field::total:
        return r.total;
    case Field::gymDifficulty:
        return r.gymDifficulty;
    case Field::gymRequirements:
        return r.gymRequirements;
    case Field::gymFlow:
        return r.gymFlow;
    case Field::gymComposition:
        return r.gymComposition;
    case Field::gymExecution:
        return r.gymExecution;
    case Field::gymMotor:
        return r.gymMotor;
    }
    return 0;
}

QVariant SynthesisTableModel::cellValue(int row, int column) const
{
    // A column without a field gives an empty variant rather than a text.
    if (column < 0 || column >= m_fields.size())
        return {};
    return platform::formatFixed(valueOf(row, m_fields.at(column)), 2);
}

// Adds only colours and the bold font; every other role, and every other column, goes on to the
// base class.
QVariant SynthesisTableModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() < m_fields.size()) {
        const Field field = m_fields.at(index.column());
        const CycleSynthesisRow &r = m_notifier->state().rows.at(index.row());
        // The behaviour mark is judged against its own maximum, which varies: out of 4 the limit
        // is 2.8, so 3 is green and 2.5 is red.
        if (field == Field::behaviour && role == Qt::ForegroundRole)
            return r.behaviour >= 0.7 * r.behaviourMax ? kGreen : kRed;
        if (field == Field::total) {
            // The limit applies to the stored total, not to its rounded text. The pass colour
            // fills the background here, which is why the text is set to white.
            if (role == Qt::BackgroundRole)
                return r.total >= 10 ? kGreen : kRed;
            if (role == Qt::ForegroundRole)
                return QColor(Qt::white);
            if (role == Qt::FontRole) {
                QFont font;
                font.setBold(true);
                return font;
            }
        }
    }
    return app::StudentGridModel::data(index, role);
}

} // namespace zoz::marks
