/*
 * Builds the panel with the maximum marks of a cycle at one school level and the buttons that
 * configure its evaluation. levelMaximumRows and levelMaximumBadge turn the level into labelled
 * texts, maximaCard lays them out, and the constructor puts that card on top before it chooses
 * further sections by sport. Cycle, level and execution mode are read once during construction,
 * and there is no way to refresh them later. The buttons do no work of their own: a click is
 * passed to the matching callback in the actions.
 */
#include "cycles/LevelConfigurationSheet.h"
#include "app/widgets/Labels.h"

#include "domain/assessment/SportClassifiers.h"
#include "domain/cycles/CycleRules.h"
#include "domain/cycles/LevelMotorMaxima.h"
#include "domain/gymnastics/GymMaxima.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zoz::cycles {

using app::plainLabel;

namespace {

const QColor kBlue(0x00, 0x57, 0xFF);
const QColor kOrange(0xFF, 0x5A, 0x00);
const QColor kGreen(0x15, 0x8A, 0x3D);

// Looks for the word anywhere in the name, whatever its case. The rows, the badge and the
// constructor all branch on this one test; if they disagreed, a card could pair a gymnastics total
// with the parts of another sport.
bool isGymnastics(const data::Cycle &cycle)
{
    return cycle.sportName.toLower().contains(QStringLiteral("gymnastique"));
}

// Two decimals, as the routine's fixed maxima are printed ("6.00 pts", "1.50 pt").
QString routinePoints(double value)
{
    // French uses the plural from 2 upwards, so 1.5 gives "1.50 pt" and 2 gives "2.00 pts".
    return platform::formatFixed(value, 2) + (value < 2 ? QStringLiteral(" pt") : QStringLiteral(" pts"));
}

QString points(double value)
{
    return platform::formatFixed(value, 1) + QStringLiteral(" pts");
}

QPushButton *actionButton(const QString &text, const QColor &color, bool filled, int height, QWidget *parent)
{
    // "&" would mark a shortcut letter on a button.
    auto *button = new QPushButton(QString(text).replace(u'&', QStringLiteral("&&")), parent);
    // Takes the text before the doubling, so assistive tools read a single "&".
    button->setAccessibleName(text);
    button->setMinimumHeight(height);
    button->setStyleSheet(
        filled ? QStringLiteral("background: %1; color: white; font-weight: 700;").arg(color.name())
               : QStringLiteral("background: white; color: %1; border: 1.5px solid %1;"
                                " font-weight: 700;")
                     .arg(color.name()));
    return button;
}

} // namespace

// gymMode changes only the label of the execution row, never a maximum, and other sports ignore
// it. Gymnastics yields five rows, the last being the total; other sports yield two rows and leave
// the total to the badge.
QList<MaximumRow> levelMaximumRows(const data::Cycle &cycle, const QString &level,
                                   data::GymExecutionMode gymMode)
{
    if (isGymnastics(cycle)) {
        // The requirements maximum includes the flow points. They are subtracted from the families
        // row because they have a row of their own; otherwise they would count twice. For example,
        // a requirements maximum of 6 with 1.5 for flow is shown as 4.50 and 1.5.
        const double flow = gymnastics::gymFlowScoreMax(level);
        return {
            {QStringLiteral("Difficulté (D) — Requis & Compensation"),
             routinePoints(gymnastics::gymDifficultyScoreMax(level)), kBlue},
            {QStringLiteral("Exigences Spécifiques (Familles)"),
             routinePoints(gymnastics::gymRequirementsScoreMax(level) - flow), kOrange},
            {QStringLiteral("Enchaînement & Fluidité"), points(flow), kBlue},
            {QStringLiteral("Exécution (E) — ") + (gymMode == data::GymExecutionMode::Global
                                                       ? QStringLiteral("Paliers Globaux")
                                                       : QStringLiteral("Fautes Déductives")),
             routinePoints(gymnastics::gymExecutionScoreMax(level)), kOrange},
            {QStringLiteral("Note Motrice Totale Gymnique"), points(gymnastics::motorScoreMaxForLevel(level)),
             kGreen},
        };
    }
    // This decides both which maxima are looked up and what the two parts are called: motor
    // criteria and measurement for an individual sport, individual and collective criteria
    // otherwise.
    const bool individual = isIndividualCycle(cycle.sportName, cycle.sportType);
    const MotorMaxima maxima = levelMotorMaxima(level, individual);
    if (individual)
        return {
            {QStringLiteral("Max Performance / Critères Moteurs"), points(maxima.firstPart), kBlue},
            {QStringLiteral("Max Barème Mesure / Notation Athlétisme"), points(maxima.secondPart), kOrange}};
    return {{QStringLiteral("Max Critères Individuels"), points(maxima.firstPart), kBlue},
            {QStringLiteral("Max Critères Collectifs"), points(maxima.secondPart), kOrange}};
}

QString levelMaximumBadge(const data::Cycle &cycle, const QString &level)
{
    // The gymnastics badge sets the motor maximum against a fixed 20, whereas the other sports
    // show the total that comes with their two parts.
    if (isGymnastics(cycle))
        return QStringLiteral("Note Motrice: ") +
               platform::formatFixed(gymnastics::motorScoreMaxForLevel(level), 1) + QStringLiteral(" / 20");
    const MotorMaxima maxima = levelMotorMaxima(level, isIndividualCycle(cycle.sportName, cycle.sportType));
    return QStringLiteral("Total Bilan: ") + points(maxima.total);
}

