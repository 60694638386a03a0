#pragma once

#include "domain/gymnastics/GymBilanComparison.h"
#include "export_kit/ExportResult.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::gymnastics {

struct GymBilanComparisonState
{
    GymBilanFilter filter;
    bool exporting = false;
};

// The comparison screen's state: the comparison fixed at opening, the filters and the export in
// progress. Its only read is the report header, on the database worker of the hub it was given.
class GymBilanComparisonNotifier : public QObject
{
    Q_OBJECT
public:
    explicit GymBilanComparisonNotifier(GymBilanInputs inputs, QObject *parent = nullptr,
                                        data::RepositoryHub *hub = nullptr);

    const GymBilanComparison &comparison() const { return m_comparison; }
    const GymBilanComparisonState &state() const { return m_state; }
    // The rows that pass the filters, and the class figures, which ignore them.
    QList<GymBilanRow> visibleRows() const { return m_comparison.filteredRows(m_state.filter); }
    GymBilanStats stats() const { return m_comparison.stats(); }

    // "ALL", "M", "F".
    void setGenderFilter(const QString &gender);
    // "ALL", "PROG", "STABLE", "REG".
    void setStatusFilter(const QString &status);
    void setSearchText(const QString &text);

    // Reads the teacher's profile and the school year, then writes the report. None when an
    // export is already running; else the written file or a French failure.
    QFuture<std::optional<exportkit::ExportResult>> exportPdf();

Q_SIGNALS:
    void changed();

private:
    void setState(GymBilanComparisonState state);

    data::RepositoryHub *m_hub;
    GymBilanComparison m_comparison;
    GymBilanComparisonState m_state;
};

} // namespace zoz::gymnastics
