/*
 * Draws the endurance settings card of one cycle and level and opens the dialogs that edit it. The
 * settings shown come from the notifier, whose changed signal makes render build the whole card
 * again. The dialogs and the balance button are given that same notifier, so a state changed
 * through it comes back as a redraw. A resize turns the status row without rebuilding anything.
 * The last two buttons call functions supplied by the creator of the section.
 */
#include "endurance/EnduranceSection.h"

#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "domain/endurance/EnduranceMotorScale.h"
#include "endurance/EnduranceSectionNotifier.h"
#include "endurance/EnduranceWidgets.h"
#include "endurance/RegularitySettingsDialog.h"
#include "endurance/StopsCriterionDialog.h"
#include "platform/async/Async.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <chrono>

namespace zoz::endurance {

using app::plainLabel;

namespace {

QPushButton *actionButton(const QString &text, const QColor &color, QWidget *parent)
{
    QPushButton *b = textButton(text, parent);
    b->setMinimumHeight(46);
    // arg replaces every %1, so one colour serves both the text and the border.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: 1.5px solid %1;"
                       " border-radius: 10px; font-weight: 700; padding: 6px 10px; text-align: left; }")
            .arg(color.name()));
    return b;
}

// Returns at once, since show starts no event loop of its own; window modality keeps the parent
// window blocked meanwhile. The dialog deletes itself on closing, so a caller must not use the
// returned pointer past that.
template <typename Dialog> Dialog *run(Dialog *dialog)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

} // namespace

