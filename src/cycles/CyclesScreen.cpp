/*
 * Shows the cycles of the active school year by semester, and the configuration of one cycle for a
 * chosen school level. One state decides what is visible: m_configured selects list or
 * configuration, m_criteriaView with m_editor puts the criteria editor on top, and render turns
 * these into a page, a title and a set of bar buttons. CyclesNotifier supplies the list and the
 * gymnastics mode, while m_settings supplies criteria, legends and scales to the sheet, the editor
 * and the dialogs. Methods change the members first and call render afterwards. Replies that
 * arrive late are checked against the current cycle before they change the configuration.
 */
#include "cycles/CyclesScreen.h"

#include "app/ports/GuidancePort.h"
#include "app/tour/GuidedTourStepBanner.h"

#include "app/ports/LocalMutationPort.h"
#include "app/router/AppRouter.h"
#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Labels.h"
#include "assessment/CriteriaEditor.h"
#include "assessment/CriteriaEditorNotifier.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "athletics/CustomScaleEditor.h"
#include "cycles/EvaluationGridDialog.h"
#include "cycles/LevelConfigurationSheet.h"
#include "cycles/LevelLegendsDialog.h"
#include "cycles/NewCycleDialog.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/cycles/CycleRules.h"
#include "domain/cycles/DeductionScale.h"
#include "domain/gymnastics/GymExecutionTexts.h"
#include "gymnastics/GymGradingRulesDialog.h"
#include "gymnastics/GymProgrammeDialog.h"
#include "endurance/EnduranceGridContent.h"
#include "endurance/EnduranceSection.h"
#include "platform/async/Async.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::cycles {

using app::clearLayout;

namespace {

// Indexes of the fixed pages of m_stack, in the order they are added. The criteria editor comes
// and goes behind them, so it is selected by its pointer and has no number here.
enum Page { kLoadingPage = 0, kListPage = 1, kConfigPage = 2 };

// Plain text is forced because cycle names are typed by users: a QLabel left to guess could take a
// name with tags for rich text.
QLabel *text(const QString &value, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// Tooltip and accessible name repeat the label, so the full wording is still there when the bar
// has little room.
QToolButton *barButton(const QString &label, QWidget *parent = nullptr)
{
    auto *b = new QToolButton(parent);
    b->setText(label);
    b->setToolTip(label);
    b->setAccessibleName(label);
    b->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: 800; border: 1px solid white;"
                                    " border-radius: 8px; padding: 4px 8px; }"));
    return b;
}

} // namespace

