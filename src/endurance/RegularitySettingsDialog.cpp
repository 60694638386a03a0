/*
 * Edits a private copy of one level's regularity settings and draws the dialog from that copy. The
 * constructor builds the fixed frame once, with the method and tab buttons, the footer and two
 * empty layouts, which render() then fills. An edit from a step button, a choice button or a
 * number dialog goes to change(), which alters m_values and calls render(), so the widgets only
 * mirror the values. save() passes the copy to the notifier and closes the dialog only when the
 * outcome says it was saved; closing any other way drops the edits.
 */
#include "endurance/RegularitySettingsDialog.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "domain/endurance/BoundedNumber.h"
#include "domain/endurance/EnduranceGrid.h"
#include "endurance/BoundedNumberDialog.h"
#include "endurance/EnduranceGuideDialog.h"
#include "endurance/EnduranceSectionNotifier.h"
#include "endurance/EnduranceWidgets.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::endurance {

using app::plainLabel;

namespace {

// The blue look of the current choice comes from the :checked rule alone, which could never apply
// to a button that is not checkable.
QPushButton *segment(const QString &text, QWidget *parent)
{
    QPushButton *b = textButton(text, parent);
    b->setCheckable(true);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: #334155; border: 1px solid #CBD5E1;"
                       " border-radius: 8px; padding: 8px; font-weight: 700; }"
                       " QPushButton:checked { background: #0057FF; color: white; }"));
    return b;
}

// Band and profile points show two decimals, while R goes through oneDecimal. The text is for
// display only: the number dialogs receive the double itself, not this string.
QString twoDecimalPoints(double value)
{
    return platform::formatFixed(value, 2) + QStringLiteral(" pts");
}

} // namespace

// The notifier is dereferenced in the initializer list, so it must not be null here; only later
// may the guarded pointer become null, which save() checks. m_values is filled before the body
// runs because the subtitle and the reset label read it. render() has to come last, as it uses
// both layouts, the tabs row and both choice groups.
RegularitySettingsDialog::RegularitySettingsDialog(EnduranceSectionNotifier *notifier, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_values(notifier->regularityValues())
{
    const QString title = QStringLiteral("Moteur 1 : Tours & Régularité de l'Allure");
    setWindowTitle(title);
    setAccessibleName(title);
    resize(620, 760);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(app::iconPixmap(app::AppIcon::timer, tone::blue, 26, devicePixelRatioF()));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(plainLabel(title, QStringLiteral("font-size: 16px; font-weight: 900;"), this));
    // The subtitle is written once and is not part of render(), so it keeps the level and maximum
    // read when the dialog opened.
    titles->addWidget(plainLabel(QStringLiteral("Garçons (1000m) & Filles (600m) · Niveau ") +
                                     m_values.schoolLevel + QStringLiteral(" (Max Moteur : ") +
                                     oneDecimal(m_values.motorMax) + QStringLiteral(" pts)"),
                                 QStringLiteral("color: #475569;"), this));
    head->addLayout(titles, 1);
    m_guide = new QToolButton(this);
    m_guide->setText(QStringLiteral("📖"));
    m_guide->setToolTip(QStringLiteral("Méthode de Calcul et Indicateurs"));
    m_guide->setAccessibleName(m_guide->toolTip());
    connect(m_guide, &QToolButton::clicked, this, &RegularitySettingsDialog::openGuide);
    head->addWidget(m_guide, 0, Qt::AlignTop);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *bodyLayout = new QVBoxLayout(body);
    // Left empty for render(). Adding it here fixes its place above the method buttons, whatever
    // is later drawn into it.
    m_top = new QVBoxLayout;
    bodyLayout->addLayout(m_top);

    auto *methods = new QHBoxLayout;
    m_methods = new app::ChoiceGroup(this);
    // The order of these labels carries meaning: the handler below takes id 1 as the automatic
    // method, and render() selects 1 for it and 0 for the manual one. Swapping the labels means
    // changing both places.
    for (const QString &label : {QStringLiteral("Méthode 1 : Écarts (Manuelle)"),
                                 QStringLiteral("Méthode 2 : Profils (Automatique)")}) {
        QPushButton *b = segment(label, body);
        m_methods->addButton(b);
        methods->addWidget(b, 1);
    }
    connect(m_methods, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id stands for no choice. Without this return it would fall through to the
        // manual method, since any id other than 1 does.
        if (id < 0)
            return;
        change([id](RegularityDialogValues &v) {
            v.method = id == 1 ? QStringLiteral("auto_profiles") : QStringLiteral("manual_thresholds");
        });
    });
    bodyLayout->addLayout(methods);

    // The row must stay a child of the scrolled body: render() finds the parent for its new pages
    // through m_tabsRow->parentWidget().
    m_tabsRow = new QWidget(body);
    auto *tabs = new QHBoxLayout(m_tabsRow);
    tabs->setContentsMargins(0, 0, 0, 0);
    m_tabs = new app::ChoiceGroup(this);
    // The position of a label is the tab number kept in bandTab and handed to bandEditor(): 0 for
    // the boys' grid, 1 for the girls'.
    for (const QString &label :
         {QStringLiteral("Grille Garçons (1000m)"), QStringLiteral("Grille Filles (600m)")}) {
        QPushButton *b = segment(label, m_tabsRow);
        m_tabs->addButton(b);
        tabs->addWidget(b, 1);
    }
    connect(m_tabs, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0)
            change([id](RegularityDialogValues &v) { v.bandTab = id; });
    });
    bodyLayout->addWidget(m_tabsRow);
    m_bottom = new QVBoxLayout;
    bodyLayout->addLayout(m_bottom);
    // Takes up the spare height, so that a short editor stays at the top of the scroll area.
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    // The amount comes from the split values as they are at opening; the label is not redrawn
    // after an edit.
    m_reset = textButton(QStringLiteral("↻ Réinitialiser (") + oneDecimal(m_values.split.regularity) +
                             QStringLiteral(" pts)"),
                         this);
    // Same words as the label without the arrow, so that a screen reader does not have to read out
    // the symbol.
    m_reset->setAccessibleName(QStringLiteral("Réinitialiser (") + oneDecimal(m_values.split.regularity) +
                               QStringLiteral(" pts)"));
    m_reset->setProperty("kind", QStringLiteral("outlined"));
    connect(m_reset, &QPushButton::clicked, this, &RegularitySettingsDialog::resetToSplit);
    m_save = textButton(QStringLiteral("Enregistrer"), this);
    // The returned future is dropped here, because save() itself shows the outcome and closes the
    // dialog.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    footer->addWidget(m_reset);
    footer->addStretch(1);
    footer->addWidget(m_save);
    layout->addLayout(footer);
    render();
}

