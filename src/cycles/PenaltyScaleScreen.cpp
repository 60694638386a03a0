/*
 * Shows and edits the deductions of one school level at a time. Editor texts and the notifier's
 * state are two copies of the same values: typing and the step buttons update the state,
 * commitEditors writes all texts into it, and syncEditors rewrites the texts from it. The changed
 * signal only drives render, which refreshes the busy page, the level and its maximum but leaves
 * the editors alone. Code that replaces the values or the level must therefore call syncEditors
 * itself, and must commit first if the texts still matter.
 */
#include "cycles/PenaltyScaleScreen.h"

#include "app/ports/GuidancePort.h"
#include "app/tour/GuidedTourStepBanner.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "cycles/CyclesWidgets.h"
#include "domain/cycles/DeductionScale.h"
#include "domain/marks/BehaviourMax.h"
#include "platform/async/Async.h"

#include <QDoubleValidator>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::cycles {

namespace {

// One row of the screen. The code is also the key of its editor and of its deduction in the state;
// label and description hold accented UTF-8 and must be read with fromUtf8.
struct CatalogueEntry
{
    const char *code;
    const char *label;
    const char *description;
    QColor color;
};

// The order here is the order of the rows. commitEditors walks the same list, so a new entry gets
// a row, an editor and a stored value together.
const QList<CatalogueEntry> &catalogue()
{
    static const QList<CatalogueEntry> entries{
        {"P", "Présent", "Assiduité normale (aucune déduction)", app::colors::success},
        {"A", "Absent", "Absence non justifiée à la séance", app::colors::error},
        {"R", "Retard", "Arrivée tardive au cours d'EPS", app::colors::accent},
        {"M", "Malade / Inapte", "Inaptitude ponctuelle signalée", app::colors::primary},
        {"ST", "Sans Tenue", "Tenue sportive non conforme", QColor(0x7C, 0x3A, 0xED)},
        {"SD", "Sans Dossard", "Dossard manquant ou oublié", QColor(0xDB, 0x27, 0x77)},
        {"AV", "Avertissement", "Manquement à la discipline / sécurité", app::colors::error},
    };
    return entries;
}

// behaviourMaxForLevel is asked for known levels only; another level shows 5.
double shownMaximum(const QString &level)
{
    return scaleLevels().contains(level) ? marks::behaviourMaxForLevel(level) : 5.0;
}

QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("penaltyCard"));
    // The selector names the object because a style sheet also reaches child widgets, and QLabel
    // is itself a QFrame: a plain QFrame rule would draw a border around each label in the card.
    frame->setStyleSheet(QStringLiteral("QFrame#penaltyCard { background: white; border: 1px solid %1;"
                                        " border-radius: 12px; }")
                             .arg(app::colors::lineLight.name()));
    return frame;
}

} // namespace

// Adds the banner only while the guided tour is at the assiduity step. Its first callback records
// the tour as completed and then navigates; the second just finishes the tour.
void PenaltyScaleScreen::showTourBanner()
{
    app::GuidancePort *guidance = m_context.guidance;
    if (!guidance || guidance->step() != guidance::CoachOnboardingStep::configureAssiduity)
        return;
    // The callbacks run later, when either object may be gone. A QPointer then reads as null,
    // which is why both are tested again after the asynchronous save.
    QPointer<app::GuidancePort> tour(guidance);
    QPointer<app::AppRouter> router(m_context.router);
    auto *banner = new app::GuidedTourStepBanner(
        app::GuidedTourStepBanner::configureAssiduityTexts(),
        [this, tour, router] {
            if (!tour)
                return;
            platform::onContext(tour->saveTourCompleted(), this).then([tour, router] {
                const auto classId = tour ? tour->tourClassId() : std::nullopt;
                // A class id of "7" leads to /classes/7; a missing or empty id leads to the class
                // list.
                if (router)
                    router->go(classId && !classId->isEmpty() ? QStringLiteral("/classes/") + *classId
                                                              : QStringLiteral("/classes"));
            });
        },
        [tour] {
            if (tour)
                tour->finishTour();
        });
    banner->floatAtBottom(this, 800);
}