// m_notifier takes its mutation port from m_services, since the services parameter has already
// been moved from. m_services must therefore stay declared before m_notifier in the class. The
// null hub makes the notifier use the shared one.
CyclesScreen::CyclesScreen(const app::ShellContext &context, CyclesServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Gestion des Cycles d'Apprentissage"), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(new CyclesNotifier(m_services.mutations, nullptr, this))
    , m_settings(new assessment::CycleEvaluationSettingsNotifier(nullptr, this))
{
    setAccessibleName(QStringLiteral("Gestion des Cycles d'Apprentissage"));
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/cycles")); });

    // The report callback is optional. Without it no report button is made, here, in the
    // configuration bar or on the cards, so the handlers can call it unchecked.
    if (m_services.detailedCycleReport) {
        QToolButton *reports = barButton(QStringLiteral("Rapports PDF des Cycles"));
        connect(reports, &QToolButton::clicked, this, [this] {
            // The list is read at the click and not when the button is made. The first cycle is
            // the lowest number of the earliest semester, as the notifier sorts the list.
            if (m_notifier->state().cycles.isEmpty())
                app::SnackBar::show(this, QStringLiteral("Aucun cycle disponible pour générer un rapport."),
                                    {.background = app::colors::accent});
            else
                m_services.detailedCycleReport(this, m_notifier->state().cycles.first());
        });
        addAction(reports);
        m_listActions.append(reports);
    }
    QToolButton *refresh = barButton(QStringLiteral("Actualiser"));
    // The school year is read at the click, so the button uses the year that loadData has found by
    // then.
    connect(refresh, &QToolButton::clicked, this, [this] { m_notifier->loadCycles(m_schoolYearId); });
    addAction(refresh);
    m_listActions.append(refresh);

    QToolButton *legends = barButton(QStringLiteral("Légende des 4 Niveaux"));
    connect(legends, &QToolButton::clicked, this, [this] { showLevelLegends(); });
    addAction(legends);
    // The two lists of actions decide visibility: render shows m_listActions without a configured
    // cycle and m_configActions with one. A new bar button must join one of them, or it stays
    // visible in both views.
    m_configActions.append(legends);
    QToolButton *back = barButton(QStringLiteral("Retour aux cycles"));
    connect(back, &QToolButton::clicked, this, &CyclesScreen::closeConfiguration);
    addAction(back);
    m_configActions.append(back);
    if (m_services.detailedCycleReport) {
        QToolButton *report = barButton(QStringLiteral("Rapport PDF Détaillé du Cycle"));
        connect(report, &QToolButton::clicked, this, [this] {
            // The button is hidden without a configured cycle, but the check is still needed
            // before the optional is read.
            if (m_configured)
                m_services.detailedCycleReport(this, *m_configured);
        });
        addAction(report);
        m_configActions.append(report);
    }
    QToolButton *close = barButton(QStringLiteral("Fermer la configuration"));
    connect(close, &QToolButton::clicked, this, &CyclesScreen::closeConfiguration);
    addAction(close);
    m_configActions.append(close);

    const app::ScrollPage page = app::scrollPage(900);
    m_list = page.column;
    m_listLayout = new QVBoxLayout;
    page.layout->addLayout(m_listLayout);
    page.layout->addStretch(1);
    // The stack starts with the loading page and the list; the configuration is added next and so
    // gets index 2, as the Page enum expects.
    m_stack = app::loadingStack(page.scroll);
    m_stack->addWidget(buildConfiguration());
    // The list, with the guided tour's banner in a row of its own under it.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_stack, 1);
    setBody(body);
    // Must come after setBody, because the banner is added to the layout of the body.
    showTourBanner();

    // Connected before loadData, so the state changes of the first load are drawn.
    connect(m_notifier, &CyclesNotifier::changed, this, &CyclesScreen::render);
    // New criteria go straight to the endurance section. The sheet is not rebuilt for them, which
    // keeps the dialogs opened from it alive. m_endurance is null when no such section is shown.
    connect(m_settings, &assessment::CycleEvaluationSettingsNotifier::changed, this, [this] {
        if (m_endurance)
            m_endurance->setCriteria(m_settings->state().criteria);
    });
    render();
    loadData();
}

// Adds a banner when the guided tour has reached the criteria step; at another step, or without a
// guidance port, the screen is left as it is. The step is checked once, at construction.
void CyclesScreen::showTourBanner()
{
    app::GuidancePort *guidance = m_context.guidance;
    if (!guidance || guidance->step() != guidance::CoachOnboardingStep::configureCriteria)
        return;
    // The banner's callbacks run later, so they hold guarded pointers and skip whichever object is
    // gone by then.
    QPointer<app::GuidancePort> tour(guidance);
    QPointer<app::AppRouter> router(m_context.router);
    auto *banner = new app::GuidedTourStepBanner(
        app::GuidedTourStepBanner::configureCriteriaTexts(),
        [tour, router] {
            // The step is moved on before the navigation, so that the screen opened next already
            // finds the tour at its own step.
            if (tour)
                tour->setStep(guidance::CoachOnboardingStep::configureAssiduity);
            if (router)
                router->go(QStringLiteral("/penalties"));
        },
        [tour] {
            if (tour)
                tour->finishTour();
        });
    // Its own room under the list: the list's last cycle never hides behind it.
    if (auto *column = qobject_cast<QVBoxLayout *>(body()->layout()))
        column->addWidget(banner->inFooterRow(600));
}

// Builds the frame of the configuration page once, with empty texts. render fills in the badge,
// title and family, and renderSheet puts the part that depends on cycle and level into
// m_sheetHost.
QWidget *CyclesScreen::buildConfiguration()
{
    const app::ScrollPage page = app::scrollPage(800);
    auto *header = new QHBoxLayout;
    m_configBadge = text(QString(), QString(), page.column);
    m_configBadge->setFixedSize(50, 50);
    m_configBadge->setAlignment(Qt::AlignCenter);
    header->addWidget(m_configBadge);
    auto *names = new QVBoxLayout;
    m_configTitle = text(QString(), QStringLiteral("font-size: 18px; font-weight: 800;"), page.column);
    m_configFamily =
        text(QString(), QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), page.column);
    names->addWidget(m_configTitle);
    names->addWidget(m_configFamily);
    header->addLayout(names, 1);
    page.layout->addLayout(header);
    page.layout->addWidget(text(QStringLiteral("1. Sélectionnez le Niveau Scolaire :"),
                                QStringLiteral("font-weight: 800;"), page.column));
    m_levels = new app::ChoiceGroup(this);
    // The position of a chip must agree with scaleLevels(): the chosen id is used as an index into
    // that list, and render finds the current chip through indexOf. Adding or moving a level means
    // changing both.
    const QStringList rows[] = {{QStringLiteral("1AC"), QStringLiteral("2AC"), QStringLiteral("3AC")},
                                {QStringLiteral("TC"), QStringLiteral("1BAC"), QStringLiteral("2BAC")}};
    for (int r = 0; r < 2; ++r) {
        auto *row = new QHBoxLayout;
        for (const QString &level : rows[r]) {
            auto *chip = new QPushButton(level, page.column);
            chip->setProperty("kind", QStringLiteral("chip"));
            chip->setAccessibleName(level);
            chip->setStyleSheet(QStringLiteral("QPushButton:checked { background: %1; }")
                                    .arg(r == 0 ? app::colors::accent.name() : app::colors::primary.name()));
            m_levels->addButton(chip);
            row->addWidget(chip);
        }
        row->addStretch(1);
        page.layout->addLayout(row);
    }
    connect(m_levels, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id stands for no choice and is skipped, since at() needs a valid index.
        if (id >= 0)
            chooseLevel(scaleLevels().at(id));
    });
    m_sheetHost = new QVBoxLayout;
    page.layout->addLayout(m_sheetHost);
    page.layout->addStretch(1);
    return page.scroll;
}

