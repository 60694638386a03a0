#pragma once

#include "domain/gymnastics/GymBilanComparison.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

struct BilanInterpretationState
{
    bool isLoading = false;
    std::optional<QString> error;
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    // What the gymnastics comparison opens with, read with the page.
    gymnastics::GymBilanInputs gymInputs;
};

// The bilan interpretation page of one class and cycle: the class, the cycle and, for a
// floor-gymnastics cycle, the inputs of its diagnostic-to-bilan comparison, read on the database
// worker of the hub it was given.
class BilanInterpretationNotifier : public QObject
{
    Q_OBJECT
public:
    explicit BilanInterpretationNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const BilanInterpretationState &state() const { return m_state; }

    QFuture<void> load(qint64 classroomId, std::optional<qint64> cycleId);

    // "Classe" for a class without a name.
    QString className() const;
    QString sportName() const;
    // The cycle's sport name, in lower case, contains "gym".
    bool offersGymComparison() const;
    static bool isGymSport(const QString &sportName);

Q_SIGNALS:
    void changed();

private:
    void setState(BilanInterpretationState state);

    data::RepositoryHub *m_hub;
    BilanInterpretationState m_state;
};

} // namespace zoz::interpretation
