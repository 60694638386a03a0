/*
 * Opens the live test screens and turns the closing of each into a QFuture<bool>. The three open
 * functions differ only in the screen they build; runScreen() shows it, ties its deletion to its
 * closing and fulfils the future from the dialog's result.
 */
#include "live_tests/LiveTests.h"

#include "live_tests/GroupsAndBibsScreen.h"
#include "live_tests/ShuttleRunScreen.h"
#include "live_tests/SprintWaveScreen.h"

#include <QPromise>

#include <memory>

namespace zoz::livetests {

namespace {

// Shows the screen window-modally over context and completes when it is closed.
template <typename Screen> QFuture<bool> runScreen(Screen *screen)
{
    // QPromise cannot be copied, yet both handlers below must reach the same one, so they share
    // ownership of it.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> done = promise->future();
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(screen, &QDialog::finished, screen, [promise](int result) {
        promise->addResult(result == QDialog::Accepted);
        promise->finish();
    });
    // A screen destroyed without finishing (its window closed under it) reads as "no reload".
    QObject::connect(screen, &QObject::destroyed, [promise] {
        // The destroyed signal also follows a normal close, where finished has already given the
        // answer; the check keeps that first result.
        if (!promise->future().isFinished()) {
            promise->addResult(false);
            promise->finish();
        }
    });
    screen->open();
    return done;
}

} // namespace

QFuture<bool> openShuttleRun(QWidget *context, qint64 classroomId, const LiveTestsServices &services)
{
    return runScreen(new ShuttleRunScreen(classroomId, services, context ? context->window() : nullptr));
}

QFuture<bool> openSprintWave(QWidget *context, qint64 classroomId, const QString &distance,
                             const LiveTestsServices &services)
{
    return runScreen(
        new SprintWaveScreen(classroomId, distance, services, context ? context->window() : nullptr));
}

QFuture<bool> openGroupsAndBibs(QWidget *context, qint64 classroomId, const LiveTestsServices &services)
{
    return runScreen(new GroupsAndBibsScreen(classroomId, services, context ? context->window() : nullptr));
}

} // namespace zoz::livetests