// The order matters: render reads the stack, the level group and the labels, so buildContent comes
// before the connection and the first render. loadScale comes last, so that its busy state already
// reaches render.
PenaltyScaleScreen::PenaltyScaleScreen(const app::ShellContext &context, app::LocalMutationPort *mutations,
                                       QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Configurer les pénalités"), parent)
    , m_context(context)
    , m_notifier(new PenaltiesNotifier(mutations, nullptr, nullptr, this))
{
    setAccessibleName(QStringLiteral("Configurer les pénalités"));
    setSubtitle(QStringLiteral("Barème d'assiduité & Note comportementale"));
    setBackAction([this] {
        if (!m_context.router)
            return;
        // With no earlier page to return to, the back button goes to the home route.
        if (m_context.router->canPop())
            m_context.router->pop();
        else
            m_context.router->go(QStringLiteral("/"));
    });
    // The slot parameter is auto because each lambda passed in has its own type. Buttons are also
    // kept in m_barActions so that render can disable them while busy.
    const auto barAction = [this](const QString &text, const QString &tip, auto slot) {
        auto *b = new QToolButton;
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setStyleSheet(QStringLiteral("QToolButton { color: white; font-weight: 800; font-size: 16px; }"));
        connect(b, &QToolButton::clicked, this, slot);
        addAction(b);
        m_barActions.append(b);
    };
    barAction(QStringLiteral("↺"), QStringLiteral("Rétablir barème officiel"), [this] { confirmRestore(); });
    barAction(QStringLiteral("💾"), QStringLiteral("Enregistrer"), [this] { saveScale(); });

    m_stack = app::loadingStack(buildContent());
    setBody(m_stack);
    showTourBanner();
    connect(m_notifier, &PenaltiesNotifier::changed, this, &PenaltyScaleScreen::render);
    render();
    loadScale();
}

QWidget *PenaltyScaleScreen::buildContent()
{
    const app::ScrollPage page = app::scrollPage(800);
    QWidget *column = page.column;
    QVBoxLayout *layout = page.layout;

    QFrame *levels = card(column);
    auto *levelsLayout = new QVBoxLayout(levels);
    levelsLayout->addWidget(new QLabel(QStringLiteral("<b>Niveau Scolaire</b>"), levels));
    m_levels = new app::ChoiceGroup(this);
    // Chip ids follow this order across both groups and are used as indexes into scaleLevels(),
    // here and in render. The two orders must agree: TC is the fourth chip, id 3, so it has to be
    // scaleLevels().at(3).
    const QStringList groups[] = {{QStringLiteral("1AC"), QStringLiteral("2AC"), QStringLiteral("3AC")},
                                  {QStringLiteral("TC"), QStringLiteral("1BAC"), QStringLiteral("2BAC")}};
    const char *groupTitles[] = {"Cycle Collégial", "Cycle Qualifiant (Lycée)"};
    for (int g = 0; g < 2; ++g) {
        auto *title = new QLabel(QString::fromUtf8(groupTitles[g]), levels);
        title->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()));
        levelsLayout->addWidget(title);
        auto *row = new QHBoxLayout;
        for (const QString &level : groups[g]) {
            const QString max = QString::number(shownMaximum(level), 'f', 0);
            auto *chip =
                new QPushButton(level + QStringLiteral("\n/") + max + QStringLiteral(" pts"), levels);
            chip->setProperty("kind", QStringLiteral("chip"));
            // The visible text has a second line with the points; the accessible name gives the
            // level alone.
            chip->setAccessibleName(level);
            chip->setMinimumHeight(48);
            m_levels->addButton(chip);
            row->addWidget(chip);
        }
        levelsLayout->addLayout(row);
    }
    // The id is tested first because at() must not receive a negative index.
    connect(m_levels, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            changeLevel(scaleLevels().at(id));
    });
    layout->addWidget(levels);

    QFrame *behaviour = card(column);
    auto *behaviourLayout = new QGridLayout(behaviour);
    m_behaviourTitle = new QLabel(behaviour);
    m_behaviourTitle->setStyleSheet(QStringLiteral("font-weight: 800; font-size: 15px;"));
    m_behaviourMax = new QLabel(behaviour);
    m_behaviourMax->setStyleSheet(
        QStringLiteral("background: %1; color: white; font-weight: 800; padding: 4px 8px;"
                       " border-radius: 8px;")
            .arg(app::colors::primary.name()));
    auto *explain =
        new QLabel(QStringLiteral("Chaque infraction enregistrée lors de l'appel est déduite de cette "
                                  "note. La note finale est bridée à 0.0 minimum."),
                   behaviour);
    explain->setWordWrap(true);
    behaviourLayout->addWidget(m_behaviourTitle, 0, 0);
    behaviourLayout->addWidget(m_behaviourMax, 0, 1, Qt::AlignRight);
    behaviourLayout->addWidget(explain, 1, 0, 1, 2);
    layout->addWidget(behaviour);

    auto *heading = new QLabel(QStringLiteral("VALEURS DE DÉDUCTION PAR INFRACTION"), column);
    heading->setStyleSheet(QStringLiteral("font-weight: 800; color: %1;").arg(app::colors::inkMuted.name()));
    layout->addWidget(heading);

    for (const CatalogueEntry &entry : catalogue()) {
        const QString code = QString::fromLatin1(entry.code);
        QFrame *row = card(column);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->addWidget(codeBadge(code, entry.color, row));
        auto *texts = new QVBoxLayout;
        auto *label = new QLabel(QString::fromUtf8(entry.label), row);
        label->setStyleSheet(QStringLiteral("font-weight: 800;"));
        auto *description = new QLabel(QString::fromUtf8(entry.description), row);
        description->setWordWrap(true);
        description->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()));
        texts->addWidget(label);
        texts->addWidget(description);
        rowLayout->addLayout(texts, 1);
        auto *editor = new QLineEdit(row);
        editor->setAlignment(Qt::AlignCenter);
        editor->setFixedWidth(72);
        editor->setAccessibleName(QStringLiteral("Déduction ") + QString::fromUtf8(entry.label));
        // Registered before the P branch below, since commitEditors dereferences the editor of
        // every catalogue entry and would hit a null pointer if P had none.
        m_editors.insert(code, editor);
        if (code == QLatin1String("P")) {
            editor->hide(); // P is never edited; its value still goes with the level
            auto *fixed = new QLabel(QStringLiteral("0.00 pt"), row);
            fixed->setStyleSheet(QStringLiteral("font-weight: 800;"));
            rowLayout->addWidget(fixed);
            layout->addWidget(row);
            continue;
        }
        auto *minus = new QPushButton(QStringLiteral("−"), row);
        auto *plus = new QPushButton(QStringLiteral("+"), row);
        minus->setAccessibleName(QStringLiteral("Diminuer ") + QString::fromUtf8(entry.label));
        plus->setAccessibleName(QStringLiteral("Augmenter ") + QString::fromUtf8(entry.label));
        for (QPushButton *b : {minus, plus}) {
            b->setProperty("kind", QStringLiteral("outlined"));
            b->setFixedWidth(36);
        }
        // The code is captured by value, as the loop's variable no longer exists when a button is
        // clicked.
        connect(minus, &QPushButton::clicked, this, [this, code] { stepDeduction(code, -0.05); });
        connect(plus, &QPushButton::clicked, this, [this, code] { stepDeduction(code, 0.05); });
        // textEdited fires for typing but not for setText, so the texts written by syncEditors and
        // stepDeduction do not come back here. Each keystroke reaches the state at once, which
        // lets a step start from what was just typed.
        connect(editor, &QLineEdit::textEdited, this, [this, code](const QString &text) {
            m_notifier->updatePenalty(m_notifier->state().level, code, parseDeduction(text));
        });
        rowLayout->addWidget(minus);
        rowLayout->addWidget(editor);
        rowLayout->addWidget(plus);
        layout->addWidget(row);
    }

    auto *buttons = new QHBoxLayout;
    auto *restore = new QPushButton(QStringLiteral("Par défaut"), column);
    restore->setProperty("kind", QStringLiteral("outlined"));
    auto *save = new QPushButton(QStringLiteral("Enregistrer le barème"), column);
    connect(restore, &QPushButton::clicked, this, [this] { confirmRestore(); });
    connect(save, &QPushButton::clicked, this, [this] { saveScale(); });
    buttons->addWidget(restore, 1);
    buttons->addWidget(save, 2);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page.scroll;
}