// Runs the edit at once, then redraws everything, so limits, colours and status are worked out
// again from the new values. The edit is not kept after the call. A click handler that comes here
// belongs to a page that render() is about to replace, so it should not touch its own widgets
// afterwards.
void RegularitySettingsDialog::change(const std::function<void(RegularityDialogValues &)> &edit)
{
    edit(m_values);
    render();
}

// Changes the copy only: the reset values still need save() to be stored, and closing the dialog
// drops them like other edits.
void RegularitySettingsDialog::resetToSplit()
{
    change([](RegularityDialogValues &v) { v.resetToSplit(); });
}

// Returns at once, since show() does not wait for the guide to be closed. The guide deletes itself
// on closing, so a caller must not keep the returned pointer beyond that. While it is open, window
// modality blocks input to this dialog.
EnduranceGuideDialog *RegularitySettingsDialog::openGuide()
{
    auto *guide = new EnduranceGuideDialog(1, this);
    guide->setAttribute(Qt::WA_DeleteOnClose);
    guide->setWindowModality(Qt::WindowModal);
    guide->show();
    return guide;
}

// Rebuilds the top page and the lower editor from m_values and sets the choice buttons to match.
// Steppers and cards are new after each call, so pointers to them must not be kept across an edit.
void RegularitySettingsDialog::render()
{
    // Each drawing goes into a new page; the last one goes once its events are done.
    app::clearLayout(m_top);
    auto *host = new QWidget(m_tabsRow->parentWidget());
    auto *top = new QVBoxLayout(host);
    top->setContentsMargins(0, 0, 0, 0);
    m_top->addWidget(host);
    // Computed once and used for both the status box and the colour of R, so the two cannot
    // disagree within one drawing.
    const EnduranceStatusTexts status = m_values.status();
    top->addWidget(enduranceStatusBox(status, host));
    top->addWidget(lapsBox(host));

    top->addWidget(sectionTitle(QStringLiteral("Note Max Régularité :"), host));
    top->addWidget(plainLabel(m_values.ceilingLine(), QStringLiteral("color: #475569;"), host));
    // R turns red only when the sum exceeds its limit; the other states leave it blue. The can...
    // calls decide which step buttons are available, and are asked again at each drawing.
    const Stepper r = makeStepper(QStringLiteral("Note Max Régularité"),
                                  oneDecimal(m_values.regularity) + QStringLiteral(" pts"),
                                  status.status == EnduranceSumStatus::Exceeding ? tone::red : tone::blue,
                                  m_values.canDecreaseRegularity(), m_values.canIncreaseRegularity(), host);
    connect(r.minus, &QToolButton::clicked, this,
            [this] { change([](RegularityDialogValues &v) { v.decreaseRegularity(); }); });
    connect(r.plus, &QToolButton::clicked, this,
            [this] { change([](RegularityDialogValues &v) { v.increaseRegularity(); }); });
    // The entry is built at the click from the current R and ceiling. The typed number is assigned
    // straight to the field, without a setter as for laps or gaps, so on this path the ceiling
    // comes in only through the entry.
    connect(r.value, &QPushButton::clicked, this, [this] {
        showBoundedNumberDialog(
            this, maxRegularityEntry(m_values.regularity, m_values.ceiling),
            [this](double value) { change([value](RegularityDialogValues &v) { v.regularity = value; }); });
    });
    r.layout->addStretch(1);
    top->addLayout(r.layout);

    // Set at each drawing because values can also change without a click on these buttons, as with
    // the reset.
    m_methods->setCurrent(m_values.isProfileMethod() ? 1 : 0);
    m_tabsRow->setVisible(!m_values.isProfileMethod());
    // Kept in step even while the row is hidden, so a teacher who goes to the profiles and back
    // finds the same grid selected.
    m_tabs->setCurrent(m_values.bandTab);
    app::clearLayout(m_bottom);
    QWidget *below = m_tabsRow->parentWidget();
    // Only the editor of the chosen method is built; the values of the other one stay in m_values
    // meanwhile.
    m_bottom->addWidget(m_values.isProfileMethod() ? profileEditor(below)
                                                   : bandEditor(m_values.bandTab, below));
}