// The notifier is built from m_inputs, not from the moved parameter, which works because m_inputs
// is declared first in the class and so is initialised first.
EnduranceSection::EnduranceSection(EnduranceSectionInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_notifier(new EnduranceSectionNotifier(m_inputs.cycleId, m_inputs.schoolLevel, m_inputs.mutations,
                                              m_inputs.hub, this))
{
    setAccessibleName(QStringLiteral("Configuration Spécifique Course en Durée"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Set before the signal is connected, so the criteria cause no redraw of their own. The
    // explicit render then shows the notifier's starting values, and load brings another one once
    // the read has ended.
    m_notifier->setCriteria(m_inputs.criteria);
    connect(m_notifier, &EnduranceSectionNotifier::changed, this, &EnduranceSection::render);
    render();
    m_notifier->load();
}

void EnduranceSection::setCriteria(const QList<QVariantMap> &criteria)
{
    m_notifier->setCriteria(criteria);
}

void EnduranceSection::render()
{
    // The page about to go holds the button and the footer, so both pointers are dropped with it;
    // resizeEvent and balanceButton would otherwise reach into the old page.
    app::clearLayout(m_layout);
    m_balance = nullptr;
    m_statusFooter = nullptr;
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_layout->addWidget(page);

    const QString level = m_inputs.schoolLevel;
    const double m = m_notifier->motorMax();
    const double x = m_notifier->supplementaryPoints();
    const auto &config = m_notifier->state().config;
    const double r = config.maxRegularityScore;
    const double s = config.maxStopsScore;

    auto *title = new QHBoxLayout;
    title->addWidget(sectionTitle(QStringLiteral("2. Configuration Spécifique Course en Durée:"), page), 1);
    auto *chip =
        plainLabel(QStringLiteral("Note Motrice ") + level + QStringLiteral(" : ") + oneDecimal(m) +
                       QStringLiteral(" pts"),
                   QStringLiteral("background: #E6EEFF; color: #0057FF; font-weight: 800; padding: 2px 8px;"
                                  " border-radius: 8px;"),
                   page);
    chip->setWordWrap(false);
    title->addWidget(chip, 0, Qt::AlignVCenter);
    layout->addLayout(title);

    auto *card = new QFrame(page);
    card->setObjectName(QStringLiteral("enduranceCard"));
    card->setStyleSheet(QStringLiteral(
        "#enduranceCard { background: white; border: 1.5px solid #CBD5E1; border-radius: 12px; }"));
    auto *inner = new QVBoxLayout(card);
    inner->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(QStringLiteral("🏃"), QStringLiteral("font-size: 24px; border: none;"), card),
                    0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->addWidget(plainLabel(QStringLiteral("Course en Durée"),
                                QStringLiteral("font-size: 15px; font-weight: 800; border: none;"), card));
    names->addWidget(plainLabel(QStringLiteral("Barème moteur réparti selon le niveau scolaire (") + level +
                                    QStringLiteral(" : ") + oneDecimal(m) + QStringLiteral(" pts)"),
                                QStringLiteral("color: #475569; border: none;"), card));
    head->addLayout(names, 1);
    inner->addLayout(head);

    // R, S and X are passed before the maximum M they are compared with. Unless they conform, the
    // box gets a footer with the level's split and the balance button; otherwise the footer stays
    // null and the box is made without it.
    const EnduranceStatusTexts status = enduranceStatusTexts(r, s, x, m);
    if (status.status != EnduranceSumStatus::Conforming) {
        m_statusFooter = new QWidget(card);
        // Same limit as in resizeEvent: at a width of 450 the button stands beside the text, at
        // 449 below it. The width known now decides the first arrangement, and later resizes
        // correct it.
        auto *row = new QBoxLayout(width() >= 450 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                   m_statusFooter);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(plainLabel(enduranceSplitLine(level), QStringLiteral("color: #334155; border: none;"),
                                  m_statusFooter),
                       1);
        m_balance = textButton(QStringLiteral("⚡ Équilibrer"), m_statusFooter);
        m_balance->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; font-weight: 800;"
                           " border-radius: 8px; padding: 6px 12px; }")
                .arg(statusColor(status.status).name()));
        connect(m_balance, &QPushButton::clicked, this, [this] { alignEnduranceMaxima(); });
        row->addWidget(m_balance, 0, Qt::AlignLeft);
    }
    inner->addWidget(enduranceStatusBox(status, card, m_statusFooter));

    // Any value other than auto_profiles is shown as method 1.
    const bool profiles = config.regularityMethod == QLatin1String("auto_profiles");
    auto *regularity =
        actionButton((profiles ? QStringLiteral("🏃 1. Configurer Régularité · Méthode 2 Profils (")
                               : QStringLiteral("🏃 1. Configurer Tours & Écarts · Méthode 1 (")) +
                         oneDecimal(r) + QStringLiteral(" pts)"),
                     tone::blue, card);
    connect(regularity, &QPushButton::clicked, this, [this] { openRegularityDialog(); });
    inner->addWidget(regularity);
    auto *stops = actionButton(QStringLiteral("🛑 2. Configurer le Critère Continuité / Arrêts (") +
                                   oneDecimal(s) + QStringLiteral(" pts)"),
                               tone::orange, card);
    connect(stops, &QPushButton::clicked, this, [this] { openStopsCriterionDialog(); });
    inner->addWidget(stops);
    auto *supplementary =
        actionButton(QStringLiteral("➕ Gérer / Ajouter des Critères Supplémentaires"), tone::purple, card);
    connect(supplementary, &QPushButton::clicked, this, [this] {
        // This function and the grid's are empty by default, and calling an empty std::function
        // throws.
        if (m_inputs.openSupplementaryCriteria)
            m_inputs.openSupplementaryCriteria();
    });
    inner->addWidget(supplementary);
    auto *grid = actionButton(QStringLiteral("📊 Afficher la grille d'évaluation créée (") + level + u')',
                              tone::green, card);
    connect(grid, &QPushButton::clicked, this, [this] {
        if (m_inputs.showEvaluationGrid)
            m_inputs.showEvaluationGrid();
    });
    inner->addWidget(grid);
    inner->addWidget(plainLabel(
        QStringLiteral("Barème officiel EPS (OP Maroc) intégré automatiquement pour le "
                       "Chrono Garçons (1000m) et Filles (600m)."),
        QStringLiteral("color: %1; font-weight: 700; border: none;").arg(tone::green.name()), card));
    layout->addWidget(card);
}

void EnduranceSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No footer exists while the sum conforms, so there is nothing to turn.
    if (!m_statusFooter)
        return;
    // The cast holds because render gives the footer a QBoxLayout; another kind of layout there
    // would need a change here too.
    auto *row = static_cast<QBoxLayout *>(m_statusFooter->layout());
    row->setDirection(event->size().width() >= 450 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

RegularitySettingsDialog *EnduranceSection::openRegularityDialog()
{
    return run(new RegularitySettingsDialog(m_notifier, this));
}

StopsCriterionDialog *EnduranceSection::openStopsCriterionDialog()
{
    return run(new StopsCriterionDialog(m_notifier, this));
}

// When a save has run, the notifier has already updated its state, and so redrawn the card, before
// this continuation shows the message. Failures the notifier catches arrive as an outcome with
// saved false and appear in red. The outcome is passed on so that a caller can still wait for it;
// the button's handler ignores it.
QFuture<EnduranceSaveOutcome> EnduranceSection::alignEnduranceMaxima()
{
    return platform::onContext(m_notifier->alignEnduranceMaxima(), this)
        .then([this](QFuture<EnduranceSaveOutcome> done) {
            const EnduranceSaveOutcome outcome = done.result();
            app::SnackBar::show(
                this, outcome.message,
                {.duration = std::chrono::seconds(4), .background = outcome.saved ? tone::green : tone::red});
            return outcome;
        });
}

} // namespace zoz::endurance
