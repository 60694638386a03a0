#pragma once

#include "domain/gymnastics/GymBilanComparison.h"
#include "domain/interpretation/BilanTableRules.h"
#include "interpretation/InterpretationQueries.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

struct BilanInterpretationState : BilanInterpretationData
{
    bool isLoading = true;
    BilanTableFilter filter; // the bar's choices; kept across loads

    QString sportName() const { return cycle ? cycle->sportName : QString(); }
};

// The bilan interpretation of one class and cycle: every student's diagnostic (TD) levels beside
// his summative (TB) ones, read in one unit of work on the database worker of the hub it was
// given. Nothing here writes the database.
class BilanInterpretationNotifier : public QObject
{
    Q_OBJECT
public:
    explicit BilanInterpretationNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const BilanInterpretationState &state() const { return m_state; }

    QFuture<void> load(qint64 classroomId, std::optional<qint64> cycleId);

    // "Classe" for a class without a name.
    QString className() const;
    // The cycle's sport name; "EPS" without a cycle.
    QString sportOrEps() const;
    // The French sentence of the empty page when the class has no cycle to read.
    std::optional<QString> noCycleMessage() const;
    bool isEndurance() const;
    bool isAthletics() const;
    bool isGym() const;
    // The cycle's sport name, in lower case, contains "gym".
    bool offersGymComparison() const;
    static bool isGymSport(const QString &sportName);
    // What the gymnastics comparison opens with.
    gymnastics::GymBilanInputs gymInputs() const;

    // The bar: each change rebuilds the table from the same rows.
    void setSearchText(const QString &text);
    void setSortKey(const QString &key);
    void toggleAscending();
    void setGenderFilter(const QString &filter);
    QList<StudentProgression> visibleStudents() const;
    // Over every row, whatever the bar shows.
    ProgressionSummary summary() const;

Q_SIGNALS:
    void changed();

private:
    void setState(BilanInterpretationState state);
    void setFilter(const BilanTableFilter &filter);

    data::RepositoryHub *m_hub;
    BilanInterpretationState m_state;
};

} // namespace zoz::interpretation