// Accepts a decimal comma or point and surrounding spaces: " 0,25 " gives 0.25. Empty or
// unreadable text counts as 0.
double PenaltyScaleScreen::parseDeduction(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// loadPenalties catches its own exceptions, so the editors are filled after a failed load as well,
// from whatever the state then holds.
QFuture<void> PenaltyScaleScreen::loadScale()
{
    return platform::onContext(m_notifier->loadPenalties(), this).then([this] { syncEditors(); });
}

// Runs on each changed signal, hence on each keystroke in an editor. It must not rewrite the
// editors: a half-typed "0." would turn into "0.00" under the cursor.
void PenaltyScaleScreen::render()
{
    const PenaltiesState &s = m_notifier->state();
    // Page 0 is the loading page and page 1 the content, so the editors cannot be reached while an
    // operation runs.
    m_stack->setCurrentIndex(s.busy ? 0 : 1);
    for (QWidget *action : std::as_const(m_barActions))
        action->setEnabled(!s.busy);
    m_levels->setCurrent(int(scaleLevels().indexOf(s.level)));
    m_behaviourTitle->setText(QStringLiteral("Note Comportementale (") + s.level + u')');
    m_behaviourMax->setText(QStringLiteral("Max: ") + QString::number(shownMaximum(s.level), 'f', 1) +
                            QStringLiteral(" pts"));
}

// Writes the selected level's values over whatever the editors contain, with two decimals; a code
// without a value shows 0.00. Uncommitted text is lost.
void PenaltyScaleScreen::syncEditors()
{
    const LevelDeductions values = m_notifier->state().currentLevelPenalties();
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it)
        it.value()->setText(QString::number(values.value(it.key(), 0.0), 'f', 2));
}