// Builds the boys' row, then the girls' row, from the same code. The girls flag picks the label,
// the count, the limits and the target of the edit: minus on the first row calls stepLaps(false,
// -1), plus on the second stepLaps(true, 1). The handlers capture the flag by value, as the loop
// variable is gone by the time they run.
QWidget *RegularitySettingsDialog::lapsBox(QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("lapsBox"));
    box->setStyleSheet(
        QStringLiteral("#lapsBox { background: #F8FAFC; border: 1px solid #CBD5E1; border-radius: 10px; }"));
    auto *layout = new QVBoxLayout(box);
    for (const bool girls : {false, true}) {
        const QString label =
            girls ? QStringLiteral("Tours Filles (600m)") : QStringLiteral("Tours Garçons (1000m)");
        auto *row = new QHBoxLayout;
        row->addWidget(
            plainLabel(label + QStringLiteral(" :"), QStringLiteral("font-weight: 700; border: none;"), box),
            1);
        const Stepper s =
            makeStepper(label, QString::number(m_values.laps(girls)) + QStringLiteral(" tours"), tone::blue,
                        m_values.canDecreaseLaps(girls), m_values.canIncreaseLaps(girls), box);
        connect(s.minus, &QToolButton::clicked, this,
                [this, girls] { change([girls](RegularityDialogValues &v) { v.stepLaps(girls, -1); }); });
        connect(s.plus, &QToolButton::clicked, this,
                [this, girls] { change([girls](RegularityDialogValues &v) { v.stepLaps(girls, 1); }); });
        connect(s.value, &QPushButton::clicked, this, [this, girls] {
            showBoundedNumberDialog(
                this, lapsEntry(girls, m_values.laps(girls)), [this, girls](double value) {
                    change([girls, value](RegularityDialogValues &v) { v.setLaps(girls, value); });
                });
        });
        row->addLayout(s.layout);
        layout->addLayout(row);
    }
    return box;
}

