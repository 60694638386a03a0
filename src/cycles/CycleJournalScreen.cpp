/*
 * Shows a class journal as a composer above a list of cards, and switches between loading, error
 * and content pages. The constructor builds the widgets, connects the notifier's changed signal to
 * render and starts the first load. From then on data flows one way: submitEntry and deleteEntry
 * ask the notifier to write, the notifier reloads and signals, and render rebuilds the cards from
 * its state. Alert cards also open a report dialog whose acceptance deletes the entry. After a
 * successful write the mutation port, if there is one, is told and a snack bar confirms it.
 */
#include "cycles/CycleJournalScreen.h"

#include "app/ports/LocalMutationPort.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Labels.h"
#include "cycles/IncompleteTestReportDialog.h"
#include "platform/async/Async.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::cycles {

using app::clearLayout;
using app::plainLabel;

namespace {

// These values are indexes into m_stack, so they must follow the order in which the constructor
// adds its three pages.
enum Page { kLoadingPage = 0, kErrorPage = 1, kContentPage = 2 };

const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kIndigo(0x63, 0x66, 0xF1);
const QColor kGreen(0x15, 0x8A, 0x3D);
const QString kObservation = QStringLiteral("observation");
const QString kHomework = QStringLiteral("homework");

// The first line holding marker, without its bullets, else the fallback.
QString alertLine(const QString &content, const QString &marker, const QString &fallback)
{
    // Callers pass the marker with its bullet, so the search has to run on the untouched line; the
    // bullets come off afterwards. For example "• Statut : Incomplet" gives "Statut : Incomplet",
    // and the same words without the bullet do not match.
    for (const QString &line : content.split(u'\n')) {
        if (line.contains(marker))
            return QString(line).remove(QStringLiteral("• ")).trimmed();
    }
    // The fallback loses its bullets as well, so a found line and a default one look alike on the
    // card.
    return QString(fallback).remove(QStringLiteral("• "));
}

void snack(QWidget *anchor, const QString &text, const QColor &background)
{
    app::SnackBar::show(anchor, text,
                        {.duration = std::chrono::milliseconds(4000), .background = background});
}

} // namespace

// The notifier is given no hub and therefore uses the shared instance; as a child of the screen it
// is destroyed with it. The mutation port may be null and is tested before each use.
CycleJournalScreen::CycleJournalScreen(const app::ShellContext &context, qint64 classroomId,
                                       std::optional<qint64> cycleId, app::LocalMutationPort *mutations,
                                       QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Journal & Observations"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_cycleId(cycleId)
    , m_mutations(mutations)
    , m_notifier(new ClassObservationsNotifier(nullptr, this))
{
    setAccessibleName(QStringLiteral("Journal & Observations"));
    setBackAction([this] { goBack(); });

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingStack(new QWidget));
    auto *error = new app::LoadErrorView(this);
    connect(error, &app::LoadErrorView::retryRequested, this, [this] { loadJournal(); });
    m_stack->addWidget(error);

    const app::ScrollPage page = app::scrollPage(800);
    auto *composer = new QFrame(page.column);
    composer->setObjectName(QStringLiteral("journalComposer"));
    composer->setStyleSheet(QStringLiteral("#journalComposer { background: white; border-radius: 12px; }"));
    auto *form = new QVBoxLayout(composer);
    form->setContentsMargins(16, 16, 16, 16);
    auto *pills = new QHBoxLayout;
    m_types = new app::ChoiceGroup(this);
    // The order matters: position 0 is the observation and position 1 the homework, which is how
    // entryType and renderComposer read the group's current index.
    const struct
    {
        QString text;
        app::AppIcon icon;
    } kinds[] = {{QStringLiteral("Observation"), app::AppIcon::pdf},
                 {QStringLiteral("Devoir"), app::AppIcon::school}};
    for (const auto &kind : kinds) {
        auto *pill = new QPushButton(kind.text, composer);
        pill->setAccessibleName(kind.text);
        m_types->addButton(pill);
        pills->addWidget(pill, 1);
    }
    m_types->setCurrent(0);
    connect(m_types, &app::ChoiceGroup::chosen, this, [this](int) { renderComposer(); });
    form->addLayout(pills);
    m_editor = new QPlainTextEdit(composer);
    m_editor->setAccessibleName(QStringLiteral("Contenu de l'entrée"));
    m_editor->setMinimumHeight(90);
    form->addWidget(m_editor);
    m_submit = new QPushButton(composer);
    m_submit->setMinimumHeight(48);
    connect(m_submit, &QPushButton::clicked, this, [this] { submitEntry(); });
    form->addWidget(m_submit);
    page.layout->addWidget(composer);

    // The page column becomes the parent of the cards and of the empty-list labels that render
    // creates.
    m_list = page.column;
    // The entries get a layout of their own, so that render can clear it without touching the
    // composer above.
    m_listLayout = new QVBoxLayout;
    m_listLayout->setSpacing(12);
    page.layout->addLayout(m_listLayout);
    page.layout->addStretch(1);
    page.scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #F1F5F9; }"));
    m_stack->addWidget(page.scroll);
    setBody(m_stack);

    // Connected before loadJournal is called, because loadObservations publishes its loading state
    // at once, before it returns; a later connection would miss that signal and leave the loading
    // page unshown.
    connect(m_notifier, &ClassObservationsNotifier::changed, this, &CycleJournalScreen::render);
    // The pill colours, the placeholder and the button text are set only in renderComposer, so it
    // has to run once before the first choice is made.
    renderComposer();
    render();
    loadJournal();
}

