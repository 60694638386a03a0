/*
 * Builds the sheet that adds or edits one student and saves through the class notifier. The
 * optional record given to the constructor sets the mode and seeds the fields, while m_gender and
 * m_photo hold the two values kept outside the input fields; changing either redraws the avatar.
 * On save, formStudent lays the form over the original record and the students notifier adds or
 * updates it asynchronously. Success emits a message and closes the sheet; failure keeps it open
 * with an error, so the entries are not lost.
 */
#include "classes/StudentFormSheet.h"

#include "app/theme/AppColors.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "classes/ClassManageNotifier.h"
#include "classes/ClassStudentsNotifier.h"
#include "classes/ManageStyle.h"
#include "classes/StudentAvatar.h"
#include "domain/classes/StudentFormRules.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/ui/FileDialogs.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::classes {

namespace {

// Darker than the pink of the avatar rules. It colours the checked girl chip, the girl's avatar
// and the save button.
const QColor kGirlChip{0xBE, 0x18, 0x5D};

// Blank input becomes no value instead of an empty string, so emptying a field clears what the
// record held.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QLineEdit *field(const QString &label, QFormLayout *form, QWidget *parent, const QString &text = {})
{
    auto *edit = new QLineEdit(text, parent);
    edit->setAccessibleName(label);
    form->addRow(label, edit);
    return edit;
}

// The date picker of the birth date: 1 January 1980 to today, opened on the field's date, else
// on 1 January 2008.
std::optional<QDate> pickDate(QWidget *parent, const QString &current)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Date de naissance"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setMinimumDate(QDate(1980, 1, 1));
    calendar->setMaximumDate(platform::Clock::today());
    // A blank or malformed text parses to an invalid date, which selects the fallback day.
    const QDate typed = QDate::fromString(current.trimmed(), Qt::ISODate);
    calendar->setSelectedDate(typed.isValid() ? typed : QDate(2008, 1, 1));
    calendar->setAccessibleName(QStringLiteral("Calendrier"));
    layout->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Choisir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click or Enter on a day accepts the dialog without the button.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // Cancel, Escape and closing the window all end here with no date, and the caller then leaves
    // its field alone.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

} // namespace

