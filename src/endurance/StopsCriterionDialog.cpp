/*
 * Edits a copy of the level's stop values taken from the notifier when the dialog opens. The
 * constructor builds the fixed frame once, and each click goes through change(), which edits the
 * copy and calls render() to rebuild the scrolled page from it. save() hands the copy to the
 * notifier and closes the dialog only when the outcome says it was saved, so closing it any other
 * way drops the edits.
 */
#include "endurance/StopsCriterionDialog.h"

#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "endurance/BoundedNumberDialog.h"
#include "endurance/EnduranceSectionNotifier.h"
#include "endurance/EnduranceWidgets.h"
#include "platform/async/Async.h"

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

// Without a stop the cell is green whatever the note. From one stop on it is orange while points
// remain and red once the note is down to zero.
QColor noteColor(int stops, double note)
{
    if (stops == 0)
        return tone::green;
    return note > 0 ? tone::orange : tone::red;
}

} // namespace

StopsCriterionDialog::StopsCriterionDialog(EnduranceSectionNotifier *notifier, QWidget *parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_values(notifier->stopsValues())
{
    const QString title = QStringLiteral("Moteur 2 : Critère Continuité & Arrêts");
    setWindowTitle(title);
    setAccessibleName(title);
    setMaximumWidth(540);
    resize(540, 640);
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(
        plainLabel(QStringLiteral("⏸"), QStringLiteral("font-size: 22px; color: #E65100;"), this), 0,
        Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(plainLabel(title, QStringLiteral("font-size: 16px; font-weight: 900;"), this));
    // This line stands outside m_body, so render() does not redraw it: it shows the level and the
    // motor maximum as they were at opening.
    titles->addWidget(plainLabel(QStringLiteral("Déduction selon le nombre d'arrêts · Niveau ") +
                                     m_values.schoolLevel + QStringLiteral(" (Max Moteur : ") +
                                     oneDecimal(m_values.motorMax) + QStringLiteral(" pts)"),
                                 QStringLiteral("color: #475569;"), this));
    head->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    // Rejecting writes nothing: the edits live in m_values alone and go with the dialog.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(head);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // m_body stays the scroll area's widget for the dialog's whole life; render() replaces just
    // the page inside it.
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    // The label is set once, from the split read at opening; later edits of the ceiling or the
    // penalty do not change it.
    m_reset = textButton(QStringLiteral("Réinitialiser (") + shortDecimal(m_values.split.stops) +
                             QStringLiteral(" pts)"),
                         this);
    m_reset->setProperty("kind", QStringLiteral("outlined"));
    connect(m_reset, &QPushButton::clicked, this,
            [this] { change([](StopsDialogValues &v) { v.reset(); }); });
    m_save = textButton(QStringLiteral("Enregistrer"), this);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    render();
}

// The steppers, the typed entries and the reset all edit through here. Setting m_values without
// the redraw would leave old figures, old button limits and an old simulation on screen.
void StopsCriterionDialog::change(const std::function<void(StopsDialogValues &)> &edit)
{
    edit(m_values);
    render();
}

void StopsCriterionDialog::render()
{
    // Each drawing goes into a new page; the last one goes once its events are done.
    app::clearLayout(m_bodyLayout);
    auto *body = new QWidget(m_body);
    auto *page = new QVBoxLayout(body);
    page->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->addWidget(body);
    // Taken once per drawing, so the status box and the stepper's colour below speak of the same
    // sum.
    const EnduranceStatusTexts status = m_values.status();
    page->addWidget(enduranceStatusBox(status, body));

    page->addWidget(sectionTitle(QStringLiteral("Note Max Critère Arrêts :"), body));
    page->addWidget(plainLabel(m_values.ceilingLine(), QStringLiteral("color: #475569;"), body));
    // Whether each button is enabled is worked out here from the present values. It stays right
    // because each click redraws the page, which asks again.
    const Stepper stops =
        makeStepper(QStringLiteral("Note Max Arrêts"), oneDecimal(m_values.stops) + QStringLiteral(" pts"),
                    status.status == EnduranceSumStatus::Exceeding ? tone::red : tone::orange,
                    m_values.canDecreaseStops(), m_values.canIncreaseStops(), body);
    connect(stops.minus, &QToolButton::clicked, this,
            [this] { change([](StopsDialogValues &v) { v.decreaseStops(); }); });
    connect(stops.plus, &QToolButton::clicked, this,
            [this] { change([](StopsDialogValues &v) { v.increaseStops(); }); });
    // The typed value is put straight into the copy, not through the increase and decrease steps.
    // Its range therefore rests on the entry built from the current value and the ceiling.
    connect(stops.value, &QPushButton::clicked, this, [this] {
        showBoundedNumberDialog(this, maxStopsEntry(m_values.stops, m_values.ceiling), [this](double value) {
            change([value](StopsDialogValues &v) { v.stops = value; });
        });
    });
    stops.layout->addStretch(1);
    page->addLayout(stops.layout);

    page->addWidget(sectionTitle(QStringLiteral("Déduction par arrêt constaté :"), body));
    page->addWidget(plainLabel(QStringLiteral("Points déduits pour chaque arrêt en course"),
                               QStringLiteral("color: #475569;"), body));
    // The penalty is kept as a positive number and the minus sign is added for display only. The
    // minus button therefore makes the deduction smaller: going from 0.5 to 0.25 costs the student
    // less per stop.
    const Stepper penalty = makeStepper(
        QStringLiteral("Déduction par arrêt"), u'-' + shortDecimal(m_values.penalty) + QStringLiteral(" pt"),
        tone::red, m_values.canDecreasePenalty(), m_values.canIncreasePenalty(), body);
    connect(penalty.minus, &QToolButton::clicked, this,
            [this] { change([](StopsDialogValues &v) { v.decreasePenalty(); }); });
    connect(penalty.plus, &QToolButton::clicked, this,
            [this] { change([](StopsDialogValues &v) { v.increasePenalty(); }); });
    connect(penalty.value, &QPushButton::clicked, this, [this] {
        showBoundedNumberDialog(this, stopPenaltyEntry(m_values.penalty), [this](double value) {
            change([value](StopsDialogValues &v) { v.penalty = value; });
        });
    });
    penalty.layout->addStretch(1);
    page->addLayout(penalty.layout);

    page->addWidget(sectionTitle(QStringLiteral("Simulation dynamique de la note selon les arrêts :"), body));
    auto *cells = new QHBoxLayout;
    // The notes come from the edited values, not from the stored ones, so the teacher sees the
    // effect before saving.
    for (int n = 0; n <= 4; ++n) {
        const double note = m_values.noteFor(n);
        const QColor color = noteColor(n, note);
        const QString label =
            QString::number(n) + QStringLiteral(" arrêt") + (n >= 2 ? QStringLiteral("s") : QString());
        // French plural: the unit takes its "s" only above 1, so 1.5 gives "pts" while 1 and 0
        // give "pt". The number of stops takes it from 2.
        const QString value =
            oneDecimal(note) + QStringLiteral(" pt") + (note > 1 ? QStringLiteral("s") : QString());
        // Both %1 are filled by the one arg() call, which gives the text and the border the same
        // colour.
        auto *cell =
            plainLabel(label + u'\n' + value,
                       QStringLiteral("color: %1; font-weight: 800; background: white; border: 1px solid %1;"
                                      " border-radius: 8px; padding: 6px;")
                           .arg(color.name()),
                       body);
        cell->setAlignment(Qt::AlignCenter);
        // The names run from simulation0 to simulation4 and are the same after each redraw, so a
        // cell can be found by its number although the widget itself is new.
        cell->setObjectName(QStringLiteral("simulation%1").arg(n));
        cell->setAccessibleName(label + QStringLiteral(" : ") + value);
        cells->addWidget(cell, 1);
    }
    page->addLayout(cells);
    page->addWidget(plainLabel(
        QStringLiteral(
            "Conformément aux Orientations Pédagogiques (OP Maroc), la continuité de l'effort traduit "
            "l'adaptation aérobie de l'élève. Chaque arrêt entraîne une déduction sur la note motrice."),
        QStringLiteral("color: #475569; font-style: italic;"), body));
    page->addStretch(1);
}

// The future carries the outcome of the save, for callers that do not go through the button; the
// button's handler drops it.
QFuture<EnduranceSaveOutcome> StopsCriterionDialog::save()
{
    // The notifier is held by a QPointer and may be destroyed while the dialog is open. The caller
    // then gets a default outcome and no message is shown.
    if (!m_notifier)
        return platform::readyFuture(EnduranceSaveOutcome{});
    // The message goes over the parent, because accept() hides the dialog and would hide the
    // message with it. Without a parent, the dialog itself carries it.
    QWidget *anchor = parentWidget() ? parentWidget() : this;
    // The write takes time and the anchor may be destroyed meanwhile; the guard then turns null
    // and the message is skipped.
    QPointer<QWidget> guard(anchor);
    // Disabled until the answer is back, so a second click cannot start a second save of the same
    // values.
    m_save->setEnabled(false);
    return platform::onContext(m_notifier->saveStopsCriterion(m_values), this)
        .then([this, guard](QFuture<EnduranceSaveOutcome> done) {
            const EnduranceSaveOutcome outcome = done.result();
            m_save->setEnabled(true);
            if (guard)
                app::SnackBar::show(guard, outcome.message,
                                    {.duration = std::chrono::seconds(4),
                                     .background = outcome.saved ? tone::green : tone::red});
            // When the save is refused the dialog stays open with the edited values, ready to be
            // corrected and sent again.
            if (outcome.saved)
                accept();
            return outcome;
        });
}

} // namespace zoz::endurance
