#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/endurance/EnduranceRunAnalysis.h"
#include "endurance/LapTiming.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <optional>

namespace zoz::endurance {

struct LapTimingState
{
    bool isLoading = true;
    std::optional<QString> loadError;
    CourseDureeConfig config;
    int lapCount = 5;
    QStringList texts; // one per lap field, as typed
    std::optional<CourseDureeEval> stored;
    qint64 stops = 0;
    bool dnf = false;
    bool dq = false; // never both
    QString photoPath;
    EnduranceRunAnalysis analysis = EnduranceRunAnalysis::empty();
    std::optional<QString> validationError;
    // Said over a stored run the configuration does not describe (its passage count, unreadable
    // passages).
    std::optional<QString> storedNote;
    bool isSaving = false;
};

// The state of one runner's lap timing sheet: the cycle's configuration at the class level, the
// stored run put back into the fields, the live analysis of the entries, and the save of the run
// with its athletics mark.
class LapTimingNotifier : public QObject
{
    Q_OBJECT
public:
    LapTimingNotifier(LapTimingRequest request, LapTimingServices services = {}, QObject *parent = nullptr);

    const LapTimingState &state() const { return m_state; }
    const LapTimingRequest &request() const { return m_request; }

    // Reads the configuration and the stored run; a failed read sets loadError.
    QFuture<void> load();

    // A field's text as typed ("." and "," become ":"), then the entries are checked again.
    void setLapText(int index, const QString &text);
    // On leaving a field: a readable time is rewritten "MM:SS".
    void leaveLapField(int index);
    void setStops(qint64 stops);
    // Turning one end-of-run toggle on turns the other off.
    void setDnf(bool on);
    void setDq(bool on);

    struct SaveOutcome
    {
        bool saved = false;
        QString message; // what the sheet shows when nothing was saved
    };
    // Writes the run and its athletics mark, both or neither; refuses entries that cannot be
    // saved without writing anything.
    QFuture<SaveOutcome> saveRun();

    struct PhotoOutcome
    {
        bool stored = false;
        QString message;
    };
    // Keeps a copy of the picked picture (within 600 × 600) as the student's photo.
    QFuture<PhotoOutcome> setRunnerPhoto(const QString &pickedPath);

Q_SIGNALS:
    void changed();

private:
    void setState(LapTimingState state);
    void recompute(LapTimingState &state) const;

    LapTimingRequest m_request;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    LapTimingState m_state;
};

} // namespace zoz::endurance
