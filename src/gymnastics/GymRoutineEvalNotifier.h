#pragma once

#include "domain/gymnastics/GymRoutineEntry.h"
#include "domain/school/StudentRecord.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::gymnastics {

// One student's routine, as the summative screen asks for it.
struct GymRoutineRequest
{
    data::StudentRecord student;
    QString level = QStringLiteral("TC");
    qint64 cycleId = 0; // 0: no loaded cycle, nothing can be saved
    std::optional<data::GymRoutineEval> existing;
};

// What the sheet works with; the program's own when null.
struct GymRoutineServices
{
    app::LocalMutationPort *mutations = nullptr;
    data::RepositoryHub *hub = nullptr;
};

struct GymRoutineEvalState
{
    GymRoutineEntry entry;
    bool isSaving = false;
    std::optional<QString> saveError; // the last save that failed, in French
    QStringList readNotices;          // what of the stored routine was read otherwise, in French
};

enum class GymFault { small, medium, gross, fall };

// The state of the routine sheet: the entries, graded again at every change, and the save of the
// routine. A new routine takes the cycle's execution mode.
class GymRoutineEvalNotifier : public QObject
{
    Q_OBJECT
public:
    GymRoutineEvalNotifier(GymRoutineRequest request, GymRoutineServices services = {},
                           QObject *parent = nullptr);

    const GymRoutineEvalState &state() const { return m_state; }
    const GymRoutineEntry &entry() const { return m_state.entry; }
    const GymRoutineRequest &request() const { return m_request; }
    bool isLycee() const;
    GymRoutineScore score() const;

    // A new routine takes the cycle's mode once it is read, unless the teacher chose one first; a
    // failed read keeps the analytic mode.
    QFuture<void> loadCycleMode();

    void addClass(GymDifficulty difficulty);
    void removeEntry(int index);
    // The entries as catalogue elements, for the picker.
    QList<GymElement> pickerSelection() const;
    // The picked elements replace the entries; their families join the ticked ones.
    void takePicked(const QList<GymElement> &picked);
    void setFamily(GymFamily family, bool ticked);
    void setFlow(double flow);
    void setSeries(bool validated);
    // Counts never go below 0.
    void stepFault(GymFault fault, int delta);
    int faults(GymFault fault) const;
    void setMode(GymExecutionMode mode);
    void setTier(GymGlobalExecution tier);

    // Stores the routine; the stored routine on success, nothing when it could not be saved
    // (saveError then says so).
    QFuture<std::optional<data::GymRoutineEval>> save();

    // The five family chips of the requirements section; the other families come only through
    // the catalogue.
    static QList<GymFamily> chipFamilies();
    static QString familyChipLabel(GymFamily family);
    // The flow slider's steps of 0.25 up to the level's flow points.
    int flowSteps() const;

    QString title() const;
    QString subtitle() const;
    QString requiredLine() const;
    QString familiesRule() const;
    // "1. Rav-g (A)".
    QString chipText(int index) const;
    GymElement entryElement(int index) const;
    QString deductionBadge() const;
    QString summaryLine() const;
    QString totalBadge() const;
    // "0.00 / 6.00 pts" for a section 1 to 4.
    QString sectionPoints(int section) const;
    QString flowValueText() const;

Q_SIGNALS:
    void changed();

private:
    void setEntry(GymRoutineEntry entry);

    GymRoutineRequest m_request;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    GymRoutineEvalState m_state;
    bool m_modeChosen = false;
};

} // namespace zoz::gymnastics
