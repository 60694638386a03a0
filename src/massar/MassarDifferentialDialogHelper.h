#pragma once

#include "massar/MassarExcelSyncService.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zoz::data {
struct Classroom;
}
namespace zoz::platform {
class FileDialogs;
}

namespace zoz::massar {

class MassarDifferentialSyncNotifier;

// The update of one class from its latest list, from the class-management screen: the file
// dialog, the sheet chooser when needed, the preview, the change, done() and the summary. Nothing
// changes unless the teacher confirms; a dialog is opened only while context is still shown, and
// the messages go to context's window.
class MassarDifferentialDialogHelper
{
public:
    struct Options
    {
        Options(); // the program's own file dialogs
        MassarSyncServices services = {};
        platform::FileDialogs *files = nullptr;
    };

    // Returns the flow's notifier (owned by context's window; deleted when the flow ends), or
    // null when the file dialog was cancelled.
    static MassarDifferentialSyncNotifier *run(qint64 classroomId, const QString &className, QWidget *context,
                                               const QString &level, std::function<void()> done,
                                               Options options = {});

    // The screen's action: the loaded class's name and level, else "Classe <id>" and "TC".
    static MassarDifferentialSyncNotifier *start(QWidget *context, qint64 classroomId,
                                                 const std::optional<data::Classroom> &classroom,
                                                 std::function<void()> done, Options options = {});
};

} // namespace zoz::massar
