/*
 * Keeps the observations of a class in one state object and loads, adds and deletes them through
 * the repository hub. An operation that reaches the repository first publishes a loading state,
 * then runs its call inside the hub's run, and its callbacks publish the outcome. A successful add
 * or delete goes on to loadObservations, and its own future finishes after that reload. Failures
 * are turned into the state's error text and an empty or false result.
 */
#include "cycles/ClassObservationsNotifier.h"

#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "platform/async/Async.h"

#include <QPromise>

namespace zoz::cycles {

namespace {

// The pointer must not be null, since rethrowing a null one is undefined. Whatever does not derive
// from std::exception gets the fixed text.
QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

} // namespace

ClassObservationsNotifier::ClassObservationsNotifier(data::RepositoryHub *hub, QObject *parent)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

void ClassObservationsNotifier::setState(ClassObservationsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

void ClassObservationsNotifier::fail(const QString &message)
{
    // Starting from a copy keeps the observations already loaded, so an error does not empty the
    // list.
    ClassObservationsState next = m_state;
    next.loading = false;
    next.error = message;
    setState(next);
}

QFuture<void> ClassObservationsNotifier::loadObservations(qint64 classroomId, std::optional<qint64> cycleId)
{
    ClassObservationsState next = m_state;
    next.classroomId = classroomId;
    // A call without a cycle leaves the earlier one in the state, where add and delete look for it
    // when they reload.
    if (cycleId)
        next.cycleId = cycleId;
    next.loading = true;
    next.error.reset();
    setState(next);
    // A QPromise cannot be copied, so both callbacks share one through this pointer and whichever
    // runs finishes it.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    platform::whenDone(
        m_hub->run([classroomId, cycleId](data::RepositoryHub &hub) {
            return hub.classroomRepository()->getClassObservations(classroomId, cycleId);
        }),
        this,
        [this, done](QList<data::ClassObservation> list) {
            ClassObservationsState loaded = m_state;
            loaded.observations = list;
            loaded.loading = false;
            setState(loaded);
            done->finish();
        },
        [this, done](std::exception_ptr error) {
            fail(failureText(error));
            // The future finishes normally on failure too; the caller learns of it from the
            // state's error.
            done->finish();
        });
    return done->future();
}

QFuture<std::optional<data::ClassObservation>>
ClassObservationsNotifier::addObservation(qint64 classroomId, const QString &content,
                                          std::optional<qint64> cycleId, const QString &type)
{
    using Result = std::optional<data::ClassObservation>;
    const QString text = content.trimmed();
    if (text.isEmpty()) {
        ClassObservationsState next = m_state;
        next.error = QStringLiteral("Veuillez saisir le contenu de l'observation.");
        // Loading is left as it was, because no repository call follows to reset it.
        setState(next);
        return platform::readyFuture(Result());
    }
    ClassObservationsState next = m_state;
    next.loading = true;
    next.error.reset();
    setState(next);
    auto done = std::make_shared<QPromise<Result>>();
    done->start();
    const auto finish = [done](Result r) {
        done->addResult(r);
        done->finish();
    };
    platform::whenDone(
        m_hub->run([classroomId, text, cycleId, type](data::RepositoryHub &hub) {
            return hub.classroomRepository()->addClassObservation(classroomId, text, cycleId, type);
        }),
        this,
        [this, finish, classroomId, cycleId](Result added) {
            if (!added) {
                fail(QStringLiteral("Échec de la sauvegarde."));
                finish(Result());
                return;
            }
            // Without a cycle argument the reload takes the state's: none given and 4 in the state
            // reloads cycle 4, although the entry was passed on with no cycle. A failed reload
            // still finishes its future, so an entry already written is returned all the same.
            platform::onContext(loadObservations(classroomId, cycleId ? cycleId : m_state.cycleId), this)
                .then([finish, added] { finish(added); });
        },
        [this, finish](std::exception_ptr error) {
            fail(failureText(error));
            finish(Result());
        });
    return done->future();
}

QFuture<bool> ClassObservationsNotifier::deleteObservation(qint64 id, qint64 classroomId,
                                                           std::optional<qint64> cycleId)
{
    ClassObservationsState next = m_state;
    next.loading = true;
    next.error.reset();
    setState(next);
    auto done = std::make_shared<QPromise<bool>>();
    done->start();
    const auto finish = [done](bool ok) {
        done->addResult(ok);
        done->finish();
    };
    platform::whenDone(
        m_hub->run(
            [id](data::RepositoryHub &hub) { return hub.classroomRepository()->deleteClassObservation(id); }),
        this,
        [this, finish, classroomId, cycleId](bool deleted) {
            if (!deleted) {
                fail(QStringLiteral("Impossible de supprimer."));
                finish(false);
                return;
            }
            // True stands for the deletion alone: it is given even when the reload that follows
            // fails and leaves an error in the state.
            platform::onContext(loadObservations(classroomId, cycleId ? cycleId : m_state.cycleId), this)
                .then([finish] { finish(true); });
        },
        [this, finish](std::exception_ptr error) {
            fail(failureText(error));
            finish(false);
        });
    return done->future();
}

} // namespace zoz::cycles