// Draws the bands of one tab as a grid: headings in row 0, band i in row i + 1, the add button
// last. The handlers hold the band's index, not the band. This works because each edit redraws the
// table: when band 1 is deleted, the old band 2 becomes index 1 and gets new handlers bound to 1.
QWidget *RegularitySettingsDialog::bandEditor(int tab, QWidget *parent)
{
    auto *table = new QFrame(parent);
    table->setObjectName(QStringLiteral("bandTable"));
    table->setStyleSheet(
        QStringLiteral("#bandTable { background: white; border: 1px solid #CBD5E1; border-radius: 10px; }"));
    auto *grid = new QGridLayout(table);
    grid->addWidget(
        plainLabel(QStringLiteral("Intervalle Écart (Temps)"), QStringLiteral("font-weight: 800;"), table), 0,
        0);
    grid->addWidget(
        plainLabel(QStringLiteral("Note attribuée (Points)"), QStringLiteral("font-weight: 800;"), table), 0,
        1);
    // Used only while the table is being built. No handler captures this reference, since an edit
    // may add or remove bands.
    const QList<RegularityBand> &bands = m_values.bands(tab);
    for (int i = 0; i < bands.size(); ++i) {
        const int row = i + 1;
        // A band without a gap control covers whatever lies above the last threshold, so it gets a
        // fixed text instead of a number to step.
        if (!m_values.hasGapControl(tab, i)) {
            grid->addWidget(
                plainLabel(QStringLiteral("> dernier seuil"), QStringLiteral("font-weight: 700;"), table),
                row, 0);
        } else {
            const double gap = bands.at(i).maxDiffSec;
            const Stepper g = makeStepper(
                QStringLiteral("Écart palier %1").arg(i + 1), QStringLiteral("<= ") + oneDecimal(gap) + u's',
                tone::blue, m_values.canDecreaseGap(tab, i), m_values.canIncreaseGap(tab, i), table);
            connect(g.minus, &QToolButton::clicked, this, [this, tab, i] {
                change([tab, i](RegularityDialogValues &v) { v.stepGap(tab, i, -1); });
            });
            connect(g.plus, &QToolButton::clicked, this, [this, tab, i] {
                change([tab, i](RegularityDialogValues &v) { v.stepGap(tab, i, 1); });
            });
            // Captures the gap as drawn, so the number dialog opens on the value shown in the
            // cell.
            connect(g.value, &QPushButton::clicked, this, [this, tab, i, gap] {
                showBoundedNumberDialog(this, bandGapEntry(gap), [this, tab, i](double value) {
                    change([tab, i, value](RegularityDialogValues &v) { v.setGap(tab, i, value); });
                });
            });
            grid->addLayout(g.layout, row, 0);
        }
        // The cell, its colour and the number dialog share this one value. Above 0 it is drawn
        // green, at 0 grey. The dialog also receives R, read at the time of the click.
        const double shown = m_values.shownBandPoints(tab, i);
        const Stepper p =
            makeStepper(QStringLiteral("Points palier %1").arg(i + 1), twoDecimalPoints(shown),
                        shown > 0 ? tone::green : tone::grey, m_values.canDecreaseBandPoints(tab, i),
                        m_values.canIncreaseBandPoints(tab, i), table);
        connect(p.minus, &QToolButton::clicked, this, [this, tab, i] {
            change([tab, i](RegularityDialogValues &v) { v.stepBandPoints(tab, i, -1); });
        });
        connect(p.plus, &QToolButton::clicked, this, [this, tab, i] {
            change([tab, i](RegularityDialogValues &v) { v.stepBandPoints(tab, i, 1); });
        });
        connect(p.value, &QPushButton::clicked, this, [this, tab, i, shown] {
            showBoundedNumberDialog(
                this, bandPointsEntry(shown, m_values.regularity), [this, tab, i](double value) {
                    change([tab, i, value](RegularityDialogValues &v) { v.setBandPoints(tab, i, value); });
                });
        });
        grid->addLayout(p.layout, row, 1);
        if (m_values.canDeleteBand(tab, i)) {
            auto *remove = new QToolButton(table);
            remove->setIcon(app::appIcon(app::AppIcon::trash, tone::red));
            remove->setToolTip(QStringLiteral("Supprimer ce palier"));
            remove->setAccessibleName(QStringLiteral("Supprimer ce palier %1").arg(i + 1));
            connect(remove, &QToolButton::clicked, this, [this, tab, i] {
                change([tab, i](RegularityDialogValues &v) { v.deleteBand(tab, i); });
            });
            grid->addWidget(remove, row, 2);
        } else {
            // Fills the place of the missing delete button, so the third column keeps its width
            // even if no band can be deleted. The grid takes ownership of the item.
            grid->addItem(new QSpacerItem(32, 32), row, 2);
        }
    }
    auto *add = textButton(QStringLiteral("Ajouter un palier d'écart"), table);
    add->setIcon(app::appIcon(app::AppIcon::add, tone::blue));
    connect(add, &QPushButton::clicked, this,
            [this, tab] { change([tab](RegularityDialogValues &v) { v.addBand(tab); }); });
    // With 4 bands the rows 1 to 4 are taken and the button goes to row 5, across all three
    // columns.
    grid->addWidget(add, int(bands.size()) + 1, 0, 1, 3);
    return table;
}

