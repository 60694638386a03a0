/*
 * Runs the update of a class as a chain of stages held by a notifier. run picks the file, creates
 * the notifier, connects follow to its changed signal and then starts it. At each stage that needs
 * the teacher, follow opens a dialog and passes the answer back to the notifier, which moves on
 * and signals again. The last stages show a message if there is one and schedule the notifier for
 * deletion.
 */
#include "massar/MassarDifferentialDialogHelper.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "domain/school/Classroom.h"
#include "massar/MassarDiffPreviewDialog.h"
#include "massar/MassarDifferentialSyncNotifier.h"
#include "massar/MassarSheetChooserDialog.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

namespace zoz::massar {

namespace {

// The QPointer turns null when the widget is destroyed, so this covers both a closed screen and
// one that is merely hidden.
bool stillShown(const QPointer<QWidget> &context)
{
    return context && context->isVisible();
}

// Says nothing when the window is gone or the state has no message. A tone other than success or
// failure keeps the default background and the shorter display time.
void showOutcome(QWidget *window, const MassarDifferentialSyncState &state)
{
    if (!window || state.message.isEmpty())
        return;
    app::SnackOptions options;
    options.duration =
        state.tone == SyncTone::Success ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(4000);
    if (state.tone == SyncTone::Success)
        options.background = app::colors::success;
    else if (state.tone == SyncTone::Failure)
        options.background = app::colors::error;
    app::SnackBar::show(window, state.message, options);
}

// Reacts to each stage the notifier reaches: a dialog to open, or the end of the flow.
void follow(MassarDifferentialSyncNotifier *flow, QPointer<QWidget> context, QPointer<QWidget> window,
            std::function<void()> done)
{
    // The lambda's own copies are read-only, so the last stage handled sits behind a shared
    // pointer. A repeated signal for the same stage is ignored, which prevents a second dialog. It
    // is updated before the switch, so a signal raised from inside a case already sees the new
    // value.
    auto handled = std::make_shared<DifferentialStage>(DifferentialStage::Idle);
    QObject::connect(flow, &MassarDifferentialSyncNotifier::changed, flow, [=] {
        const MassarDifferentialSyncState &state = flow->state();
        if (state.stage == *handled)
            return;
        *handled = state.stage;
        switch (state.stage) {
        case DifferentialStage::ChoosingSheet: {
            if (!stillShown(context)) {
                flow->cancel();
                return;
            }
            auto *chooser = new MassarSheetChooserDialog(state.sheets, context);
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            // Closing the chooser without a choice cancels the flow. Delete-on-close defers the
            // deletion, so the chooser can still be read here.
            QObject::connect(chooser, &QDialog::finished, flow, [flow, chooser] {
                if (const auto index = chooser->chosenIndex())
                    flow->chooseSheet(*index);
                else
                    flow->cancel();
            });
            // open() returns at once; the flow goes on from the finished handler.
            chooser->open();
            return;
        }
        case DifferentialStage::Previewing: {
            if (!stillShown(context)) {
                flow->cancel();
                return;
            }
            // Reads the sheet and the difference without a check, so the notifier must hold both
            // before it enters this stage.
            auto *preview =
                new MassarDiffPreviewDialog(*flow->sheet(), *state.diff, state.otherClassWarning, context);
            preview->setAttribute(Qt::WA_DeleteOnClose);
            // Only an accepted preview goes on; Escape or closing the window counts as a cancel.
            QObject::connect(preview, &QDialog::finished, flow, [flow](int code) {
                if (code == QDialog::Accepted)
                    flow->confirm();
                else
                    flow->cancel();
            });
            preview->open();
            return;
        }
        case DifferentialStage::ConfirmingOtherClass: {
            if (!stillShown(context)) {
                flow->cancel();
                return;
            }
            // Used without a null check, so this stage relies on a sheet having been chosen
            // already.
            const MassarClassSheet *sheet = flow->sheet();
            platform::onContext(
                app::ConfirmDialog::ask(
                    context, {.title = QStringLiteral("Fichier d'une autre classe"),
                              .message = state.otherClassWarning.value_or(QString()) +
                                         QStringLiteral("\n\nLes élèves de ") + flow->target().className +
                                         QStringLiteral(" absents de la liste de ") + sheet->className +
                                         QStringLiteral(" seront radiés. Continuer quand même ?"),
                              .confirmLabel = QStringLiteral("Mettre à jour quand même"),
                              .destructive = true,
                              .warningIcon = true}),
                flow)
                .then([flow](bool yes) {
                    if (yes)
                        flow->confirmOtherClass();
                    else
                        flow->cancel();
                });
            return;
        }
        // done() runs before the message, so the screen can refresh first. deleteLater is needed
        // because the notifier is still emitting its signal and state refers to its data.
        case DifferentialStage::Finished:
            if (done)
                done();
            showOutcome(window, state);
            flow->deleteLater();
            return;
        // The message is shown but done() is not called.
        case DifferentialStage::Failed:
            showOutcome(window, state);
            flow->deleteLater();
            return;
        // The teacher stopped the flow, so it ends without a message or done().
        case DifferentialStage::Cancelled:
            flow->deleteLater();
            return;
        // The other stages need nothing from the teacher.
        default:
            return;
        }
    });
}

} // namespace

MassarDifferentialDialogHelper::Options::Options()
    : files(&platform::FileDialogs::instance())
{}

MassarDifferentialSyncNotifier *
MassarDifferentialDialogHelper::run(qint64 classroomId, const QString &className, QWidget *context,
                                    const QString &level, std::function<void()> done, Options options)
{
    if (!context || !options.files)
        return nullptr;
    // The file is asked for first, so a cancelled choice leaves no notifier behind.
    const std::optional<platform::PickedFile> picked = options.files->pickFile(
        context, {QStringLiteral("Choisir la liste Massar de la classe"),
                  {QStringLiteral("xlsx"), QStringLiteral("xls"), QStringLiteral("csv")},
                  true});
    if (!picked)
        return nullptr;
    // The notifier belongs to the window and not to context, so it can outlive the screen that
    // started it.
    QPointer<QWidget> window = context->window();
    auto *flow =
        new MassarDifferentialSyncNotifier({classroomId, className, level}, options.services, window.data());
    // Connected before start(), so that a stage reached during that call is not missed.
    follow(flow, QPointer<QWidget>(context), window, std::move(done));
    flow->start(*picked);
    // The notifier deletes itself at the end of the flow, so a caller that keeps this pointer
    // should hold it in a QPointer.
    return flow;
}

MassarDifferentialSyncNotifier *
MassarDifferentialDialogHelper::start(QWidget *context, qint64 classroomId,
                                      const std::optional<data::Classroom> &classroom,
                                      std::function<void()> done, Options options)
{
    // Without a loaded class, id 12 gives the name "Classe 12", which then appears in the dialogs'
    // texts.
    const QString name =
        classroom ? classroom->name : QStringLiteral("Classe ") + QString::number(classroomId);
    const QString level = classroom ? classroom->level : QStringLiteral("TC");
    return run(classroomId, name, context, level, std::move(done), std::move(options));
}

} // namespace zoz::massar