// A null notifier still gives a working form, but no number is suggested and save does nothing.
// The last step is renderPhoto, which needs the avatar host and its layout in place.
StudentFormSheet::StudentFormSheet(ClassManageNotifier *notifier,
                                   const std::optional<data::StudentRecord> &student,
                                   platform::FileDialogs *files, QWidget *parent)
    : QWidget(parent)
    , m_notifier(notifier)
    , m_files(files ? files : &platform::FileDialogs::instance())
    , m_original(student)
{
    const QString title =
        isEditing() ? QStringLiteral("Modifier l'élève") : QStringLiteral("Ajouter un élève");
    setAccessibleName(title);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(title, QStringLiteral("font-size: 18px; font-weight: 800;"), this), 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, [this] {
        // Without a BottomSheet around the form there is nothing to close and the button does
        // nothing.
        if (app::BottomSheet *sheet = app::BottomSheet::of(this))
            sheet->close();
    });
    head->addWidget(close);
    outer->addLayout(head);

    auto *scroll = new QScrollArea(this);
    // Only the body scrolls. The title, the error line and the save button sit in the outer
    // layout, so they stay in view however long the form is.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    // An empty record stands in when adding, so the fields below are filled the same way in both
    // modes.
    const data::StudentRecord s = student.value_or(data::StudentRecord{});
    m_photo = s.photoPath;
    // Narrows the stored gender to exactly F or M, with M for an absent or other value, so one of
    // the two chips matches.
    m_gender = s.gender.value_or(QStringLiteral("M")) == u"F" ? QStringLiteral("F") : QStringLiteral("M");

    // This holder keeps the avatar's place in the layout, since renderPhoto deletes the avatar and
    // builds a new one inside it.
    m_avatarHost = new QWidget(body);
    auto *avatarLayout = new QHBoxLayout(m_avatarHost);
    avatarLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_avatarHost, 0, Qt::AlignHCenter);
    auto *photoRow = new QHBoxLayout;
    photoRow->addStretch(1);
    m_pickPhoto = new QPushButton(QStringLiteral("Galerie"), body);
    m_pickPhoto->setProperty("kind", QStringLiteral("outlined"));
    m_pickPhoto->setAccessibleName(QStringLiteral("Galerie"));
    connect(m_pickPhoto, &QPushButton::clicked, this,
            [this] { app::openLater(this, [this] { pickPhoto(); }); });
    photoRow->addWidget(m_pickPhoto);
    m_removePhoto = new QPushButton(QStringLiteral("Supprimer"), body);
    m_removePhoto->setProperty("kind", QStringLiteral("danger"));
    m_removePhoto->setAccessibleName(QStringLiteral("Supprimer la photo"));
    connect(m_removePhoto, &QPushButton::clicked, this, [this] {
        m_photo.reset(); // the copied file stays in the folder
        renderPhoto();
    });
    photoRow->addWidget(m_removePhoto);
    photoRow->addStretch(1);
    layout->addLayout(photoRow);

    auto *form = new QFormLayout;
    layout->addLayout(form);
    m_name = field(QStringLiteral("Nom et Prénom *"), form, body, s.name);
    m_nameError = plainLabel(
        QString(), QStringLiteral("color: %1; font-size: 12px;").arg(app::colors::error.name()), body);
    m_nameError->hide();
    form->addRow(QString(), m_nameError);
    QString numero = s.numero.value_or(QString()).trimmed();
    // A number is suggested whenever the record has none, when editing too. It is ordinary field
    // text, so saving without touching it stores it.
    if (numero.isEmpty() && notifier)
        numero = notifier->nextNumero();
    const QString numeroLabel = QStringLiteral("N° / Rang (ر.ت)");
    m_numero = new QLineEdit(numero, body);
    m_numero->setAccessibleName(numeroLabel);
    // Limits typing to whole numbers from 0 to 99999. An emptied field does not block saving,
    // since save does not ask the validator, and formStudent turns it into no number.
    m_numero->setValidator(new QIntValidator(0, 99999, m_numero));
    // The medical button is made only when editing, because its handler dereferences m_original.
    // It stays hidden until offerMedicalRecord is called.
    if (isEditing()) {
        auto *numeroRow = new QHBoxLayout;
        numeroRow->addWidget(m_numero, 1);
        m_medical = new QPushButton(QStringLiteral("🩺 Carnet Médical"), body);
        m_medical->setProperty("kind", QStringLiteral("outlined"));
        m_medical->setAccessibleName(m_medical->text());
        m_medical->hide();
        connect(m_medical, &QPushButton::clicked, this,
                [this] { Q_EMIT medicalRecordRequested(*m_original); });
        numeroRow->addWidget(m_medical);
        form->addRow(numeroLabel, numeroRow);
    } else {
        form->addRow(numeroLabel, m_numero);
    }
    m_massar = field(QStringLiteral("Code Massar"), form, body, s.massarCode.value_or(QString()));

    auto *dateRow = new QHBoxLayout;
    m_birthDate = new QLineEdit(s.birthDate.value_or(QString()), body);
    // Read-only, so the text comes from the record or from the calendar, which writes yyyy-MM-dd,
    // the ISO form that pickDate parses when it opens again.
    m_birthDate->setReadOnly(true);
    m_birthDate->setPlaceholderText(QStringLiteral("Sélectionner une date"));
    m_birthDate->setAccessibleName(QStringLiteral("Date de naissance (AAAA-MM-JJ)"));
    dateRow->addWidget(m_birthDate, 1);
    auto *calendar = new QPushButton(QStringLiteral("📅"), body);
    calendar->setProperty("kind", QStringLiteral("outlined"));
    calendar->setAccessibleName(QStringLiteral("Choisir la date de naissance"));
    connect(calendar, &QPushButton::clicked, this, [this] {
        app::openLater(this, [this] {
            if (const std::optional<QDate> date = pickDate(this, m_birthDate->text()))
                m_birthDate->setText(date->toString(QStringLiteral("yyyy-MM-dd")));
        });
    });
    dateRow->addWidget(calendar);
    form->addRow(QStringLiteral("Date de naissance (AAAA-MM-JJ)"), dateRow);

    m_phone = field(QStringLiteral("Tél. Élève"), form, body, s.phone.value_or(QString()));
    m_parentPhone = field(QStringLiteral("Tél. Parent"), form, body, s.parentPhone.value_or(QString()));
    // Measures travel as text: measureText fills the field and readMeasure parses it in
    // formStudent, so the two must agree on the format.
    m_height = field(QStringLiteral("Taille (cm)"), form, body, measureText(s.heightCm));
    m_weight = field(QStringLiteral("Poids (kg)"), form, body, measureText(s.weightKg));

    auto *genderRow = new QHBoxLayout;
    genderRow->addWidget(plainLabel(QStringLiteral("Genre : "), QStringLiteral("font-weight: 700;"), body));
    m_genderGroup = new app::ChoiceGroup(this);
    m_boy = new QPushButton(QStringLiteral("Garçon (M)"), body);
    m_girl = new QPushButton(QStringLiteral("Fille (F)"), body);
    // The order matters: the code below takes id 0 as the boy and id 1 as the girl, so swapping
    // the chips here would swap the stored genders.
    for (QPushButton *chip : {m_boy, m_girl}) {
        chip->setProperty("kind", QStringLiteral("chip"));
        chip->setAccessibleName(chip->text());
        m_genderGroup->addButton(chip);
        genderRow->addWidget(chip);
    }
    m_girl->setStyleSheet(
        QStringLiteral("QPushButton:checked { background: %1; color: white; }").arg(kGirlChip.name()));
    genderRow->addStretch(1);
    layout->addLayout(genderRow);
    // Set before the handler is connected, so the first selection does not redraw the avatar.
    m_genderGroup->setCurrent(m_gender == u"F" ? 1 : 0);
    connect(m_genderGroup, &app::ChoiceGroup::chosen, this, [this](int id) {
        // Without this check a negative id would fall through to the line below and be stored as
        // M.
        if (id < 0)
            return;
        m_gender = id == 1 ? QStringLiteral("F") : QStringLiteral("M");
        renderPhoto();
    });

    m_exempted = new QCheckBox(QStringLiteral("Dispensé d'EPS (Inapte Médical)"), body);
    m_exempted->setProperty("kind", QStringLiteral("switch"));
    m_exempted->setAccessibleName(m_exempted->text());
    m_exempted->setChecked(s.isExempted);
    layout->addWidget(m_exempted);
    QLabel *exemptNote = plainLabel(QStringLiteral("Exclut l'élève des épreuves physiques et d'évaluation"),
                                    QStringLiteral("font-size: 12px;"), body);
    layout->addWidget(exemptNote);
    // The label pointer is captured by value because the connection outlives the constructor's
    // local variables.
    const auto exemptColor = [exemptNote](bool on) {
        exemptNote->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;")
                                      .arg((on ? app::colors::error : app::colors::inkMuted).name()));
    };
    // Called once by hand, since the box was set before the connection and its toggled signal has
    // already passed.
    exemptColor(s.isExempted);
    connect(m_exempted, &QCheckBox::toggled, this, exemptColor);
    layout->addStretch(1);

    // Failures of the photo store or of the save show here above the button; a missing name has
    // its own line under its field.
    m_error = plainLabel(QString(),
                         QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()), this);
    m_error->hide();
    outer->addWidget(m_error);
    m_save = new QPushButton(
        isEditing() ? QStringLiteral("Mettre à jour") : QStringLiteral("Enregistrer l'élève"), this);
    m_save->setAccessibleName(m_save->text());
    m_save->setMinimumHeight(48);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800; }")
                              .arg(kGirlChip.name()));
    connect(m_save, &QPushButton::clicked, this, &StudentFormSheet::save);
    outer->addWidget(m_save);
    renderPhoto();
}

