#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "export_kit/ReportHeaderInfo.h"
#include "marks/CycleSynthesisRow.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::marks {

struct CycleSynthesisState
{
    std::optional<qint64> cycleId;
    std::optional<QString> level;
    std::optional<QString> family;
    QList<CycleSynthesisRow> rows; // one per student who is not exempted, in list order
    bool isLoading = false;
    std::optional<QString> error; // French; the previous rows stay

    // What the screen resolved from its route.
    qint64 routeClassroomId = 0;
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    exportkit::ReportHeaderInfo header; // the exports' page footer
};

// The marks out of 20 of one cycle. Each table is read once per run and the values are looked
// up by student id, so the number of reads does not grow with the class.
class CycleSynthesisNotifier : public QObject
{
    Q_OBJECT
public:
    explicit CycleSynthesisNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const CycleSynthesisState &state() const { return m_state; }

    // Resolves the route's cycle and class, then computes.
    QFuture<void> load(qint64 classroomId, std::optional<qint64> routeCycleId);
    // Never fails to its caller: a failure goes into the state's error.
    QFuture<void> compute(qint64 cycleId, const QString &level, const QString &sportName,
                          const QString &sportType, const QList<data::StudentRecord> &students);

Q_SIGNALS:
    void changed();

private:
    void setState(CycleSynthesisState state);

    data::RepositoryHub *m_hub;
    CycleSynthesisState m_state;
};

} // namespace zoz::marks
