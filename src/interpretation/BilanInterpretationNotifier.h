#pragma once

#include "domain/gymnastics/GymBilanComparison.h"
#include "domain/interpretation/BilanTableRules.h"
#include "interpretation/InterpretationNotifier.h"
#include "interpretation/InterpretationQueries.h"

#include <QFuture>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

struct BilanInterpretationState : BilanInterpretationData
{
    bool isLoading = true;
    InterpretationFilter filter; // the bar's choices; kept across loads

    QString sportName() const { return cycle ? cycle->sportName : QString(); }
};

// The bilan interpretation of one class and cycle: every student's diagnostic (TD) levels beside
// his summative (TB) ones, read in one unit of work on the database worker of the hub it was
// given. Nothing here writes the database.
class BilanInterpretationNotifier : public InterpretationNotifier
{
    Q_OBJECT
public:
    explicit BilanInterpretationNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const BilanInterpretationState &state() const { return m_state; }

    QFuture<void> load(qint64 classroomId, std::optional<qint64> cycleId);

    // The French sentence of the empty page when the class has no cycle to read.
    std::optional<QString> noCycleMessage() const;
    bool isGym() const;
    // The cycle's sport name, in lower case, contains "gym".
    bool offersGymComparison() const;
    // What the gymnastics comparison opens with.
    gymnastics::GymBilanInputs gymInputs() const;

    QList<StudentProgression> visibleStudents() const;
    // Over every row, whatever the bar shows.
    ProgressionSummary summary() const;

protected:
    const InterpretationClass &loadedClass() const override { return m_state; }
    const InterpretationFilter &filter() const override { return m_state.filter; }
    void setFilter(const InterpretationFilter &filter) override;

private:
    void setState(BilanInterpretationState state);

    data::RepositoryHub *m_hub;
    BilanInterpretationState m_state;
};

} // namespace zoz::interpretation
