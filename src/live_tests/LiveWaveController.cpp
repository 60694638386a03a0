/*
 * Holds the parts a live wave needs whatever its test: choosing its services, asking before an
 * exit, reading runners' photos and storing a new one. Database work runs through the hub and
 * comes back as a future, and a subclass supplies the wave itself. Photo failures never stop a
 * wave here: a failed read gives no photos, and a failed store becomes a message.
 */
#include "live_tests/LiveWaveController.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "endurance/RunnerPhoto.h"
#include "live_tests/Feedback.h"
#include "live_tests/LiveTestsQueries.h"
#include "live_tests/ShuttleBeepHelper.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::livetests {

namespace {

// Stands in when no mutation port is given, so m_mutations is never null and needs no check before
// use.
app::NoLocalMutation g_noMutation;

} // namespace

// The initialisers read m_services, not the moved-from parameter, so m_services must stay declared
// before m_mutations and m_hub.
LiveWaveController::LiveWaveController(qint64 classroomId, LiveTestsServices services, QObject *parent)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_services(std::move(services))
    , m_mutations(m_services.mutations ? m_services.mutations : &g_noMutation)
    , m_hub(m_services.hub ? m_services.hub : &data::RepositoryHub::instance())
{
    // m_feedback only points: at the caller's object, which must then outlive this controller, or
    // at the one m_ownFeedback owns.
    if (m_services.feedback) {
        m_feedback = m_services.feedback;
    } else {
        m_ownFeedback = std::make_unique<DesktopFeedback>(m_services.beeps ? *m_services.beeps
                                                                           : ShuttleBeepHelper::instance());
        m_feedback = m_ownFeedback.get();
    }
}

LiveWaveController::~LiveWaveController() = default;

void LiveWaveController::requestExit()
{
    if (waveUnderway())
        Q_EMIT exitConfirmationNeeded();
    else
        Q_EMIT closeRequested(false);
}

QFuture<QHash<qint64, QString>> LiveWaveController::readPhotos(const QList<data::StudentRecord> &picked,
                                                               const QString &logPrefix)
{
    // Each picked student must have an id, since it is dereferenced unchecked. The task gets its
    // own copy of the ids.
    QList<qint64> ids;
    for (const data::StudentRecord &s : picked)
        ids.append(*s.id);
    return m_hub->run([ids, logPrefix](data::RepositoryHub &hub) {
        try {
            return photoPaths(*hub.databaseHelper().database(), ids);
        } catch (const std::exception &e) {
            platform::Log::line(logPrefix + platform::errorText(e));
            return QHash<qint64, QString>();
        }
    });
}

QFuture<void> LiveWaveController::storePhoto(qint64 studentId, const QString &pickedPath,
                                             const QString &logPrefix,
                                             std::function<void(const QString &path)> stored)
{
    return platform::onContext(endurance::storeRunnerPhoto(*m_hub, studentId, pickedPath, logPrefix), this)
        .then([this, stored = std::move(stored)](const endurance::RunnerPhoto &photo) {
            if (!photo.ok()) {
                // The teacher learns why the picture was not kept (not stored, unreadable...).
                Q_EMIT snack(photo.error, QStringLiteral("error"), 4000);
                return;
            }
            // The subclass's callback puts the path in its state before the change is announced.
            stored(photo.path);
            m_mutations->notifyLocalMutation();
        });
}

} // namespace zoz::livetests