// Finds the active school year, then loads its cycles. The returned future finishes after both
// steps, or right after a failed year lookup, so a caller can wait for it either way.
QFuture<void> CyclesScreen::loadData()
{
    m_loading = true;
    render();
    // The promise is shared because both callbacks need it and a QPromise cannot be copied. Each
    // path has to finish it, or a waiting caller would not get a normal completion.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    platform::whenDone(
        m_notifier->activeSchoolYearId(), this,
        [this, done](qint64 year) {
            m_schoolYearId = year;
            // Cleared before the cycles are loaded: the loading page covers the year lookup, and
            // from then on the list page shows the notifier's own loading text.
            m_loading = false;
            render();
            platform::onContext(m_notifier->loadCycles(year), this).then([done] { done->finish(); });
        },
        [this, done](std::exception_ptr) {
            // The list shows no cycle; the school year stays 1.
            m_loading = false;
            render();
            done->finish();
        });
    return done->future();
}

// Picks the view in a fixed order: loading, criteria editor, configuration, list. Each branch sets
// the title and page it needs, so the method can be called after any change of the members. The
// bar buttons are switched first, because the branches return early.
void CyclesScreen::render()
{
    const bool configured = m_configured.has_value();
    for (QWidget *w : std::as_const(m_listActions))
        w->setVisible(!configured);
    for (QWidget *w : std::as_const(m_configActions))
        w->setVisible(configured);
    if (m_loading) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    // The flag alone is not enough: the editor must exist too, otherwise the view falls back to
    // the configuration page.
    if (configured && m_criteriaView && m_editor) {
        setTitle(QStringLiteral("Critères & Notations · ") + m_configured->sportName + QStringLiteral(" (") +
                 m_schoolLevel + u')');
        m_stack->setCurrentWidget(m_editor);
        return;
    }
    if (configured) {
        setTitle(QStringLiteral("Niveau Scolaire & Barème · ") + m_configured->sportName);
        // The kind of sport sets both the badge colour and the family text, so it is worked out
        // once from name and type together.
        const bool individual = isIndividualCycle(m_configured->sportName, m_configured->sportType);
        m_configBadge->setText(QStringLiteral("C") + QString::number(m_configured->cycleNumber));
        m_configBadge->setStyleSheet(
            QStringLiteral("background: %1; color: white; font-weight: 800; font-size: 16px;"
                           " border-radius: 12px;")
                .arg(individual ? QStringLiteral("#FF5A00") : QStringLiteral("#0057FF")));
        m_configTitle->setText(m_configured->sportName);
        m_configFamily->setText(QStringLiteral("Semestre ") + QString::number(m_configured->semester) +
                                QStringLiteral(" · ") +
                                (individual ? QStringLiteral("Famille Athlétisme / Individuel")
                                            : QStringLiteral("Sport Collectif")));
        // Marks the chip of m_schoolLevel, so the chips follow the member even when the level was
        // not changed by a click.
        m_levels->setCurrent(int(scaleLevels().indexOf(m_schoolLevel)));
        // Called on each render, which is cheap: renderSheet returns at once when cycle, level and
        // mode are those already drawn.
        renderSheet();
        m_stack->setCurrentIndex(kConfigPage);
        return;
    }
    setTitle(QStringLiteral("Gestion des Cycles d'Apprentissage"));
    m_stack->setCurrentIndex(kListPage);
    renderList();
}