void StudentFormSheet::offerMedicalRecord()
{
    // When adding, the button was never made, so the call has no effect.
    if (m_medical)
        m_medical->show();
}

// Rebuilds the avatar from the form's current values, since a StudentAvatar takes its photo and
// colour at construction. Typing a name does not call this, so the letter follows the name at the
// next change of gender or photo.
void StudentFormSheet::renderPhoto()
{
    // Deleting the widget also takes it out of the host's layout, so the new one does not land
    // beside it.
    delete m_avatar;
    data::StudentRecord s;
    s.name = m_name ? m_name->text() : QString();
    s.gender = m_gender;
    s.photoPath = m_photo;
    // The photo is not deferred, so it is decoded by the time showsPhoto is asked for the
    // accessible name.
    m_avatar = StudentAvatar::fromStudent(
        s, 76, {.color = m_gender == u"M" ? QColor(0x00, 0x57, 0xFF) : kGirlChip, .circular = true},
        m_avatarHost);
    m_avatar->setAccessibleName(m_avatar->showsPhoto() ? QStringLiteral("Photo de l'élève")
                                                       : QStringLiteral("Pas de photo"));
    m_avatarHost->layout()->addWidget(m_avatar);
    // Goes by the photo text and not by the drawn result, so an inline image that fails to decode
    // can still be removed.
    if (m_removePhoto)
        m_removePhoto->setVisible(avatar::hasDisplayablePhoto(m_photo));
}

