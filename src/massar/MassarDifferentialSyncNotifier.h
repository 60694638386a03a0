#pragma once

#include "domain/massar/MassarClassDiff.h"
#include "domain/massar/MassarClassSheet.h"
#include "massar/MassarExcelSyncService.h"
#include "platform/ui/FileDialogs.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::massar {

// The class a list is brought into: its id, and the name and level handed in.
struct DifferentialSyncTarget
{
    qint64 classroomId = 0;
    QString className;
    QString level;
};

enum class DifferentialStage {
    Idle,
    Reading,
    ChoosingSheet, // several sheets, none of this class: the teacher picks one
    Comparing,
    Previewing,           // diff is set
    ConfirmingOtherClass, // the preview was confirmed for another class's sheet: asked again
    Applying,
    Finished,  // message: the summary
    Failed,    // message: what the teacher is told
    Cancelled, // nothing changed, nothing said
};

enum class SyncTone { Plain, Success, Failure };

struct MassarDifferentialSyncState
{
    DifferentialStage stage = DifferentialStage::Idle;
    QString fileName;
    QList<MassarClassSheet> sheets;
    std::optional<int> sheetIndex;
    std::optional<MassarClassDiff> diff;
    // "Attention : ce fichier concerne la classe <nom>, pas <classe>." for the only sheet of a file
    // that names another class.
    std::optional<QString> otherClassWarning;
    QString message;
    SyncTone tone = SyncTone::Plain;
};

// One update of a class from a list: the file read off the UI thread, the sheet of the class,
// its comparison with the stored class, the preview's answers and the change in one transaction.
// Nothing is written before confirm() (and confirmOtherClass() for another class's sheet).
class MassarDifferentialSyncNotifier : public QObject
{
    Q_OBJECT
public:
    MassarDifferentialSyncNotifier(DifferentialSyncTarget target, MassarSyncServices services = {},
                                   QObject *parent = nullptr);

    const MassarDifferentialSyncState &state() const { return m_state; }
    const DifferentialSyncTarget &target() const { return m_target; }
    const MassarClassSheet *sheet() const;

    // Reads the picked file (its content, else its path); completes at ChoosingSheet, Previewing
    // or Failed.
    QFuture<void> start(platform::PickedFile file);
    QFuture<void> chooseSheet(int index);
    // The preview's "Confirmer la mise à jour"; for another class's sheet it asks again first.
    QFuture<void> confirm();
    QFuture<void> confirmOtherClass();
    void cancel();

    // "✅ Classe <nom> synchronisée : k maintenus, t transférés, n nouveaux, s radiés."
    static QString summaryText(const QString &className, const MassarClassDiff &diff);

Q_SIGNALS:
    void changed();

private:
    QFuture<void> compare();
    QFuture<void> apply();
    void fail(const QString &message, SyncTone tone);
    void failWith(const std::exception_ptr &error);
    void setStage(DifferentialStage stage);

    DifferentialSyncTarget m_target;
    MassarSyncServices m_services;
    MassarDifferentialSyncState m_state;
};

// The sheets of a class list: a Massar workbook's sheets, else the one sheet a general student
// list makes, carrying the class's own name and level and the year "En cours". Empty when neither
// reader finds a student, with the reader's French reason in reason when it refused the file.
// Pure; safe off the UI thread.
QList<MassarClassSheet> readClassListSheets(const QByteArray &bytes, const QString &fileName,
                                            const QString &className, const QString &level,
                                            QString *reason = nullptr);

// What the teacher is told of a failure: a French sentence (a repository's own, else a general
// one); the detail is for the log.
QString massarFailureText(const std::exception_ptr &error);

} // namespace zoz::massar