// The sport decides how far the constructor runs. Gymnastics and endurance cycles return early
// with their own sections; the others go on to the general buttons, and athletics adds a line or
// button for its scale at the end.
LevelConfigurationSheet::LevelConfigurationSheet(const data::Cycle &cycle, const QString &level,
                                                 data::GymExecutionMode gymMode,
                                                 LevelConfigurationActions actions, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(maximaCard(cycle, level, gymMode));

    // The hook is tested first because calling an empty std::function throws. Without it, an
    // endurance cycle that is not gymnastics shows the maxima card alone.
    if (actions.enduranceSection && assessment::isEnduranceActivity(cycle.sportName))
        layout->addWidget(actions.enduranceSection(this));
    // Floor gymnastics and endurance running have configuration sections of their own.
    if (isGymnastics(cycle)) {
        layout->addWidget(new gymnastics::GymSection(level, gymMode, actions.gym, this));
        return;
    }
    if (assessment::isEnduranceActivity(cycle.sportName))
        return;
    layout->addWidget(plainLabel(QStringLiteral("2. Configuration et Actions :"),
                                 QStringLiteral("font-size: 14px; font-weight: 800;"), this));
    auto *criteria =
        actionButton(QStringLiteral("📋 Gérer les Critères & Notations (Points pour ") + level + u')', kBlue,
                     true, 50, this);
    // Replaces the name set by actionButton with one that leaves out the emoji and the level.
    criteria->setAccessibleName(QStringLiteral("Gérer les Critères & Notations"));
    // Each lambda copies the whole actions structure, because the constructor's parameter is gone
    // by the time of a click. With an empty callback the click does nothing.
    connect(criteria, &QPushButton::clicked, this, [actions] {
        if (actions.showCriteria)
            actions.showCriteria();
    });
    layout->addWidget(criteria);
    auto *legends =
        actionButton(QStringLiteral("📖 Personnaliser les Légendes des 4 Niveaux (") + level + u')', kBlue,
                     false, 48, this);
    connect(legends, &QPushButton::clicked, this, [actions] {
        if (actions.showLegends)
            actions.showLegends();
    });
    layout->addWidget(legends);
    auto *grid = actionButton(QStringLiteral("📊 Afficher la grille d'évaluation créée (") + level + u')',
                              kGreen, false, 48, this);
    connect(grid, &QPushButton::clicked, this, [actions] {
        if (actions.showEvaluationGrid)
            actions.showEvaluationGrid();
    });
    layout->addWidget(grid);
    if (isAthleticsCycle(cycle.sportName, cycle.sportType)) {
        // An event with an official scale gets a confirmation line in place of the button, so this
        // sheet offers no way to edit its scale.
        if (isOfficialScaleEvent(cycle.sportName)) {
            layout->addWidget(
                plainLabel(QStringLiteral("✓ Barème officiel EPS (OP Maroc) intégré automatiquement "
                                          "pour Garçons et Filles."),
                           QStringLiteral("color: %1; font-weight: 700;").arg(kGreen.name()), this));
        } else {
            auto *scale = actionButton(QStringLiteral("📏 Configurer le Barème Filles / Garçons (") +
                                           cycle.sportName + u')',
                                       kOrange, false, 48, this);
            scale->setAccessibleName(QStringLiteral("Configurer le Barème Filles / Garçons"));
            connect(scale, &QPushButton::clicked, this, [actions] {
                if (actions.configureScale)
                    actions.configureScale();
            });
            layout->addWidget(scale);
        }
    }
}

// The card is created as a child of the sheet, but the caller must still add it to a layout. Its
// rows and badge come from the same cycle and level, which keeps them consistent.
QWidget *LevelConfigurationSheet::maximaCard(const data::Cycle &cycle, const QString &level,
                                             data::GymExecutionMode gymMode)
{
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("maximaCard"));
    card->setStyleSheet(
        QStringLiteral("#maximaCard { background: #F0FDF4; border: 1.5px solid %1; border-radius: 12px; }")
            .arg(kGreen.name()));
    card->setAccessibleName(QStringLiteral("OP 2009/2007 : ") + level);
    auto *layout = new QVBoxLayout(card);
    layout->setSpacing(6);
    auto *head = new QHBoxLayout;
    head->addWidget(
        plainLabel(QStringLiteral("OP 2009/2007 : ") + level,
                   QStringLiteral("font-size: 14px; font-weight: 800; color: %1;").arg(kGreen.name()), card),
        1);
    auto *badge =
        plainLabel(levelMaximumBadge(cycle, level),
                   QStringLiteral("background: %1; color: white; font-weight: 800; padding: 2px 8px;"
                                  " border-radius: 6px;")
                       .arg(kGreen.name()),
                   card);
    badge->setObjectName(QStringLiteral("maximaBadge"));
    // The badge keeps to one line; the title beside it holds the stretch and gets the spare width.
    badge->setWordWrap(false);
    head->addWidget(badge);
    layout->addLayout(head);
    for (const MaximumRow &row : levelMaximumRows(cycle, level, gymMode)) {
        auto *line = new QHBoxLayout;
        line->addWidget(plainLabel(row.label, QStringLiteral("font-size: 13px; font-weight: 600;"), card), 1);
        // The row's colour serves twice, solid for the text and at alpha 38 of 255 for the
        // background. Orange gives #ff5a00 on rgba(255, 90, 0, 38).
        auto *value =
            plainLabel(row.value,
                       QStringLiteral("color: %1; background: rgba(%2, %3, %4, 38); padding: 2px 8px;"
                                      " border-radius: 4px; font-weight: 700;")
                           .arg(row.color.name())
                           .arg(row.color.red())
                           .arg(row.color.green())
                           .arg(row.color.blue()),
                       card);
        value->setWordWrap(false);
        // Joined with its label, the value still makes sense when it is read out alone.
        value->setAccessibleName(row.label + QStringLiteral(" : ") + row.value);
        line->addWidget(value);
        layout->addLayout(line);
    }
    return card;
}

} // namespace zoz::cycles