// Empties the list and builds it anew from the notifier's state. No pointer to a widget in it may
// be kept, as the next render removes it.
void CyclesScreen::renderList()
{
    clearLayout(m_listLayout);
    const CyclesState &s = m_notifier->state();
    if (s.isLoading) {
        m_listLayout->addWidget(text(QStringLiteral("Chargement…"), QString(), m_list), 0, Qt::AlignHCenter);
        return;
    }
    // An error does not end the method: cycles loaded earlier are still in the state and are drawn
    // under the message, so a failed creation does not hide the list.
    if (s.error) {
        m_listLayout->addWidget(text(
            *s.error, QStringLiteral("color: %1; font-weight: 700;").arg(app::colors::error.name()), m_list));
        auto *retry = new QPushButton(QStringLiteral("Réessayer"), m_list);
        retry->setProperty("kind", QStringLiteral("danger"));
        connect(retry, &QPushButton::clicked, this, [this] { m_notifier->loadCycles(m_schoolYearId); });
        m_listLayout->addWidget(retry, 0, Qt::AlignLeft);
    }
    if (s.cycles.isEmpty()) {
        m_listLayout->addSpacing(40);
        m_listLayout->addWidget(text(QStringLiteral("Aucun cycle d'apprentissage"),
                                     QStringLiteral("font-size: 17px; font-weight: 800;"), m_list),
                                0, Qt::AlignHCenter);
        m_listLayout->addWidget(
            text(QStringLiteral("Créez un cycle pour configurer ses critères d'évaluation (4 "
                                "niveaux) et ses barèmes de notation."),
                 QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), m_list),
            0, Qt::AlignHCenter);
        auto *first = new QPushButton(QStringLiteral("Créer mon premier cycle"), m_list);
        connect(first, &QPushButton::clicked, this, &CyclesScreen::openNewCycleDialog);
        m_listLayout->addWidget(first, 0, Qt::AlignHCenter);
        return;
    }
    auto *add = new QPushButton(QStringLiteral("+ Nouveau Cycle"), m_list);
    add->setAccessibleName(QStringLiteral("Nouveau Cycle"));
    connect(add, &QPushButton::clicked, this, &CyclesScreen::openNewCycleDialog);
    m_listLayout->addWidget(add, 0, Qt::AlignRight);
    // Groups the cycles under one heading per semester, keeping the notifier's order by number.
    // Two cycles in semester 1 and none in semester 2 give a single heading, "Semestre 1 · 2
    // cycle(s)", since an empty semester is skipped.
    for (int semester = 1; semester <= 2; ++semester) {
        QList<data::Cycle> of;
        for (const data::Cycle &c : s.cycles) {
            if (c.semester == semester)
                of.append(c);
        }
        if (of.isEmpty())
            continue;
        m_listLayout->addWidget(
            text(QStringLiteral("Semestre %1 · %2 cycle(s)").arg(semester).arg(of.size()),
                 QStringLiteral("background: %1; color: white; font-weight: 800; padding: 6px 12px;"
                                " border-radius: 12px;")
                     .arg(app::colors::ink.name()),
                 m_list),
            0, Qt::AlignLeft);
        for (const data::Cycle &c : std::as_const(of))
            m_listLayout->addWidget(cycleCard(c, m_list));
    }
}

// The buttons capture the cycle by value, because the parameter refers to a list that is gone or
// replaced by the time of a click. Their accessible names include the cycle's label, as the
// visible texts are the same on every card.
QWidget *CyclesScreen::cycleCard(const data::Cycle &cycle, QWidget *parent)
{
    const bool individual = isIndividualCycle(cycle.sportName, cycle.sportType);
    const QColor accent = individual ? app::colors::accent : app::colors::primary;
    auto *card = new QFrame(parent);
    // The style sheet names this object, so the coloured left border applies to the card and not
    // to the widgets inside it.
    card->setObjectName(QStringLiteral("cycleCard"));
    card->setAccessibleName(formatCycleLabel(cycle));
    card->setStyleSheet(
        QStringLiteral("QFrame#cycleCard { background: white; border: 1px solid %1; border-left: 5px "
                       "solid %2; border-radius: 12px; }")
            .arg(app::colors::lineLight.name(), accent.name()));
    auto *layout = new QVBoxLayout(card);
    auto *top = new QHBoxLayout;
    auto *badge = new QLabel(QStringLiteral("C") + QString::number(cycle.cycleNumber), card);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(40, 40);
    badge->setStyleSheet(
        QStringLiteral("background: %1; color: white; font-weight: 800; border-radius: 10px;")
            .arg(accent.name()));
    top->addWidget(badge);
    auto *texts = new QVBoxLayout;
    texts->addWidget(text(cycle.sportName, QStringLiteral("font-size: 15px; font-weight: 800;"), card));
    texts->addWidget(
        text((individual ? QStringLiteral("Individuel / Athlétisme") : QStringLiteral("Sport Collectif")) +
                 QStringLiteral(" · Semestre ") + QString::number(cycle.semester),
             QStringLiteral("color: %1; font-weight: 700;").arg(accent.name()), card));
    top->addLayout(texts, 1);
    auto *remove = new QPushButton(QStringLiteral("Supprimer"), card);
    remove->setProperty("kind", QStringLiteral("text"));
    remove->setAccessibleName(QStringLiteral("Supprimer ") + formatCycleLabel(cycle));
    connect(remove, &QPushButton::clicked, this, [this, cycle] { confirmDeleteCycle(cycle); });
    top->addWidget(remove);
    layout->addLayout(top);
    auto *bottom = new QHBoxLayout;
    auto *configure = new QPushButton(QStringLiteral("Configurer Critères"), card);
    configure->setAccessibleName(QStringLiteral("Configurer Critères ") + formatCycleLabel(cycle));
    connect(configure, &QPushButton::clicked, this, [this, cycle] { openCycleConfiguration(cycle); });
    bottom->addWidget(configure);
    if (m_services.detailedCycleReport) {
        auto *report = new QPushButton(QStringLiteral("Rapport PDF Détaillé"), card);
        report->setAccessibleName(QStringLiteral("Rapport PDF Détaillé ") + formatCycleLabel(cycle));
        report->setProperty("kind", QStringLiteral("outlined"));
        connect(report, &QPushButton::clicked, this,
                [this, cycle] { m_services.detailedCycleReport(this, cycle); });
        bottom->addWidget(report);
    }
    bottom->addStretch(1);
    layout->addLayout(bottom);
    return card;
}

