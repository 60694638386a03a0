/*
 * Holds the dashboard's page state and turns it into workshops, clipboard text and the input of
 * the PDF export. The constructor settles blank texts, computes the figures once and builds the
 * first workshops. After that the setters, the student moves and the export change m_state and
 * emit changed(), which tells a view to read state() again. The copied text and the export input
 * read the same m_state, so both carry the moves made so far.
 */
#include "interpretation/GymDiagnosticDashboardNotifier.h"

#include "domain/school/GymRoutineEval.h"
#include "domain/school/SchoolLevel.h"
#include "platform/async/Async.h"

namespace zoz::interpretation {

namespace {

// Trimming serves only the test: "  " gives the fallback, while " 3A " comes back with its spaces.
QString orDefault(const QString &text, const QString &fallback)
{
    return text.trimmed().isEmpty() ? fallback : text;
}

} // namespace

GymDiagnosticDashboardNotifier::GymDiagnosticDashboardNotifier(GymDashboardInput input, Exporter exporter,
                                                               QObject *parent)
    : QObject(parent)
    , m_input(std::move(input))
    , m_exporter(std::move(exporter))
{
    // The defaults go in before the figures are computed, so a blank level is computed as "TC" and
    // not as an empty text.
    m_input.className = orDefault(m_input.className, QStringLiteral("Classe"));
    m_input.level = orDefault(m_input.level, QStringLiteral("TC"));
    m_input.cycleLabel = orDefault(m_input.cycleLabel, QStringLiteral("Gymnastique au sol"));
    m_stats = computeGymDashboardStats(m_input.profiles, m_input.level);
    // Nobody can be connected to changed() yet, so the first workshops are set without the signal;
    // a view has to draw itself once after construction.
    m_state.workshops =
        GymWorkshopGenerator::generate(m_state.genderMode, m_state.strategy, m_input.profiles);
}

// There is no test for an unchanged mode: setting the current one again also regenerates the
// workshops and drops the moves.
void GymDiagnosticDashboardNotifier::setGenderMode(GymGenderMode mode)
{
    m_state.genderMode = mode;
    regenerateWorkshops();
}

void GymDiagnosticDashboardNotifier::setStrategy(GymGroupingStrategy strategy)
{
    m_state.strategy = strategy;
    regenerateWorkshops();
}

// Starts from the full profile list, not from the current workshops. The list is replaced as a
// whole, so references to the former workshops must not be used after this call.
void GymDiagnosticDashboardNotifier::regenerateWorkshops()
{
    m_state.workshops =
        GymWorkshopGenerator::generate(m_state.genderMode, m_state.strategy, m_input.profiles);
    Q_EMIT changed();
}

// Works on the workshops in m_state and leaves m_input.profiles alone, which is why a later
// regeneration undoes the move.
void GymDiagnosticDashboardNotifier::moveStudent(const gymnastics::GymStudentProfile &profile,
                                                 const QString &targetId)
{
    GymWorkshopGenerator::moveStudent(profile, targetId, m_state.workshops);
    Q_EMIT changed();
}

QString GymDiagnosticDashboardNotifier::clipboardText() const
{
    return clipboardText(m_input.className, m_state.genderMode, m_input.level, m_state.strategy,
                         m_state.workshops, notEvaluated());
}

// Worked out from the profiles at each call, so neither the options nor the moves affect it.
QList<gymnastics::GymStudentProfile> GymDiagnosticDashboardNotifier::notEvaluated() const
{
    return GymWorkshopGenerator::notEvaluated(m_input.profiles);
}

QString GymDiagnosticDashboardNotifier::notEvaluatedLine() const
{
    QStringList names;
    for (const gymnastics::GymStudentProfile &p : notEvaluated())
        names << p.name();
    if (names.isEmpty())
        return {};
    return QStringLiteral("Non évalués (aucun élément noté) : ") + names.join(QStringLiteral(", "));
}

// Builds the sheet from its arguments alone, so it can be called without a notifier. Every line
// goes through the line helper, which adds the line break, so the text also ends with one.
QString GymDiagnosticDashboardNotifier::clipboardText(
    const QString &className, GymGenderMode genderMode, const QString &level, GymGroupingStrategy strategy,
    const QList<GymWorkshop> &workshops, const QList<gymnastics::GymStudentProfile> &notEvaluated)
{
    QString out;
    const auto line = [&out](const QString &text) { out += text + u'\n'; };
    line(QStringLiteral("📋 EPS - ATELIERS DIFFÉRENCIÉS DE GYMNASTIQUE"));
    line(QStringLiteral("Classe : ") + className + QStringLiteral(" | Niveau : ") + level);
    line(QStringLiteral("Stratégie : ") + gymOptionLabels(strategy).copiedText);
    line(QStringLiteral("Mixité : ") + gymOptionLabels(genderMode).copiedText);
    line(QString(40, QChar(0x2500)));
    int n = 0;
    // Workshops are numbered from 1 in list order. An empty one keeps its number and its block,
    // with a line saying that nobody is assigned.
    for (const GymWorkshop &w : workshops) {
        line(QString());
        line(QStringLiteral("📌 Atelier ") + QString::number(++n) + QStringLiteral(" : ") + w.title +
             QStringLiteral(" (") + QString::number(w.students.size()) + QStringLiteral(" élèves)"));
        line(QStringLiteral("   🎯 Objectif : ") + w.objective);
        line(QStringLiteral("   👥 Élèves :"));
        if (w.students.isEmpty())
            line(QStringLiteral("      (Aucun élève affecté)"));
        for (const gymnastics::GymStudentProfile &p : w.students)
            line(QStringLiteral("      • ") + p.name() + QStringLiteral(" (") +
                 (data::isGirl(p.gender()) ? QStringLiteral("F") : QStringLiteral("G")) +
                 QStringLiteral(") [") + data::masteryLevelText(p.overallLevel()) + QStringLiteral("] - ") +
                 p.difficultySummary());
    }
    // The noun follows the count: 1 gives "(1 élève, aucun élément noté)" and 2 gives "(2 élèves,
    // aucun élément noté)". With nobody to list, the whole block is left out.
    if (!notEvaluated.isEmpty()) {
        line(QString());
        line(QStringLiteral("⚠️ Non évalués (") + QString::number(notEvaluated.size()) +
             (notEvaluated.size() == 1 ? QStringLiteral(" élève") : QStringLiteral(" élèves")) +
             QStringLiteral(", aucun élément noté) :"));
        for (const gymnastics::GymStudentProfile &p : notEvaluated)
            line(QStringLiteral("      • ") + p.name() + QStringLiteral(" (") +
                 (data::isGirl(p.gender()) ? QStringLiteral("F") : QStringLiteral("G")) + u')');
    }
    line(QString());
    line(QStringLiteral("Generated with ZozidORE"));
    return out;
}

GymDashboardExportInput GymDiagnosticDashboardNotifier::exportInput() const
{
    GymDashboardExportInput in;
    in.className = m_input.className;
    in.level = m_input.level;
    in.cycleLabel = m_input.cycleLabel;
    in.boysCount = m_input.boyCount;
    in.girlsCount = m_input.girlCount;
    in.mixity = m_state.genderMode;
    in.strategy = m_state.strategy;
    in.workshops = m_state.workshops;
    in.profiles = m_input.profiles;
    return in;
}

// True means that the export has started, not that it has succeeded. The flag goes up before the
// exporter is called, so a second request made meanwhile is refused.
bool GymDiagnosticDashboardNotifier::exportPdf(QWidget *context)
{
    if (m_state.exporting || !m_exporter)
        return false;
    m_state.exporting = true;
    Q_EMIT changed();
    const auto done = [this] {
        m_state.exporting = false;
        Q_EMIT changed();
    };
    // Success and failure both end in done(), so a failed export also frees the flag and lets the
    // user try again.
    platform::whenDone(
        m_exporter(context, exportInput()), this, [done](const exportkit::ExportResult &) { done(); },
        [done](std::exception_ptr) { done(); });
    return true;
}

} // namespace zoz::interpretation
