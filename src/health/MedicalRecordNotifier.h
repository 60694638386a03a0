#pragma once

#include "domain/school/StudentRecord.h"
#include "health/MedicalForm.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::health {

struct MedicalRecordState
{
    bool isLoading = true;
    bool isSaving = false;
    bool isSavingPdf = false;
    bool isSharing = false;
    // Set when the stored record could not be read: the form is not saved over it.
    QString loadError;
    std::optional<StudentMedicalRecord> existingRecord;
    std::optional<QString> photoPath;
    MedicalForm form;
    // Read from the newest shuttle run when no VMA is stored; shown as such and never saved.
    std::optional<RunVma> runVma;

    bool canSave() const { return !isLoading && !isSaving && loadError.isEmpty(); }
};

// The medical record of one student while its dialog is open: the load, the form, the save and
// the photo. Health values never reach the log.
class MedicalRecordNotifier : public QObject
{
    Q_OBJECT
public:
    MedicalRecordNotifier(const data::StudentRecord &student, app::LocalMutationPort *mutations,
                          QObject *parent = nullptr, data::RepositoryHub *hub = nullptr);

    const MedicalRecordState &state() const { return m_state; }
    const data::StudentRecord &student() const { return m_student; }
    // The student as the report prints him: the photo the dialog shows.
    data::StudentRecord shownStudent() const;

    QFuture<void> load();
    StudentMedicalRecord recordFromForm() const;

    // Typed texts change the form without changed(): the fields already show them.
    void setFcText(const QString &text) { m_state.form.fcText = text; }
    void setIrdText(const QString &text) { m_state.form.irdText = text; }
    void setVmaText(const QString &text) { m_state.form.vmaText = text; }
    void setPaiText(const QString &text) { m_state.form.paiText = text; }
    void setNotesText(const QString &text) { m_state.form.notesText = text; }
    void setLateraliteMain(const QString &value);
    void setLateralitePied(const QString &value);
    void setHasPai(bool on);
    // False when the text is empty or already listed (nothing changes).
    bool addCondition(const QString &text);
    void removeCondition(const QString &text);
    void setInjuries(const QList<BodyInjury> &injuries);
    void setPdfBusy(bool savingPdf, bool sharing);

    struct SaveOutcome
    {
        bool saved = false;
        QString message; // French, for the snack bar
    };
    // Writes the form's columns of the student's row (inserted when missing), in one statement.
    // Refused while loading, after a failed load, while a save runs and while a typed number
    // cannot be read (the message names it; the stored row is untouched).
    QFuture<SaveOutcome> save();

    // Stores a picked picture as the student's photo at once; the message is empty on failure.
    QFuture<SaveOutcome> pickPhoto(const QString &pickedPath);
    QFuture<bool> removePhoto();

Q_SIGNALS:
    void changed();

private:
    void setState(const MedicalRecordState &next);
    QFuture<bool> writePhotoPath(const std::optional<QString> &path);

    data::StudentRecord m_student;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    MedicalRecordState m_state;
};

} // namespace zoz::health
