/*
 * Builds the tool buttons of an evaluation screen once and then only adjusts them. The constructor
 * hands the buttons to the scaffold and turns their clicks into request signals, so the bar never
 * carries out an action itself. Each render call then derives visibility, enabling and the
 * overflow menu from the Shown value alone, keeping nothing from the call before. The menu entries
 * raise the same signals as the buttons they stand in for, so the receiver cannot tell which was
 * used.
 */
#include "assessment/EvaluationAppBar.h"

#include "app/widgets/Labels.h"
#include "app/tour/TourTarget.h"
#include "app/widgets/ScreenScaffold.h"

#include <QMenu>
#include <QToolButton>

namespace zoz::assessment {

namespace {

// The tip doubles as the accessible name because several buttons show only a glyph, which a screen
// reader could not announce usefully.
QToolButton *barButton(const QString &text, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    // White on the app bar's own colour.
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: white; font-weight: 700; font-size: 14px; padding: 4px 8px; }"));
    return button;
}

} // namespace

EvaluationAppBar::EvaluationAppBar(app::ScreenScaffold *screen, const Texts &texts)
    : QObject(screen)
    , m_texts(texts)
{
    m_liveRace = barButton(QStringLiteral("⏱ Course en direct"), QStringLiteral("Course en direct"), screen);
    connect(m_liveRace, &QToolButton::clicked, this, &EvaluationAppBar::liveRaceRequested);
    // The target wraps the button, so it is the target, not the button, that goes to the scaffold.
    m_liveRaceTarget = new app::TourTarget(
        QStringLiteral("liveRunAnchor"),
        QStringLiteral("Lancez le chrono global pour évaluer tous les coureurs en piste."), m_liveRace,
        screen);
    screen->addAction(m_liveRaceTarget);
    m_guide = barButton(QStringLiteral("ℹ"), texts.guideTip, screen);
    connect(m_guide, &QToolButton::clicked, this, &EvaluationAppBar::guideRequested);
    screen->addAction(m_guide);
    m_interpretation = barButton(texts.interpretation, texts.interpretationTip, screen);
    connect(m_interpretation, &QToolButton::clicked, this, &EvaluationAppBar::interpretationRequested);
    m_interpretationTarget = new app::TourTarget(
        QStringLiteral("interpretationAnchor"),
        QStringLiteral("ZozidORE calcule automatiquement les groupes selon les résultats."), m_interpretation,
        screen);
    screen->addAction(m_interpretationTarget);
    m_export = barButton(QStringLiteral("⬇"), QStringLiteral("Exporter (Excel / PDF)"), screen);
    connect(m_export, &QToolButton::clicked, this, &EvaluationAppBar::exportRequested);
    screen->addAction(m_export);
    m_saveAll = barButton(QStringLiteral("💾"), QStringLiteral("Enregistrer tout"), screen);
    connect(m_saveAll, &QToolButton::clicked, this, &EvaluationAppBar::saveRequested);
    screen->addAction(m_saveAll);
    m_more = barButton(QStringLiteral("⋮"), QStringLiteral("Plus d'options"), screen);
    // Parenting the menu to its button settles its lifetime, since setMenu does not take
    // ownership.
    m_moreMenu = new QMenu(m_more);
    m_more->setMenu(m_moreMenu);
    m_more->setPopupMode(QToolButton::InstantPopup);
    screen->addAction(m_more);
}

// The menu is filled from the same flags at both widths, but its button shows only when compact.
// With compact and interpretation true and endurance and exports false, the interpretation button
// hides, the menu gets one entry and "⋮" appears; with interpretation false too, the menu is empty
// and "⋮" hides.
void EvaluationAppBar::render(const Shown &shown)
{
    const bool wide = !shown.compact;
    m_liveRace->setVisible(shown.endurance);
    m_liveRace->setEnabled(shown.liveRaceEnabled);
    m_liveRace->setText(wide ? QStringLiteral("⏱ Course en direct") : QStringLiteral("⏱"));
    m_guide->setVisible(wide && shown.endurance);
    m_interpretation->setVisible(wide && shown.interpretation);
    m_export->setVisible(wide && shown.exports);
    m_saveAll->setEnabled(shown.saveEnabled);
    // Without this, each render would append its entries to those of the previous one.
    m_moreMenu->clear();
    if (shown.endurance)
        m_moreMenu->addAction(app::withLiteralAmpersands(QStringLiteral("Profils & Guide de Course")), this,
                              &EvaluationAppBar::guideRequested);
    if (shown.interpretation)
        m_moreMenu->addAction(app::withLiteralAmpersands(m_texts.interpretationMenu), this,
                              &EvaluationAppBar::interpretationRequested);
    if (shown.exports)
        m_moreMenu->addAction(QStringLiteral("Exporter en Excel (.xlsx)"), this,
                              &EvaluationAppBar::exportRequested);
    m_more->setVisible(shown.compact && !m_moreMenu->isEmpty());
    // A tour target takes no room in the bar while its action is hidden.
    m_liveRaceTarget->setVisible(!m_liveRace->isHidden());
    // isHidden reads the button's own flag; isVisible would also be false while the screen itself
    // is not yet shown, hiding the target wrongly.
    m_interpretationTarget->setVisible(!m_interpretation->isHidden());
}

} // namespace zoz::assessment