// Makes one card per legend entry: texts and colours come from the legend, points from m_values.
// Handlers find their profile by key, not by position as in the band table, so the order of the
// legend can change without sending an edit to the wrong profile.
QWidget *RegularitySettingsDialog::profileEditor(QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        plainLabel(QStringLiteral("L'algorithme classe l'élève selon son CV% (stabilité) et IT% "
                                  "(tendance début/fin) et lui attribue la note configurée."),
                   QStringLiteral("color: #475569; font-style: italic;"), column));
    for (const PaceProfileLegendEntry &entry : paceProfileLegend()) {
        // Copied so that the handlers, which run long after the loop, do not depend on the legend
        // entry. The title is copied into its capture below for the same reason.
        const QString key = entry.key;
        auto *card = new QFrame(column);
        card->setObjectName(QStringLiteral("profileCard"));
        card->setAccessibleName(entry.title);
        card->setStyleSheet(
            QStringLiteral("#profileCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                .arg(entry.background, entry.color));
        auto *row = new QHBoxLayout(card);
        auto *texts = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        top->addWidget(
            plainLabel(entry.title,
                       QStringLiteral("font-weight: 800; color: %1; border: none;").arg(entry.color), card),
            1);
        auto *badge =
            plainLabel(entry.badge,
                       QStringLiteral("background: %1; color: white; font-weight: 700; padding: 1px 6px;"
                                      " border-radius: 6px;")
                           .arg(entry.color),
                       card);
        // Keeps the badge on one line when a long title takes up the width.
        badge->setWordWrap(false);
        top->addWidget(badge);
        texts->addLayout(top);
        texts->addWidget(plainLabel(entry.rule, QStringLiteral("color: #475569; border: none;"), card));
        row->addLayout(texts, 1);
        const double shown = m_values.shownProfilePoints(key);
        const Stepper s =
            makeStepper(entry.title, twoDecimalPoints(shown), QColor(entry.color),
                        m_values.canDecreaseProfile(key), m_values.canIncreaseProfile(key), card);
        connect(s.minus, &QToolButton::clicked, this,
                [this, key] { change([key](RegularityDialogValues &v) { v.stepProfile(key, -1); }); });
        connect(s.plus, &QToolButton::clicked, this,
                [this, key] { change([key](RegularityDialogValues &v) { v.stepProfile(key, 1); }); });
        connect(s.value, &QPushButton::clicked, this, [this, key, shown, title = entry.title] {
            showBoundedNumberDialog(
                this, profilePointsEntry(title, shown, m_values.regularity), [this, key](double value) {
                    change([key, value](RegularityDialogValues &v) { v.setProfile(key, value); });
                });
        });
        row->addLayout(s.layout);
        layout->addWidget(card);
    }
    return column;
}

// Hands the edited copy to the notifier and completes with its outcome. If the notifier is already
// gone, the future is ready at once with a default outcome: nothing is written, no message appears
// and the dialog stays open.
QFuture<EnduranceSaveOutcome> RegularitySettingsDialog::save()
{
    if (!m_notifier)
        return platform::readyFuture(EnduranceSaveOutcome{});
    // The message is anchored to the parent because the dialog closes on success; without a parent
    // the dialog itself has to serve. The guarded pointer covers a parent destroyed while the save
    // is running.
    QPointer<QWidget> anchor(parentWidget() ? parentWidget() : this);
    // Off while the save runs, so a second click cannot start another one.
    m_save->setEnabled(false);
    // The continuation touches widgets, so the result is first brought to this dialog's context.
    return platform::onContext(m_notifier->saveRegularitySettings(m_values), this)
        .then([this, anchor](QFuture<EnduranceSaveOutcome> done) {
            const EnduranceSaveOutcome outcome = done.result();
            m_save->setEnabled(true);
            if (anchor)
                app::SnackBar::show(anchor, outcome.message,
                                    {.duration = std::chrono::seconds(4),
                                     .background = outcome.saved ? tone::green : tone::red});
            // After a refusal the dialog stays open with the edits intact, so the teacher can
            // correct them and save again.
            if (outcome.saved)
                accept();
            return outcome;
        });
}

} // namespace zoz::endurance
