/*
 * Builds a modal card from a set of texts and reports which of its two buttons was clicked. The
 * text functions supply the content, the constructor lays it out and wires the buttons, and
 * showEvent() corrects the height just before the card appears. Each button closes the dialog
 * first and emits its signal afterwards, so the listener decides what comes next.
 */
#include "guidance/CoachDialog.h"

#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zoz::guidance {

// The values fill CoachDialogTexts by position. All its fields are strings, so two swapped entries
// would still compile and show up only on screen or as a wrong object name.
CoachDialogTexts welcomeTexts()
{
    return {QStringLiteral("🏃"),
            QStringLiteral("COACH VIRTUEL ZOZIDORE"),
            QStringLiteral("Bienvenue avec Coach ZozidORE !"),
            QStringLiteral(
                "Bonjour cher collègue d'EPS ! Je suis Coach ZozidORE, votre guide interactif. Je vais vous "
                "accompagner pour configurer votre environnement pédagogique pas à pas :\n\n1. Créer votre "
                "1ère classe\n2. Programmer votre 1er cycle d'apprentissage\n3. Ajuster le barème de "
                "déduction de l'assiduité\n\nPrêt à démarrer pour être opérationnel sur le terrain ?"),
            QStringLiteral("Créer ma 1ère classe →"),
            QStringLiteral("coach_welcome_start"),
            QStringLiteral("Quitter le guide"),
            QStringLiteral("coach_welcome_quit")};
}

CoachDialogTexts congratsTexts()
{
    // The second entry is the label: left empty, the constructor adds no label and the title
    // follows the badge directly.
    return {QStringLiteral("🎉"),
            {},
            QStringLiteral("Bravo ! Classe créée avec succès"),
            QStringLiteral(
                "🎉 Félicitations ! Votre classe est créée. Passons maintenant à la création de votre 1er "
                "cycle d'apprentissage."),
            QStringLiteral("Créer mon 1er cycle d'apprentissage →"),
            QStringLiteral("coach_congrats_go_cycles"),
            QStringLiteral("Quitter le guide"),
            QStringLiteral("coach_congrats_quit")};
}

CoachDialog::CoachDialog(const CoachDialogTexts &texts, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(texts.title);
    setAccessibleName(texts.title);
    setModal(true);
    // The fixed width makes the height of the wrapped texts computable in showEvent().
    setFixedWidth(440);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(app::coachBadge(texts.emoji, this), 0, Qt::AlignHCenter);
    if (!texts.label.isEmpty()) {
        auto *label = app::coachLabel(texts.label, this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    auto *title = app::coachText(
        texts.title,
        QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(app::colors::ink.name()), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *message = app::coachText(
        texts.message, QStringLiteral("font-size: 14px; color: %1;").arg(app::colors::inkMuted.name()), this);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);
    m_main = app::coachButton(texts.mainLabel, QStringLiteral("filled"), this);
    m_main->setObjectName(texts.mainKey);
    m_main->setDefault(true);
    layout->addSpacing(6);
    layout->addWidget(m_main);
    m_quit = app::coachButton(texts.quitLabel, QStringLiteral("text"), this);
    m_quit->setObjectName(texts.quitKey);
    layout->addWidget(m_quit, 0, Qt::AlignHCenter);
    // accept() comes first, so the dialog is already closed when a listener navigates or opens
    // something else. With WA_DeleteOnClose the deletion is deferred to the event loop, so
    // emitting afterwards still uses a live object.
    connect(m_main, &QPushButton::clicked, this, [this] {
        accept();
        Q_EMIT mainChosen();
    });
    // The signal is emitted here and not from reject(), because Escape also ends in reject() and
    // must not count as quitting.
    connect(m_quit, &QPushButton::clicked, this, [this] {
        reject();
        Q_EMIT quitChosen();
    });
}

void CoachDialog::showEvent(QShowEvent *event)
{
    // A window's first size is capped at two thirds of the screen's height: the card takes the
    // height its wrapped texts need at its width, within the screen.
    layout()->activate();
    int needed = layout()->totalHeightForWidth(width());
    if (const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen())
        needed = qMin(needed, shown->availableGeometry().height());
    // The card grows but never shrinks here: if the texts need 700 and the screen offers 600, a
    // card 500 high becomes 600.
    if (height() < needed)
        resize(width(), needed);
    // Runs after the resize because the base class positions the dialog, and it needs the final
    // height to centre it.
    QDialog::showEvent(event);
}

} // namespace zoz::guidance