void StudentFormSheet::pickPhoto()
{
    platform::FilePickRequest request;
    request.title = QStringLiteral("Choisir une photo");
    request.extensions = platform::PhotoStore::allowedExtensions();
    // Only the path is used below, so the file's content need not be loaded with the pick.
    request.withContent = false;
    const std::optional<platform::PickedFile> picked = m_files->pickFile(this, request);
    if (!picked)
        return;
    const platform::PhotoStore::Stored stored = platform::PhotoStore(QStringLiteral("student_photos"))
                                                    .store(picked->path, QStringLiteral("student_"));
    // A failed copy leaves m_photo alone, so the previous photo stays in the form.
    if (!stored.ok()) {
        platform::Log::line(QStringLiteral("Error picking student photo: not stored"));
        showError(QStringLiteral("Impossible de charger la photo : ") + stored.error);
        return;
    }
    // This changes the form's value only; the student's record gets the new path when the form is
    // saved.
    m_photo = stored.path;
    m_error->hide();
    renderPhoto();
}

data::StudentRecord StudentFormSheet::formStudent() const
{
    // Starts from the original record so that values the form does not edit survive an update.
    data::StudentRecord s = m_original.value_or(data::StudentRecord{});
    // The notifier's class replaces the one in the record; the record's own is kept only when
    // there is no notifier.
    s.classroomId = m_notifier ? std::optional<qint64>(m_notifier->classroomId()) : s.classroomId;
    s.name = m_name->text().trimmed();
    s.numero = trimmedOrNone(m_numero->text());
    s.massarCode = trimmedOrNone(m_massar->text());
    s.birthDate = trimmedOrNone(m_birthDate->text());
    s.phone = trimmedOrNone(m_phone->text());
    s.parentPhone = trimmedOrNone(m_parentPhone->text());
    s.heightCm = readMeasure(m_height->text());
    s.weightKg = readMeasure(m_weight->text());
    s.gender = m_gender;
    s.isExempted = m_exempted->isChecked();
    s.photoPath = m_photo;
    return s;
}

void StudentFormSheet::showError(const QString &error)
{
    m_error->setText(error);
    m_error->show();
}

// Checks the name, starts the add or the update and returns; the result arrives later in the
// callbacks. m_saving turns away further clicks until then, so a double click does not add the
// student twice.
void StudentFormSheet::save()
{
    if (m_saving || !m_notifier)
        return;
    const bool blank = m_name->text().trimmed().isEmpty();
    // Refreshed on every attempt, so a corrected name also clears the earlier message.
    m_nameError->setText(blank ? QStringLiteral("Le nom est obligatoire") : QString());
    m_nameError->setVisible(blank);
    if (blank)
        return;
    const data::StudentRecord student = formStudent();
    ClassStudentsNotifier *students = m_notifier->students();
    // The sheet can be closed while the save is running, so the failure handler checks that it
    // still exists before touching it.
    QPointer<StudentFormSheet> self(this);
    const auto failed = [self, students] {
        if (!self)
            return;
        self->m_saving = false;
        self->showError(students->state().error.value_or(QStringLiteral("Erreur lors de l'enregistrement")));
    };
    // Raised before the call starts: if a callback ran at once, raising the flag afterwards would
    // leave the form locked.
    m_saving = true;
    if (!isEditing()) {
        // An add yields the stored record, or nothing on failure, and an exception takes the same
        // failure path. The message uses the name that came back, not the field's text.
        platform::whenDone(
            students->addStudent(student), this,
            [this, failed](std::optional<data::StudentRecord> added) {
                if (!added) {
                    failed();
                    return;
                }
                m_saving = false;
                // The message goes out while the sheet is still open. The true passed to close
                // sets a finished save apart from the plain close of the ✕ button.
                Q_EMIT saved(QStringLiteral("✅ Élève ") + added->name +
                             QStringLiteral(" ajouté avec succès !"));
                if (app::BottomSheet *sheet = app::BottomSheet::of(this))
                    sheet->close(true);
            },
            [failed](const std::exception_ptr &) { failed(); });
        return;
    }
    // An update yields a plain flag instead of a record; failure and closing work as for an add.
    platform::whenDone(
        students->updateStudent(student), this,
        [this, failed](bool updated) {
            if (!updated) {
                failed();
                return;
            }
            m_saving = false;
            Q_EMIT saved(QStringLiteral("✅ Profil élève mis à jour."));
            if (app::BottomSheet *sheet = app::BottomSheet::of(this))
                sheet->close(true);
        },
        [failed](const std::exception_ptr &) { failed(); });
}

} // namespace zoz::classes