QString CycleJournalScreen::entryType() const
{
    // An index other than 1, including one for no choice at all, counts as an observation.
    return m_types->current() == 1 ? kHomework : kObservation;
}

QFuture<void> CycleJournalScreen::loadJournal()
{
    return m_notifier->loadObservations(m_classroomId, m_cycleId);
}

// Restyles the composer for the chosen type. It reads the choice and not the notifier's state, so
// a reload does not disturb what is being typed.
void CycleJournalScreen::renderComposer()
{
    const bool homework = entryType() == kHomework;
    for (int i = 0; i < m_types->count(); ++i) {
        const bool on = m_types->current() == i;
        const QColor color = i == 1 ? kIndigo : kAmber;
        // The chosen pill takes the colour of its type and the other one turns grey. QColor::name
        // gives the "#rrggbb" form that style sheets accept, so kIndigo is written as "#6366f1".
        m_types->button(i)->setStyleSheet(
            on ? QStringLiteral("background: %1; color: white; border-radius: 16px; padding: 6px;")
                     .arg(color.name())
               : QStringLiteral("background: #E2E8F0; color: #0F172A; border-radius: 16px; padding: 6px;"));
    }
    const QColor color = homework ? kIndigo : kAmber;
    m_editor->setPlaceholderText(
        homework ? QStringLiteral("Saisissez le devoir à préparer pour ce cycle (ex: Fiche tactique, tenue, "
                                  "règlements)…")
                 : QStringLiteral("Nouvelle observation, consigne ou remarque pour ce cycle…"));
    m_editor->setStyleSheet(
        QStringLiteral("QPlainTextEdit:focus { border: 2px solid %1; }").arg(color.name()));
    m_submit->setText(homework ? QStringLiteral("Ajouter le devoir")
                               : QStringLiteral("Ajouter l'observation"));
    // The accessible name is taken from the new text each time, so that screen readers announce
    // the same action as the button shows.
    m_submit->setAccessibleName(m_submit->text());
    m_submit->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(color.name()));
}

// Runs on each changed signal, and so at least twice per load: once for the loading state and once
// for the outcome. It picks the page first and builds cards only when the content page is shown.
void CycleJournalScreen::render()
{
    const ClassObservationsState &s = m_notifier->state();
    // Disabled while an operation is running, so a second click cannot add the same text twice.
    m_submit->setEnabled(!s.loading);
    // The loading page is for an empty list only. During a reload the earlier entries stay visible
    // until the new ones arrive.
    if (s.loading && s.observations.isEmpty()) {
        m_stack->setCurrentIndex(kLoadingPage);
        return;
    }
    // A load that failed before anything was shown; a failed add or delete keeps the list.
    if (s.error && s.observations.isEmpty() && m_stack->currentIndex() != kContentPage) {
        // The cast is unchecked and holds only as long as the widget at kErrorPage is the
        // LoadErrorView added by the constructor.
        static_cast<app::LoadErrorView *>(m_stack->widget(kErrorPage))->setMessage(*s.error);
        m_stack->setCurrentIndex(kErrorPage);
        return;
    }
    m_stack->setCurrentIndex(kContentPage);
    // The cards are not updated in place: the list is emptied and built again from the state, in
    // the state's order.
    clearLayout(m_listLayout);
    if (s.observations.isEmpty()) {
        m_listLayout->addSpacing(40);
        auto *icon = new QLabel(m_list);
        icon->setPixmap(app::iconPixmap(app::AppIcon::school, app::colors::hint, 48));
        m_listLayout->addWidget(icon, 0, Qt::AlignHCenter);
        m_listLayout->addWidget(plainLabel(QStringLiteral("Aucune entrée saisie pour ce cycle"),
                                           QStringLiteral("font-size: 15px; font-weight: 800;"), m_list),
                                0, Qt::AlignHCenter);
        m_listLayout->addWidget(
            plainLabel(QStringLiteral("Saisissez une observation ou un devoir ci-dessus."),
                       QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), m_list),
            0, Qt::AlignHCenter);
        return;
    }
    for (const data::ClassObservation &entry : s.observations)
        m_listLayout->addWidget(entryCard(entry, m_list));
}

