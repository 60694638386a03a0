/*
 * Lets a teacher tick template criteria and see each one's share of the points at once, then
 * replaces the cycle's criteria. The ticks live in two label sets; a change rebuilds the panels
 * and the footer from those sets, so the widgets hold no state of their own. ticked puts a set
 * back into template order, and the split line, the cards and apply all read it. apply first
 * counts the marks that would be lost, asks if there are some, writes through the notifier and
 * closes the dialog on full success.
 */
#include "assessment/OfficialCriteriaBankDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "data/repositories/CriteriaRepository.h"
#include "domain/assessment/CriteriaBudgets.h"
#include "domain/assessment/CriteriaDrafts.h"
#include "domain/school/SchoolLevel.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::assessment {

namespace {

// These two strings select the section throughout the dialog and are also passed on to the budget
// lookup. The methods compare with kIndividual alone, so any other type is handled as collective.
const QString kIndividual = QStringLiteral("individual");
const QString kCollective = QStringLiteral("collective");
const QColor kIndividualColor{0x00, 0x57, 0xFF};
const QColor kCollectiveColor{0xFF, 0x5A, 0x00};

QLabel *plain(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps a label that contains markup characters from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

QString pointsWord(double points)
{
    // The plural starts above one: 0.5 and 1 take "pt", 1.5 takes "pts".
    return formatPoints(points) + (points > 1 ? QStringLiteral(" pts") : QStringLiteral(" pt"));
}

} // namespace

// The settings notifier is kept as a plain pointer and not owned; it has to be alive whenever
// apply runs. The fallback template is evaluated even when the sport has one, so the template list
// must not be empty.
OfficialCriteriaBankDialog::OfficialCriteriaBankDialog(qint64 cycleId, const QString &sportName,
                                                       const QString &schoolLevel,
                                                       CycleEvaluationSettingsNotifier *settings,
                                                       QWidget *parent)
    : QDialog(parent)
    , m_cycleId(cycleId)
    , m_schoolLevel(schoolLevel)
    , m_settings(settings)
    , m_template(templateForSport(sportName).value_or(sportCriteriaTemplates().first()))
{
    setWindowTitle(QStringLiteral("Auto Critères d'Évaluation"));
    setMaximumSize(720, 680);
    resize(720, 640);
    // Everything starts ticked. Labels are the keys, so they have to be unique within a section:
    // two criteria with the same label would be ticked and unticked together.
    for (const TemplateCriterion &c : std::as_const(m_template.individualCriteria))
        m_selectedIndividual.insert(c.label);
    for (const TemplateCriterion &c : std::as_const(m_template.collectiveCriteria))
        m_selectedCollective.insert(c.label);

    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(plain(QStringLiteral("✨ Auto Critères d'Évaluation"),
                            QStringLiteral("font-size: 17px; font-weight: 800;"), this));
    titles->addWidget(plain(QStringLiteral("Banque officielle EPS · ") + m_schoolLevel +
                                QStringLiteral(" · ") + m_template.name,
                            QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // Exactly one of m_tabs and m_body is created, and renderPanels chooses its path by testing
    // m_tabs. This must therefore come before the first renderPanels call.
    if (!m_template.isIndividualSport) {
        m_tabs = new QTabWidget(this);
        layout->addWidget(m_tabs, 1);
    } else {
        m_body = new QVBoxLayout;
        layout->addLayout(m_body, 1);
    }
    renderPanels();

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    m_apply = new QPushButton(this);
    m_apply->setStyleSheet(QStringLiteral("QPushButton { background: #6D28D9; color: white; font-weight: 700;"
                                          " border-radius: 8px; padding: 8px 14px; } QPushButton:disabled {"
                                          " background: #9CA3AF; }"));
    connect(m_apply, &QPushButton::clicked, this, [this] { apply(); });
    footer->addWidget(m_apply);
    layout->addLayout(footer);
    // refreshFooter writes to m_apply, so it can run only once the button exists; renderPanels
    // does not touch the button and could run earlier.
    refreshFooter();
}

double OfficialCriteriaBankDialog::individualBudget() const
{
    // The budget depends on the level shown as well as on the sport, and is looked up anew on each
    // call.
    return criterionBudgetForLevel(kIndividual, m_schoolLevel, m_template.name);
}

double OfficialCriteriaBankDialog::collectiveBudget() const
{
    return criterionBudgetForLevel(kCollective, m_schoolLevel, m_template.name);
}

QList<TemplateCriterion> OfficialCriteriaBankDialog::ticked(const QString &type) const
{
    const bool individual = type == kIndividual;
    const QSet<QString> &selected = individual ? m_selectedIndividual : m_selectedCollective;
    QList<TemplateCriterion> out;
    // Walking the template rather than the set gives a stable order, as a QSet has none.
    // modulePanel relies on this order to match shares with cards.
    for (const TemplateCriterion &c :
         individual ? m_template.individualCriteria : m_template.collectiveCriteria) {
        if (selected.contains(c.label))
            out.append(c);
    }
    return out;
}

void OfficialCriteriaBankDialog::setTicked(const QString &type, const QString &label, bool on)
{
    QSet<QString> &selected = type == kIndividual ? m_selectedIndividual : m_selectedCollective;
    if (on)
        selected.insert(label);
    else
        selected.remove(label);
    // One tick changes the share of the other ticked criteria too, so whole panels are rebuilt
    // instead of a single card. The footer follows because emptying a section disables the apply
    // button.
    renderPanels();
    refreshFooter();
}

void OfficialCriteriaBankDialog::toggleExpanded(const QString &label)
{
    if (m_expanded.contains(label))
        m_expanded.remove(label);
    else
        m_expanded.insert(label);
    // Expanding affects neither shares nor readiness, so the footer is left alone. The set of
    // expanded labels serves both sections.
    renderPanels();
}

QString OfficialCriteriaBankDialog::splitLine(const QString &type) const
{
    const double budget = type == kIndividual ? individualBudget() : collectiveBudget();
    const qsizetype count = ticked(type).size();
    // With nothing ticked there is nothing to divide, so a warning replaces the split.
    if (count == 0)
        return QStringLiteral("⚠️ Aucun critère sélectionné. Cochez au moins un critère.");
    QStringList shares;
    for (double share : splitCriterionPoints(int(count), budget))
        shares.append(formatPoints(share));
    // With three ticked criteria the line lists three shares joined by " + ". The figure after " =
    // " is the budget itself, not a sum of the formatted shares.
    return QStringLiteral("Notation automatique divisée (") + QString::number(count) +
           QStringLiteral(" critères) : ") + shares.join(QStringLiteral(" + ")) + QStringLiteral(" = ") +
           formatPoints(budget) + QStringLiteral(" pts");
}

void OfficialCriteriaBankDialog::renderPanels()
{
    // The current tab is read before the pages go, since removing them resets it. On the first
    // call the tab widget is empty and gives -1, which is raised to 0 further down.
    const int tab = m_tabs ? m_tabs->currentIndex() : 0;
    if (m_tabs) {
        while (m_tabs->count() > 0) {
            QWidget *page = m_tabs->widget(0);
            m_tabs->removeTab(0);
            // removeTab only detaches the page. Deletion is deferred because this often runs
            // inside a signal of a check box or button on that very page, and destroying the
            // sender during its own signal would crash.
            page->deleteLater();
        }
        m_tabs->addTab(modulePanel(kIndividual), QStringLiteral("1. Critères Individuels (") +
                                                     formatPoints(individualBudget()) +
                                                     QStringLiteral(" pts)"));
        m_tabs->addTab(modulePanel(kCollective), QStringLiteral("2. Critères Collectifs (") +
                                                     formatPoints(collectiveBudget()) +
                                                     QStringLiteral(" pts)"));
        m_tabs->setCurrentIndex(std::max(tab, 0));
        return;
    }
    // On the first call there is no panel to replace. Later the old one leaves the layout at once
    // and is deleted when control returns to the event loop, for the same reason as the tab pages.
    if (m_individualPanel) {
        m_body->removeWidget(m_individualPanel);
        m_individualPanel->deleteLater();
    }
    m_individualPanel = modulePanel(kIndividual);
    m_body->addWidget(m_individualPanel);
}

QWidget *OfficialCriteriaBankDialog::modulePanel(const QString &type)
{
    const bool individual = type == kIndividual;
    const QColor color = individual ? kIndividualColor : kCollectiveColor;
    const double budget = individual ? individualBudget() : collectiveBudget();
    const QSet<QString> &selected = individual ? m_selectedIndividual : m_selectedCollective;
    QString title = QStringLiteral("Module Technique / Moteur");
    QString subtitle = QStringLiteral("Critères et observables de réalisation motrice");
    // A sport with a single section has no numbered modules, so the neutral title set above stays.
    if (!m_template.isIndividualSport) {
        title = individual ? QStringLiteral("Module 1 : Critères Individuels")
                           : QStringLiteral("Module 2 : Critères Collectifs");
        subtitle = individual ? QStringLiteral("Habiletés motrices et techniques individuelles")
                              : QStringLiteral("Tactique collective, projet de jeu et organisation");
    }
    // The scroll area is created without a parent; the tab widget or the layout that receives the
    // returned widget takes ownership.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *panel = new QWidget(scroll);
    auto *layout = new QVBoxLayout(panel);

    auto *module = new QFrame(panel);
    module->setObjectName(QStringLiteral("moduleCard"));
    // The selector names the object so that the border stays on this frame; a bare rule would
    // cascade to the labels inside it.
    module->setStyleSheet(
        QStringLiteral("#moduleCard { border: 1.5px solid %1; border-radius: 12px; background: white; }")
            .arg(color.name()));
    auto *moduleLayout = new QVBoxLayout(module);
    auto *moduleHead = new QHBoxLayout;
    moduleHead->addWidget(plain((individual ? QStringLiteral("🏃 ") : QStringLiteral("👥 ")) + title,
                                QStringLiteral("font-weight: 800; color: %1;").arg(color.name()), module),
                          1);
    moduleHead->addWidget(
        plain(QStringLiteral("Cible : ") + formatPoints(budget) + QStringLiteral(" pts"),
              QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 2px 8px;"
                             " font-weight: 700;")
                  .arg(color.name()),
              module));
    moduleLayout->addLayout(moduleHead);
    moduleLayout->addWidget(
        plain(subtitle, QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()), module));
    auto *split = plain(splitLine(type), QStringLiteral("font-weight: 700;"), module);
    split->setObjectName(QStringLiteral("splitLine"));
    moduleLayout->addWidget(split);
    layout->addWidget(module);

    const QList<TemplateCriterion> chosen = ticked(type);
    // The shares list has one entry per ticked criterion, not one per card.
    const QList<double> shares = splitCriterionPoints(int(chosen.size()), budget);
    int rank = 0;
    for (const TemplateCriterion &c :
         individual ? m_template.individualCriteria : m_template.collectiveCriteria) {
        const bool on = selected.contains(c.label);
        // rank advances on ticked criteria only. With A and C ticked and B not, A takes shares 0,
        // B shows zero without using up an entry, and C takes shares 1. Counting B as well would
        // give C the wrong share.
        const double share = on ? shares.value(rank++) : 0.0;
        auto *card = new QFrame(panel);
        card->setObjectName(QStringLiteral("bankCriterion"));
        card->setStyleSheet(
            QStringLiteral("#bankCriterion { border: 1px solid %1; border-radius: 10px; background: %2; }")
                .arg(on ? color.name() : app::colors::lineLight.name(),
                     on ? QStringLiteral("white") : QStringLiteral("#F3F4F6")));
        auto *cardLayout = new QVBoxLayout(card);
        auto *row = new QHBoxLayout;
        auto *box = new QCheckBox(c.label, card);
        // The state is set before the signal is connected; otherwise filling a ticked box would
        // call setTicked, which rebuilds the panels, while this panel is still being built.
        box->setChecked(on);
        // The label is captured by value because the slot runs long after the loop has ended.
        connect(box, &QCheckBox::toggled, this,
                [this, type, label = c.label](bool checked) { setTicked(type, label, checked); });
        row->addWidget(box, 1);
        row->addWidget(
            plain(on ? formatPoints(share) + QStringLiteral(" pts") : QStringLiteral("0.0 pt"),
                  QStringLiteral("font-weight: 800; color: %1;").arg((on ? color : app::colors::hint).name()),
                  card));
        cardLayout->addLayout(row);
        const bool expanded = m_expanded.contains(c.label);
        auto *more = new QPushButton(QString::number(c.options.size()) +
                                         QStringLiteral(" sous-critères (Niveaux 1 à 4) ") +
                                         (expanded ? QStringLiteral("▲") : QStringLiteral("▼")),
                                     card);
        more->setFlat(true);
        more->setAccessibleName(c.label + QStringLiteral(" : sous-critères"));
        connect(more, &QPushButton::clicked, this, [this, label = c.label] { toggleExpanded(label); });
        cardLayout->addWidget(more, 0, Qt::AlignLeft);
        if (expanded) {
            // The ladder spreads the criterion's share over its options. An unticked criterion, or
            // one whose share is zero, lists its options at zero points instead of calling the
            // ladder.
            const QList<double> points = on && share > 0
                                             ? subCriterionPointLadder(int(c.options.size()), share)
                                             : QList<double>(c.options.size(), 0.0);
            for (qsizetype i = 0; i < c.options.size(); ++i) {
                auto *option = new QHBoxLayout;
                option->addWidget(plain(QStringLiteral("Niv. ") + QString::number(c.options[i].level),
                                        QStringLiteral("background: %1; color: white; border-radius: 6px;"
                                                       " padding: 1px 6px;")
                                            .arg(color.name()),
                                        card));
                option->addWidget(plain(c.options[i].label, QString(), card), 1);
                option->addWidget(
                    plain(pointsWord(points.value(i)), QStringLiteral("font-weight: 700;"), card));
                cardLayout->addLayout(option);
            }
        }
        layout->addWidget(card);
    }
    // The stretch takes the spare height, so a few cards stay at the top rather than spreading
    // out.
    layout->addStretch(1);
    scroll->setWidget(panel);
    return scroll;
}

void OfficialCriteriaBankDialog::refreshFooter()
{
    // A team sport needs at least one criterion in each section, an individual sport only in the
    // first. The collective set may stay empty there, as no panel shows it. A running write also
    // disables the button, whatever is ticked.
    const bool ready = !m_selectedIndividual.isEmpty() &&
                       (m_template.isIndividualSport || !m_selectedCollective.isEmpty()) && !m_generating;
    m_apply->setEnabled(ready);
    m_apply->setText(m_generating ? QStringLiteral("Génération en cours...")
                                  : QStringLiteral("⚡ Appliquer les critères"));
    m_apply->setAccessibleName(m_apply->text());
}

QFuture<void> OfficialCriteriaBankDialog::apply()
{
    // The button is disabled during a run, but this method is public, so a second call is answered
    // with a finished future and starts nothing.
    if (m_generating)
        return platform::readyFuture();
    m_generating = true;
    refreshFooter();
    // The ticks and the template are copied before the asynchronous steps. The check boxes stay
    // usable meanwhile, and a later tick must not make the criteria written differ from those the
    // marks were counted for.
    const QList<TemplateCriterion> individual = ticked(kIndividual);
    const QList<TemplateCriterion> collective = ticked(kCollective);
    const SportCriteriaTemplate t = m_template;
    const auto build = [individual, collective, t](const QString &level) {
        // The collective list goes before the individual one. Both have the same type, so the
        // compiler would not notice a swap.
        return buildDefaultCriteria(level, collective, individual, t);
    };
    QList<data::CriteriaWrite> writes;
    // One entry per school level, built by the same function that does the real write later. This
    // list only serves to count the marks at stake; the write below receives build itself.
    for (const QString &level : data::schoolLevels())
        writes.append({level, build(level), std::nullopt, level == m_schoolLevel});
    // The steps chained here open a dialog and change widgets, which Qt allows in the GUI thread
    // only, hence the binding to this dialog as context.
    return platform::onContext(m_settings->marksLostBy(writes, m_cycleId), this)
        .then([this](qint64 lost) {
            // No marks at stake means no question. Both branches yield a future of bool, so the
            // next step does not need to know whether the teacher was asked.
            if (lost <= 0)
                return platform::readyFuture(true);
            return app::ConfirmDialog::ask(
                this,
                {.title = QStringLiteral("Supprimer des notes saisies ?"),
                 .message = QString::number(lost) +
                            QStringLiteral(" note(s) déjà saisie(s) portent sur des sous-critères que ces "
                                           "critères remplacent. Elles seront effacées. Continuer ?"),
                 .confirmLabel = QStringLiteral("Continuer"),
                 .cancelLabel = QStringLiteral("Annuler"),
                 .destructive = true});
        })
        .then([this, build](bool go) {
            // None: the teacher kept the marks and nothing was written.
            if (!go)
                return platform::readyFuture(std::optional<bool>());
            return m_settings->replaceCriteriaOfAllLevels(m_cycleId, m_schoolLevel, build)
                .then(QtFuture::Launch::Sync,
                      [](QStringList failed) { return std::optional(failed.isEmpty()); });
        })
        .then([this](std::optional<bool> written) {
            // Three outcomes arrive here: empty when the teacher declined, true when the list of
            // failures was empty, false when it was not. The first just makes the button usable
            // again, the second closes the dialog, and the third keeps it open with an error so
            // that the teacher can apply again.
            m_generating = false;
            refreshFooter();
            if (written && *written)
                accept();
            else if (written)
                app::SnackBar::show(this,
                                    QStringLiteral("Erreur lors de l'enregistrement de certains critères."),
                                    {.background = app::colors::error});
        });
}

} // namespace zoz::assessment