// Gives the dialog the cycles known now. Submitting does not close it: submitNewCycle does that
// once the cycle is stored, so a refused entry can be corrected in place. The dialog deletes
// itself when closed, so the returned pointer is valid just until then.
NewCycleDialog *CyclesScreen::openNewCycleDialog()
{
    auto *dialog = new NewCycleDialog(m_notifier->state().cycles, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &NewCycleDialog::submitted, this, [this, dialog](const NewCycleChoice &choice) {
        submitNewCycle(dialog, choice.cycleNumber, choice.semester, choice.sportName, choice.sportType);
    });
    dialog->open();
    return dialog;
}

// Creates the cycle, gives it default criteria where the sport takes them, then closes the dialog
// and opens the new cycle's configuration. The steps are chained because the criteria need the id
// that the creation returns.
void CyclesScreen::submitNewCycle(NewCycleDialog *dialog, int cycleNumber, int semester, const QString &sport,
                                  const QString &type)
{
    // The user may close the dialog while the cycle is being saved; the guard then turns null, and
    // the rest goes on without the dialog.
    QPointer<NewCycleDialog> guard(dialog);
    platform::onContext(m_notifier->createCycle(cycleNumber, m_schoolYearId, semester, sport, type), this)
        .then([this, guard](std::optional<data::Cycle> cycle) {
            if (!cycle) {
                // The dialog stays open with its values; the list shows the notifier's error.
                if (guard && m_notifier->state().error) {
                    guard->errorLabel()->setText(*m_notifier->state().error);
                    guard->errorLabel()->show();
                }
                return;
            }
            // An endurance cycle gets no default criteria, and a ready false stands in for the
            // step so that both cases share the code below. The message then says "créé." without
            // mentioning criteria. For other sports the current school level decides which
            // criteria are made.
            QFuture<bool> criteria = assessment::isEnduranceActivity(cycle->sportName)
                                         ? QtFuture::makeReadyFuture(false)
                                         : assessment::generateAndApplyDefaultCriteria(
                                               m_schoolLevel, *m_settings, cycle->id, cycle->sportName);
            platform::onContext(criteria, this).then([this, guard, cycle = *cycle](bool written) {
                // The notifier has already announced the new cycle; this second call is for the
                // criteria, which were written after it.
                if (written && m_services.mutations)
                    m_services.mutations->notifyLocalMutation();
                if (guard)
                    guard->accept();
                const QString label = QStringLiteral("✅ Cycle ") + QString::number(cycle.cycleNumber) +
                                      QStringLiteral(" (") + cycle.sportName + u')';
                app::SnackBar::show(this,
                                    label + (written ? QStringLiteral(" créé avec critères officiels !")
                                                     : QStringLiteral(" créé.")),
                                    {.background = app::colors::success});
                // Comes last, so that the configuration opens when the default criteria are
                // already stored and can be read.
                openCycleConfiguration(cycle);
            });
        });
}

// Asks first, then deletes. The result is true when the cycle was deleted; a cancelled question
// and a failed delete both give false, and the failure's text appears in the list through the
// notifier's state.
QFuture<bool> CyclesScreen::confirmDeleteCycle(const data::Cycle &cycle)
{
    const QString label = QStringLiteral("Cycle ") + QString::number(cycle.cycleNumber) +
                          QStringLiteral(" (") + cycle.sportName + u')';
    return platform::onContext(
               app::ConfirmDialog::ask(this, {.title = QStringLiteral("Supprimer le cycle ?"),
                                              .message = QStringLiteral("Voulez-vous supprimer le ") + label +
                                                         QStringLiteral(" ?"),
                                              .confirmLabel = QStringLiteral("Supprimer"),
                                              .cancelLabel = QStringLiteral("Annuler"),
                                              .destructive = true}),
               this)
        .then([this, id = cycle.id](bool confirmed) -> QFuture<bool> {
            if (!confirmed)
                return QtFuture::makeReadyFuture(false);
            return platform::onContext(m_notifier->deleteCycle(id, m_schoolYearId), this)
                .then([this, id](bool deleted) {
                    if (deleted) {
                        // If the deleted cycle is the one being configured, the screen must let go
                        // of it before render, which then returns to the list. Another configured
                        // cycle is left open.
                        if (m_configured && m_configured->id == id)
                            m_configured.reset();
                        render();
                        app::SnackBar::show(this, QStringLiteral("Cycle supprimé."),
                                            {.background = app::colors::success});
                    }
                    return deleted;
                });
        });
}

