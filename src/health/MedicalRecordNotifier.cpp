/*
 * Holds the state of the medical record screen and runs its database work asynchronously. Each
 * change copies m_state, edits the copy and passes it to setState(), which replaces the state and
 * emits changed(). load(), save() and writePhotoPath() give the repository hub a job that captures
 * plain values, then handle the result in a continuation on this object's context. Exceptions from
 * a job are caught there and logged, so callers see an outcome or loadError instead. Successful
 * writes also notify the mutation port, if there is one.
 */
#include "health/MedicalRecordNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/MedicalRecordRepository.h"
#include "health/HealthQueries.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"

namespace zoz::health {

namespace {

const QString kLogPrefix = QStringLiteral("MedicalRecordScreen: ");

// Carries what the load job read back to the continuation. readFailed and error are separate
// because a failed shuttle query sets only error: it is logged, and the record is still shown.
struct Loaded
{
    std::optional<StudentMedicalRecord> record;
    std::optional<ShuttleResult> shuttle;
    bool readFailed = false;
    QString error; // for the log only
};

const QString kReadFailed = QStringLiteral("Le carnet médical n'a pas pu être lu.");

} // namespace

// A null hub means the shared instance; mutations may be null and is tested before each use.
// Nothing is read here, so the record appears only after load().
MedicalRecordNotifier::MedicalRecordNotifier(const data::StudentRecord &student,
                                             app::LocalMutationPort *mutations, QObject *parent,
                                             data::RepositoryHub *hub)
    : QObject(parent)
    , m_student(student)
    , m_mutations(mutations)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{
    // The photo path is copied into the state because it can change while the screen is open,
    // whereas m_student stays as it was passed in.
    m_state.photoPath = student.photoPath;
}

data::StudentRecord MedicalRecordNotifier::shownStudent() const
{
    // Gives the student with the current photo, so a picture changed or removed here is reflected
    // without reloading the student.
    data::StudentRecord s = m_student;
    s.photoPath = m_state.photoPath;
    return s;
}

void MedicalRecordNotifier::setState(const MedicalRecordState &next)
{
    // The state is replaced before the signal goes out, so a slot that reads it sees the new
    // values.
    m_state = next;
    Q_EMIT changed();
}

QFuture<void> MedicalRecordNotifier::load()
{
    // Clears the previous error along with setting the flag, so a retry does not show the old
    // message while it runs.
    MedicalRecordState loading = m_state;
    loading.isLoading = true;
    loading.loadError.clear();
    setState(loading);
    const qint64 studentId = m_student.id.value_or(0);
    return platform::onContext(m_hub->run([studentId](data::RepositoryHub &hub) {
               Loaded out;
               // Two levels of optional: an empty outer one means the read failed, an empty inner
               // one means the student has no record yet. Mixing them up would present a failed
               // read as a blank record.
               const auto found = hub.medicalRecordRepository()->findMedicalRecord(studentId);
               if (!found) {
                   out.readFailed = true;
                   out.error = QStringLiteral("record not readable");
                   return out;
               }
               out.record = *found;
               // Uses the same text the form will show, so the test agrees with the field. No
               // record gives an empty text, which triggers the shuttle query; a stored 12 gives
               // "12.0" and skips it.
               const QString vmaText = out.record ? formFromRecord(*out.record).vmaText : QString();
               if (vmaNeedsShuttleValue(vmaText)) {
                   try {
                       out.shuttle = newestShuttleResult(*hub.databaseHelper().database(), studentId);
                   } catch (const std::exception &e) {
                       out.error = platform::errorText(e);
                   }
               }
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> done) {
            // Starts from the state as it is now, not from the copy made before the job, so that a
            // photo or busy flag changed meanwhile is kept.
            MedicalRecordState next = m_state;
            next.isLoading = false;
            Loaded loaded;
            try {
                // result() rethrows an exception from the job; here it is turned into a failed
                // read.
                loaded = done.result();
            } catch (const std::exception &e) {
                loaded.readFailed = true;
                loaded.error = platform::errorText(e);
            }
            if (!loaded.error.isEmpty())
                platform::Log::line(kLogPrefix + QStringLiteral("Erreur chargement carnet médical : ") +
                                    loaded.error);
            // After a failed read the form, the existing record and the run stay untouched, and
            // only the error text changes.
            if (loaded.readFailed) {
                next.loadError = kReadFailed;
            } else {
                next.existingRecord = loaded.record;
                // Without a stored record the form keeps its current content, which is the
                // defaults or what was already entered.
                if (loaded.record)
                    next.form = formFromRecord(*loaded.record);
                // Reset first, so a run from an earlier load does not remain when this one found
                // none.
                next.runVma.reset();
                if (loaded.shuttle)
                    next.runVma = runVmaFromShuttle(loaded.shuttle->value, loaded.shuttle->measuredDate);
            }
            setState(next);
        });
}

StudentMedicalRecord MedicalRecordNotifier::recordFromForm() const
{
    // Passes the loaded record along so that its id and certificate fields are carried over. The
    // health:: qualifier is needed, as the unqualified name would find this method.
    return health::recordFromForm(m_state.form, m_student.id.value_or(0), m_state.existingRecord);
}

void MedicalRecordNotifier::setLateraliteMain(const QString &value)
{
    MedicalRecordState next = m_state;
    next.form.lateraliteMain = value;
    setState(next);
}

void MedicalRecordNotifier::setLateralitePied(const QString &value)
{
    MedicalRecordState next = m_state;
    next.form.lateralitePied = value;
    setState(next);
}

void MedicalRecordNotifier::setHasPai(bool on)
{
    MedicalRecordState next = m_state;
    next.form.hasPai = on;
    setState(next);
}

bool MedicalRecordNotifier::addCondition(const QString &text)
{
    const std::optional<QStringList> list = withCondition(m_state.form.conditions, text);
    // A blank or duplicate entry leaves the state alone and emits no signal; false lets the caller
    // tell that nothing was added.
    if (!list)
        return false;
    MedicalRecordState next = m_state;
    next.form.conditions = *list;
    setState(next);
    return true;
}

void MedicalRecordNotifier::removeCondition(const QString &text)
{
    MedicalRecordState next = m_state;
    // Removes the first exact match. An absent text changes nothing in the list, but changed() is
    // still emitted.
    next.form.conditions.removeOne(text);
    setState(next);
}

void MedicalRecordNotifier::setInjuries(const QList<BodyInjury> &injuries)
{
    MedicalRecordState next = m_state;
    next.form.injuries = injuries;
    setState(next);
}

void MedicalRecordNotifier::setPdfBusy(bool savingPdf, bool sharing)
{
    // Both flags are set together, so each call must give the wanted value of both: (false, true)
    // marks sharing and also clears saving.
    MedicalRecordState next = m_state;
    next.isSavingPdf = savingPdf;
    next.isSharing = sharing;
    setState(next);
}

QFuture<MedicalRecordNotifier::SaveOutcome> MedicalRecordNotifier::save()
{
    const QString failed = QStringLiteral("Erreur lors de l'enregistrement");
    // Refusals come back as a ready future, so callers handle them in the same way as a finished
    // save. No job is started and isSaving is not touched.
    if (!m_state.canSave() || !m_student.id)
        return platform::readyFuture(SaveOutcome{false, failed});
    // Must run before recordFromForm(), which would read a text such as "72.5" in the heart-rate
    // field as empty and let the save erase the stored value.
    if (const std::optional<QString> unreadable = unreadableEntry(m_state.form))
        return platform::readyFuture(
            SaveOutcome{false, *unreadable + QStringLiteral(" Le carnet n'est pas enregistré.")});
    MedicalRecordState busy = m_state;
    busy.isSaving = true;
    setState(busy);
    const StudentMedicalRecord record = recordFromForm();
    const qint64 studentId = *m_student.id;
    // The columns are fixed before the job starts, so edits made while it runs stay in the form
    // but are not part of this save.
    const QVariantMap columns = formColumns(record);
    return platform::onContext(m_hub->run([studentId, columns](data::RepositoryHub &hub) {
               return hub.medicalRecordRepository()->upsertMedicalColumns(studentId, columns);
           }),
                               this)
        .then([this, failed](QFuture<bool> done) {
            bool ok = false;
            try {
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(kLogPrefix + QStringLiteral("save failed: ") + platform::errorText(e));
            }
            // isSaving is cleared for success and failure alike, since otherwise a failed save
            // would leave the state marked as saving. The form is kept for another try.
            MedicalRecordState next = m_state;
            next.isSaving = false;
            setState(next);
            if (!ok)
                return SaveOutcome{false, failed};
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            return SaveOutcome{true, QStringLiteral("Carnet médical enregistré avec succès")};
        });
}

// Shared by pickPhoto() and removePhoto(); an empty path clears the column. The state takes the
// new path only after a row was updated, so a failed write leaves the shown photo as it was.
QFuture<bool> MedicalRecordNotifier::writePhotoPath(const std::optional<QString> &path)
{
    const qint64 studentId = m_student.id.value_or(0);
    return platform::onContext(m_hub->run([studentId, path](data::RepositoryHub &hub) {
               return setStudentPhotoPath(*hub.databaseHelper().database(), studentId, path);
           }),
                               this)
        .then([this, path](QFuture<bool> done) {
            bool ok = false;
            try {
                ok = done.result();
            } catch (const std::exception &e) {
                platform::Log::line(kLogPrefix + QStringLiteral("Erreur capture photo élève : ") +
                                    platform::errorText(e));
            }
            if (ok) {
                MedicalRecordState next = m_state;
                next.photoPath = path;
                setState(next);
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
            }
            return ok;
        });
}

QFuture<MedicalRecordNotifier::SaveOutcome> MedicalRecordNotifier::pickPhoto(const QString &pickedPath)
{
    // The file is stored first and the row then receives the stored path, not the picked one. The
    // name prefix holds the student's id, for example "student_42_".
    const platform::PhotoStore::Stored stored =
        platform::PhotoStore(QStringLiteral("student_photos"))
            .store(pickedPath, QStringLiteral("student_") + QString::number(m_student.id.value_or(0)) + u'_');
    if (!stored.ok()) {
        platform::Log::line(kLogPrefix + QStringLiteral("Erreur capture photo élève : photo not stored"));
        // The message is left empty on failure; the detail goes to the log only.
        return platform::readyFuture(SaveOutcome{false, {}});
    }
    const QString path = stored.path;
    return platform::onContext(writePhotoPath(path), this).then([](bool ok) {
        return ok ? SaveOutcome{true, QStringLiteral("✅ Photo de l'élève mise à jour")}
                  : SaveOutcome{false, {}};
    });
}

QFuture<bool> MedicalRecordNotifier::removePhoto()
{
    return writePhotoPath(std::nullopt);
}

} // namespace zoz::health