QWidget *CycleJournalScreen::entryCard(const data::ClassObservation &entry, QWidget *parent)
{
    // The alert test comes first and rules out homework, so an entry takes exactly one of the
    // three looks even if both tests would hold.
    const bool alert = entry.isIncompleteEvaluationAlert();
    const bool homework = !alert && entry.isHomework();
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("journalCard"));
    // The four texts are chosen together, so the badge, the delete tooltip, the confirmation and
    // the frame style agree. A new kind of entry needs all of them.
    QString badge, tooltip, doneText, style;
    if (alert) {
        badge = QStringLiteral("ALERTE : TEST INCOMPLET");
        tooltip = QStringLiteral("Supprimer ce rapport");
        doneText = QStringLiteral("Rapport supprimé.");
        style = QStringLiteral(
            "#journalCard { background: #FFFBEB; border: 1px solid #FCD34D; border-radius: 12px; }");
    } else if (homework) {
        badge = QStringLiteral("DEVOIR");
        tooltip = QStringLiteral("Supprimer ce devoir");
        doneText = QStringLiteral("Devoir supprimé.");
        style = QStringLiteral(
            "#journalCard { background: #F5F3FF; border: 1px solid #A78BFA; border-radius: 14px; }");
    } else {
        badge = QStringLiteral("OBSERVATION");
        tooltip = QStringLiteral("Supprimer l'observation");
        doneText = QStringLiteral("Observation supprimée.");
        style = QStringLiteral(
            "#journalCard { background: white; border: 2px solid #0F172A; border-radius: 12px; }");
    }
    card->setStyleSheet(style);
    card->setAccessibleName(badge + QStringLiteral(" ") + entry.observationDate);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *head = new QHBoxLayout;
    const QColor tone = alert ? kAmber : homework ? kIndigo : kAmber;
    if (alert) {
        auto *icon = new QLabel(card);
        icon->setPixmap(app::iconPixmap(app::AppIcon::warning, kAmber, 18));
        head->addWidget(icon);
    }
    QLabel *badgeLabel = nullptr;
    // Homework is white on indigo, while observations and alerts both use amber on a pale ground;
    // an alert differs by its warning icon, its frame and its badge text.
    head->addWidget(badgeLabel = plainLabel(
                        badge,
                        QStringLiteral("color: %1; background: %2; font-weight: 800; padding: 2px 8px;"
                                       " border-radius: 6px;")
                            .arg(homework ? QStringLiteral("white") : tone.name(),
                                 homework ? kIndigo.name() : QStringLiteral("#FEF3C7")),
                        card));
    badgeLabel->setWordWrap(false);
    QLabel *dateLabel = nullptr;
    head->addWidget(dateLabel = plainLabel(
                        entry.observationDate,
                        QStringLiteral("background: white; padding: 2px 6px; border-radius: 6px;"), card));
    dateLabel->setWordWrap(false);
    head->addStretch(1);
    auto *remove = new QToolButton(card);
    remove->setIcon(app::appIcon(app::AppIcon::trash, app::colors::error));
    remove->setToolTip(tooltip);
    remove->setAccessibleName(tooltip);
    // The entry and the text are captured by value, since render clears the cards and a reload
    // replaces the notifier's list while the deletion is still under way.
    connect(remove, &QToolButton::clicked, this, [this, entry, doneText] { deleteEntry(entry, doneText); });
    head->addWidget(remove);
    layout->addLayout(head);
    if (alert) {
        // An alert card shows just two lines of its content, the test type and the status, each
        // with a default when the content has no such line. The report dialog receives the whole
        // entry.
        for (const QString &line :
             {alertLine(entry.content, QStringLiteral("• Type de Test"),
                        QStringLiteral("• Évaluation sommative")),
              alertLine(entry.content, QStringLiteral("• Statut"), QStringLiteral("• Statut : Incomplet"))})
            layout->addWidget(plainLabel(line, QStringLiteral("font-size: 13px;"), card));
        auto *open = new QPushButton(QStringLiteral("Consulter le rapport détaillé"), card);
        open->setAccessibleName(open->text());
        open->setStyleSheet(QStringLiteral("background: #92400E; color: white;"));
        // Both lambdas hold their own copy of the entry, so the report does not depend on the list
        // still containing it when the dialog opens.
        connect(open, &QPushButton::clicked, this,
                [this, entry] { app::openLater(this, [this, entry] { showReport(entry); }); });
        layout->addWidget(open);
    } else {
        layout->addWidget(plainLabel(entry.content, QStringLiteral("font-size: 15px;"), card));
    }
    return card;
}