// Makes this the configured cycle, shows it at once with the data at hand, and then starts the
// reads for the current level. Their results arrive later: criteria reach the endurance section
// through the settings' changed signal, and the gymnastics mode through the callback below.
void CyclesScreen::openCycleConfiguration(const data::Cycle &cycle)
{
    // Set before anything else, as render and loadLevelCriteria both work from m_configured, and
    // the latter reads it unchecked.
    m_configured = cycle;
    render();
    loadLevelCriteria();
    m_settings->loadLevelLegends(cycle.id, m_schoolLevel);
    // Performance scales are read for individual sports only; they belong to the cycle and not to
    // a level, so chooseLevel does not load them again.
    if (isIndividualCycle(cycle.sportName, cycle.sportType)) {
        m_settings->loadAthleticsScales(cycle.id);
        m_settings->loadCustomScales(cycle.id);
    }
    // Found by part of the name, whatever its case: "Gymnastique au sol" matches. Other cycles do
    // not need an execution mode.
    if (cycle.sportName.toLower().contains(QStringLiteral("gymnastique"))) {
        // A mode chosen while the stored one is read wins over it.
        const int choices = m_gymChoices;
        platform::onContext(m_notifier->gymExecutionMode(cycle.id), this)
            .then([this, cycleId = cycle.id, choices](data::GymExecutionMode mode) {
                // Drops a reply that is out of date: the configuration was closed, another cycle
                // was opened, or a mode was chosen meanwhile. If the counter stood at 4 when the
                // read began and a choice made it 5, the stored mode is ignored.
                if (!m_configured || m_configured->id != cycleId || choices != m_gymChoices)
                    return;
                // m_gymMode is what the sheet shows and m_storedGymMode what the database holds.
                // They are equal after a read; the second one is the value to return to when a
                // save fails.
                m_gymMode = mode;
                m_storedGymMode = mode;
                render();
            });
    }
}

// The cycle is dropped first, so that the render at the end of closeCriteriaEditor already goes to
// the list.
void CyclesScreen::closeConfiguration()
{
    m_configured.reset();
    closeCriteriaEditor();
}

// Loads what the editor needs and opens it when that is there. Cycle and level are copied at the
// start, so a change of level during the loading does not mix two levels. If a step fails, the
// steps after it are skipped and the editor does not open; the error travels in the returned
// future.
QFuture<void> CyclesScreen::openCriteriaEditor()
{
    if (!m_configured)
        return platform::readyFuture();
    const data::Cycle cycle = *m_configured;
    const QString level = m_schoolLevel;
    assessment::CriteriaEditorInputs inputs{
        cycle.id, cycle.sportName, level, isIndividualCycle(cycle.sportName, cycle.sportType), std::nullopt};
    // The editor reads the level's criteria from the settings: they are loaded first, after the
    // endurance clean-up when there is one, so neither races the other.
    QFuture<void> ready;
    if (assessment::isEnduranceActivity(cycle.sportName)) {
        // Endurance is edited as an individual sport, whatever isIndividualCycle said of its name
        // and type.
        inputs.isIndividualSport = true;
        // Carries the deduction from the step that reads it to the one that opens the editor,
        // because the load of the criteria between them passes no value on.
        auto deduction = std::make_shared<double>(0.0);
        ready = platform::onContext(m_settings->removeDefaultEnduranceCriteria(cycle.id, level), this)
                    .then([this, cycle, level](int removed) {
                        // The clean-up may have deleted rows, which is a change to announce; with
                        // nothing removed there is nothing to tell.
                        if (removed > 0 && m_services.mutations)
                            m_services.mutations->notifyLocalMutation();
                        return m_settings->enduranceDeduction(cycle.id, level);
                    })
                    .then([this, cycle, level, deduction](double points) {
                        *deduction = points;
                        return m_settings->loadCriteria(cycle.id, level);
                    })
                    .then([this, inputs, deduction] {
                        assessment::CriteriaEditorInputs withDeduction = inputs;
                        withDeduction.enduranceDeduction = *deduction;
                        showCriteriaEditor(withDeduction);
                    });
    } else {
        ready = platform::onContext(m_settings->loadCriteria(cycle.id, level), this).then([this, inputs] {
            showCriteriaEditor(inputs);
        });
    }
    return ready;
}

// The criteria were loaded in the background, so the user may have closed the configuration or
// opened another cycle since. In that case the editor is not shown.
void CyclesScreen::showCriteriaEditor(const assessment::CriteriaEditorInputs &inputs)
{
    if (!m_configured || m_configured->id != inputs.cycleId)
        return;
    // An editor that is still open is replaced, so the stack holds one at most. It leaves the
    // stack at once and is deleted later, when its own handlers have returned.
    if (m_editor) {
        m_stack->removeWidget(m_editor);
        m_editor->deleteLater();
    }
    m_editor = new assessment::CriteriaEditor({.inputs = inputs,
                                               .settings = m_settings,
                                               .mutations = m_services.mutations,
                                               .onBack = [this] { closeCriteriaEditor(); },
                                               .showcase = m_services.criteriaShowcase},
                                              m_stack);
    m_stack->addWidget(m_editor);
    // The flag and m_editor are both set before render, which needs the two to select the editor.
    m_criteriaView = true;
    render();
}

