#pragma once

#include "domain/interpretation/GymDashboardReport.h"
#include "export_kit/ExportResult.h"
#include "interpretation/GymDiagnosticDashboard.h"

#include <QFuture>
#include <QObject>

#include <functional>

class QWidget;

namespace zoz::interpretation {

struct GymDiagnosticDashboardState
{
    GymGenderMode genderMode = GymGenderMode::mixed;
    GymGroupingStrategy strategy = GymGroupingStrategy::deficitsByFamily;
    QList<GymWorkshop> workshops;
    bool exporting = false;
};

// The gym dashboard's page state: the inputs and figures fixed at opening, the two options, the
// workshops with the teacher's moves and the export in progress. Nothing is stored.
class GymDiagnosticDashboardNotifier : public QObject
{
    Q_OBJECT
public:
    using Exporter =
        std::function<QFuture<exportkit::ExportResult>(QWidget *, const GymDashboardExportInput &)>;

    // A blank class name reads "Classe", a blank level "TC", a blank cycle "Gymnastique au sol".
    GymDiagnosticDashboardNotifier(GymDashboardInput input, Exporter exporter, QObject *parent = nullptr);

    const GymDashboardInput &input() const { return m_input; }
    const GymDashboardStats &stats() const { return m_stats; }
    const GymDiagnosticDashboardState &state() const { return m_state; }
    bool canExport() const { return bool(m_exporter); }

    // A new option regenerates the workshops: earlier moves are lost.
    void setGenderMode(GymGenderMode mode);
    void setStrategy(GymGroupingStrategy strategy);
    void regenerateWorkshops();
    void moveStudent(const gymnastics::GymStudentProfile &profile, const QString &targetId);

    // The workshop sheet of the current state.
    QString clipboardText() const;
    static QString clipboardText(const QString &className, GymGenderMode genderMode, const QString &level,
                                 GymGroupingStrategy strategy, const QList<GymWorkshop> &workshops,
                                 const QList<gymnastics::GymStudentProfile> &notEvaluated = {});
    // The students with no rated element, whom no workshop takes.
    QList<gymnastics::GymStudentProfile> notEvaluated() const;
    // "Non évalués (aucun élément noté) : Élève 3, Élève 7"; empty when everyone is evaluated.
    QString notEvaluatedLine() const;

    GymDashboardExportInput exportInput() const;
    // Starts the PDF export over context; false, and nothing done, while one runs or without an
    // exporter. The flag is cleared when the export ends.
    bool exportPdf(QWidget *context);

Q_SIGNALS:
    void changed();

private:
    GymDashboardInput m_input;
    GymDashboardStats m_stats;
    GymDiagnosticDashboardState m_state;
    Exporter m_exporter;
};

} // namespace zoz::interpretation
