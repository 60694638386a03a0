/*
 * Edits one membership from a copy taken when the dialog opens, and saves it through the notifier.
 * The jersey number is compared with the notifier's current members at the moment of saving, not
 * with those known at opening. A clash or a failed save leaves the dialog open with the entries
 * intact; a success emits a message for the opener to show, then closes.
 */
#include "association/EditMemberDialog.h"

#include "app/widgets/DialogButtons.h"
#include "app/widgets/SnackBar.h"
#include "association/AssTeamsNotifier.h"
#include "association/AssWidgets.h"
#include "association/PositionPicker.h"
#include "domain/association/TeamRules.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::association {

// The team starts as a stand-by with the right id and generic texts, and is replaced when the
// notifier's state holds that id. The sport shown by the position picker is therefore "Football"
// when the team is not found.
EditMemberDialog::EditMemberDialog(AssTeamsNotifier *notifier, const AssTeamMember &member, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_member(member)
    , m_team{member.teamId, QStringLiteral("Équipe"), QStringLiteral("Football"), 0}
{
    for (const AssTeam &t : m_notifier->state().teams) {
        if (t.id == member.teamId)
            m_team = t;
    }
    setWindowTitle(QStringLiteral("Éditer Joueur · ") + member.student.name);
    setAccessibleName(windowTitle());
    setMinimumWidth(480);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(windowTitle(), this, QStringLiteral("font-size: 18px; font-weight: 800;")));

    m_positions = new PositionPicker(
        [](const QString &sport) -> QString { return QStringLiteral("Poste (") + sport + u')'; },
        QStringLiteral("Saisir le poste personnalisé"), this);
    m_positions->setSport(m_team.sport);
    m_positions->setPosition(member.position.value_or(QStringLiteral("Joueur")));
    layout->addWidget(m_positions);

    const QString jerseyLabel = QStringLiteral("Numéro de maillot");
    auto *jerseyTitle = plainLabel(jerseyLabel, this, QStringLiteral("font-weight: 700;"));
    layout->addWidget(jerseyTitle);
    m_jersey = new QLineEdit(member.jerseyNumber ? QString::number(*member.jerseyNumber) : QString(), this);
    m_jersey->setAccessibleName(jerseyLabel);
    // The hint guides on-screen keyboards but does not restrict what can be typed, which is why
    // the text is still parsed on saving.
    m_jersey->setInputMethodHints(Qt::ImhDigitsOnly);
    jerseyTitle->setBuddy(m_jersey);
    layout->addWidget(m_jersey);

    m_captain = new QCheckBox(QStringLiteral("Capitaine de l'équipe ⭐"), this);
    m_captain->setAccessibleName(m_captain->text());
    m_captain->setChecked(member.isCaptain);
    layout->addWidget(m_captain);
    layout->addWidget(plainLabel(QStringLiteral("Un seul capitaine par équipe (remplace l'ancien)."), this,
                                 QStringLiteral("color: #64748B; font-size: 12px;")));

    m_save = new QPushButton(QStringLiteral("Sauvegarder"), this);
    m_save->setAccessibleName(m_save->text());
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, [this] { confirmMemberEdit(); });
    layout->addLayout(app::dialogButtons(this, m_save));
}

QFuture<bool> EditMemberDialog::confirmMemberEdit()
{
    const QString position = m_positions->position();
    const std::optional<int> jersey = parseJerseyNumber(m_jersey->text());
    // Without a readable number there is nothing to compare, so the check is skipped. The member's
    // own id is passed along so that keeping one's number is no clash: a player wearing 7 can save
    // 7 again, but not take the 10 of a teammate.
    if (jersey &&
        jerseyWornByOtherMembership(m_notifier->state().yearMembers, m_team.id, *jersey, m_member.id)) {
        app::SnackBar::show(this,
                            QStringLiteral("⚠️ Le maillot N°") + QString::number(*jersey) +
                                QStringLiteral(" est déjà attribué à un autre joueur dans cette équipe."));
        return platform::readyFuture(false);
    }
    // Disabled until the save completes, so that a second click does not send the same edit again.
    m_save->setEnabled(false);
    QFuture<bool> done = m_notifier->saveMemberDetails(m_captain->isChecked(), m_member.id, jersey, position,
                                                       m_notifier->schoolYearId(), m_team.id);
    return platform::onContext(done, this).then([this](QFuture<bool> f) {
        // Comes before result(), which may rethrow, so the button is usable again after a failure
        // too.
        m_save->setEnabled(true);
        if (!f.result()) {
            // The error text is optional: when the notifier has none, the dialog simply stays open
            // without a message.
            if (const auto error = m_notifier->state().errorText)
                app::SnackBar::show(this, *error);
            return false;
        }
        Q_EMIT saved(QStringLiteral("✅ Détails du joueur mis à jour."));
        accept();
        return true;
    });
}

} // namespace zoz::association