// Writes all editor texts to the level selected at this moment, the hidden P included, so it has
// to run before the level changes. Each entry goes through updatePenalty and emits changed once.
void PenaltyScaleScreen::commitEditors()
{
    const QString level = m_notifier->state().level;
    for (const CatalogueEntry &entry : catalogue()) {
        const QString code = QString::fromLatin1(entry.code);
        m_notifier->updatePenalty(level, code, parseDeduction(m_editors.value(code)->text()));
    }
}

void PenaltyScaleScreen::changeLevel(const QString &level)
{
    if (level == m_notifier->state().level)
        return;
    // Committing first files the texts under the level being left; after selectLevel they would
    // overwrite the new level's row. For TC to 1BAC: texts go to TC, 1BAC is selected, then its
    // values fill the editors. TC's edits stay in memory, still unsaved.
    commitEditors();
    m_notifier->selectLevel(level);
    syncEditors();
}

// Steps from the value in the state and keeps the result between 0 and 5: 0.03 minus 0.05 gives 0,
// and 4.98 plus 0.05 gives 5. Rounding removes the binary residue of the addition, so 0.1 plus
// 0.05 is stored as 0.15.
void PenaltyScaleScreen::stepDeduction(const QString &code, double step)
{
    const double current = m_notifier->state().currentLevelPenalties().value(code, 0.0);
    const double next = PenaltiesNotifier::roundDeduction(std::clamp(current + step, 0.0, 5.0));
    m_notifier->updatePenalty(m_notifier->state().level, code, next);
    // setText does not emit textEdited, so the editor has to be updated here alongside the state.
    if (QLineEdit *editor = m_editors.value(code))
        editor->setText(QString::number(next, 'f', 2));
}

QFuture<bool> PenaltyScaleScreen::saveScale()
{
    // savePenaltiesForLevel reads the state and not the editors, so the texts must be committed
    // before it is called.
    commitEditors();
    // Kept for the message, which must name the level that was saved even if the selection has
    // changed by the time the write ends.
    const QString level = m_notifier->state().level;
    return platform::onContext(m_notifier->savePenaltiesForLevel(level), this).then([this, level](bool ok) {
        if (ok)
            app::SnackBar::show(this,
                                QStringLiteral("✅ Barème des pénalités pour ") + level +
                                    QStringLiteral(" enregistré avec succès !"),
                                {.background = app::colors::success});
        else
            app::SnackBar::show(this, QStringLiteral("❌ Erreur lors de l'enregistrement du barème."),
                                {.background = app::colors::error});
        return ok;
    });
}

// Gives false both when the teacher cancels and when the restore fails; only a failure shows a
// message.
QFuture<bool> PenaltyScaleScreen::confirmRestore()
{
    // Read before the question is asked, so the answer applies to the level that was selected when
    // the dialog opened.
    const QString level = m_notifier->state().level;
    return platform::onContext(
               app::ConfirmDialog::ask(
                   this, {.title = QStringLiteral("Rétablir le barème officiel"),
                          .message = QStringLiteral("Voulez-vous rétablir la configuration par défaut ?"),
                          .confirmLabel = QStringLiteral("Rétablir"),
                          .cancelLabel = QStringLiteral("Annuler")}),
               this)
        .then([this, level](bool confirmed) -> QFuture<bool> {
            if (!confirmed)
                return QtFuture::makeReadyFuture(false);
            return platform::onContext(m_notifier->restoreOfficialScale(level), this)
                .then([this, level](bool ok) {
                    // Needed because render does not touch the editors. After a success they take
                    // the reloaded official values; after a failure they are rewritten from the
                    // row still in memory.
                    syncEditors();
                    if (ok)
                        app::SnackBar::show(this,
                                            QStringLiteral("✅ Barème officiel rétabli pour ") + level + u'.',
                                            {.background = app::colors::success});
                    else
                        app::SnackBar::show(this, QStringLiteral("❌ Erreur lors du rétablissement."),
                                            {.background = app::colors::error});
                    return ok;
                });
        });
}

} // namespace zoz::cycles