QFuture<std::optional<data::ClassObservation>> CycleJournalScreen::submitEntry()
{
    const QString text = m_editor->toPlainText().trimmed();
    // Blank text ends here without a message and without reaching the notifier, so its own error
    // for empty content is not set from this screen.
    if (text.isEmpty())
        return QtFuture::makeReadyFuture(std::optional<data::ClassObservation>());
    // Noted before the write starts, because the teacher can pick the other pill while it runs and
    // the confirmation must name the type that was saved.
    const bool homework = entryType() == kHomework;
    return platform::onContext(m_notifier->addObservation(m_classroomId, text, m_cycleId, entryType()), this)
        .then([this, homework](std::optional<data::ClassObservation> added) {
            if (added) {
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
                // Cleared only after a successful add; on failure the text stays in the editor for
                // another try.
                m_editor->clear();
                snack(this,
                      homework ? QStringLiteral("📚 Devoir ajouté avec succès.")
                               : QStringLiteral("✅ Observation ajoutée au journal."),
                      homework ? kIndigo : kGreen);
            }
            return added;
        });
}

// Serves both the bin button on a card and the resolved report, which is why the caller supplies
// the confirmation text. The mutation port is told and the snack bar shown only if the notifier
// reports true.
QFuture<bool> CycleJournalScreen::deleteEntry(const data::ClassObservation &entry, const QString &doneText)
{
    return platform::onContext(m_notifier->deleteObservation(entry.id, m_classroomId, m_cycleId), this)
        .then([this, doneText](bool ok) {
            if (ok) {
                if (m_mutations)
                    m_mutations->notifyLocalMutation();
                snack(this, doneText, kGreen);
            }
            return ok;
        });
}

void CycleJournalScreen::showReport(const data::ClassObservation &entry)
{
    // exec runs its own event loop, during which the parent may be destroyed and take the dialog
    // with it. The QPointer is then null and the delete does nothing, where a plain pointer would
    // be deleted twice.
    QPointer<IncompleteTestReportDialog> dialog = new IncompleteTestReportDialog(entry, this);
    const int answer = dialog->exec();
    delete dialog.data();
    // Closing or rejecting the dialog leaves the alert in the journal.
    if (answer == QDialog::Accepted)
        deleteEntry(entry, QStringLiteral("✅ Rapport marqué comme résolu et supprimé."));
}

void CycleJournalScreen::goBack()
{
    if (!m_context.router)
        return;
    // With a page beneath, this screen is popped with the result true. Otherwise it goes to the
    // class page by address: class 5 with cycle 9 gives "/classes/5?cycleId=9&view=3", and without
    // a cycle just "/classes/5".
    if (m_context.router->canPop()) {
        m_context.router->pop(true);
        return;
    }
    QString location = QStringLiteral("/classes/") + QString::number(m_classroomId);
    if (m_cycleId)
        location += QStringLiteral("?cycleId=") + QString::number(*m_cycleId) + QStringLiteral("&view=3");
    m_context.router->go(location);
}

} // namespace zoz::cycles