// Also runs when no editor is open, as closeConfiguration calls it in both cases; then it just
// clears the flag and renders.
void CyclesScreen::closeCriteriaEditor()
{
    m_criteriaView = false;
    if (m_editor) {
        m_stack->removeWidget(m_editor);
        // The editor calls this method through its onBack, so deleting it directly would destroy
        // it while its own code is running.
        m_editor->deleteLater();
        m_editor = nullptr;
    }
    render();
}

// The level is kept even with no cycle configured: it applies to the next cycle opened and to the
// default criteria of a new one. With a cycle, render redraws the sheet first, and the criteria
// and legends of the new level are then loaded.
void CyclesScreen::chooseLevel(const QString &level)
{
    m_schoolLevel = level;
    render();
    if (m_configured) {
        loadLevelCriteria();
        m_settings->loadLevelLegends(m_configured->id, level);
    }
}

void CyclesScreen::renderSheet()
{
    // The same cycle, level and mode: the sheet stays, with the dialogs its sections opened (the
    // section follows the criteria itself); only another one is drawn anew.
    if (m_sheet && m_configured && m_sheetCycle == m_configured && m_sheetLevel == m_schoolLevel &&
        m_sheetGymMode == m_gymMode)
        return;
    // The endurance section lives inside the sheet, so its pointer is cleared with it; otherwise
    // the settings' changed handler would call a deleted widget. This has to happen before the new
    // sheet is made, whose construction can set m_endurance again through buildEnduranceSection.
    if (m_sheet) {
        m_sheetHost->removeWidget(m_sheet);
        m_sheet->deleteLater();
        m_sheet = nullptr;
        m_endurance = nullptr;
    }
    if (!m_configured)
        return;
    // The sheet gets callbacks and changes nothing itself: the screen opens the dialogs, saves the
    // mode and decides when to redraw.
    const gymnastics::GymSectionActions gym{
        .chooseMode = [this](data::GymExecutionMode mode) { chooseGymExecutionMode(mode); },
        .openProgramme = [this] { showGymProgramme(); },
        .openGradingRules = [this] { showGymGradingRules(); }};
    m_sheet = new LevelConfigurationSheet(
        *m_configured, m_schoolLevel, m_gymMode,
        {.showLegends = [this] { showLevelLegends(); },
         .showEvaluationGrid = [this] { showEvaluationGrid(); },
         .showCriteria = [this] { openCriteriaEditor(); },
         .configureScale = [this] { configureAthleticsScale(); },
         .gym = gym,
         .enduranceSection = [this](QWidget *p) { return buildEnduranceSection(p); }},
        m_stack->widget(kConfigPage));
    m_sheetHost->addWidget(m_sheet);
    // Records what this sheet was drawn for. The next call compares these three with the current
    // values, so anything new that the sheet depends on must be recorded and compared as well.
    m_sheetCycle = m_configured;
    m_sheetLevel = m_schoolLevel;
    m_sheetGymMode = m_gymMode;
}

// Needs a configured cycle; both callers make sure of it. Id and level are copied, because the
// continuation runs later, when the members may have changed.
void CyclesScreen::loadLevelCriteria()
{
    const qint64 cycleId = m_configured->id;
    const QString level = m_schoolLevel;
    if (!assessment::isEnduranceActivity(m_configured->sportName)) {
        m_settings->loadCriteria(cycleId, level);
        return;
    }
    // An endurance run scores regularity and stops itself: the criteria naming them go first,
    // once per choice of cycle and level, and the level's criteria are read after.
    platform::onContext(m_settings->removeDefaultEnduranceCriteria(cycleId, level), this)
        .then([this, cycleId, level](int removed) {
            if (removed > 0 && m_services.mutations)
                m_services.mutations->notifyLocalMutation();
            return removed > 0 ? platform::readyFuture() : m_settings->loadCriteria(cycleId, level);
        });
}

// Called back by the sheet, with m_configured set. The section starts with the criteria loaded so
// far, and m_endurance is kept so that later ones can be passed to it.
QWidget *CyclesScreen::buildEnduranceSection(QWidget *parent)
{
    m_endurance =
        new endurance::EnduranceSection({.cycleId = m_configured->id,
                                         .schoolLevel = m_schoolLevel,
                                         .criteria = m_settings->state().criteria,
                                         .mutations = m_services.mutations,
                                         .openSupplementaryCriteria = [this] { openCriteriaEditor(); },
                                         .showEvaluationGrid = [this] { showEvaluationGrid(); }},
                                        parent);
    return m_endurance;
}

// Returns as soon as the dialog is shown and does not wait for an answer. The dialog owns itself
// from here on, so the pointer must not be used after it closes.
template <typename Dialog> Dialog *CyclesScreen::runDialog(Dialog *dialog)
{
    // Modal over the screen, deleted when closed; the pointer serves tests that close it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Set before show, since Qt applies a change of modality to a visible window only after it is
    // hidden and shown again.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
    return dialog;
}

