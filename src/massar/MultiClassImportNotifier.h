#pragma once

#include "massar/MassarExcelSyncService.h"
#include "massar/MultiClassImport.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QVariantMap>

#include <optional>

namespace zoz::massar {

struct MultiClassImportState
{
    int step = 1;
    QList<int> personalClassIndexes; // ticked positions, in the order they were ticked
    bool importing = false;
    QString statusText;
    QMap<int, QList<WeeklySlotChoice>> slotsByClass;
    // Positions whose name is a class of the school year, with that class's id.
    QMap<int, qint64> existingClasses;
    // The first clash among the chosen slots and the year's other classes; the import waits.
    std::optional<QString> slotConflict;
    bool timetableRead = false;
    // Set when the import finished: what the final snack bar says.
    std::optional<QString> importedText;
    // Set when the import failed: the red snack bar's text; the choices stay.
    std::optional<QString> error;
};

// The school import's two steps, classes ticked then two weekly slots per ticked class, their
// timetable check, the trial run the teacher confirms and the import. A class of the school year
// starts from its own slots and keeps them unless the teacher changes them.
class MultiClassImportNotifier : public QObject
{
    Q_OBJECT
public:
    MultiClassImportNotifier(QList<MassarClassSheet> sheets, qint64 schoolYearId,
                             MassarSyncServices services = {}, QObject *parent = nullptr);

    const MultiClassImportState &state() const { return m_state; }
    const QList<MassarClassSheet> &sheets() const { return m_sheets; }
    qint64 schoolYearId() const { return m_schoolYearId; }

    // The school year the import takes: the active one.
    static QFuture<qint64> activeSchoolYearId(MassarSyncServices services);

    static const QStringList &dayOptions();
    static const QStringList &slotOptions();

    // The classes of the school year and their slots; until it completes, every class is new.
    QFuture<void> load();

    bool isTicked(int position) const;
    void setTicked(int position, bool ticked);
    void tickAll();
    void untickAll();
    void setStep(int step);
    // Séance 1 (séance 0) or 2 (séance 1) of a class: its day and its range.
    void setSlot(int position, int seance, const QString &day, const QString &slot);
    // What a séance row shows: its entry, else the default of that row.
    WeeklySlotChoice shownSlot(int position, int seance) const;

    QString detectedText() const;   // "<n> classes détectées"
    QString counterText() const;    // "k classe(s) cochée(s)"
    QString nextButtonText() const; // "Continuer vers vivier ASS" or "Suivant (k)"
    QString importButtonText() const;

    // What the import would send: slots only for the classes whose slots are written.
    MultiClassImportRequest request() const;
    // The import run and rolled back: the changes of the ticked classes that already exist, and
    // of new ones that take pupils from a stored class.
    QFuture<QList<ClassImportChange>> previewExistingClasses();
    QFuture<void> startImport();

    // "<classe> : k maintenus, t transférés, n nouveaux, s radiés"
    static QString changeLine(const ClassImportChange &change);

Q_SIGNALS:
    void changed();
    // The import failed: the red snack bar's text.
    void importFailed(const QString &text);

private:
    bool writesSlots(int position) const;
    void validateSlots();
    void emitChanged();

    QList<MassarClassSheet> m_sheets;
    qint64 m_schoolYearId;
    MassarSyncServices m_services;
    MultiClassImportState m_state;
    QSet<int> m_editedSlots;
    QSet<int> m_storedSlots; // positions whose entries came from their class
    QList<QVariantMap> m_yearSlots;
    QSet<qint64> m_archivedClasses;
};

} // namespace zoz::massar
