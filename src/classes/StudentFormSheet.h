#pragma once

#include "domain/school/StudentRecord.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zoz::app {
class ChoiceGroup;
}
namespace zoz::platform {
class FileDialogs;
}

namespace zoz::classes {

class ClassManageNotifier;
class StudentAvatar;

// "Ajouter un élève" / "Modifier l'élève": identity, contacts, height and weight (with "," or
// "."), gender, exemption and a photo copied into the program's folder. Saves through the
// notifier; closes its sheet only when the save landed, else shows why in red.
class StudentFormSheet : public QWidget
{
    Q_OBJECT
public:
    // Without a student the form adds one to the notifier's class.
    // Pictures are picked through files (the program's dialogs by default).
    StudentFormSheet(ClassManageNotifier *notifier, const std::optional<data::StudentRecord> &student,
                     platform::FileDialogs *files = nullptr, QWidget *parent = nullptr);

    bool isEditing() const { return m_original.has_value(); }
    // The student the fields describe now (the edited one's other fields kept).
    data::StudentRecord formStudent() const;
    const std::optional<QString> &photo() const { return m_photo; }

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *numeroField() const { return m_numero; }
    QLineEdit *massarField() const { return m_massar; }
    QLineEdit *birthDateField() const { return m_birthDate; }
    QLineEdit *heightField() const { return m_height; }
    QLineEdit *weightField() const { return m_weight; }
    QPushButton *girlChip() const { return m_girl; }
    QPushButton *boyChip() const { return m_boy; }
    QCheckBox *exemptedSwitch() const { return m_exempted; }
    QPushButton *photoButton() const { return m_pickPhoto; }
    QPushButton *removePhotoButton() const { return m_removePhoto; }
    QPushButton *saveButton() const { return m_save; }
    // "🩺 Carnet Médical" beside the number, only on an edited student; null when adding.
    QPushButton *medicalButton() const { return m_medical; }
    // Shows the medical record button (the program can open records).
    void offerMedicalRecord();
    QLabel *errorLabel() const { return m_error; }

    // Picks a picture through the file dialogs and stores a copy as the form's photo.
    void pickPhoto();
    void save();

Q_SIGNALS:
    // The save landed: the success text to show.
    void saved(const QString &message);
    // "🩺 Carnet Médical" pressed: the student as he was when the form opened.
    void medicalRecordRequested(const data::StudentRecord &student);

private:
    void renderPhoto();
    void showError(const QString &error);

    ClassManageNotifier *m_notifier;
    platform::FileDialogs *m_files;
    std::optional<data::StudentRecord> m_original;
    std::optional<QString> m_photo;
    QString m_gender = QStringLiteral("M");

    StudentAvatar *m_avatar = nullptr;
    QWidget *m_avatarHost = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_nameError = nullptr;
    QLineEdit *m_numero = nullptr;
    QLineEdit *m_massar = nullptr;
    QLineEdit *m_birthDate = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_parentPhone = nullptr;
    QLineEdit *m_height = nullptr;
    QLineEdit *m_weight = nullptr;
    app::ChoiceGroup *m_genderGroup = nullptr;
    QPushButton *m_boy = nullptr;
    QPushButton *m_girl = nullptr;
    QCheckBox *m_exempted = nullptr;
    QPushButton *m_pickPhoto = nullptr;
    QPushButton *m_removePhoto = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_medical = nullptr;
    QLabel *m_error = nullptr;
    bool m_saving = false;
};

} // namespace zoz::classes
