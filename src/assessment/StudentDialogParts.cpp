/*
 * Builds the small widgets and rows that evaluation dialogs share, and acts on some of them later.
 * The builders create widgets under a parent given by the caller, so Qt's parent ownership frees
 * them, and hand back pointers for later use. For the sprint, the card must be set before the
 * title and button builders run, and the elapsed label, which no builder here creates, must be set
 * too before renderSprint. That function derives the whole look from the stopwatch at each call
 * and keeps no state of its own.
 */
#include "assessment/StudentDialogParts.h"

#include "app/theme/AppColors.h"
#include "app/widgets/Labels.h"
#include "assessment/PerformanceStopwatch.h"
#include "platform/text/DecimalFormat.h"

#include <QDialog>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::assessment {

// The header is a child of the dialog but sits in no layout yet, so the caller has to place it.
// The stretch of 1 on the title pushes the close button to the right edge.
QFrame *dialogTitleBar(QDialog *dialog, const QString &title, const QString &color)
{
    auto *header = new QFrame(dialog);
    header->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(color));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->addWidget(
        app::plainLabel(title, QStringLiteral("color: white; font-size: 16px; font-weight: 800;"), header),
        1);
    auto *close = new QToolButton(header);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setStyleSheet(QStringLiteral("color: white; font-weight: 800;"));
    QObject::connect(close, &QToolButton::clicked, dialog, &QDialog::reject);
    headerRow->addWidget(close);
    return header;
}

// Returns bare declarations without a selector, so the same string serves when a chip is created
// and when an existing one is recoloured.
QString chipStyle(const QString &background, const QString &ink)
{
    return QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                          " font-weight: 700; font-size: 11px;")
        .arg(background, ink);
}

QLabel *chipLabel(const QString &text, const QString &background, const QString &ink, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel would otherwise guess the format, and a text that looks like HTML would be rendered
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(chipStyle(background, ink));
    return label;
}

// The "#name" selector confines the border and background to the frame; without it they would
// spread to the child widgets. The name must therefore be usable as a style sheet identifier, and
// layout must point to a variable, since it is written without a test.
QFrame *dialogCard(const QString &objectName, QWidget *parent, QVBoxLayout **layout)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
            .arg(objectName, app::colors::lineLight.name()));
    *layout = new QVBoxLayout(frame);
    (*layout)->setContentsMargins(12, 10, 12, 10);
    (*layout)->setSpacing(6);
    return frame;
}

void animateScrollTo(QScrollArea *body, QWidget *target, QObject *owner)
{
    if (!target)
        return;
    QScrollBar *bar = body->verticalScrollBar();
    // The target must lie inside the scrolled widget for mapTo to give its offset there. A
    // twentieth of the viewport stays free above it: in a 600 px viewport, a target at 900 scrolls
    // to 870.
    const int top = target->mapTo(body->widget(), QPoint(0, 0)).y() - body->viewport()->height() / 20;
    auto *animation = new QPropertyAnimation(bar, "value", owner);
    animation->setDuration(350);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at the implicit (0, 0) and has to end at (1, 1), so that the animation
    // finishes exactly on its end value.
    curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    animation->setEasingCurve(curve);
    animation->setStartValue(bar->value());
    // A target near the bottom may ask for more than the bar can travel; clamping ends the easing
    // at the real limit rather than on values the bar would cut off.
    animation->setEndValue(std::clamp(top, bar->minimum(), bar->maximum()));
    // The animation deletes itself when it ends, or goes with owner if that is destroyed first, so
    // no pointer to it is kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void addSprintTitle(SprintControls &sprint, QVBoxLayout *layout, const QString &green)
{
    auto *title = new QHBoxLayout;
    title->addWidget(app::plainLabel(QStringLiteral("⏱ Course de vitesse"),
                                     QStringLiteral("font-weight: 800;"), sprint.card),
                     1);
    sprint.badge = chipLabel(QStringLiteral("EN COURS"), green, QStringLiteral("white"), sprint.card);
    title->addWidget(sprint.badge);
    layout->addLayout(title);
}

void addChronoButtons(SprintControls &sprint, QVBoxLayout *layout)
{
    auto *buttons = new QHBoxLayout;
    sprint.start = new QPushButton(QStringLiteral("▶ Démarrer"), sprint.card);
    sprint.start->setAccessibleName(QStringLiteral("Démarrer"));
    sprint.stop = new QPushButton(QStringLiteral("⚑ Arrêter"), sprint.card);
    sprint.stop->setAccessibleName(QStringLiteral("Arrêter"));
    // The ":enabled" state limits the red to when stopping is possible; a disabled button keeps
    // the usual greyed look.
    sprint.stop->setStyleSheet(QStringLiteral("QPushButton:enabled { color: %1; font-weight: 800; }")
                                   .arg(app::colors::error.name()));
    sprint.reset = new QPushButton(QStringLiteral("↻"), sprint.card);
    sprint.reset->setToolTip(QStringLiteral("Remettre à zéro"));
    sprint.reset->setAccessibleName(sprint.reset->toolTip());
    buttons->addWidget(sprint.start);
    buttons->addWidget(sprint.stop);
    buttons->addWidget(sprint.reset);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

// Meant to be called again whenever the stopwatch starts, stops, resets or ticks. The elapsed time
// is read once, so the text and the visibility of the reset button agree even while the clock
// advances.
void renderSprint(const SprintControls &sprint, const PerformanceStopwatch &stopwatch, const QString &green)
{
    const bool running = stopwatch.isRunning();
    const double elapsed = stopwatch.elapsedSeconds();
    sprint.badge->setVisible(running);
    sprint.elapsed->setText(platform::formatFixed(elapsed, 2) + u's');
    sprint.elapsed->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: %1;")
                                      .arg(running ? green : app::colors::ink.name()));
    sprint.start->setEnabled(!running);
    sprint.stop->setEnabled(running);
    // At exactly 0 there is nothing to clear, so the button is hidden after a reset; it stays
    // available after a stop that kept a time.
    sprint.reset->setVisible(elapsed > 0);
    // The selector uses the card's object name, so the card must already have one or the border
    // would not apply. It is 3 px wide while running and 1 px otherwise.
    sprint.card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: %2px solid %3; border-radius: 12px; }")
            .arg(sprint.card->objectName())
            .arg(running ? 3 : 1)
            .arg(running ? green : app::colors::lineLight.name()));
}

