#pragma once

#include "domain/school/ClassObservation.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::cycles {

struct ClassObservationsState
{
    std::optional<qint64> classroomId;
    std::optional<qint64> cycleId;
    QList<data::ClassObservation> observations; // newest first
    bool loading = false;
    std::optional<QString> error;
};

// The journal of one class during one cycle: observations, homework and incomplete-test alerts.
// Each add or delete reloads the whole list.
class ClassObservationsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ClassObservationsNotifier(data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const ClassObservationsState &state() const { return m_state; }

    // With a cycle: that cycle's entries and the entries of no cycle; without: every entry.
    QFuture<void> loadObservations(qint64 classroomId, std::optional<qint64> cycleId);
    // The new entry, or none (empty text, nothing written, or a failure kept in the error).
    QFuture<std::optional<data::ClassObservation>> addObservation(qint64 classroomId, const QString &content,
                                                                  std::optional<qint64> cycleId,
                                                                  const QString &type);
    QFuture<bool> deleteObservation(qint64 id, qint64 classroomId, std::optional<qint64> cycleId);

Q_SIGNALS:
    void changed();

private:
    void setState(ClassObservationsState state);
    void fail(const QString &message);

    data::RepositoryHub *m_hub;
    ClassObservationsState m_state;
};

} // namespace zoz::cycles
