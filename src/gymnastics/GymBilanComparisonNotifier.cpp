/*
 * Holds the filters and export flag of the comparison screen and produces its PDF report. Each
 * change goes through setState(), which stores the state and emits changed(). exportPdf() reads
 * the header data through the hub, then builds the report from the comparison itself, so the
 * filters do not affect it.
 */
#include "gymnastics/GymBilanComparisonNotifier.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ReportHeaderInfo.h"
#include "gymnastics/GymBilanReportPdf.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::gymnastics {

GymBilanComparisonNotifier::GymBilanComparisonNotifier(GymBilanInputs inputs, QObject *parent,
                                                       data::RepositoryHub *hub)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_comparison(std::move(inputs))
{}

void GymBilanComparisonNotifier::setState(GymBilanComparisonState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void GymBilanComparisonNotifier::setGenderFilter(const QString &gender)
{
    GymBilanComparisonState s = m_state;
    s.filter.gender = gender;
    setState(s);
}

void GymBilanComparisonNotifier::setStatusFilter(const QString &status)
{
    GymBilanComparisonState s = m_state;
    s.filter.status = status;
    setState(s);
}

void GymBilanComparisonNotifier::setSearchText(const QString &text)
{
    GymBilanComparisonState s = m_state;
    s.filter.search = text;
    setState(s);
}

QFuture<std::optional<exportkit::ExportResult>> GymBilanComparisonNotifier::exportPdf()
{
    using Outcome = std::optional<exportkit::ExportResult>;
    // The flag is the lock against a second export, so it is set before the read starts.
    if (m_state.exporting)
        return platform::readyFuture<Outcome>(std::nullopt);
    GymBilanComparisonState s = m_state;
    s.exporting = true;
    setState(s);

    const auto finish = [this](exportkit::ExportResult result) -> Outcome {
        if (!result)
            platform::Log::line(QStringLiteral("Export PDF error: ") + result.error);
        // Starts from the current state, not from the copy made before the read: a gender filter
        // set to "F" during the export would otherwise be undone.
        GymBilanComparisonState next = m_state;
        next.exporting = false;
        setState(next);
        return result;
    };
    return platform::onContext(m_hub->run([](data::RepositoryHub &hub) {
               return exportkit::readReportHeaderInfo(*hub.databaseHelper().database(),
                                                      data::currentSchoolYearLabel());
           }),
                               this)
        .then([this, finish](QFuture<exportkit::ReportHeaderInfo> f) {
            // The continuation takes the future itself, so a failed read also arrives here:
            // result() rethrows its exception. The catch passes it through finish(), which clears
            // exporting; otherwise later exports would be refused.
            try {
                const GymBilanReportHeader header = GymBilanReportHeader::fromReportHeader(f.result());
                return finish(GymBilanReportPdf::build(m_comparison, header, platform::Clock::today()));
            } catch (const std::exception &e) {
                return finish(exportkit::ExportResult::failure(platform::errorText(e)));
            }
        });
}

} // namespace zoz::gymnastics