QWidget *inDialogMargins(QWidget *card, QWidget *dialog)
{
    auto *wrap = new QWidget(dialog);
    auto *outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(12, 0, 12, 0);
    // Adding the card to this layout makes wrap its parent, so from then on the card is shown,
    // hidden and destroyed with wrap.
    outer->addWidget(card);
    return wrap;
}

QLabel *performanceTitle(const QString &unit, QWidget *card)
{
    return app::plainLabel(QStringLiteral("⏱ Performance (") +
                               (unit.isEmpty() ? QStringLiteral("valeur") : unit) + u')',
                           QStringLiteral("font-weight: 800;"), card);
}

PerformanceRow addPerformanceRow(QWidget *card, QVBoxLayout *layout, bool timeHint)
{
    PerformanceRow out;
    auto *row = new QHBoxLayout;
    out.field = new QLineEdit(card);
    out.field->setAlignment(Qt::AlignCenter);
    out.field->setAccessibleName(QStringLiteral("Performance"));
    if (timeHint)
        out.field->setPlaceholderText(QStringLiteral("mm:ss"));
    row->addWidget(out.field, 1);
    out.colon = new QPushButton(QStringLiteral(":"), card);
    out.colon->setAccessibleName(QStringLiteral("Insérer deux-points"));
    out.colon->setFixedWidth(36);
    out.colon->setFocusPolicy(Qt::NoFocus); // the field keeps its selection
    row->addWidget(out.colon);
    layout->addLayout(row);
    return out;
}

QPushButton *addRunSheetRow(QWidget *card, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->addWidget(app::plainLabel(QStringLiteral("🏃 Course en Durée (Tours & Allures)"),
                                   QStringLiteral("font-weight: 800;"), card),
                   1);
    auto *button = new QPushButton(QStringLiteral("Fiche Course"), card);
    row->addWidget(button);
    layout->addLayout(row);
    return button;
}

QString insertColonInto(QLineEdit *field)
{
    const int start = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    // Without a selection both ends are the caret, an empty range, so nothing is replaced: "730"
    // with the caret at 1 becomes "7:30" with the caret at 2.
    const int end = field->hasSelectedText() ? field->selectionEnd() : start;
    const PerformanceStopwatch::Edit edit = PerformanceStopwatch::insertColon(field->text(), start, end);
    // setText moves the caret to the end, so the caret is set after it. It emits textChanged but
    // not textEdited; a caller that listens only for textEdited learns of the change from the
    // return value.
    field->setText(edit.text);
    field->setCursorPosition(edit.caret);
    return edit.text;
}

} // namespace zoz::assessment
