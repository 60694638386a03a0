#pragma once

#include "domain/school/StudentRecord.h"
#include "live_tests/LiveTests.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

namespace zoz::livetests {

// What the live waves of one class share, without widgets: the services, the teacher's feedback,
// the runners' photos, the way out and the signals their screen follows.
class LiveWaveController : public QObject
{
    Q_OBJECT
public:
    ~LiveWaveController() override;

    qint64 classroomId() const { return m_classroomId; }

    // The selection becomes the board, each runner with his stored photo.
    virtual QFuture<void> launchWave(const QSet<qint64> &selection) = 0;
    virtual void startNextWave() = 0;
    virtual QFuture<void> captureRunnerPhoto(int index, const QString &pickedPath) = 0;
    // The back arrow: the screen closes at once before the first start, else asks.
    void requestExit();
    virtual void confirmExit(bool leave) = 0;
    virtual void dispose() = 0;

Q_SIGNALS:
    void changed();
    void composerRequested();
    // kind: "stop" (orange), "info", "success", "error"
    void snack(const QString &text, const QString &kind, int durationMs);
    void exitConfirmationNeeded();
    void closeRequested(bool result);

protected:
    LiveWaveController(qint64 classroomId, LiveTestsServices services, QObject *parent);

    // True once the wave's clock has moved: leaving then needs the teacher's word.
    virtual bool waveUnderway() const = 0;
    // The stored photos of the picked students, by id; none when the read fails (logged after
    // logPrefix).
    QFuture<QHash<qint64, QString>> readPhotos(const QList<data::StudentRecord> &picked,
                                               const QString &logPrefix);
    // Keeps the picked picture of a runner; then stored gets its path, or the teacher is told why
    // it was not kept.
    QFuture<void> storePhoto(qint64 studentId, const QString &pickedPath, const QString &logPrefix,
                             std::function<void(const QString &path)> stored);

    qint64 m_classroomId;
    LiveTestsServices m_services;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    Feedback *m_feedback = nullptr;
    std::unique_ptr<Feedback> m_ownFeedback;
    bool m_disposed = false;
};

// The picked students as runners, in the given order, each with his photo when one is stored.
template <class Runner>
QList<Runner> runnersWithPhotos(const QList<data::StudentRecord> &picked,
                                const QHash<qint64, QString> &photos)
{
    QList<Runner> runners;
    for (const data::StudentRecord &s : picked) {
        Runner runner;
        runner.student = s;
        if (photos.contains(*s.id))
            runner.photoPath = photos.value(*s.id);
        runners.append(runner);
    }
    return runners;
}

// The new photo on the runner and on the class's student; returns the runner's name.
template <class State> QString setRunnerPhoto(State &state, qint64 studentId, const QString &path)
{
    QString name;
    for (auto &r : state.runners) {
        if (r.student.id == studentId) {
            r.photoPath = path;
            name = r.student.name;
        }
    }
    for (data::StudentRecord &s : state.students) {
        if (s.id == studentId)
            s.photoPath = path;
    }
    return name;
}

} // namespace zoz::livetests
