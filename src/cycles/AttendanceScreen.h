#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "cycles/AttendanceNotifier.h"
#include "export_kit/ExportResult.h"

#include <QFuture>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace zoz::app {
class LocalMutationPort;
class StudentGridView;
} // namespace zoz::app

namespace zoz::cycles {

class RollCallTableModel;
struct RegisterExport;

// "Appel & Assiduité" at "/classes/:id/sessions/:sessionId/attendance": one tap on a chip sets
// a student's state (again returns him to "P"), the picker offers every code, the counts and the
// absentees are shown, and the whole roll call is saved at once.
class AttendanceScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    AttendanceScreen(const app::ShellContext &context, qint64 classroomId, qint64 sessionId,
                     std::optional<qint64> routeCycleId, app::LocalMutationPort *mutations,
                     QWidget *parent = nullptr);

    AttendanceNotifier *notifier() const { return m_notifier; }
    RollCallTableModel *model() const { return m_model; }
    app::StudentGridView *grid() const { return m_grid; }
    QLabel *countersLabel() const { return m_counters; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *absenteesButton() const { return m_absentees; }
    const std::optional<RollCallContext> &context() const { return m_loaded; }

    QFuture<void> loadData();
    QFuture<bool> saveRollCall();
    // The download button: the format sheet, then one of the two register exports.
    void exportRegister();
    // Each reports to the teacher itself; the future gives what was written (tests).
    QFuture<exportkit::ExportResult> exportRegisterPdf();
    QFuture<exportkit::ExportResult> exportRegisterExcel();
    // The sheet with one choice per state code for the student of row.
    void showStatusPicker(int row);
    void showAbsentees();
    void goBack();

private:
    QWidget *buildContent();
    void render();
    void activate(const QModelIndex &index);
    QString className() const;
    QFuture<exportkit::ExportResult>
    exportWith(const QString &errorPrefix,
               std::function<exportkit::ExportResult(const RegisterExport &)> write,
               std::function<void(const exportkit::ExportResult &)> done);

    app::ShellContext m_context;
    qint64 m_classroomId;
    qint64 m_sessionId;
    std::optional<qint64> m_routeCycleId;
    QPointer<AttendanceNotifier> m_notifier;
    std::optional<RollCallContext> m_loaded;
    bool m_loading = true;
    std::optional<QString> m_error;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    QStackedWidget *m_rosterStack = nullptr;
    RollCallTableModel *m_model = nullptr;
    app::StudentGridView *m_grid = nullptr;
    QLabel *m_counters = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_absentees = nullptr;
};

} // namespace zoz::cycles