athletics::CustomScaleEditor *CyclesScreen::configureAthleticsScale()
{
    if (!m_configured)
        return nullptr;
    return openCustomScaleEditor(*m_configured);
}

// Takes the cycle as a parameter, while the level is the screen's current one. The editor works on
// the shared m_settings, so the scales it loads or saves are those the screen uses too.
athletics::CustomScaleEditor *CyclesScreen::openCustomScaleEditor(const data::Cycle &cycle)
{
    return runDialog(new athletics::CustomScaleEditor(cycle.id, cycle.sportName, m_schoolLevel, m_settings,
                                                      m_services.mutations, this));
}

// Opened from the bar and from the sheet. Legends belong to a cycle and a level, so without a
// configured cycle there is nothing to show and null is returned.
LevelLegendsDialog *CyclesScreen::showLevelLegends()
{
    if (!m_configured)
        return nullptr;
    return runDialog(
        new LevelLegendsDialog(m_settings, m_configured->id, m_schoolLevel, m_services.mutations, this));
}

// Shows how the points are divided for the configured cycle and level. Endurance brings its own
// content through body; for other sports body stays empty and the dialog gets no replacement
// content.
EvaluationGridDialog *CyclesScreen::showEvaluationGrid()
{
    if (!m_configured)
        return nullptr;
    const QList<QVariantMap> &criteria = m_settings->state().criteria;
    std::function<QWidget *(QWidget *)> body;
    if (assessment::isEnduranceActivity(m_configured->sportName)) {
        // The figures are worked out now and copied into the lambda with id and level, so the
        // content does not depend on m_configured, which may be reset while the dialog is open.
        const EvaluationGridFigures figures = evaluationGridFigures(*m_configured, m_schoolLevel, criteria);
        body = [cycleId = m_configured->id, level = m_schoolLevel, figures](QWidget *parent) {
            return new endurance::EnduranceGridView(
                {.cycleId = cycleId,
                 .schoolLevel = level,
                 .individual = figures.individual,
                 .motorMax = figures.individualMax,
                 .table =
                     [](const QList<QVariantMap> &list, const QString &title, double available, double used,
                        QWidget *p) {
                         return buildCriteriaGridSection(
                             {QColor(0xF5, 0xF3, 0xFF), QColor(0xED, 0xE9, 0xFE), QColor(0x9C, 0x27, 0xB0)},
                             list, title, available, used, p);
                     }},
                parent);
        };
    }
    return runDialog(new EvaluationGridDialog(*m_configured, m_schoolLevel, criteria, this, body));
}

// Shows the chosen mode at once and saves it afterwards. With mode A stored and B chosen, the
// sheet turns to B immediately; if the write succeeds B becomes the stored mode, and if it fails
// the sheet goes back to A.
QFuture<void> CyclesScreen::chooseGymExecutionMode(data::GymExecutionMode mode)
{
    if (!m_configured)
        return platform::readyFuture();
    const qint64 cycleId = m_configured->id;
    const QString level = m_schoolLevel;
    // Raised before the save starts, so that a read of the stored mode still under way notices the
    // choice and gives way to it.
    ++m_gymChoices;
    m_gymMode = mode;
    render();
    return platform::onContext(m_notifier->saveGymExecutionMode(cycleId, mode), this)
        .then([this, cycleId, mode, level](bool written) {
            // The save may finish after another cycle was opened. The message is shown in either
            // case, but the mode members then belong to the other cycle and are left alone.
            const bool sameCycle = m_configured && m_configured->id == cycleId;
            if (written) {
                if (sameCycle)
                    m_storedGymMode = mode;
                app::SnackBar::show(
                    this, gymnastics::gymExecutionModeConfirmation(mode, level),
                    {.duration = std::chrono::seconds(2), .background = QColor(0x7C, 0x3A, 0xED)});
                return;
            }
            // Redraws only when the shown mode really differs from the stored one, as a redraw
            // replaces the sheet.
            if (sameCycle && m_gymMode != m_storedGymMode) {
                m_gymMode = m_storedGymMode;
                render();
            }
            app::SnackBar::show(this, QStringLiteral("❌ Erreur lors de l'enregistrement"),
                                {.background = app::colors::error});
        });
}

// The programme depends on the sport's name and the level, both copied into the dialog's
// constructor call, so it needs a configured cycle; without one it returns null.
gymnastics::GymProgrammeDialog *CyclesScreen::showGymProgramme()
{
    if (!m_configured)
        return nullptr;
    return runDialog(new gymnastics::GymProgrammeDialog(m_configured->sportName, m_schoolLevel, this));
}

// The rules depend on the level alone, yet a configured cycle is required here too, as the dialog
// belongs to the configuration view.
gymnastics::GymGradingRulesDialog *CyclesScreen::showGymGradingRules()
{
    if (!m_configured)
        return nullptr;
    return runDialog(new gymnastics::GymGradingRulesDialog(m_schoolLevel, this));
}

} // namespace zoz::cycles
