/*
 * Collects the data of one student in a form and saves it through the notifier, with a second
 * dialog for the birth date. pickBirthDate() opens the calendar, and its picked signal writes the
 * date into the read-only field. saveManualStudent() checks the name, turns the fields into a
 * record and starts the save; when the result comes back it emits saved or failed, and only a
 * success closes the form. The notifier is kept as a plain pointer and used at each save, so it
 * must outlive the form.
 */
#include "association/ManualAddDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/DialogButtons.h"
#include "association/AssStudentImport.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "platform/Clock.h"
#include "platform/async/Async.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::association {

namespace {

// Adds a label and, below it, a line edit to the layout. The label becomes the buddy of the edit
// and also its accessible name, so the two stay tied for assistive tools. The edit is owned by
// parent.
QLineEdit *field(const QString &label, QVBoxLayout *layout, QWidget *parent)
{
    QLabel *title = plainLabel(label, parent);
    layout->addWidget(title);
    auto *edit = new QLineEdit(parent);
    edit->setAccessibleName(label);
    title->setBuddy(edit);
    layout->addWidget(edit);
    return edit;
}

} // namespace

BirthDatePicker::BirthDatePicker(const QDate &initial, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Date de naissance"));
    setAccessibleName(windowTitle());
    auto *layout = new QVBoxLayout(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setAccessibleName(QStringLiteral("Calendrier"));
    m_calendar->setLocale(QLocale(QLocale::French));
    // The range is set before the selection because the calendar clamps a selected date to its
    // range: an initial 1 January 1970 would become 1 January 1980.
    m_calendar->setDateRange(QDate(1980, 1, 1), platform::Clock::today());
    m_calendar->setSelectedDate(initial);
    layout->addWidget(m_calendar);
    m_choose = new QPushButton(QStringLiteral("Choisir"), this);
    m_choose->setAccessibleName(m_choose->text());
    m_choose->setDefault(true);
    connect(m_choose, &QPushButton::clicked, this, [this] {
        Q_EMIT picked(m_calendar->selectedDate());
        accept();
    });
    // Double-clicking a day or pressing Enter on it clicks the button, so both ways emit picked
    // and close the dialog through the same code.
    connect(m_calendar, &QCalendarWidget::activated, m_choose, &QPushButton::click);
    layout->addLayout(app::dialogButtons(this, m_choose));
}

ManualAddDialog::ManualAddDialog(AssTeamsNotifier *notifier, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
{
    setWindowTitle(QStringLiteral("Nouveau profil élève ASS 🏃♂️"));
    setAccessibleName(windowTitle());
    setMinimumWidth(460);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(windowTitle(), this, QStringLiteral("font-size: 18px; font-weight: 800;")));

    m_name = field(QStringLiteral("Nom et Prénom *"), layout, this);
    m_nameError = fieldError(this);
    layout->addWidget(m_nameError);

    QLabel *genderTitle = plainLabel(QStringLiteral("Sexe *"), this);
    layout->addWidget(genderTitle);
    m_gender = new QComboBox(this);
    m_gender->addItem(QStringLiteral("Garçon (M)"), QStringLiteral("M"));
    m_gender->addItem(QStringLiteral("Fille (F)"), QStringLiteral("F"));
    app::makeComboAccessible(m_gender, genderTitle);
    layout->addWidget(m_gender);

    m_massar = field(QStringLiteral("Code Massar / الرمز (optionnel)"), layout, this);

    const QString birthLabel = QStringLiteral("Date de naissance (AAAA-MM-JJ)");
    QLabel *birthTitle = plainLabel(birthLabel, this);
    layout->addWidget(birthTitle);
    auto *birthRow = new QHBoxLayout;
    m_birth = new QLineEdit(this);
    // Typing is off, so the field stays empty until the calendar fills it in the yyyy-MM-dd form.
    m_birth->setReadOnly(true);
    m_birth->setAccessibleName(birthLabel);
    birthTitle->setBuddy(m_birth);
    birthRow->addWidget(m_birth, 1);
    m_calendarButton = new QToolButton(this);
    m_calendarButton->setIcon(app::appIcon(app::AppIcon::calendar, app::colors::primary));
    m_calendarButton->setToolTip(QStringLiteral("Choisir la date de naissance"));
    m_calendarButton->setAccessibleName(m_calendarButton->toolTip());
    connect(m_calendarButton, &QToolButton::clicked, this, [this] { pickBirthDate(); });
    birthRow->addWidget(m_calendarButton);
    layout->addLayout(birthRow);

    m_numero = field(QStringLiteral("N° / Rang (optionnel)"), layout, this);
    m_parentPhone = field(QStringLiteral("Téléphone parent (optionnel)"), layout, this);

    m_save = new QPushButton(QStringLiteral("Créer l'élève ASS"), this);
    m_save->setAccessibleName(m_save->text());
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { saveManualStudent(); });
    layout->addLayout(app::dialogButtons(this, m_save));
}

QString ManualAddDialog::nameError() const
{
    // isHidden() tells whether the label itself was hidden; isVisible() would also be false while
    // the dialog is not on screen.
    return !m_nameError->isHidden() ? m_nameError->text() : QString();
}

BirthDatePicker *ManualAddDialog::pickBirthDate()
{
    auto *picker = new BirthDatePicker(QDate(2008, 1, 1), this);
    // The picker deletes itself once closed, so a caller must not use the returned pointer after
    // that.
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &BirthDatePicker::picked, this,
            [this](const QDate &date) { m_birth->setText(date.toString(QStringLiteral("yyyy-MM-dd"))); });
    picker->open();
    return picker;
}

QFuture<bool> ManualAddDialog::saveManualStudent()
{
    ManualStudentForm form;
    form.name = m_name->text();
    form.gender = m_gender->currentData().toString();
    form.massarCode = m_massar->text();
    form.birthDate = m_birth->text();
    form.numero = m_numero->text();
    form.parentPhone = m_parentPhone->text();
    // Trimmed for the check and the messages: a name made of spaces counts as empty. The form
    // keeps the text as typed.
    const QString name = form.name.trimmed();
    showFieldError(m_nameError, name.isEmpty() ? QStringLiteral("Le nom est obligatoire") : QString());
    // An empty name ends here with a finished future holding false, before the button is disabled
    // or the notifier is called.
    if (name.isEmpty())
        return platform::readyFuture(false);
    // Disabled until the answer comes, so that a second press cannot start a second save.
    m_save->setEnabled(false);
    QFuture<std::optional<data::StudentUpsertResult>> done =
        m_notifier->saveManualStudent(manualStudentRecord(form));
    return platform::onContext(done, this)
        .then([this, name](QFuture<std::optional<data::StudentUpsertResult>> f) {
            // Enabled again before the result is looked at, so a save without a result leaves the
            // filled form ready for another try.
            m_save->setEnabled(true);
            const std::optional<data::StudentUpsertResult> r = f.result();
            if (!r) {
                Q_EMIT failed(QStringLiteral("❌ Erreur lors de l'enregistrement"));
                return false;
            }
            // The created flag picks the message: a new profile, or a known one that was updated.
            // The signal goes out before accept() closes the form.
            Q_EMIT saved(r->created ? QStringLiteral("✅ Profil élève ASS ") + name +
                                          QStringLiteral(" créé avec succès !")
                                    : QStringLiteral("✅ Profil élève existant ") + name +
                                          QStringLiteral(" mis à jour sans doublon !"));
            accept();
            return true;
        });
}

} // namespace zoz::association
