/*
 * Shows the form for a new team and sends it to the notifier. The chosen sport chip decides
 * whether the typed sport field is visible and required. Pressing the button checks the fields,
 * then starts an asynchronous creation; its result either closes the dialog after announcing the
 * team, or leaves it open with the notifier's error text. The typed values stay in the widgets, so
 * a failed attempt can be repeated.
 */
#include "association/CreateTeamDialog.h"

#include "app/widgets/DialogButtons.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/ChipChoice.h"
#include "domain/association/TeamRules.h"
#include "platform/async/Async.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::association {

CreateTeamDialog::CreateTeamDialog(AssTeamsNotifier *notifier, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
{
    setWindowTitle(QStringLiteral("Créer une équipe ASS 🏆"));
    setAccessibleName(windowTitle());
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(windowTitle(), this, QStringLiteral("font-size: 18px; font-weight: 800;")));

    const QString nameLabel = QStringLiteral("Nom de l'équipe * (ex: Football Cadets A)");
    auto *nameTitle = plainLabel(nameLabel, this);
    layout->addWidget(nameTitle);
    m_name = new QLineEdit(this);
    m_name->setAccessibleName(nameLabel);
    nameTitle->setBuddy(m_name);
    layout->addWidget(m_name);
    m_nameError = fieldError(this);
    layout->addWidget(m_nameError);

    layout->addWidget(
        plainLabel(QStringLiteral("Discipline / Sport *"), this, QStringLiteral("font-weight: 700;")));
    m_sports = new ChipChoice(QStringLiteral("Sport"), this);
    m_sports->setOptions(teamSports());
    // Must follow setOptions, which creates the group that holds the choice. The list of sports
    // must not be empty, as first() requires an element.
    m_sports->setCurrentValue(teamSports().first());
    connect(m_sports, &ChipChoice::chosen, this, &CreateTeamDialog::showCustomSport);
    layout->addWidget(m_sports);

    const QString customLabel = QStringLiteral("Nom du sport personnalisé *");
    m_customSportLabel = plainLabel(customLabel, this);
    layout->addWidget(m_customSportLabel);
    m_customSport = new QLineEdit(this);
    m_customSport->setAccessibleName(customLabel);
    m_customSport->setPlaceholderText(QStringLiteral("Ex: Cross-country, Ultimate Frisbee…"));
    m_customSportLabel->setBuddy(m_customSport);
    layout->addWidget(m_customSport);
    m_customSportError = fieldError(this);
    layout->addWidget(m_customSportError);

    const QString notesLabel = QStringLiteral("Notes / Remarques (optionnel)");
    auto *notesTitle = plainLabel(notesLabel, this);
    layout->addWidget(notesTitle);
    m_notes = new QLineEdit(this);
    m_notes->setAccessibleName(notesLabel);
    notesTitle->setBuddy(m_notes);
    layout->addWidget(m_notes);

    m_failure = fieldError(this);
    layout->addWidget(m_failure);
    m_create = new QPushButton(QStringLiteral("Créer l'équipe"), this);
    m_create->setAccessibleName(m_create->text());
    m_create->setDefault(true);
    connect(m_create, &QPushButton::clicked, this, [this] { confirmCreateTeam(); });
    layout->addLayout(app::dialogButtons(this, m_create));
    // The initial sport was set before the signal was connected, so the custom field's visibility
    // has to be settled once by hand.
    showCustomSport();
}

// isHidden tells whether the label itself was hidden, so the answer also holds while the dialog is
// not on screen, where isVisible would be false.
QString CreateTeamDialog::nameError() const
{
    return !m_nameError->isHidden() ? m_nameError->text() : QString();
}

QString CreateTeamDialog::customSportError() const
{
    return !m_customSportError->isHidden() ? m_customSportError->text() : QString();
}

bool CreateTeamDialog::customSportMode() const
{
    return m_sports->currentValue() == kCustomSport;
}

// Leaving the custom sport clears its error, but the typed text stays and is there again if the
// user comes back to it.
void CreateTeamDialog::showCustomSport()
{
    const bool custom = customSportMode();
    m_customSportLabel->setVisible(custom);
    m_customSport->setVisible(custom);
    if (!custom)
        showFieldError(m_customSportError, {});
}

QFuture<std::optional<AssTeam>> CreateTeamDialog::confirmCreateTeam()
{
    const QString name = m_name->text().trimmed();
    const bool custom = customSportMode();
    const QString customSport = m_customSport->text().trimmed();
    // Both fields are checked before returning, so two mistakes show together. An earlier creation
    // failure is cleared at the same time.
    showFieldError(m_nameError, name.isEmpty() ? QStringLiteral("Le nom est obligatoire") : QString());
    showFieldError(m_customSportError, custom && customSport.isEmpty()
                                           ? QStringLiteral("Le nom du sport est obligatoire")
                                           : QString());
    showFieldError(m_failure, {});
    if (name.isEmpty() || (custom && customSport.isEmpty()))
        return platform::readyFuture(std::optional<AssTeam>());
    // The typed sport is already trimmed: " Ultimate Frisbee " is sent as "Ultimate Frisbee". With
    // a usual sport, text left in the hidden field is ignored.
    const QString sport = custom ? customSport : m_sports->currentValue();
    // Disabled while the creation runs, so a second click cannot create the team twice.
    m_create->setEnabled(false);
    QFuture<std::optional<AssTeam>> done =
        m_notifier->createTeam(name, m_notes->text().trimmed(), m_notifier->schoolYearId(), sport);
    return platform::onContext(done, this).then([this](QFuture<std::optional<AssTeam>> f) {
        // Enabled again before the result is read, since result() rethrows a failure stored in the
        // future and the button would otherwise stay disabled.
        m_create->setEnabled(true);
        const std::optional<AssTeam> team = f.result();
        if (!team) {
            showFieldError(m_failure, m_notifier->state().errorText.value_or(QString()));
            return team;
        }
        // Emitted before accept, so listeners have the team by the time the dialog reports its
        // closing.
        Q_EMIT created(*team);
        accept();
        return team;
    });
}

} // namespace zoz::association
